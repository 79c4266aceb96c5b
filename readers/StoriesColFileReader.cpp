#include "readers/StoriesColFileReader.h"

#include "col/ColContainers.h"
#include "col/Conversions.h"
#include "col/CountedSection.h"
#include "core/Endian.h"
#include "readers/Messages.h"
#include "readers/StoriesRecords.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned kTerminator = 0xFFFFFFFF;
constexpr unsigned kFileHeaderSize = 32;

// Header positions of the counts and offsets of one game.
struct FieldPositions {
    unsigned sphereCount, boxCount, faceCount, faceGroupCount;
    unsigned sphereOffset, boxOffset, faceGroupOffset, vertexOffset, faceOffset;
};

constexpr FieldPositions kLcsPositions{48, 50, 52, 55, 60, 68, 72, 76, 80};
constexpr FieldPositions kVcsPositions{52, 48, 50, 54, 56, 64, 68, 72, 76};

// The counts and offsets of a model header, read where the game keeps them.
struct HeaderFields {
    HeaderFields(const StoriesModelHeader& header, StoriesLayout layout) {
        const FieldPositions& at = layout == StoriesLayout::lcs ? kLcsPositions : kVcsPositions;
        const auto u8 = [&](unsigned position) { return unsigned{header.layoutFields[position - 48]}; };
        const auto u16 = [&](unsigned position) { return u8(position) | u8(position + 1) << 8; };
        const auto u32 = [&](unsigned position) { return decodeUInt32(header.layoutFields + (position - 48)); };
        sphereCount = u16(at.sphereCount);
        boxCount = u16(at.boxCount);
        faceCount = u16(at.faceCount);
        faceGroupCount = u8(at.faceGroupCount);
        sphereOffset = u32(at.sphereOffset);
        boxOffset = u32(at.boxOffset);
        faceGroupOffset = u32(at.faceGroupOffset);
        vertexOffset = u32(at.vertexOffset);
        faceOffset = u32(at.faceOffset);
    }

    unsigned sphereCount, boxCount, faceCount, faceGroupCount;
    unsigned sphereOffset, boxOffset, faceGroupOffset, vertexOffset, faceOffset;
};

// True when a counted section lies inside the file after the index; an empty one may lie anywhere.
bool sectionFits(unsigned count, unsigned offset, unsigned recordSize, unsigned indexEnd, unsigned fileSize) {
    if (count == 0) return true;
    return offset >= indexEnd && std::uint64_t{offset} + std::uint64_t{count} * recordSize <= fileSize;
}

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

StoriesColFileReader::StoriesColFileReader(ReadableBinaryData& input, StoriesLayout layout, ColNameDictionary names)
    : ColFileReader(input), names(std::move(names)), layout(layout) {
    readIndex();
}

StoriesColFileReader::StoriesColFileReader(const char* path, StoriesLayout layout)
    : ColFileReader(path), names(path, false), layout(layout) {
    readIndex();
}

void StoriesColFileReader::readIndex() {
    char fileHeader[12];
    input.read(fileHeader, sizeof fileHeader);
    if (std::memcmp(fileHeader, "2loc", 4) != 0) throw ZorString(msg::kNotValidCol2);
    input.skip(kFileHeaderSize - sizeof fileHeader);
    // The index runs up to a terminator entry; each entry is read from the file, so
    // it never grows beyond what the file holds.
    for (;;) {
        StoriesIndexEntry entry;
        input.read(&entry, sizeof entry);
        if (entry.modelNumber == kTerminator) break;
        index.push_back(entry);
    }
}

Recognition StoriesColFileReader::recognise(FilePrefix& prefix, StoriesLayout layout) {
    if (prefix.count() < kFileHeaderSize || std::memcmp(prefix.data(), "2loc", 4) != 0) return Recognition::no;
    prefix.rewind();
    std::unique_ptr<StoriesColFileReader> reader;
    try {
        reader = std::make_unique<StoriesColFileReader>(prefix, layout);
    } catch (const ZorString&) {
        return Recognition::framing;
    }
    if (!reader->headersFit(prefix)) return Recognition::no;
    return trialRead(*reader, ModelNames::numbered);
}

