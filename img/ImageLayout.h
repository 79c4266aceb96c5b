#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The facts of the image archives' layout, in one place. An archive counts in sectors of
// 2048 bytes; its directory lists 32-byte entries: an offset and a size in sectors, then a
// name of up to 24 bytes, ended by a zero byte when shorter.
//   version 1: NAME.dir holds the entries { u32 offset; u32 size; char name[24]; },
//              NAME.img the data only;
//   version 2: "VER2", u32 entry count, then the entries { u32 offset; u16 size;
//              u16 sizeInArchive; char name[24]; } (sizeInArchive, when not 0, is the
//              size), then the data, all in one file.
namespace img {

enum class ImageVersion : unsigned { one = 1, two = 2 };

constexpr unsigned kSectorSize = 2048;
constexpr unsigned kRecordSize = 32;
constexpr unsigned kNameFieldSize = 24;
// The longest name a writer stores: one byte of the field is left for the ending zero.
constexpr unsigned kLongestName = kNameFieldSize - 1;
constexpr char kVersion2Magic[] = "VER2";
// "VER2" and the entry count.
constexpr unsigned kVersion2HeaderSize = 8;
// A version-2 entry's size field has 16 bits.
constexpr unsigned kVersion2MostSectors = 0xFFFF;
// Files are read with 32-bit positions, so an archive stays below 4 GiB.
constexpr std::uint64_t kLargestArchive = 0xFFFFFFFFull;

// Whole sectors that hold byteCount bytes.
constexpr std::uint64_t sectorsFor(std::uint64_t byteCount) { return (byteCount + kSectorSize - 1) / kSectorSize; }

// Where the data of an archive starts: version 2 after its directory, in the next whole
// sector; version 1 at the start of the .img.
constexpr std::uint64_t dataStart(ImageVersion version, std::uint64_t entryCount) {
    return version == ImageVersion::two ? sectorsFor(kVersion2HeaderSize + kRecordSize * entryCount) * kSectorSize
                                        : 0;
}

// Whether name is text an archive holds: one or more printable ASCII characters.
bool isTextName(const std::string& name);
// Refuses, naming it, a name that a writer can not store: not text, or longer than kLongestName.
void checkEntryName(const std::string& name);
// Refuses an entry of byteCount bytes that version can not hold.
void checkEntrySize(const std::string& name, std::uint64_t byteCount, ImageVersion version);
// For each of count names (nameAt gives them), the index of the first of them with the same
// name, letter case ignored: its own index when no earlier name is the same. Takes a few
// bytes per name, so that archives of many entries are checked in little memory.
std::vector<std::uint32_t> firstOfSameName(std::size_t count, const std::function<const std::string&(std::size_t)>& nameAt);
// The first name of names that repeats an earlier one (letter case ignored), as the pair
// (earlier, later) of indexes; both equal to names.size() when none repeats.
std::pair<std::size_t, std::size_t> firstRepeatedName(const std::vector<std::string>& names);

// Whether a name that is text can name a file on every system zorcol runs on: not "." or
// "..", no path separator or other character that Windows refuses, no ending dot or space,
// and none of Windows' device names (CON, NUL, COM1 and their kind, with any extension).
bool isPortableFileName(const std::string& name);
// The same text for every spelling of a name that differs only in letter case.
std::string entryNameKey(const std::string& name);

// Entry names are compared without regard to the letter case of ASCII letters, as the games do.
bool sameEntryName(const std::string& first, const std::string& second);
// Whether name matches pattern, where "*" stands for any run of characters and "?" for
// one, without regard to letter case.
bool nameMatches(const std::string& pattern, const std::string& name);

}  // namespace img
