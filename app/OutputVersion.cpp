#include "app/OutputVersion.h"

#include "col/GTACol2FileWriter.h"
#include "col/GTACollFileWriter.h"
#include "core/TextLists.h"


namespace {

template <typename Writer>
std::unique_ptr<GTAColFileWriter> openWriter(WritableBinaryData& output) {
    return std::make_unique<Writer>(output);
}

const OutputVersionInfo kVersions[kOutputVersionCount] = {
    {OutputVersion::coll, "coll", SurfaceNumbering::gta3vc, false, VertexPrecision::floats,
     openWriter<GTACollFileWriter>},
    {OutputVersion::col2, "col2", SurfaceNumbering::sanAndreas, true, VertexPrecision::fixedPoint,
     openWriter<GTACol2FileWriter>},
    {OutputVersion::col3, "col3", SurfaceNumbering::sanAndreas, true, VertexPrecision::fixedPoint,
     openWriter<GTACol3FileWriter>},
};

}  // namespace

const OutputVersionInfo& versionInfo(OutputVersion version) { return kVersions[static_cast<unsigned>(version)]; }

const OutputVersionInfo* outputVersions() { return kVersions; }

bool parseOutputVersion(const std::string& text, OutputVersion& version) {
    const std::string wanted = asciiLowerCase(text);
    for (const OutputVersionInfo& info : kVersions) {
        if (info.name == wanted) {
            version = info.version;
            return true;
        }
    }
    return false;
}
