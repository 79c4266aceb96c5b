#include "core/BinaryFiles.h"
#include "core/StreamWindow.h"

#include "support/TestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

TEST(BinaryFiles, ZeroByteReadIsRefused) {
    TempDir directory;
    ReadableBinaryFile file(directory.write("four.bin", ByteBuilder().u32(7).data()).c_str());
    unsigned char byte = 0;
    EXPECT_EQ(thrownText([&] { file.read(&byte, 0); }), "failed reading 0 Byte from file");
}

TEST(BinaryFiles, FileOfFourGiBOrMoreIsRefused) {
    TempDir directory;
    const std::string path = directory.file("huge.col");
    // Sparse: no disk space is used.
    std::filesystem::resize_file(directory.write("huge.col", ""), 4294967296ull);
    EXPECT_EQ(thrownText([&] { ReadableBinaryFile file(path.c_str()); }),
              "file " + path + " is too large: files of 4 GiB or more can not be read");
}

TEST(BinaryFiles, FileJustBelowFourGiBIsReadToItsLastByte) {
    TempDir directory;
    const std::string path = directory.write("largest.col", "");
    std::filesystem::resize_file(path, 4294967295ull);
    ReadableBinaryFile file(path.c_str());
    EXPECT_EQ(file.streamSize(), 4294967295u);
    file.seek(4294967294u);
    EXPECT_EQ(file.remaining(), 1u);
    unsigned char last = 0xFF;
    file.read(&last, 1);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(file.tell(), 4294967295u);
    EXPECT_EQ(file.remaining(), 0u);
    EXPECT_EQ(thrownText([&] { file.read(&last, 1); }), "failed reading 1 Byte from file");
    file.seek(1);
    file.skip(4294967292u);
    EXPECT_EQ(file.tell(), 4294967293u);
}

// A file is read ahead in blocks: reads and views before, across and after the block
// boundaries, forward and back, and reads larger than a block give the file's bytes.
TEST(BinaryFiles, ReadAheadGivesTheBytesWhereverTheReadsFall) {
    constexpr unsigned block = ReadableBinaryFile::kReadAhead;
    const unsigned size = 3 * block + 1000;
    std::string bytes(size, '\0');
    for (unsigned i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    TempDir directory;
    ReadableBinaryFile file(directory.write("large.bin", bytes).c_str());
    const struct {
        unsigned at, count;
        bool view;
    } steps[] = {
        {0, 10, false},          {10, 100, true},        {block - 5, 10, false}, {block - 5, 10, true},
        {5, block + 20, false},  {block + 30, 7, true},  {3, 1, false},          {2 * block - 1, 2, true},
        {block, 2 * block, false}, {size - 1000, 1000, true}, {size - 1, 1, false}, {block / 2, block, true},
        // A jump reads only what it asks for; going on from there reads a block again.
        {2 * block + 7, 5, false}, {2 * block + 12, 20, false}, {2 * block + 40, 10, true}, {100, 3, false},
        {103, block, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.at) + " +" + std::to_string(step.count) + (step.view ? " view" : " read"));
        file.seek(step.at);
        std::string got(step.count, '\0');
        if (step.view) {
            const unsigned char* place = file.view(step.count);
            ASSERT_NE(place, nullptr);
            got.assign(reinterpret_cast<const char*>(place), step.count);
        } else {
            file.read(&got[0], step.count);
        }
        EXPECT_EQ(got, bytes.substr(step.at, step.count));
        EXPECT_EQ(file.tell(), step.at + step.count);
    }
    // More than a block cannot be shown in place; the caller reads it then.
    file.seek(0);
    EXPECT_EQ(file.view(block + 1), nullptr);
    EXPECT_EQ(file.tell(), 0u);
    EXPECT_EQ(thrownText([&] { file.view(size + 1); }), "failed reading " + std::to_string(size + 1) + " Byte from file");
}

