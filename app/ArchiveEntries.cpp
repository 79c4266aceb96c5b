#include "app/ArchiveEntries.h"

#include "app/FormatDetection.h"

bool isCollisionEntryName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && img::sameEntryName(name.substr(dot), ".col");
}

std::vector<InputFormat> entryFormats(img::ImageArchive& archive, const img::ImageEntry& entry) {
    StreamWindow bytes = archive.entryStream(entry);
    return detectFormats(bytes);
}
