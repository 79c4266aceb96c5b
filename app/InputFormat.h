#pragma once

#include "col/ColFileReader.h"

#include <memory>
#include <string>

// The input formats, in the order the window offers them.
enum class InputFormat : unsigned { gta = 0, lcs = 1, vcs = 2, bully = 3, manhunt = 4 };

constexpr unsigned kInputFormatCount = 5;

struct InputFormatInfo {
    const char* label;     // as the window lists it
    const char* wildcard;  // what the file dialog offers
    // Stories inputs end in "col2", so their output cannot replace them in their own directory.
    bool outputMayShareInputDirectory;
    // The material dictionary used with "material convertion"; -1: never mapped.
    int dictionaryIndex;
};

const InputFormatInfo& formatInfo(InputFormat format);

// Case-insensitive: "gta", "lcs", "vcs", "bully", "manhunt".
bool parseInputFormat(const std::string& text, InputFormat& format);

// The reader of format on the input file; it opens the file (and its definition file).
std::unique_ptr<ColFileReader> createReader(InputFormat format, const char* inputPath);
