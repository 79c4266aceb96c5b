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

// Byte sink; write appends at the current position.
class WritableBinaryData {
public:
    // Transfers exactly count bytes or throws.
    virtual void write(const void* buffer, unsigned count) = 0;

protected:
    ~WritableBinaryData() = default;
};
