#pragma once

#include "col/ColFileReader.h"
#include "col/GTAColFileWriter.h"
#include "col/VertexWelding.h"

#include <memory>
#include <string>

// The GTA archive versions a conversion writes.
enum class OutputVersion : unsigned { coll = 0, col2 = 1, col3 = 2 };

constexpr unsigned kOutputVersionCount = 3;

struct OutputVersionInfo {
    OutputVersion version;
    const char* name;  // on the command line
    // The surface numbers the version's game reads.
    SurfaceNumbering numbering;
    // Whether the version keeps face groups, which a conversion can build for it.
    bool holdsFaceGroups;
    // How exactly it keeps vertex positions.
    VertexPrecision precision;
    std::unique_ptr<GTAColFileWriter> (*openWriter)(WritableBinaryData& output);
};

const OutputVersionInfo& versionInfo(OutputVersion version);
// Every version, in the order of OutputVersion.
const OutputVersionInfo* outputVersions();

// By name, without regard to letter case: "coll", "col2", "col3".
bool parseOutputVersion(const std::string& text, OutputVersion& version);
