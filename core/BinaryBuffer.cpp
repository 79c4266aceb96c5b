#include "core/BinaryBuffer.h"

#include "core/Messages.h"

#include <algorithm>
#include <cstring>

BinaryBuffer::BinaryBuffer(unsigned size) : DataContainer<unsigned char>(size) {}

void BinaryBuffer::reuse(unsigned size) {
    resizeForOverwrite(size);
    position = 0;
}

void BinaryBuffer::seek(unsigned offset) {
    if (offset >= count()) throw ZorString(msg::kBufferSeek, 80, offset, count());
    position = offset;
}

void BinaryBuffer::skip(unsigned byteCount) {
    if (byteCount >= bytesLeft()) throw ZorString(msg::kBufferSkip, 80, byteCount, position);
    position += byteCount;
}

void BinaryBuffer::read(void* destination, unsigned byteCount) {
    if (byteCount > bytesLeft()) throw readError(byteCount);
    if (byteCount == 0) return;
    std::memcpy(destination, data() + position, byteCount);
    position += byteCount;
}

const unsigned char* BinaryBuffer::view(unsigned byteCount) {
    if (byteCount > bytesLeft()) throw readError(byteCount);
    if (byteCount == 0) return nullptr;
    const unsigned char* place = data() + position;
    position += byteCount;
    return place;
}

void BinaryBuffer::write(const void* source, unsigned byteCount) {
    if (byteCount > bytesLeft()) throw ZorString(msg::kOutsideBuffer);
    if (byteCount == 0) return;
    std::memcpy(data() + position, source, byteCount);
    position += byteCount;
}

unsigned char* BinaryBuffer::claim(unsigned byteCount) {
    if (byteCount > bytesLeft()) throw ZorString(msg::kOutsideBuffer);
    unsigned char* place = data() + position;
    position += byteCount;
    return place;
}

ZorString BinaryBuffer::readError(unsigned) const { return ZorString(msg::kOutsideBuffer); }

void GrowingBuffer::write(const void* source, unsigned count) {
    const auto* first = static_cast<const unsigned char*>(source);
    bytes.insert(bytes.end(), first, first + count);
}

void BinaryView::seek(unsigned offset) {
    if (offset >= size) throw ZorString(msg::kBufferSeek, 80, offset, size);
    position = offset;
}

void BinaryView::skip(unsigned byteCount) {
    if (byteCount >= size - position) throw ZorString(msg::kBufferSkip, 80, byteCount, position);
    position += byteCount;
}

void BinaryView::read(void* destination, unsigned byteCount) {
    if (byteCount > size - position) throw readError(byteCount);
    if (byteCount == 0) return;
    std::memcpy(destination, bytes + position, byteCount);
    position += byteCount;
}

const unsigned char* BinaryView::view(unsigned byteCount) {
    if (byteCount > size - position) throw readError(byteCount);
    if (byteCount == 0) return nullptr;
    const unsigned char* place = bytes + position;
    position += byteCount;
    return place;
}

ZorString BinaryView::readError(unsigned) const { return ZorString(msg::kOutsideBuffer); }
