#pragma once

#include "core/BinaryFiles.h"
#include "core/StreamWindow.h"
#include "img/ImageDirectory.h"

#include <memory>
#include <string>

namespace img {

// The paths of an archive: a version-2 archive is one file; a version-1 archive is a .img
// and the .dir beside it, found without regard to letter case.
struct ArchivePaths {
    ImageVersion version = ImageVersion::two;
    std::string data;       // the .img (or the version-2 archive)
    std::string directory;  // the .dir; for version 2 the archive itself
};

// The archive at path, recognised from its content: a file that starts with "VER2" is of
// version 2; a .dir, or another file with a .dir beside it, is of version 1 (the .img
// beside a .dir must exist). Throws, naming path, for anything else.
ArchivePaths findArchive(const std::string& path);

// path with its last extension (if any) replaced by extension, which starts with ".".
std::string withExtension(const std::string& path, const char* extension);

// An archive opened for reading: its directory is read, its entries are read in place.
// Opening a version-1 archive first finishes an update of it that was interrupted between
// its two files (finishInterruptedUpdate).
class ImageArchive {
public:
    explicit ImageArchive(const std::string& path);

    ImageVersion version() const { return paths.version; }
    const ArchivePaths& files() const { return paths; }
    const std::vector<ImageEntry>& entries() const { return directory.entries; }
    // What can not be read, one text per entry or fault (ImageDirectory).
    const std::vector<std::string>& problems() const { return directory.problems; }
    // What the opening finished of an interrupted update, for the user; empty: nothing.
    const std::string& finishedUpdate() const { return finished; }

    // The bytes of entry, read in place from the data file.
    StreamWindow entryStream(const ImageEntry& entry) { return StreamWindow(*data, entry.offset, entry.size); }
    ReadableBinaryFile& dataFile() { return *data; }

private:
    ArchivePaths paths;
    std::unique_ptr<ReadableBinaryFile> data;
    ImageDirectory directory;
    std::string finished;
};

}  // namespace img
