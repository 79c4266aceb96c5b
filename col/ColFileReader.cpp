#include "col/ColFileReader.h"

#include "core/BinaryBuffer.h"
#include "core/Endian.h"

#include <cstring>

bool ColArchiveReader::readModel(CollisionModel& model) {
    if (file.tell() >= file.streamSize()) return false;
    unsigned char header[8];
    file.read(header, sizeof header);
    if (std::memcmp(header, "COL", 3) != 0 || header[3] == 0) return false;
    const unsigned entrySize = decodeUInt32(header + 4);
    file.requireReadable(entrySize);
    BinaryBuffer entry(entrySize);
    if (entrySize != 0) file.read(entry.data(), entrySize);
    readEntry(model, entry, static_cast<char>(header[3]));
    return true;
}
