#pragma once

#include "img/ImageArchive.h"

#include <string>
#include <vector>

// The changes of whole archives: build, add, remove, and extraction into files. An archive is
// written beside the old one and put in its place only when complete (ArchiveOutput); entries
// that a change does not touch keep their bytes.
namespace img {

// The name an archive gives a file: its file name.
std::string entryNameOf(const std::string& path);

// A new archive of version at outputPath (version 1: with its .dir beside it) holding files,
// in their order, each named after its file. Refused before anything is written: a name that
// an archive can not hold or that is given twice, a file too large for version, and an
// output that is one of files.
void buildArchive(ImageVersion version, const std::string& outputPath, const std::vector<std::string>& files);

// Adds files to the archive at path: an entry of the same name (letter case ignored) is
// replaced in its place, the other files follow the last entry. Refused as buildArchive
// refuses, and for an archive with entries that can not be read, which is left as it was.
// What the opening of the archive finished (ImageArchive::finishedUpdate) comes back.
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
