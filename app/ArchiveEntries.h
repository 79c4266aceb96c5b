#pragma once

#include "app/InputFormat.h"
#include "img/ImageArchive.h"

#include <string>
#include <vector>

// Whether an archive's entry is collision by its name: the games name their collision
// entries "*.col" (letter case ignored). Listing an archive reads only the entries so named.
bool isCollisionEntryName(const std::string& name);

// The formats that the content of entry shows (detectFormats), read in place in the archive.
std::vector<InputFormat> entryFormats(img::ImageArchive& archive, const img::ImageEntry& entry);
