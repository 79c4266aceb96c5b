#pragma once

#include "core/BinaryStreams.h"
#include "img/ImageLayout.h"

#include <cstdio>
#include <memory>
#include <string>

namespace img {

// A file written beside path under a temporary name and put in place of path by commit();
// without commit the temporary file is removed.
class ReplacementFile : public RewritableBinaryData {
public:
    explicit ReplacementFile(std::string path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(const void* buffer, unsigned count) override;
    void writeAt(std::uint64_t offset, const void* buffer, unsigned count) override;
    void commit();

    const std::string& path() const { return outputPath; }
    const std::string& temporaryPath() const { return temporary; }

private:
    std::string outputPath;
    std::string temporary;
    std::FILE* stream = nullptr;
    std::uint64_t end = 0;
    std::uint64_t position = 0;
    bool committed = false;
};

// The new files of an archive: the .img, and for version 1 the .dir beside it. commit puts
// them in place of the old ones; a version-1 archive's two files can not change in one step,
// so the .img goes first and the .dir follows, in a way that the next opening of the archive
// can finish (finishInterruptedUpdate).
class ArchiveOutput {
public:
    ArchiveOutput(ImageVersion version, std::string dataPath, std::string directoryPath);

    RewritableBinaryData& data() { return *dataFile; }
    // Null for version 2.
    WritableBinaryData* directory() { return directoryFile.get(); }
    void commit();

private:
    std::string dataPath, directoryPath;
    std::unique_ptr<ReplacementFile> dataFile;
    // Written under the pending name, then renamed to directoryPath.
    std::unique_ptr<ReplacementFile> directoryFile;
};

// Finishes the replacement of a version-1 archive's two files that an interruption stopped
// between them: when the .img in place is the new one (the one the link names, or any when no
// link could be made), the new .dir is put in place of the old; otherwise the new .dir and the
// link are removed. What was done, as a text for the user, or
// empty when there was nothing to do.
std::string finishInterruptedUpdate(const std::string& dataPath, const std::string& directoryPath);

}  // namespace img
