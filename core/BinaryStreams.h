#pragma once

#include "core/ZorString.h"

#include <cstdint>

// Positioned little-endian byte source with absolute positions.
// Streams are owned through their concrete classes, never through this interface.
class ReadableBinaryData {
public:
    virtual void seek(unsigned offset) = 0;
    virtual void skip(unsigned count) = 0;
    virtual unsigned tell() const = 0;
    // Transfers exactly count bytes or throws.
    virtual void read(void* buffer, unsigned count) = 0;
    virtual unsigned readUInt32();
    // The next count bytes where they lie, as if read, for a stream that holds them in
    // memory: the caller decodes them without a copy. They stay valid until the stream is
    // used again. Null from streams that cannot show them so: the caller reads them then.
    // Fails as read does.
    virtual const unsigned char* view(unsigned) { return nullptr; }
    // read and view for a stretch of the stream that ends at position end (a window on it,
    // such as an archive's entry): a stream that reads ahead reads nothing at or beyond end.
    virtual void readBefore(unsigned end, void* buffer, unsigned count) {
        (void)end;
        read(buffer, count);
    }
    virtual const unsigned char* viewBefore(unsigned end, unsigned count) {
        (void)end;
        return view(count);
    }

    // Size of the whole stream in bytes.
    virtual unsigned streamSize() const = 0;
    // The error this stream raises when a read of count bytes cannot be satisfied.
    virtual ZorString readError(unsigned count) const = 0;

    // readError for a byte count that may exceed 32 bits (reported as 4294967295).
    ZorString readErrorFor(std::uint64_t byteCount) const;

    unsigned remaining() const;
    // Refuses, with the stream's own read error, a read of more bytes than are left.
    // Callers check before they allocate for what a count from the stream promises.
    void requireReadable(std::uint64_t byteCount) const;

protected:
    ~ReadableBinaryData() = default;
};

// Where the bytes other than zero lie in a stream from position from on: the first
// of them, and the length up to and including the last. Length 0: only zeros follow.
struct NonZeroBytes {
    unsigned first = 0;
    unsigned length = 0;
};
// Reads the rest of the stream in blocks; the position is left at its end.
NonZeroBytes findNonZeroBytes(ReadableBinaryData& in, unsigned from);
// Whether only zeros follow from position from on; reads no further than the first byte
// other than zero.
bool holdsOnlyZeros(ReadableBinaryData& in, unsigned from);

// Byte sink; write appends at the current position.
class WritableBinaryData {
public:
    // Transfers exactly count bytes or throws.
    virtual void write(const void* buffer, unsigned count) = 0;
    // For a sink in memory: the place of the next count bytes, which the caller fills, as
    // if written; nullptr for other sinks, which take write alone.
    virtual unsigned char* claim(unsigned) { return nullptr; }

protected:
    ~WritableBinaryData() = default;
};

// A sink that can also write over bytes it took before: a directory written after the
// entries it lists. write goes on appending after everything written.
class RewritableBinaryData : public WritableBinaryData {
public:
    virtual void writeAt(std::uint64_t offset, const void* buffer, unsigned count) = 0;

protected:
    ~RewritableBinaryData() = default;
};
