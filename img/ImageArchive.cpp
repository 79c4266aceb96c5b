#include "img/ImageArchive.h"

#include "core/Platform.h"
#include "img/ArchiveOutput.h"
#include "img/Messages.h"

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace img {

namespace {

bool hasExtension(const std::string& path, const char* extension) {
    return sameEntryName(fs::u8path(path).extension().u8string(), extension);
}

bool startsWithVersion2Magic(ReadableBinaryFile& file) {
    if (file.streamSize() < 4) return false;
    char magic[4];
    file.seek(0);
    file.read(magic, sizeof magic);
    return std::memcmp(magic, kVersion2Magic, sizeof magic) == 0;
}

}  // namespace

std::string withExtension(const std::string& path, const char* extension) {
    return fs::u8path(path).replace_extension(extension).u8string();
}

ArchivePaths findArchive(const std::string& path) {
    ArchivePaths paths;
    if (hasExtension(path, ".dir")) {
        paths.version = ImageVersion::one;
        paths.directory = path;
        paths.data = platform::findFileIgnoringCase(withExtension(path, ".img"));
        if (paths.data.empty()) throw ZorString(msg::kImgNoData, 128, path.c_str());
        return paths;
    }
    ReadableBinaryFile file(path.c_str());
    paths.data = path;
    if (startsWithVersion2Magic(file)) {
        paths.directory = path;
        return paths;
    }
    paths.version = ImageVersion::one;
    paths.directory = platform::findFileIgnoringCase(withExtension(path, ".dir"));
    if (paths.directory.empty()) throw ZorString(msg::kImgNotArchive, 128, path.c_str());
    return paths;
}

ImageArchive::ImageArchive(const std::string& path) : paths(findArchive(path)) {
    if (paths.version == ImageVersion::one) finished = finishInterruptedUpdate(paths.data, paths.directory);
    data = std::make_unique<ReadableBinaryFile>(paths.data.c_str());
    if (paths.version == ImageVersion::two) {
        directory = readVersion2Directory(*data);
    } else {
        ReadableBinaryFile directoryFile(paths.directory.c_str());
        directory = readVersion1Directory(directoryFile, data->streamSize());
    }
}

}  // namespace img
