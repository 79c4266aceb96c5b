#pragma once

#include "core/BinaryStreams.h"
#include "core/Serialization.h"

// A byte array that is both a readable and a writable stream, with one shared position.
class BinaryBuffer : public DataContainer<unsigned char>, public ReadableBinaryData, public WritableBinaryData {
public:
    // A buffer of size bytes whose contents are unset.
    explicit BinaryBuffer(unsigned size);

    void seek(unsigned offset) override;
    void skip(unsigned count) override;
    unsigned tell() const override { return position; }
    void read(void* destination, unsigned count) override;
    void write(const void* source, unsigned count) override;
    unsigned streamSize() const override { return count(); }
    ZorString readError(unsigned count) const override;

private:
    unsigned bytesLeft() const { return count() - position; }

    unsigned position = 0;
};
