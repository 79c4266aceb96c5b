#include "core/AtomicOutputFile.h"

#include "core/BinaryFiles.h"
#include "core/Messages.h"
#include "core/Platform.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// ".NAME.zorcol-tmp-PID" beside path; a number follows when a file of that name is left
// from a program that was killed.
std::string temporaryName(const std::string& path, unsigned attempt) {
    const fs::path output = fs::u8path(path);
    std::string name = "." + output.filename().u8string() + ".zorcol-tmp-" + std::to_string(platform::processId());
    if (attempt != 0) name += "." + std::to_string(attempt);
    return (output.parent_path() / fs::u8path(name)).u8string();
}

std::FILE* createTemporary(const std::string& path, const std::string& shownPath, std::string& temporary) {
    platform::FileStatus status;
    if (platform::queryFileStatus(path.c_str(), status) && status.isDirectory)
        throw ZorString(msg::kIsDirectory, 128, shownPath.c_str());
    for (unsigned attempt = 0;; ++attempt) {
        temporary = temporaryName(path, attempt);
        errno = 0;
        if (std::FILE* stream = platform::createNewFile(temporary.c_str())) return stream;
        if (errno != EEXIST || attempt == 99)
            throw withSystemReason(ZorString(msg::kFileOpen, 128, shownPath.c_str(), "binary", "writing"), errno);
    }
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(std::string path, std::string shown)
    : outputPath(std::move(path)),
      shownPath(shown.empty() ? outputPath : std::move(shown)),
      stream(createTemporary(outputPath, shownPath, temporary)),
      removal(temporary, std::string(ZorString(msg::kInterrupted, 128, shownPath.c_str()).text()) + "\n") {
    // Writes come in large blocks; a buffer would only copy them once more.
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

AtomicOutputFile::~AtomicOutputFile() {
    if (stream != nullptr) std::fclose(stream);
    if (!committed) platform::removeFile(temporary.c_str());
}

void AtomicOutputFile::write(const void* buffer, unsigned count) {
    if (position != end) moveTo(end);
    writeHere(buffer, count);
}

void AtomicOutputFile::writeAt(std::uint64_t offset, const void* buffer, unsigned count) {
    if (position != offset) moveTo(offset);
    writeHere(buffer, count);
}

void AtomicOutputFile::moveTo(std::uint64_t offset) {
    if (!platform::seekFile(stream, offset)) {
        failed = true;
        throw ZorString(msg::kSeekFailed);
    }
    position = offset;
}

void AtomicOutputFile::writeHere(const void* buffer, unsigned count) {
    try {
        writeToStream(stream, buffer, count);
    } catch (...) {
        failed = true;
        throw;
    }
    position += count;
    if (position > end) end = position;
}

void AtomicOutputFile::commit() { putInPlace(true); }

void AtomicOutputFile::commitDespiteInterrupt() { putInPlace(false); }

void AtomicOutputFile::putInPlace(bool stopOnInterrupt) {
    if (committed) return;
    if (failed) throw ZorString(msg::kFileSync, 128, shownPath.c_str());
    const auto fail = [this](const char* message) {
        const int error = errno;
        failed = true;
        throw withSystemReason(ZorString(message, 128, shownPath.c_str()), error);
    };
    errno = 0;
    if (!(syncOnCommit ? platform::syncFile(stream) : std::fflush(stream) == 0)) fail(msg::kFileSync);
    std::FILE* closing = stream;
    stream = nullptr;
    errno = 0;
    if (std::fclose(closing) != 0) fail(msg::kFileSync);
    if (stopOnInterrupt && interruptStatus() != 0) throw Interruption{interruptStatus(), shownPath};
    errno = 0;
    if (!platform::replaceFile(temporary.c_str(), outputPath.c_str())) fail(msg::kFileReplace);
    committed = true;
    removal.release();
    if (syncOnCommit) platform::syncDirectoryOf(outputPath.c_str());
}
