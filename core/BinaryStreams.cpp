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
