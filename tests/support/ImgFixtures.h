#pragma once

#include "support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// Builders of image archives, so that a fixture reads like the layout: directory records of
// an offset and a size in sectors of 2048 bytes and a 24-byte name; version 2 starts with
// "VER2" and the entry count; version 1 keeps its records in a .dir of their own.
namespace imgfix {

constexpr unsigned kSector = 2048;

struct Record {
    std::string name;
    std::uint32_t offset = 0;  // sectors
    std::uint32_t size = 0;    // sectors
    // Version 2 only: the second size field, which the games take when it is not 0.
    std::uint16_t sizeInArchive = 0;
};

inline ByteBuilder& version1Record(ByteBuilder& out, const Record& r) {
    return out.u32(r.offset).u32(r.size).name(r.name, 24);
}

inline ByteBuilder& version2Record(ByteBuilder& out, const Record& r) {
    return out.u32(r.offset).u16(r.size).u16(r.sizeInArchive).name(r.name, 24);
}

inline ByteBuilder version1Directory(const std::vector<Record>& records) {
    ByteBuilder out;
    for (const Record& r : records) version1Record(out, r);
    return out;
}

// "VER2", count and records, then zeros up to totalSize bytes.
inline ByteBuilder version2Archive(std::uint32_t count, const std::vector<Record>& records, std::size_t totalSize) {
    ByteBuilder out;
    out.fourcc("VER2").u32(count);
    for (const Record& r : records) version2Record(out, r);
    if (out.size() < totalSize) out.zeros(totalSize - out.size());
    return out;
}

// A file to put into an archive.
struct File {
    std::string name;
    std::string bytes;
};

inline std::uint32_t sectorsOf(std::size_t bytes) { return static_cast<std::uint32_t>((bytes + kSector - 1) / kSector); }

// The records and the padded data of files laid out from sector on, each padded to whole sectors.
inline std::vector<Record> layOut(const std::vector<File>& files, std::uint32_t sector, ByteBuilder& data) {
    std::vector<Record> records;
    for (const File& file : files) {
        records.push_back(Record{file.name, sector, sectorsOf(file.bytes.size())});
        sector += sectorsOf(file.bytes.size());
        data.chars(file.bytes).zeros(sectorsOf(file.bytes.size()) * kSector - file.bytes.size());
    }
    return records;
}

// What every writer in the field makes of files: version 2, the entries in order after the
// directory, from the next whole sector on.
inline std::string laidOutVersion2(const std::vector<File>& files) {
    const std::uint32_t first = sectorsOf(8 + 32 * files.size());
    ByteBuilder data;
    const std::vector<Record> records = layOut(files, first, data);
    return version2Archive(static_cast<std::uint32_t>(files.size()), records, first * kSector).append(data).str();
}

// The same for version 1: the .img (data from offset 0) and the .dir.
struct Version1Files {
    std::string img;
    std::string dir;
};

inline Version1Files laidOutVersion1(const std::vector<File>& files) {
    ByteBuilder data;
    const std::vector<Record> records = layOut(files, 0, data);
    return Version1Files{data.str(), version1Directory(records).str()};
}

// Bytes of the given length that differ from entry to entry.
inline std::string filler(std::size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 97 + 1) & 0xFF);
    return bytes;
}

}  // namespace imgfix
