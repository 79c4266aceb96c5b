#include "readers/MHColFileReader.h"

#include "col/ColGeometryBlock.h"
#include "col/Conversions.h"
#include "core/FourCC.h"

#include <cstring>
#include <vector>

namespace {

// Bounding sphere, then the bounding box as a z-rotated box: the corners exchange their z.
struct MHModelHeader {
    Vertex center;
    float radius = 0;
    ZRotatedBox box;
};
static_assert(sizeof(MHModelHeader) == 40);

// The name is zero-terminated and filled up to whole four-byte blocks.
ZorString readName(ReadableBinaryData& in) {
    std::vector<char> blocks;
    for (;;) {
        char block[4];
        in.read(block, sizeof block);
        blocks.insert(blocks.end(), block, block + 4);
        if (std::memchr(block, 0, sizeof block) != nullptr) break;
    }
    const FourCCString name(static_cast<unsigned>(blocks.size()), blocks.data());
    return ZorString(name.data());
}

}  // namespace

MHColFileReader::MHColFileReader(const char* path) : ColFileReader(path) { modelCount = file.readUInt32(); }

bool MHColFileReader::readModel(CollisionModel& model) {
    if (modelsRead >= modelCount || file.tell() >= file.streamSize()) return false;
    CollisionModel result;
    result.name = readName(file);
    MHModelHeader header;
    file.read(&header, sizeof header);
    ColGeometryBlock<ColGeometry<Sphere>, Line, ColGeometry<ZRotatedBox>, Vertex, Face<std::uint32_t>> block;
    block.load(file, GeometrySection::boxes);

    const ColObject<Box> bounds = toModelRecord(ColGeometry<ZRotatedBox>{header.box, ColSurface{}});
    result.bounds = ColBounds{bounds.shape.min, bounds.shape.max, header.center, header.radius};
    convertRecords(block.spheres, result.spheres);
    convertRecords(block.boxes, result.boxes);
    convertRecords(block.faces, result.faces);
    convertRecords(block.vertices, result.vertices);
    convertRecords(block.lines, result.lines);
    model = std::move(result);
    ++modelsRead;
    return true;
}
