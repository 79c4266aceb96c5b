#include "readers/BullyColFileReader.h"

#include "col/ColGeometryBlock.h"
#include "col/Conversions.h"
#include "readers/SphereBoxBounds.h"

#include <cstring>
#include <utility>

namespace {

// Version "L" entries keep the model number 4 bytes earlier: they have no version and flags.
unsigned modelNumberOffset(char version) { return version == 'L' ? 20 : 24; }

}  // namespace

BullyColFileReader::BullyColFileReader(ReadableBinaryData& input, ColNameDictionary names)
    : ColArchiveReader(input), names(std::move(names)) {}

BullyColFileReader::BullyColFileReader(const char* path) : ColArchiveReader(path), names(path, false) {}

Recognition BullyColFileReader::recognise(FilePrefix& prefix) {
    constexpr unsigned kEntryStart = 8;
    if (prefix.count() < kEntryStart + 24) return Recognition::no;
    const unsigned char* bytes = prefix.data();
    if (std::memcmp(bytes, "COL", 3) != 0 || bytes[3] == 0) return Recognition::no;
    const unsigned nameStart = kEntryStart + modelNumberOffset(static_cast<char>(bytes[3])) - 20;
    if (nameStart != kEntryStart) {
        // A 16-bit version and 16-bit flags, both small, where a GTA entry has its name.
        const unsigned versionField = bytes[kEntryStart] | bytes[kEntryStart + 1] << 8;
        const unsigned flagsField = bytes[kEntryStart + 2] | bytes[kEntryStart + 3] << 8;
        if (versionField > 0xFF || flagsField > 0xFF) return Recognition::no;
    }
    if (!isTextName(bytes + nameStart, 20)) return Recognition::no;
    prefix.rewind();
    BullyColFileReader reader(prefix);
    return trialRead(reader, ModelNames::numbered);
}

void BullyColFileReader::readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) {
    entry.skip(modelNumberOffset(version));
    const unsigned modelNumber = entry.readUInt32();
    SphereBoxBounds header;
    entry.read(&header, sizeof header);
    ColGeometryBlock<ColGeometry<Sphere>, Line, ColGeometry<PaddedBox>, FixPoint128, ColFaceData>::loadInto(
        entry, GeometrySection::lines, next);

    CollisionModel& result = next;
    names.nameFor(modelNumber, result.name);
    lastModelNumber = modelNumber;
    result.bounds = header.toColBounds();
    result.faceGroups.clear();
    dropShadow();
    handOver(model);
}
