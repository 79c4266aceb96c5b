#pragma once

#include "core/BinaryStreams.h"
#include "img/ImageLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace img {

// Copies all of source, from its start, to sink through buffer (sized here).
void copyStream(ReadableBinaryData& source, WritableBinaryData& sink, std::vector<unsigned char>& buffer);

// Writes an archive as every writer in the field lays it out: the entries in the order they
// are added, each padded with zeros to whole sectors, without gaps, after the directory
// (version 2: at the start of the archive, the data from the next whole sector on;
// version 1: the .dir, a file of its own). Entries come one at a time, each copied from a
// stream or written as it is made, so an archive of any size takes memory only for its
// directory (32 bytes an entry). Names and repeats are the caller's to check before it
// writes (checkEntryName, firstRepeatedName); sizes are checked here as they become known.
class ImageArchiveWriter {
public:
    // data takes the archive (the .img); directory the .dir of a version-1 archive (null
    // for version 2). entryCount entries will be added: a version-2 directory's size
    // depends on it, and its place is taken at once.
    ImageArchiveWriter(ImageVersion version, RewritableBinaryData& data, WritableBinaryData* directory,
                       unsigned entryCount);
    ImageArchiveWriter(const ImageArchiveWriter&) = delete;
    ImageArchiveWriter& operator=(const ImageArchiveWriter&) = delete;

    // Copies all of source, from its start, as the next entry.
    void addEntry(const std::string& name, ReadableBinaryData& source);
    // The next entry, written through the returned stream as it is made, until endEntry.
    WritableBinaryData& beginEntry(const std::string& name);
    void endEntry();
    // Writes the directory once every entry is added; the archive is then complete.
    void finish();

private:
    // Counts an entry's bytes on their way into the archive.
    class EntryStream : public WritableBinaryData {
    public:
        explicit EntryStream(ImageArchiveWriter& writer) : writer(writer) {}
        void write(const void* buffer, unsigned count) override;

    private:
        ImageArchiveWriter& writer;
    };

    void writeData(const void* buffer, unsigned count);
    // Refuses an entry that would have byteCount bytes.
    void checkSize(std::uint64_t byteCount) const;
    void writeZeros(std::uint64_t count);

    ImageVersion version;
    RewritableBinaryData& data;
    WritableBinaryData* directory;
    // The directory's records, as the file holds them.
    std::vector<unsigned char> records;
    std::uint64_t dataSize = 0;
    // The entry being written: its name and where it starts.
    std::string entryName;
    std::uint64_t entryStart = 0;
    EntryStream entryStream{*this};
    std::vector<unsigned char> copyBuffer;
};

}  // namespace img
