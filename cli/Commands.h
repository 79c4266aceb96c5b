#pragma once

#include "app/ConversionRun.h"
#include "app/EmbedRun.h"
#include "app/InputFormat.h"
#include "app/OutputVersion.h"

#include <optional>
#include <string>
#include <vector>

// Exit statuses of the command line.
enum ExitStatus : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// What the commands that write one file per input share.
struct OutputSettings {
    // Empty: each input's format is recognised from its content.
    std::optional<InputFormat> format;
    std::string outputDirectory;
    bool verbose = false;
    bool quiet = false;
    std::vector<std::string> inputs;
};

struct ConvertSettings : OutputSettings {
    bool mapMaterials = false;
    std::string dictionaryPath;  // empty: the format's default dictionary
    OutputVersion version = OutputVersion::col2;
    GeometryChoices geometry;
};

// Inputs are glTF scenes; format is unused.
struct ImportSettings : OutputSettings {
    OutputVersion version = OutputVersion::col2;
    GeometryChoices geometry = ImportRequest::importedGeometry();
};

// The inputs are DFF files; format is the format of collisionPath.
struct EmbedSettings : ConvertSettings {
    std::string collisionPath;
    std::string modelName;
    CollisionChunkKind chunk = CollisionChunkKind::standard;
    // Take the collision out instead; there is no collision input.
    bool remove = false;
    // Write over each DFF instead of into the output directory.
    bool inPlace = false;
};

struct ReadSettings {
    std::optional<InputFormat> format;
    bool verbose = false;
    bool json = false;
    std::vector<std::string> inputs;
};

int runConvert(const ConvertSettings& settings);
int runExport(const OutputSettings& settings);
int runImport(const ImportSettings& settings);
int runEmbed(const EmbedSettings& settings);
// Prints the one input of settings.
int runDump(const ReadSettings& settings);
int runInfo(const ReadSettings& settings);
