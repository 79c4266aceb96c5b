#pragma once

#include "app/InputFormat.h"

#include <string>
#include <vector>

// Exit statuses of the command line.
enum ExitStatus : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

struct ConvertSettings {
    InputFormat format = InputFormat::gta;
    bool mapMaterials = false;
    std::string dictionaryPath;  // empty: the format's default dictionary
    std::string outputDirectory;
    bool verbose = false;
    std::vector<std::string> inputs;
};

int runConvert(const ConvertSettings& settings);
int runDump(InputFormat format, const std::string& input);
int runInfo(InputFormat format, const std::vector<std::string>& inputs);
