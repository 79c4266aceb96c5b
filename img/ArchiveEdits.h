#pragma once

#include "img/ImageArchive.h"

#include <functional>
#include <string>
#include <vector>

// The changes of whole archives: build, add, remove, and extraction into files. An archive is
// written beside the old one and put in its place only when complete (ArchiveOutput); entries
// that a change does not touch keep their bytes.
// An interrupt stops each of them between entries with Interruption (core/Interrupts.h),
// leaving the archive, or the entry's file not yet in place, as it was.
namespace img {

// The name an archive gives a file: its file name.
std::string entryNameOf(const std::string& path);

// An entry to put into an archive: its name, and what writes its bytes into the archive as
// they are made (an entry whose size is known only at its end is refused there when the
// archive can not hold it).
struct NewEntry {
    std::string name;
    std::function<void(WritableBinaryData&)> write;
};

// The file at path as an entry named after it. Refuses, before anything is written, a name
// that an archive can not hold, a file that can not be read and one too large for version.
NewEntry fileEntry(const std::string& path, ImageVersion version);

// A new archive of version at outputPath (version 1: with its .dir beside it) holding
// entries, in their order. Refused before anything is written: a name that an archive can
// not hold or that is given twice.
void buildArchive(ImageVersion version, const std::string& outputPath, const std::vector<NewEntry>& entries);
// The same for files, each named after its file (fileEntry); an output that is one of files
// is refused too.
void buildArchive(ImageVersion version, const std::string& outputPath, const std::vector<std::string>& files);

// Adds entries to the archive at path: an entry of the same name (letter case ignored) is
// replaced in its place, the others follow the last entry. Refused as buildArchive refuses,
// and for an archive with entries that can not be read, which is left as it was. What the
// opening of the archive finished (ImageArchive::finishedUpdate) comes back.
std::string addToArchive(const std::string& path, const std::vector<NewEntry>& entries);
std::string addToArchive(const std::string& path, const std::vector<std::string>& files);

// Removes the entries of the archive at path whose names match one of patterns (letter case
// ignored, "*" and "?"). Refused, leaving the archive as it was, for a pattern that matches
// nothing and for an archive with entries that can not be read.
std::string removeFromArchive(const std::string& path, const std::vector<std::string>& patterns);

// Writes the entries of archive whose names match one of patterns (all of them when there
// are none) as files named like them in directory, which exists; each file is written whole
// or not at all. What was not extracted, and why, comes back one text each: entries whose
// names are not file names or repeat an earlier one, and patterns that match nothing.
std::vector<std::string> extractEntries(ImageArchive& archive, const std::string& directory,
                                        const std::vector<std::string>& patterns);

}  // namespace img
