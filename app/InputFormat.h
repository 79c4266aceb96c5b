#pragma once

#include "col/ColFileReader.h"
#include "col/FormatRecognition.h"

#include <memory>
#include <string>

// The input formats; the window offers the first kWindowFormatCount, in this order.
enum class InputFormat : unsigned { gta = 0, lcs = 1, vcs = 2, bully = 3, manhunt = 4, dff = 5 };

constexpr unsigned kInputFormatCount = 6;
// The window converts collision files; models with collision inside are for the command line.
constexpr unsigned kWindowFormatCount = 5;

// Everything the front ends know of a format, in one place.
struct InputFormatInfo {
    InputFormat format;
    const char* name;      // on the command line
    const char* label;     // in the window and in messages
    const char* wildcard;  // what the file dialog offers
    // Stories inputs end in "col2", so their output cannot replace them in their own directory.
    bool outputMayShareInputDirectory;
    // The material dictionary (DictionaryIndex) of COL2 and COL3 output, used with "material
    // convertion"; kNoDictionary: never mapped.
    int dictionaryIndex;
    // The reader on input; with inputPath, numbered models take their names from the
    // definition file beside it.
    std::unique_ptr<ColFileReader> (*openReader)(ReadableBinaryData& input, const char* inputPath);
    // Whether the first bytes of a file are of this format.
    Recognition (*recognise)(FilePrefix& prefix);
};

const InputFormatInfo& formatInfo(InputFormat format);
// Every format, in the order of InputFormat.
const InputFormatInfo* inputFormats();

// By name, without regard to letter case: "gta", "lcs", "vcs", "bully", "manhunt", "dff".
bool parseInputFormat(const std::string& text, InputFormat& format);

// An input file and the reader of its format on it; numbered models take their names from
// the definition file beside it.
class InputFile {
public:
    InputFile(InputFormat format, const std::string& path);

    InputFormat format() const { return inputFormat; }
    const std::string& path() const { return inputPath; }
    ReadableBinaryFile& file() { return stream; }
    ColFileReader& reader() { return *modelReader; }

private:
    InputFormat inputFormat;
    std::string inputPath;
    ReadableBinaryFile stream;
    std::unique_ptr<ColFileReader> modelReader;
};
