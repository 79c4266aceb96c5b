#pragma once

#include "gltf/GltfExport.h"
#include "app/InputFormat.h"
#include "support/PeakMemory.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The memory an export of input to output takes beyond reading the input, against the size
// of the file it writes. Each of the two runs is a child process: the floor reads every
// model and drops it, the export reads, adds and writes them.
struct GltfExportMemory {
    long floorKibibytes = -1;
    long peakKibibytes = -1;
    std::uint64_t fileBytes = 0;

    bool measured() const { return floorKibibytes >= 0 && peakKibibytes >= 0 && fileBytes != 0; }
    // Export memory (peak less floor) per byte of the written file.
    double ratio() const { return (peakKibibytes - floorKibibytes) * 1024.0 / static_cast<double>(fileBytes); }
};

inline GltfExportMemory measureGltfExport(InputFormat format, const std::string& input, const std::string& output) {
    GltfExportMemory memory;
    memory.floorKibibytes = peakKibibytesOf([&] {
        CollisionModel model;
        InputFile opened(format, input);
        while (opened.reader().readModel(model)) {
        }
    });
    memory.peakKibibytes = peakKibibytesOf([&] {
        GltfExport exporter;
        InputFile opened(format, input);
        exportModels(opened.reader(), exporter);
        exporter.write(output.c_str());
    });
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(output), error);
    if (!error) memory.fileBytes = size;
    return memory;
}
