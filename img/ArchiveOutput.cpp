#include "img/ArchiveOutput.h"

#include "core/Messages.h"
#include "core/ZorFile.h"
#include "core/Platform.h"
#include "img/Messages.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace img {

namespace {

// A name beside path for a file of the given role: ".NAME.zorcol-ROLE".
std::string besidePath(const std::string& path, const std::string& role) {
    const fs::path original = fs::u8path(path);
    return (original.parent_path() / fs::u8path("." + original.filename().u8string() + ".zorcol-" + role)).u8string();
}

void removeQuietly(const std::string& path) {
    std::error_code ignored;
    fs::remove(fs::u8path(path), ignored);
}

void renameFile(const std::string& from, const std::string& to) {
    errno = 0;
    if (!platform::replaceFile(from.c_str(), to.c_str()))
        throw withSystemReason(ZorString(msg::kImgReplaceFailed, 128, from.c_str(), to.c_str()), errno);
    platform::syncDirectoryOf(to.c_str());
}

bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::u8path(path), error);
}

// The new .dir of a version-1 archive waits here until the new .img is in place, and the
// link to the new .img tells the next opening whether that happened.
std::string pendingDirectory(const std::string& directoryPath) { return besidePath(directoryPath, "new"); }
std::string newDataLink(const std::string& dataPath) { return besidePath(dataPath, "new"); }

}  // namespace

ArchiveOutput::ArchiveOutput(ImageVersion version, std::string dataPath, std::string directoryPath)
    : dataPath(std::move(dataPath)), directoryPath(std::move(directoryPath)) {
    dataFile = std::make_unique<AtomicOutputFile>(this->dataPath);
    if (version == ImageVersion::one)
        directoryFile = std::make_unique<AtomicOutputFile>(pendingDirectory(this->directoryPath), this->directoryPath);
}

void ArchiveOutput::commit() {
    if (!directoryFile) {
        dataFile->commit();
        return;
    }
    // The link names the new .img; once that is the file in place, the pending .dir is the
    // one that describes it (finishInterruptedUpdate).
    const std::string link = newDataLink(dataPath);
    removeQuietly(link);
    std::error_code linkFailed;
    fs::create_hard_link(fs::u8path(dataFile->temporaryPath()), fs::u8path(link), linkFailed);
    if (linkFailed) {
        // Without a link, a pending .dir alone means that the .img was replaced.
        dataFile->commit();
        directoryFile->commitDespiteInterrupt();
    } else {
        try {
            directoryFile->commit();
            dataFile->commit();
        } catch (...) {
            removeQuietly(directoryFile->path());
            removeQuietly(link);
            throw;
        }
    }
    renameFile(directoryFile->path(), directoryPath);
    removeQuietly(link);
}

std::string finishInterruptedUpdate(const std::string& dataPath, const std::string& directoryPath) {
    const std::string pending = pendingDirectory(directoryPath);
    const std::string link = newDataLink(dataPath);
    std::string done;
    if (exists(pending)) {
        if (!exists(link) || platform::sameFile(link.c_str(), dataPath.c_str())) {
            renameFile(pending, directoryPath);
            done = ZorString(msg::kImgUpdateFinished, 128, dataPath.c_str()).text();
        } else {
            removeQuietly(pending);
        }
    }
    removeQuietly(link);
    return done;
}

}  // namespace img