bool StoriesColFileReader::headersFit(FilePrefix& prefix) const {
    const unsigned fileSize = prefix.fileSize();
    const unsigned indexEnd = kFileHeaderSize + static_cast<unsigned>(sizeof(StoriesIndexEntry) * (index.size() + 1));
    for (std::size_t i = 0; i < index.size() && i < kTrialModels; ++i) {
        // Headers beyond the prefix or the file are left to the trial read.
        const unsigned at = index[i].headerOffset;
        if (std::uint64_t{at} + sizeof(StoriesModelHeader) > prefix.count()) continue;
        StoriesModelHeader header;
        std::memcpy(&header, prefix.data() + at, sizeof header);
        const HeaderFields f(header, layout);
        if (!sectionFits(f.sphereCount, f.sphereOffset, sizeof(StoriesColGeometry<Sphere>), indexEnd, fileSize) ||
            !sectionFits(f.boxCount, f.boxOffset, sizeof(StoriesColGeometry<PaddedBox>), indexEnd, fileSize) ||
            !sectionFits(f.faceCount, f.faceOffset, sizeof(ColFaceData), indexEnd, fileSize) ||
            // How many vertices the faces use is not known here: at least one.
            !sectionFits(f.faceCount != 0 ? 1 : 0, f.vertexOffset, sizeof(FixPoint128), indexEnd, fileSize) ||
            !sectionFits(f.faceGroupCount, f.faceGroupOffset, sizeof(FaceGroup), indexEnd, fileSize))
            return false;
    }
    return true;
}

void StoriesColFileReader::FaceSection::load(ReadableBinaryData& in) {
    in.requireReadable(std::uint64_t{count} * sizeof(ColFaceData));
    target.resizeForOverwrite(count);
    vertexCount = readFacesByOffset(in, count, target.data());
    loaded = true;
}

void StoriesColFileReader::FaceSection::fillIfNotLoaded(const ReadableBinaryData& stream) {
    if (loaded) return;
    const std::uint64_t byteCount = std::uint64_t{count} * sizeof(ColFaceData);
    if (byteCount > stream.streamSize()) throw stream.readErrorFor(byteCount);
    target.resizeForOverwrite(count);
    for (ColFace& face : target) face = ColFace{};
}

void StoriesColFileReader::FaceSection::reset() {
    position = 0;
    count = 0;
    vertexCount = 0;
    loaded = false;
}

bool StoriesColFileReader::readModel(CollisionModel& model) {
    if (nextEntry >= index.size()) return false;
    const StoriesIndexEntry& entry = index[nextEntry];

    StoriesModelHeader header;
    input.seek(entry.headerOffset);
    input.read(&header, sizeof header);
    const HeaderFields fields(header, layout);

    spheres.reset();
    boxes.reset();
    faces.reset();
    faceGroups.reset();
    spheres.count = fields.sphereCount;
    spheres.position = fields.sphereOffset;
    boxes.count = fields.boxCount;
    boxes.position = fields.boxOffset;
    faces.count = fields.faceCount;
    faces.position = fields.faceOffset;
    faceGroups.count = fields.faceGroupCount;
    faceGroups.position = fields.faceGroupOffset;

    // Each section at its offset, in this order; an offset of 0 means none. Counted
    // sections without an offset hold zero-filled records.
    const auto loadAt = [this](auto& section) {
        if (section.position == 0) return;
        if (section.position != input.tell()) input.seek(section.position);
        section.load(input);
    };
    loadAt(spheres);
    loadAt(boxes);
    loadAt(faces);
    loadAt(faceGroups);
    spheres.fillIfNotLoaded(input);
    boxes.fillIfNotLoaded(input);
    faces.fillIfNotLoaded(input);
    faceGroups.fillIfNotLoaded(input);

    CollisionModel& result = next;
    // The vertex count is not stored: the faces tell how many vertices they use.
    if (faces.count != 0) {
        const unsigned vertexCount = faces.vertexCount;
        if (vertexCount == 0) throw ZorString(msg::kUndefinedVertexCount);
        input.seek(fields.vertexOffset);
        loadRecords<FixPoint128>(input, vertexCount, result.vertices);
    } else {
        result.vertices.clear();
    }

    names.nameFor(entry.modelNumber, result.name);
    lastModelNumber = entry.modelNumber;
    result.bounds = header.bounds.toColBounds();
    result.lines.clear();
    dropShadow();
    handOver(model);
    ++nextEntry;
    return true;
}
