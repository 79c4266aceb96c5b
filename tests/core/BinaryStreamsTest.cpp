#include "core/BinaryBuffer.h"
#include "core/BinaryFiles.h"
#include "core/Serialization.h"
#include "core/StreamWindow.h"

#include "support/TestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Owns one readable stream over given bytes.
class Source {
public:
    virtual ~Source() = default;
    virtual ReadableBinaryData& stream() = 0;
};

class BufferSource : public Source {
public:
    explicit BufferSource(const ByteBuilder& bytes) : buffer(bufferOf(bytes)) {}
    ReadableBinaryData& stream() override { return *buffer; }

private:
    std::unique_ptr<BinaryBuffer> buffer;
};

class ViewSource : public Source {
public:
    explicit ViewSource(const ByteBuilder& bytes)
        : bytes(bytes.data()), view(this->bytes.data(), static_cast<unsigned>(this->bytes.size())) {}
    ReadableBinaryData& stream() override { return view; }

private:
    std::vector<std::uint8_t> bytes;
    BinaryView view;
};

class FileSource : public Source {
public:
    explicit FileSource(const ByteBuilder& bytes) : file(directory.write("stream.bin", bytes.data()).c_str()) {}
    ReadableBinaryData& stream() override { return file; }

private:
    TempDir directory;
    ReadableBinaryFile file;
};

// The bytes as a stretch of a file that holds other bytes, none zero, before and after them.
class WindowSource : public Source {
public:
    explicit WindowSource(const ByteBuilder& bytes)
        : file(directory.write("stream.bin", framed(bytes)).c_str()),
          window(file, kBefore, static_cast<unsigned>(bytes.size())) {}
    ReadableBinaryData& stream() override { return window; }

private:
    static constexpr unsigned kBefore = 5;
    static std::vector<std::uint8_t> framed(const ByteBuilder& bytes) {
        ByteBuilder all;
        for (unsigned i = 0; i < kBefore; ++i) all.u8(0xAA);
        all.append(bytes);
        for (unsigned i = 0; i < 7; ++i) all.u8(0xBB);
        return all.data();
    }

    TempDir directory;
    ReadableBinaryFile file;
    StreamWindow window;
};

struct StreamKind {
    const char* name;
    unsigned size;
    std::unique_ptr<Source> (*open)(const ByteBuilder& bytes);
    const char* seekMessage;
    const char* skipMessage;
    const char* readMessage;
};

void PrintTo(const StreamKind& kind, std::ostream* out) { *out << kind.name; }

const StreamKind kBuffer{"Buffer", 8,
                         [](const ByteBuilder& bytes) -> std::unique_ptr<Source> {
                             return std::make_unique<BufferSource>(bytes);
                         },
                         "seek outside of buffer: no offset %u in buffer of size %u",
                         "skip outside of buffer: can`t skip %u byte from position %u", "going outside of buffer"};

// Bytes held elsewhere read as a buffer reads its own, with the buffer's messages.
const StreamKind kView{"View", 8,
                       [](const ByteBuilder& bytes) -> std::unique_ptr<Source> {
                           return std::make_unique<ViewSource>(bytes);
                       },
                       "seek outside of buffer: no offset %u in buffer of size %u",
                       "skip outside of buffer: can`t skip %u byte from position %u", "going outside of buffer"};

const StreamKind kFile{"File", 10,
                       [](const ByteBuilder& bytes) -> std::unique_ptr<Source> {
                           return std::make_unique<FileSource>(bytes);
                       },
                       "seek outside of file: no offset %u in file of size %u",
                       "skip outside of file: can`t skip %u byte from position %u",
                       "failed reading %u Byte from file"};

// A stretch of a file reads as a file of its own bytes would.
const StreamKind kWindow{"Window", 10,
                         [](const ByteBuilder& bytes) -> std::unique_ptr<Source> {
                             return std::make_unique<WindowSource>(bytes);
                         },
                         "seek outside of file: no offset %u in file of size %u",
                         "skip outside of file: can`t skip %u byte from position %u",
                         "failed reading %u Byte from file"};

// size bytes counting up from 0.
ByteBuilder countingBytes(unsigned size) {
    ByteBuilder bytes;
    for (unsigned i = 0; i < size; ++i) bytes.u8(i);
    return bytes;
}

// The message with its numbers filled in, formatted without the library under test.
std::string withNumbers(const char* message, unsigned first, unsigned second = 0) {
    char text[160];
    std::snprintf(text, sizeof text, message, first, second);
    return text;
}

