#include "readers/MHColFileReader.h"

#include "col/ColGeometryBlock.h"
#include "col/Conversions.h"
#include "core/Endian.h"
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

MHColFileReader::MHColFileReader(ReadableBinaryData& input) : ColFileReader(input) {
    modelCount = input.readUInt32();
}

MHColFileReader::MHColFileReader(const char* path) : ColFileReader(path) { modelCount = input.readUInt32(); }

Recognition MHColFileReader::recognise(FilePrefix& prefix) {
    // Far more models than a level holds; the first four bytes of text or of other
    // formats mostly count more.
    constexpr unsigned kMostModels = 1 << 20;
    if (prefix.count() < 8) return Recognition::no;
    const unsigned char* bytes = prefix.data();
    const unsigned count = decodeUInt32(bytes);
    if (count == 0 || count > kMostModels) return Recognition::no;
    // The name's terminator and the zeros after it end within a four-byte block. The name
    // is not empty: a small number followed by zeros starts many other files (gzip's header).
    unsigned end = 4;
    while (end < prefix.count() && bytes[end] != 0) ++end;
    if (end == 4 || !isTextName(bytes + 4, end - 4)) return Recognition::no;
    // A name that runs on beyond the bytes held.
    if (end == prefix.count()) return beyondPrefix(prefix);
    for (const unsigned blockEnd = (end / 4 + 1) * 4; end < blockEnd && end < prefix.count(); ++end)
        if (bytes[end] != 0) return Recognition::no;
    prefix.rewind();
    MHColFileReader reader(prefix);
    return trialRead(reader, ModelNames::inFile);
}

bool MHColFileReader::readModel(CollisionModel& model) {
    if (modelsRead >= modelCount || input.tell() >= input.streamSize()) return false;
    CollisionModel& result = next;
    result.name = readName(input);
    MHModelHeader header;
    input.read(&header, sizeof header);
    ColGeometryBlock<ColGeometry<Sphere>, Line, ColGeometry<ZRotatedBox>, Vertex, Face<std::uint32_t>>::loadInto(
        input, GeometrySection::boxes, result);

    const ColObject<Box> bounds = toModelRecord(ColGeometry<ZRotatedBox>{header.box, ColSurface{}});
    result.bounds = ColBounds{bounds.shape.min, bounds.shape.max, header.center, header.radius};
    result.faceGroups.clear();
    dropShadow();
    handOver(model);
    ++modelsRead;
    return true;
}
