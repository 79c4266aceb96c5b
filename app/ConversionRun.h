#pragma once

#include "app/InputFormat.h"
#include "app/MaterialDictionaries.h"
#include "col/ColFileReader.h"
#include "col/GTACol2FileWriter.h"

#include <string>

// Reads every model of reader and writes it with writer, mapping the materials of its
// faces, spheres and boxes through dictionary when one is given. One model is in
// memory at a time. Returns the number of models written.
unsigned convertModels(ColFileReader& reader, GTAColFileWriter& writer, const ColMaterialDictionary* dictionary);

// outputDirectory joined with the input's file name without its last extension, and "col".
std::string outputPathFor(const std::string& inputPath, const std::string& outputDirectory);

// GTA, Bully and Manhunt inputs end in ".col" like their output, so the output directory
// may not be the input's own directory (checked as the platform compares paths).
bool outputDirectoryAllowed(InputFormat format, const std::string& inputPath, const std::string& outputDirectory);

struct ConversionRequest {
    InputFormat format = InputFormat::gta;
    std::string inputPath;
    std::string outputDirectory;
    bool mapMaterials = false;
};

struct ConversionResult {
    std::string outputPath;
    unsigned modelCount = 0;
};

// Converts one input file into one COL2 archive. Throws ZorString with the text to show;
// an input that cannot be read fails before any output exists, and the input file is
// never written. After a failure the output keeps the models written before it.
ConversionResult convertFile(const ConversionRequest& request, const MaterialDictionaries& dictionaries);