class ReadableStream : public testing::TestWithParam<StreamKind> {
protected:
    std::string seekError(unsigned offset, unsigned size) const {
        return withNumbers(GetParam().seekMessage, offset, size);
    }
    std::string skipError(unsigned count, unsigned position) const {
        return withNumbers(GetParam().skipMessage, count, position);
    }
    std::string readError(unsigned count) const { return withNumbers(GetParam().readMessage, count); }
};

}  // namespace

TEST_P(ReadableStream, ReadsLittleEndianValuesAndFloatImages) {
    const auto source = GetParam().open(ByteBuilder().u32(1).u8(0x00).u8(0x00).u8(0x80).u8(0x3F).u32(0x12345678));
    ReadableBinaryData& in = source->stream();
    EXPECT_EQ(in.readUInt32(), 1u);
    float one = 0;
    in.read(&one, sizeof one);
    EXPECT_EQ(one, 1.0f);
    EXPECT_EQ(in.readUInt32(), 0x12345678u);
    EXPECT_EQ(in.tell(), 12u);
    EXPECT_EQ(thrownText([&] { in.readUInt32(); }), readError(4));
}

TEST_P(ReadableStream, SeekAcceptsOnlyOffsetsBelowTheSize) {
    const unsigned size = GetParam().size;
    const auto source = GetParam().open(countingBytes(size));
    ReadableBinaryData& in = source->stream();
    in.seek(size - 1);
    EXPECT_EQ(in.tell(), size - 1);
    unsigned char last = 0;
    in.read(&last, 1);
    EXPECT_EQ(last, size - 1);

    in.seek(2);
    EXPECT_EQ(thrownText([&] { in.seek(size); }), seekError(size, size));
    EXPECT_EQ(thrownText([&] { in.seek(4294967295u); }), seekError(4294967295u, size));
    EXPECT_EQ(in.tell(), 2u);
}

TEST_P(ReadableStream, SkipMustLeaveThePositionBelowTheSize) {
    const unsigned size = GetParam().size;
    const auto source = GetParam().open(countingBytes(size));
    ReadableBinaryData& in = source->stream();
    in.seek(4);
    in.skip(size - 5);
    EXPECT_EQ(in.tell(), size - 1);
    in.skip(0);
    EXPECT_EQ(in.tell(), size - 1);
    EXPECT_EQ(thrownText([&] { in.skip(1); }), skipError(1, size - 1));

    in.seek(4);
    EXPECT_EQ(thrownText([&] { in.skip(size - 4); }), skipError(size - 4, 4));
    EXPECT_EQ(thrownText([&] { in.skip(4294967295u); }), skipError(4294967295u, 4));
    EXPECT_EQ(in.tell(), 4u);

    unsigned char rest[16];
    in.read(rest, size - 4);
    EXPECT_EQ(thrownText([&] { in.skip(0); }), skipError(0, size));
}

TEST_P(ReadableStream, ReadsUpToTheLastByteAndNoFurther) {
    const unsigned size = GetParam().size;
    const auto source = GetParam().open(countingBytes(size));
    ReadableBinaryData& in = source->stream();
    unsigned char bytes[4] = {};
    in.seek(size - 4);
    in.read(bytes, 4);
    EXPECT_EQ(bytes[0], size - 4);
    EXPECT_EQ(bytes[3], size - 1);
    EXPECT_EQ(in.tell(), size);

    in.seek(size - 3);
    EXPECT_EQ(thrownText([&] { in.read(bytes, 4); }), readError(4));
}

TEST_P(ReadableStream, TellsWhatIsLeftAndRefusesMore) {
    const unsigned size = GetParam().size;
    const auto source = GetParam().open(countingBytes(size));
    ReadableBinaryData& in = source->stream();
    EXPECT_EQ(in.streamSize(), size);
    EXPECT_EQ(in.remaining(), size);
    in.seek(3);
    EXPECT_EQ(in.remaining(), size - 3);
    in.requireReadable(size - 3);
    in.requireReadable(0);
    EXPECT_EQ(thrownText([&] { in.requireReadable(size - 2); }), readError(size - 2));
    EXPECT_EQ(thrownText([&] { in.requireReadable(std::uint64_t{1} << 40); }), readError(4294967295u));
    EXPECT_EQ(in.tell(), 3u);
    EXPECT_EQ(std::string(in.readError(7).text()), readError(7));
}