// An archive's entries read back to back through windows on the file, small and larger than
// a block, with a window inside a window: each gives its own bytes, read or viewed.
TEST(BinaryFiles, WindowsOnAFileGiveTheirOwnBytes) {
    constexpr unsigned block = ReadableBinaryFile::kReadAhead;
    const unsigned sizes[] = {2048, 4096, 100, block + 2048, 6144, 2 * block, 2048};
    std::string bytes;
    for (unsigned size : sizes)
        for (unsigned i = 0; i < size; ++i) bytes += static_cast<char>(bytes.size() * 13 + bytes.size() / 509);
    TempDir directory;
    ReadableBinaryFile file(directory.write("entries.img", bytes).c_str());
    unsigned offset = 0;
    for (unsigned size : sizes) {
        SCOPED_TRACE(std::to_string(offset) + " +" + std::to_string(size));
        StreamWindow entry(file, offset, size);
        std::string head(std::min(size, 4096u), '\0');
        entry.read(&head[0], static_cast<unsigned>(head.size()));
        EXPECT_EQ(head, bytes.substr(offset, head.size()));
        // The rest as a reader goes on: a header, then views of records.
        entry.seek(0);
        std::string whole(8, '\0');
        entry.read(&whole[0], 8);
        for (unsigned left = size - 8; left != 0;) {
            const unsigned count = std::min(left, 1000u);
            const unsigned char* place = entry.view(count);
            ASSERT_NE(place, nullptr);
            whole.append(reinterpret_cast<const char*>(place), count);
            left -= count;
        }
        EXPECT_EQ(whole, bytes.substr(offset, size));
        if (size > 200) {
            StreamWindow inner(entry, 50, size - 100);
            std::string middle(size - 100, '\0');
            inner.read(&middle[0], size - 100);
            EXPECT_EQ(middle, bytes.substr(offset + 50, size - 100));
        }
        offset += size;
    }
}

TEST(BinaryFiles, WrittenBytesReplaceTheFormerContents) {
    TempDir directory;
    const std::string path = directory.write("out.col", ByteBuilder().u32(1).u32(2).u32(3).data());
    {
        WritableBinaryFile file(path.c_str());
        const unsigned char bytes[] = {0xC0, 0x01};
        file.write(bytes, 2);
        file.write(bytes, 1);
    }
    EXPECT_EQ(readFile(path), ByteBuilder().u8(0xC0).u8(0x01).u8(0xC0).str());
}

// Line ends and the end-of-file byte of text files are data here: Windows would turn
// "\n" into "\r\n" and stop reading at 0x1A in text mode.
TEST(BinaryFiles, BytesPassUntranslated) {
    TempDir directory;
    const std::string bytes("\n\r\n\x1A\0\r", 6);
    const std::string path = directory.file("raw.col");
    WritableBinaryFile(path.c_str()).write(bytes.data(), 6);
    EXPECT_EQ(readFile(path), bytes);
    ReadableBinaryFile file(path.c_str());
    EXPECT_EQ(file.streamSize(), 6u);
    char read[6] = {};
    file.read(read, 6);
    EXPECT_EQ(std::string(read, 6), bytes);
}

TEST(BinaryFiles, WritableFileIsCreated) {
    TempDir directory;
    const std::string path = directory.file("new.col");
    {
        WritableBinaryFile file(path.c_str());
        const unsigned char bytes[] = {'C', 'O', 'L', '2'};
        file.write(bytes, 4);
        EXPECT_EQ(thrownText([&] { file.write(bytes, 0); }), "failed writing 0 Byte to file");
    }
    EXPECT_EQ(readFile(path), "COL2");
}

#if defined(__linux__)
TEST(BinaryFiles, FullDiskFailsTheWriteThatMeetsIt) {
    WritableBinaryFile file("/dev/full");
    const unsigned char bytes[] = {1, 2, 3, 4};
    EXPECT_EQ(thrownText([&] { file.write(bytes, 4); }), "failed writing 4 Byte to file: No space left on device");
}
#endif
