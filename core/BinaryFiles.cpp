#include "core/BinaryFiles.h"

#include "core/Messages.h"
#include "core/Platform.h"

#include <cerrno>
#include <cstring>
#include <limits>

ReadableBinaryFile::ReadableBinaryFile(const char* path) : ZorFile(path, FileDirection::reading, FileKind::binary) {
    platform::FileStatus status;
    if (!platform::queryFileStatus(path, status)) throw ZorString(msg::kFileOpen, 128, path, "binary", "reading");
    // Positions are 32-bit: a larger file would wrap around.
    if (status.size > std::numeric_limits<unsigned>::max()) throw ZorString(msg::kFileTooLarge, 128, path);
    fileSize = static_cast<unsigned>(status.size);
    lastStretchEnd = fileSize;
    // The stream's own buffer would only copy the bytes once more.
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

void ReadableBinaryFile::seek(unsigned offset) {
    if (offset >= fileSize) throw ZorString(msg::kFileSeek, 80, offset, fileSize);
    position = offset;
}

void ReadableBinaryFile::skip(unsigned count) {
    if (position >= fileSize || count >= fileSize - position) throw ZorString(msg::kFileSkip, 80, count, position);
    position += count;
}

unsigned ReadableBinaryFile::tell() const { return position; }

void ReadableBinaryFile::readBefore(unsigned end, void* buffer, unsigned count) {
    if (count == 0 || count > remaining()) throw readError(count);
    auto* destination = static_cast<unsigned char*>(buffer);
    unsigned done = 0;
    // What was read ahead first, then the rest: straight when it fills a block, else through one.
    if (isAhead(position)) {
        done = aheadStart + ahead.count() - position;
        if (done > count) done = count;
        std::memcpy(destination, ahead.data() + (position - aheadStart), done);
    }
    const unsigned rest = count - done;
    const unsigned at = position + done;
    // A read that goes on from the block read ahead before, or the second in a row that goes on
    // from the read before, in the same stretch of the file, reads a block; one that jumps
    // elsewhere (to an archive's next entry, of which a detection reads the head) reads what
    // it asks for, so that what lies between is not read at all.
    const bool sameStretch = end == lastStretchEnd;
    const bool onward = sameStretch && (at == aheadStart + ahead.count() || (at == lastEnd && onwardBefore));
    onwardBefore = sameStretch && at == lastEnd;
    lastStretchEnd = end;
    if (rest >= kReadAhead || (rest != 0 && !onward)) {
        if (!readAt(at, destination + done, rest)) throw readError(count);
    } else if (rest != 0) {
        if (!readAhead(at, end)) throw readError(count);
        std::memcpy(destination + done, ahead.data(), rest);
    }
    position += count;
    lastEnd = position;
}

const unsigned char* ReadableBinaryFile::viewBefore(unsigned end, unsigned count) {
    if (count == 0 || count > remaining()) throw readError(count);
    if (count > kReadAhead) return nullptr;
    if (!isAhead(position) || count > aheadStart + ahead.count() - position) {
        if (!readAhead(position, end)) throw readError(count);
    }
    const unsigned char* place = ahead.data() + (position - aheadStart);
    position += count;
    return place;
}

bool ReadableBinaryFile::readAhead(unsigned at, unsigned end) {
    // What the caller needs is always before end: the read is no shorter than it.
    const unsigned last = end < fileSize && end > at ? end : fileSize;
    const unsigned length = last - at < kReadAhead ? last - at : kReadAhead;
    ahead.resizeForOverwrite(length);
    if (readAt(at, ahead.data(), length)) {
        aheadStart = at;
        return true;
    }
    ahead.clear();
    return false;
}

bool ReadableBinaryFile::readAt(unsigned at, unsigned char* destination, unsigned count) {
    return platform::readFileAt(stream, at, destination, count) == static_cast<long long>(count);
}

ZorString ReadableBinaryFile::readError(unsigned count) const { return ZorString(msg::kFileRead, 64, count); }

WritableBinaryFile::WritableBinaryFile(const char* path) : ZorFile(path, FileDirection::writing, FileKind::binary) {
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

void WritableBinaryFile::write(const void* buffer, unsigned count) { writeToStream(stream, buffer, count); }

void writeToStream(std::FILE* stream, const void* buffer, unsigned count) {
    if (count == 0) throw ZorString(msg::kFileWrite, 64, count);
    errno = 0;
    if (std::fwrite(buffer, 1, count, stream) != count)
        throw withSystemReason(ZorString(msg::kFileWrite, 64, count), errno);
}
