#pragma once

#include "core/BinaryStreams.h"

// A read-only stretch of another stream (length bytes from offset on), read as a stream of
// its own: positions, sizes and messages count from the stretch's start, as if its bytes were
// a file of their own. An archive's entry or a file's chunk is read in place this way. The
// source's position is moved by every read; nothing else may read the source meanwhile.
class StreamWindow : public ReadableBinaryData {
public:
    // Refuses a stretch that does not lie inside source, with source's read error.
    StreamWindow(ReadableBinaryData& source, unsigned offset, unsigned length);

    void seek(unsigned offset) override;
    void skip(unsigned count) override;
    unsigned tell() const override { return position; }
    void read(void* destination, unsigned count) override { readBefore(length, destination, count); }
    const unsigned char* view(unsigned count) override { return viewBefore(length, count); }
    // The source reads nothing beyond the window, nor beyond end.
    void readBefore(unsigned end, void* destination, unsigned count) override;
    const unsigned char* viewBefore(unsigned end, unsigned count) override;
    unsigned streamSize() const override { return length; }
    ZorString readError(unsigned count) const override { return source.readError(count); }

    // Where the stretch starts in its source.
    unsigned sourceOffset() const { return offset; }

private:
    // Moves the source to the window's position, once count bytes are known to be left.
    void placeSource(unsigned count);

    ReadableBinaryData& source;
    unsigned offset;
    unsigned length;
    unsigned position = 0;
};
