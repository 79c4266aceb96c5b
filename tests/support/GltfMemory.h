#pragma once

#include "app/ConversionRun.h"
#include "app/InputFormat.h"
#include "gltf/GltfExport.h"
#include "support/PeakMemory.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The memory an export or an import takes beyond its floor, against the size of the glTF
// file it writes or reads. Each run is a child process.
struct GltfMemory {
    long floorKibibytes = -1;
    long peakKibibytes = -1;
    std::uint64_t fileBytes = 0;

    bool measured() const { return floorKibibytes >= 0 && peakKibibytes >= 0 && fileBytes != 0; }
    // Memory (peak less floor) per byte of the glTF file.
    double ratio() const { return (peakKibibytes - floorKibibytes) * 1024.0 / static_cast<double>(fileBytes); }
};

inline std::uint64_t sizeOfFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(path), error);
    return error ? 0 : size;
}

// The floor reads every model and drops it; the export reads, adds and writes them.
inline GltfMemory measureGltfExport(InputFormat format, const std::string& input, const std::string& output) {
    GltfMemory memory;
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
    memory.fileBytes = sizeOfFile(output);
    return memory;
}

// The floor is a child that does nothing; the import reads the scene and writes a COL2
// archive into outputDirectory.
inline GltfMemory measureGltfImport(const std::string& input, const std::string& outputDirectory) {
    GltfMemory memory;
    memory.floorKibibytes = peakKibibytesOf([] {});
    memory.peakKibibytes = peakKibibytesOf([&] {
        ImportResult result;
        importFile(ImportRequest{input, outputDirectory}, result);
    });
    memory.fileBytes = sizeOfFile(input);
    return memory;
}
