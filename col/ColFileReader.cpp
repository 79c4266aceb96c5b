#include "col/ColFileReader.h"

#include "core/BinaryBuffer.h"
#include "core/Endian.h"

#include <cstring>

ColFileReader::ColFileReader(const char* path)
    : ownedFile(std::make_unique<ReadableBinaryFile>(path)), input(*ownedFile) {}

void ColFileReader::dropShadow() {
    if (next.shadow && !spareShadow) spareShadow = std::move(next.shadow);
    next.shadow.reset();
}

ShadowMesh& ColFileReader::shadowToFill() {
    if (!next.shadow) next.shadow = spareShadow ? std::move(spareShadow) : std::make_unique<ShadowMesh>();
    return *next.shadow;
}

bool ColArchiveReader::readModel(CollisionModel& model) {
    const unsigned entryStart = input.tell();
    if (entryStart >= input.streamSize()) {
        archiveEnd = entryStart;
        return false;
    }
    unsigned char header[8];
    // Fewer zeros than a header end the archive as more of them do: an image archive pads
    // each entry with zeros to a whole sector.
    if (input.streamSize() - entryStart < sizeof header) {
        if (holdsOnlyZeros(input, entryStart)) {
            archiveEnd = entryStart;
            return false;
        }
        input.seek(entryStart);
    }
    input.read(header, sizeof header);
    if (std::memcmp(header, "COL", 3) != 0 || header[3] == 0) {
        archiveEnd = entryStart;
        return false;
    }
    const unsigned entrySize = decodeUInt32(header + 4);
    input.requireReadable(entrySize);
    // The entry is decoded where the input holds it, or else from a copy.
    const unsigned char* bytes = entrySize != 0 ? input.view(entrySize) : nullptr;
    if (bytes == nullptr && entrySize != 0) {
        entry.reuse(entrySize);
        input.read(entry.data(), entrySize);
        bytes = entry.data();
    }
    BinaryView view(bytes, entrySize);
    readEntry(model, view, static_cast<char>(header[3]));
    return true;
}
