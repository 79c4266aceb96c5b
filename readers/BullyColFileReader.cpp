#include "readers/BullyColFileReader.h"

#include "col/ColGeometryBlock.h"
#include "col/Conversions.h"

namespace {

// Bounding sphere, then the bounding box with a filler word after each corner.
struct BullyModelHeader {
    Vertex center;
    float radius = 0;
    Vertex min;
    std::uint32_t unused1 = 0;
    Vertex max;
    std::uint32_t unused2 = 0;
};
static_assert(sizeof(BullyModelHeader) == 48);

}  // namespace

BullyColFileReader::BullyColFileReader(const char* path) : ColArchiveReader(path), ColNameDictionary(path, false) {}

void BullyColFileReader::readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) {
    // Version "L" entries keep the model number 4 bytes earlier.
    entry.skip(version == 'L' ? 20 : 24);
    const unsigned modelNumber = entry.readUInt32();
    CollisionModel result;
    result.name = nameFor(modelNumber);
    BullyModelHeader header;
    entry.read(&header, sizeof header);
    ColGeometryBlock<ColGeometry<Sphere>, Line, ColGeometry<PaddedBox>, FixPoint128, ColFaceData> block;
    block.load(entry, GeometrySection::lines);

    result.bounds = ColBounds{header.min, header.max, header.center, header.radius};
    convertRecords(block.spheres, result.spheres);
    convertRecords(block.boxes, result.boxes);
    convertRecords(block.faces, result.faces);
    convertRecords(block.vertices, result.vertices);
    convertRecords(block.lines, result.lines);
    model = std::move(result);
}
