#pragma once

#include "core/BinaryStreams.h"
#include "img/ImageLayout.h"

#include <string>
#include <vector>

namespace img {

// An entry that can be read: where its bytes lie in the archive's data file.
struct ImageEntry {
    std::string name;
    unsigned offset = 0;  // bytes from the start of the data file
    unsigned size = 0;    // bytes, whole sectors: an archive keeps no size in bytes
};

// What a directory lists. Entries that can not be read (outside the file, overlapping the
// directory, or with a name that is not text) are left out and described in problems,
// each naming the entry; the others are read.
struct ImageDirectory {
    ImageVersion version = ImageVersion::two;
    std::vector<ImageEntry> entries;
    std::vector<std::string> problems;
};

// The directory of a version-2 archive, read from its start (the caller checked "VER2").
ImageDirectory readVersion2Directory(ReadableBinaryData& archive);
// The directory of a version-1 archive: all of directory (the .dir), for a .img of dataSize bytes.
ImageDirectory readVersion1Directory(ReadableBinaryData& directory, unsigned dataSize);

}  // namespace img
