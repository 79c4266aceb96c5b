#include "readers/StoriesColFileReader.h"

#include "col/Conversions.h"
#include "col/CountedSection.h"
#include "core/Endian.h"
#include "readers/Messages.h"
#include "readers/StoriesRecords.h"

#include <cstring>

namespace {

constexpr unsigned kTerminator = 0xFFFFFFFF;

// Header positions of the counts and offsets of one game.
struct StoriesLayout {
    unsigned sphereCount, boxCount, faceCount, faceGroupCount;
    unsigned sphereOffset, boxOffset, faceGroupOffset, vertexOffset, faceOffset;
};

constexpr StoriesLayout kLcsLayout{48, 50, 52, 55, 60, 68, 72, 76, 80};
constexpr StoriesLayout kVcsLayout{52, 48, 50, 54, 56, 64, 68, 72, 76};

class HeaderFields {
public:
    explicit HeaderFields(const StoriesModelHeader& header) : header(header) {}

    unsigned u8(unsigned at) const { return header.layoutFields[at - 48]; }
    unsigned u16(unsigned at) const { return u8(at) | u8(at + 1) << 8; }
    unsigned u32(unsigned at) const { return decodeUInt32(header.layoutFields + (at - 48)); }

private:
    const StoriesModelHeader& header;
};

}  // namespace

ColObject<Sphere> toModelRecord(const StoriesColGeometry<Sphere>& sphere) {
    ColObject<Sphere> result;
    result.shape = sphere.shape;
    result.surface.material = sphere.material;
    result.surface.flag = sphere.flag;
    return result;
}

ColObject<Box> toModelRecord(const StoriesColGeometry<PaddedBox>& box) {
    ColObject<Box> result;
    result.shape = Box{box.shape.min, box.shape.max};
    result.surface.material = box.material;
    result.surface.flag = box.flag;
    return result;
}

StoriesColFileReader::StoriesColFileReader(const char* path, unsigned char layout)
    : ColFileReader(path), ColNameDictionary(path, false), lcsLayout(layout) {
    char fileHeader[12];
    file.read(fileHeader, sizeof fileHeader);
    if (std::memcmp(fileHeader, "2loc", 4) != 0) throw ZorString(msg::kNotValidCol2);
    file.skip(20);
    // The index runs up to a terminator entry; each entry is read from the file, so
    // it never grows beyond what the file holds.
    for (;;) {
        StoriesIndexEntry entry;
        file.read(&entry, sizeof entry);
        if (entry.modelNumber == kTerminator) break;
        index.push_back(entry);
    }
}

bool StoriesColFileReader::readModel(CollisionModel& model) {
    if (nextEntry >= index.size()) return false;
    const StoriesIndexEntry& entry = index[nextEntry];
    CollisionModel result;
    result.name = nameFor(entry.modelNumber);

    StoriesModelHeader header;
    file.seek(entry.headerOffset);
    file.read(&header, sizeof header);
    const StoriesLayout& layout = lcsLayout ? kLcsLayout : kVcsLayout;
    const HeaderFields fields(header);

    CountedSection<DataContainer<StoriesColGeometry<Sphere>>> spheres;
    CountedSection<DataContainer<StoriesColGeometry<PaddedBox>>> boxes;
    CountedSection<ColFaceDataContainer> faces;
    CountedSection<DataContainer<FaceGroup>> faceGroups;
    spheres.count = fields.u16(layout.sphereCount);
    spheres.position = fields.u32(layout.sphereOffset);
    boxes.count = fields.u16(layout.boxCount);
    boxes.position = fields.u32(layout.boxOffset);
    faces.count = fields.u16(layout.faceCount);
    faces.position = fields.u32(layout.faceOffset);
    faceGroups.count = fields.u8(layout.faceGroupCount);
    faceGroups.position = fields.u32(layout.faceGroupOffset);

    const DataArray<unsigned> offsets{spheres.position, boxes.position, faces.position, faceGroups.position};
    PtrArray<SerializableData> items{&spheres, &boxes, &faces, &faceGroups};
    loadAtOffsets(file, offsets, items);
    // Counted sections without an offset hold zero-filled records.
    spheres.fillIfNotLoaded(file);
    boxes.fillIfNotLoaded(file);
    faces.fillIfNotLoaded(file);
    faceGroups.fillIfNotLoaded(file);

    // The vertex count is not stored: the faces tell how many vertices they use.
    if (faces.count != 0) {
        const unsigned vertexCount = faces.records.vertexCount;
        if (vertexCount == 0) throw ZorString(msg::kUndefinedVertexCount);
        DataContainer<FixPoint128> vertices;
        file.seek(fields.u32(layout.vertexOffset));
        vertices.loadRecords(file, vertexCount);
        convertRecords(vertices, result.vertices);
    }

    result.bounds = header.bounds.toColBounds();
    convertRecords(spheres.records, result.spheres);
    convertRecords(boxes.records, result.boxes);
    convertRecords(faces.records, result.faces);
    result.faceGroups.create(faceGroups.records.count(), faceGroups.records.data());
    model = std::move(result);
    ++nextEntry;
    return true;
}
