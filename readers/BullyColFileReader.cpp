#include "readers/BullyColFileReader.h"

#include "col/ColGeometryBlock.h"
#include "col/Conversions.h"
#include "readers/SphereBoxBounds.h"

BullyColFileReader::BullyColFileReader(const char* path) : ColArchiveReader(path), ColNameDictionary(path, false) {}

void BullyColFileReader::readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) {
    // Version "L" entries keep the model number 4 bytes earlier.
    entry.skip(version == 'L' ? 20 : 24);
    const unsigned modelNumber = entry.readUInt32();
    CollisionModel result;
    result.name = nameFor(modelNumber);
    SphereBoxBounds header;
    entry.read(&header, sizeof header);
    ColGeometryBlock<ColGeometry<Sphere>, Line, ColGeometry<PaddedBox>, FixPoint128, ColFaceData> block;
    block.load(entry, GeometrySection::lines);

    result.bounds = header.toColBounds();
    convertRecords(block.spheres, result.spheres);
    convertRecords(block.boxes, result.boxes);
    convertRecords(block.faces, result.faces);
    convertRecords(block.vertices, result.vertices);
    convertRecords(block.lines, result.lines);
    model = std::move(result);
}
