#include "img/ImageArchiveWriter.h"

#include "core/EscapedText.h"
#include "core/Endian.h"
#include "img/Messages.h"

#include <algorithm>
#include <cstring>

namespace img {

namespace {

// Large enough that a copy costs few system calls, small enough to be nothing beside the data.
constexpr unsigned kCopyBlock = 1 << 20;
const unsigned char kZeros[kSectorSize] = {};

void encodeUInt16(unsigned value, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace

void copyStream(ReadableBinaryData& source, WritableBinaryData& sink, std::vector<unsigned char>& buffer) {
    const unsigned size = source.streamSize();
    if (size == 0) return;
    source.seek(0);
    buffer.resize(std::min(size, kCopyBlock));
    for (unsigned done = 0; done < size;) {
        const unsigned count = std::min(size - done, kCopyBlock);
        source.read(buffer.data(), count);
        sink.write(buffer.data(), count);
        done += count;
    }
}

ImageArchiveWriter::ImageArchiveWriter(ImageVersion version, RewritableBinaryData& data,
                                       WritableBinaryData* directory, unsigned entryCount)
    : version(version), data(data), directory(directory) {
    records.reserve(std::size_t{entryCount} * kRecordSize);
    // The directory is written over these zeros once the entries are known.
    writeZeros(dataStart(version, entryCount));
}

void ImageArchiveWriter::addEntry(const std::string& name, ReadableBinaryData& source) {
    beginEntry(name);
    checkSize(source.streamSize());
    copyStream(source, entryStream, copyBuffer);
    endEntry();
}

WritableBinaryData& ImageArchiveWriter::beginEntry(const std::string& name) {
    entryName = name;
    entryStart = dataSize;
    return entryStream;
}

void ImageArchiveWriter::EntryStream::write(const void* buffer, unsigned count) {
    writer.checkSize(writer.dataSize - writer.entryStart + count);
    writer.writeData(buffer, count);
}

void ImageArchiveWriter::endEntry() {
    const std::uint64_t size = dataSize - entryStart;
    writeZeros(sectorsFor(size) * kSectorSize - size);
    unsigned char record[kRecordSize] = {};
    encodeUInt32(static_cast<std::uint32_t>(entryStart / kSectorSize), record);
    const std::uint64_t sectors = sectorsFor(size);
    if (version == ImageVersion::one)
        encodeUInt32(static_cast<std::uint32_t>(sectors), record + 4);
    else
        encodeUInt16(static_cast<unsigned>(sectors), record + 4);
    std::memcpy(record + 8, entryName.data(), std::min<std::size_t>(entryName.size(), kNameFieldSize));
    records.insert(records.end(), record, record + kRecordSize);
}

void ImageArchiveWriter::finish() {
    if (version == ImageVersion::one) {
        if (!records.empty()) directory->write(records.data(), static_cast<unsigned>(records.size()));
        return;
    }
    unsigned char header[kVersion2HeaderSize];
    std::memcpy(header, kVersion2Magic, 4);
    encodeUInt32(static_cast<std::uint32_t>(records.size() / kRecordSize), header + 4);
    data.writeAt(0, header, sizeof header);
    if (!records.empty()) data.writeAt(sizeof header, records.data(), static_cast<unsigned>(records.size()));
}

void ImageArchiveWriter::writeData(const void* buffer, unsigned count) {
    data.write(buffer, count);
    dataSize += count;
}

void ImageArchiveWriter::checkSize(std::uint64_t byteCount) const {
    checkEntrySize(entryName, byteCount, version);
    if (entryStart + sectorsFor(byteCount) * kSectorSize > kLargestArchive)
        throw ZorString(msg::kImgArchiveTooLarge, 128, escapedText(entryName.c_str()).c_str());
}

void ImageArchiveWriter::writeZeros(std::uint64_t count) {
    for (std::uint64_t done = 0; done < count;) {
        const unsigned length = static_cast<unsigned>(std::min<std::uint64_t>(count - done, sizeof kZeros));
        writeData(kZeros, length);
        done += length;
    }
}

}  // namespace img
