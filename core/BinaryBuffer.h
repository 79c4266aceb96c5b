#pragma once

#include "core/BinaryStreams.h"
#include "core/Serialization.h"

#include <vector>

// A byte array that is both a readable and a writable stream, with one shared position.
class BinaryBuffer : public DataContainer<unsigned char>, public ReadableBinaryData, public WritableBinaryData {
public:
    // A buffer of size bytes whose contents are unset.
    explicit BinaryBuffer(unsigned size);

    // Makes the buffer size bytes long, its contents unset, at position 0. The storage is
    // kept when it holds size bytes, so a buffer used for one entry after the other
    // allocates only for the largest.
    void reuse(unsigned size);

    void seek(unsigned offset) override;
    void skip(unsigned count) override;
    unsigned tell() const override { return position; }
    void read(void* destination, unsigned count) override;
    const unsigned char* view(unsigned count) override;
    void write(const void* source, unsigned count) override;
    unsigned char* claim(unsigned count) override;
    unsigned streamSize() const override { return count(); }
    ZorString readError(unsigned count) const override;

private:
    unsigned bytesLeft() const { return count() - position; }

    unsigned position = 0;
};

// Bytes written into memory, as many as come: an output held back until it is complete.
class GrowingBuffer : public WritableBinaryData {
public:
    void write(const void* source, unsigned count) override;
    const std::vector<unsigned char>& bytesHeld() const { return bytes; }

private:
    std::vector<unsigned char> bytes;
};

// Bytes owned elsewhere read as a stream, as a BinaryBuffer reads its own (and failing
// with its messages): an entry shown in place by the stream it lies in.
class BinaryView : public ReadableBinaryData {
public:
    BinaryView(const unsigned char* bytes, unsigned size) : bytes(bytes), size(size) {}

    void seek(unsigned offset) override;
    void skip(unsigned count) override;
    unsigned tell() const override { return position; }
    void read(void* destination, unsigned count) override;
    const unsigned char* view(unsigned count) override;
    unsigned streamSize() const override { return size; }
    ZorString readError(unsigned count) const override;

private:
    const unsigned char* bytes;
    unsigned size;
    unsigned position = 0;
};
