#include "core/BinaryStreams.h"

#include "core/Endian.h"

#include <limits>

unsigned ReadableBinaryData::readUInt32() {
    unsigned char bytes[4];
    read(bytes, sizeof bytes);
    return decodeUInt32(bytes);
}

unsigned ReadableBinaryData::remaining() const {
    const unsigned size = streamSize();
    const unsigned position = tell();
    return position < size ? size - position : 0;
}

ZorString ReadableBinaryData::readErrorFor(std::uint64_t byteCount) const {
    constexpr std::uint64_t largest = std::numeric_limits<unsigned>::max();
    return readError(static_cast<unsigned>(byteCount < largest ? byteCount : largest));
}

void ReadableBinaryData::requireReadable(std::uint64_t byteCount) const {
    if (byteCount > remaining()) throw readErrorFor(byteCount);
}

namespace {

// Finds the bytes other than zero from position from on, up to the first of them only when
// firstOnly.
NonZeroBytes scanForNonZeroBytes(ReadableBinaryData& in, unsigned from, bool firstOnly) {
    NonZeroBytes found;
    const unsigned size = in.streamSize();
    if (from >= size) return found;
    in.seek(from);
    unsigned char block[1 << 16];
    // A search for the first of them starts small: it mostly ends at once.
    unsigned blockSize = firstOnly ? 1 << 12 : sizeof block;
    for (unsigned position = from; position < size; blockSize = sizeof block) {
        const unsigned length = size - position < blockSize ? size - position : blockSize;
        in.read(block, length);
        for (unsigned i = 0; i < length; ++i) {
            if (block[i] == 0) continue;
            if (found.length == 0) found.first = position + i;
            found.length = position + i + 1 - found.first;
            if (firstOnly) return found;
        }
        position += length;
    }
    return found;
}

}  // namespace

NonZeroBytes findNonZeroBytes(ReadableBinaryData& in, unsigned from) { return scanForNonZeroBytes(in, from, false); }

bool holdsOnlyZeros(ReadableBinaryData& in, unsigned from) { return scanForNonZeroBytes(in, from, true).length == 0; }