// A 40-byte input: a count, then room for exactly three 12-byte records.
TEST_P(ReadableStream, CountsBeyondTheStreamAreRefusedBeforeAllocating) {
    struct Case {
        unsigned count;
        // Bytes named in the error, 0 when the records fit.
        unsigned refusedBytes;
    };
    const Case cases[] = {{4294967295u, 4294967295u}, {4, 48}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const ByteBuilder bytes = ByteBuilder().u32(c.count).vec3(1, 2, 3).vec3(4, 5, 6).vec3(7, 8, 9);

        auto source = GetParam().open(bytes);
        DataContainer<Rec12> counted(2);
        if (c.refusedBytes != 0) {
            EXPECT_EQ(thrownText([&] { counted.loadWithCount(source->stream()); }), readError(c.refusedBytes));
            EXPECT_EQ(counted.count(), 0u);
            EXPECT_EQ(counted.data(), nullptr);
        } else {
            counted.loadWithCount(source->stream());
            ASSERT_EQ(counted.count(), 3u);
            EXPECT_EQ(counted[2].z, 9.0f);
            EXPECT_EQ(source->stream().tell(), 40u);
        }

        source = GetParam().open(bytes);
        source->stream().seek(4);
        DataContainer<Rec12> given(2);
        if (c.refusedBytes != 0) {
            EXPECT_EQ(thrownText([&] { given.loadRecords(source->stream(), c.count); }), readError(c.refusedBytes));
            EXPECT_EQ(given.count(), 0u);
            EXPECT_EQ(given.data(), nullptr);
        } else {
            given.loadRecords(source->stream(), c.count);
            ASSERT_EQ(given.count(), 3u);
            EXPECT_EQ(given[0].x, 1.0f);
        }
    }
}

TEST_P(ReadableStream, ByteCountsBeyondTheStreamAreRefusedBeforeAllocating) {
    const auto source = GetParam().open(ByteBuilder().u32(4294967295u).zeros(36));
    DataContainer<unsigned char> bytes;
    EXPECT_EQ(thrownText([&] { bytes.loadWithCount(source->stream()); }), readError(4294967295u));
    EXPECT_EQ(bytes.count(), 0u);
}

TEST_P(ReadableStream, FindsTheBytesOtherThanZeroFromAPosition) {
    const auto source = GetParam().open(ByteBuilder().u8(7).zeros(3).u8(1).zeros(2).u8(2).zeros(2));
    const struct {
        unsigned from, first, length;
    } cases[] = {{0, 0, 8}, {1, 4, 4}, {5, 7, 1}, {8, 0, 0}, {10, 0, 0}, {12, 0, 0}};
    for (const auto& c : cases) {
        const NonZeroBytes found = findNonZeroBytes(source->stream(), c.from);
        EXPECT_EQ(found.length, c.length) << "from " << c.from;
        if (c.length != 0) {
            EXPECT_EQ(found.first, c.first) << "from " << c.from;
        }
    }
    // Across the blocks it reads.
    ByteBuilder large;
    large.zeros(70000).u8(1).zeros(79999).u8(1).zeros(50000);
    const auto wide = GetParam().open(large);
    const NonZeroBytes found = findNonZeroBytes(wide->stream(), 3);
    EXPECT_EQ(found.first, 70000u);
    EXPECT_EQ(found.length, 80001u);
}

// view shows the next bytes in place and moves past them, as read would.
TEST_P(ReadableStream, ViewShowsTheNextBytesInPlace) {
    const unsigned size = GetParam().size;
    const auto source = GetParam().open(countingBytes(size));
    ReadableBinaryData& in = source->stream();
    in.seek(2);
    const unsigned char* place = in.view(3);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place[0], 2);
    EXPECT_EQ(place[2], 4);
    EXPECT_EQ(in.tell(), 5u);
    EXPECT_EQ(thrownText([&] { in.view(size - 4); }), readError(size - 4));
    EXPECT_EQ(in.tell(), 5u);
    place = in.view(size - 5);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place[size - 6], size - 1);
    EXPECT_EQ(in.tell(), size);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadableStream, testing::Values(kBuffer, kView, kFile, kWindow),
                         [](const testing::TestParamInfo<StreamKind>& info) { return std::string(info.param.name); });

TEST(StreamWindow, RefusesAStretchOutsideItsSourceAndLeavesTheSourceReadable) {
    const auto source = bufferOf(countingBytes(10));
    EXPECT_EQ(thrownText([&] { StreamWindow(*source, 4, 7); }), "going outside of buffer");
    EXPECT_EQ(thrownText([&] { StreamWindow(*source, 11, 0); }), "going outside of buffer");
    StreamWindow whole(*source, 0, 10);
    StreamWindow empty(*source, 10, 0);
    EXPECT_EQ(empty.streamSize(), 0u);
    StreamWindow middle(*source, 3, 4);
    middle.seek(3);
    unsigned char last = 0;
    middle.read(&last, 1);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(middle.sourceOffset(), 3u);
}
