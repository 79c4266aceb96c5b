#pragma once

#include "core/BinaryStreams.h"
#include "core/Serialization.h"
#include "core/ZorFile.h"

#include <cstdio>

// A file read as a binary stream; its size is taken when it is opened. It reads ahead in
// blocks of kReadAhead bytes, so that the many small reads and seeks of a reader cost no
// system call each; seeking only moves the position, a read larger than a block, or one
// that jumps (that goes on neither from the block read before nor from two reads in a row),
// goes straight into the caller's memory,
// view shows up to a block in place, and a window's reads (readBefore, viewBefore) read
// nothing beyond it.
class ReadableBinaryFile : public ZorFile, public ReadableBinaryData {
public:
    explicit ReadableBinaryFile(const char* path);

    void seek(unsigned offset) override;
    void skip(unsigned count) override;
    unsigned tell() const override;
    void read(void* buffer, unsigned count) override { readBefore(fileSize, buffer, count); }
    const unsigned char* view(unsigned count) override { return viewBefore(fileSize, count); }
    void readBefore(unsigned end, void* buffer, unsigned count) override;
    const unsigned char* viewBefore(unsigned end, unsigned count) override;
    unsigned streamSize() const override { return fileSize; }
    ZorString readError(unsigned count) const override;

    static constexpr unsigned kReadAhead = 1 << 18;

private:
    // Reads count bytes at position of the file into destination; false when they are not all there.
    bool readAt(unsigned position, unsigned char* destination, unsigned count);
    // Reads the block that starts at position ahead, up to end at most; false when it is not all there.
    bool readAhead(unsigned position, unsigned end);
    // Whether position lies in the block read ahead.
    bool isAhead(unsigned at) const { return at >= aheadStart && at - aheadStart < ahead.count(); }

    unsigned fileSize = 0;
    unsigned position = 0;
    // Where the last read ended, whether it went on from the one before it, and where the
    // stretch it read in ends (a window's end, or the file's).
    unsigned lastEnd = 0;
    bool onwardBefore = false;
    unsigned lastStretchEnd = 0;
    // The bytes of the file from aheadStart on, read ahead.
    DataContainer<unsigned char> ahead;
    unsigned aheadStart = 0;
};

// A file created (or truncated) and written as a binary stream. It is unbuffered so
// that a full disk fails the write that meets it, not a silent close later.
class WritableBinaryFile : public ZorFile, public WritableBinaryData {
public:
    explicit WritableBinaryFile(const char* path);

    void write(const void* buffer, unsigned count) override;
};

// Writes count bytes to an unbuffered stream, or throws the failure with the system's reason.
void writeToStream(std::FILE* stream, const void* buffer, unsigned count);
