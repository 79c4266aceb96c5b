#include "core/Serialization.h"

#include "core/BinaryBuffer.h"
#include "core/BinaryFiles.h"

#include "support/TestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

TEST(Serialization, LoadWithCountTakesTheCountThenTheRecords) {
    const auto in = bufferOf(ByteBuilder().u32(2).vec3(1, 2, 3).vec3(4, 5, 6).u32(0xDEADBEEF));
    DataContainer<Rec12> vertices;
    vertices.loadWithCount(*in);
    ASSERT_EQ(vertices.count(), 2u);
    EXPECT_EQ(vertices[0].x, 1.0f);
    EXPECT_EQ(vertices[1].z, 6.0f);
    EXPECT_EQ(in->tell(), 28u);
}

TEST(Serialization, StoreWithCountWritesTheCountThenTheRecordsInOneTransfer) {
    DataContainer<Rec12> vertices{{1, 2, 3}, {4, 5, 6}};
    ByteSink out;
    vertices.storeWithCount(out);
    EXPECT_EQ(out.written, ByteBuilder().u32(2).vec3(1, 2, 3).vec3(4, 5, 6).data());
    EXPECT_EQ(out.transfers, 2u);
    EXPECT_EQ(vertices.size(), 24u);
    EXPECT_EQ(vertices.countSize(), 4u);
    EXPECT_EQ(vertices.sizeWithCount(), 28u);
}

TEST(Serialization, EmptyContainerStoresOnlyItsCount) {
    DataContainer<Rec12> empty;
    ByteSink out;
    empty.storeWithCount(out);
    EXPECT_EQ(out.written, ByteBuilder().u32(0).data());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.sizeWithCount(), 4u);
}

// A file refuses zero-byte reads, so an empty container must not ask for one.
TEST(Serialization, EmptyContainerReadsNothingAtTheEndOfAFile) {
    TempDir directory;
    ReadableBinaryFile in(directory.write("count.bin", ByteBuilder().u32(0).data()).c_str());
    DataContainer<Rec12> records(3);
    records.loadWithCount(in);
    EXPECT_EQ(records.count(), 0u);
    EXPECT_EQ(records.data(), nullptr);
    records.load(in);
    EXPECT_EQ(in.tell(), 4u);
}

TEST(Serialization, ResizeRecreatesTheArrayForLoad) {
    const auto in = bufferOf(ByteBuilder().u32(7).u32(8).u32(9));
    DataArray<unsigned> values{1, 2, 3, 4, 5};
    values.resize(2);
    values.load(*in);
    ASSERT_EQ(values.count(), 2u);
    EXPECT_EQ(values[0], 7u);
    EXPECT_EQ(values[1], 8u);
    EXPECT_EQ(in->tell(), 8u);
}

namespace {

// Values 0xA1, 0xB2 and 0xC3 at offsets 4, 8 and 12 of a 16-byte stream.
std::unique_ptr<BinaryBuffer> offsetFixture() {
    return bufferOf(ByteBuilder().u32(0xEEEEEEEE).u32(0xA1).u32(0xB2).u32(0xC3));
}

constexpr unsigned kUntouched = 0x5E5E5E5E;

// Single-value items, each holding kUntouched until it is loaded.
class Items {
public:
    explicit Items(unsigned count) : values(count), pointers(count) {
        for (unsigned i = 0; i < count; ++i) {
            values[i].resize(1);
            values[i][0] = kUntouched;
            pointers[i] = &values[i];
        }
    }

    ObjContainer<DataArray<unsigned>> values;
    PtrArray<SerializableData> pointers;
};

}  // namespace

TEST(Serialization, LoadAtOffsetsLoadsAsManyItemsAsBothListsHold) {
    const auto in = offsetFixture();
    Items items(5);
    loadAtOffsets(*in, ClonableContainer<unsigned>{12, 4, 8}, items.pointers);
    EXPECT_EQ(items.values[0][0], 0xC3u);
    EXPECT_EQ(items.values[1][0], 0xA1u);
    EXPECT_EQ(items.values[2][0], 0xB2u);
    EXPECT_EQ(items.values[3][0], kUntouched);
    EXPECT_EQ(items.values[4][0], kUntouched);

    Items fewer(2);
    loadAtOffsets(*in, ClonableContainer<unsigned>{4, 8, 12, 4, 8}, fewer.pointers);
    EXPECT_EQ(fewer.values[0][0], 0xA1u);
    EXPECT_EQ(fewer.values[1][0], 0xB2u);
}

TEST(Serialization, LoadAtOffsetsSkipsAbsentItems) {
    const auto in = offsetFixture();
    Items items(3);
    items.pointers[1] = nullptr;
    loadAtOffsets(*in, ClonableContainer<unsigned>{4, 0, 12}, items.pointers);
    EXPECT_EQ(items.values[0][0], 0xA1u);
    EXPECT_EQ(items.values[1][0], kUntouched);
    EXPECT_EQ(items.values[2][0], 0xC3u);
}

TEST(Serialization, LoadAtOffsetsDoesNotSeekToTheCurrentPosition) {
    const auto in = offsetFixture();
    in->seek(12);
    in->readUInt32();
    DataArray<unsigned> empty;
    PtrArray<SerializableData> items(1);
    items[0] = &empty;
    // Seeking to the end of the stream would be refused.
    loadAtOffsets(*in, ClonableContainer<unsigned>{16}, items);
    EXPECT_EQ(in->tell(), 16u);
}

TEST(Serialization, LoadAtOffsetsRefusesAMissingItemAndBadOffsets) {
    const auto in = offsetFixture();
    Items items(2);
    items.pointers[1] = nullptr;
    EXPECT_EQ(thrownText([&] { loadAtOffsets(*in, ClonableContainer<unsigned>{4, 8}, items.pointers); }),
              "null pointer exception");
    EXPECT_EQ(items.values[0][0], 0xA1u);

    EXPECT_EQ(thrownText([&] { loadAtOffsets(*in, ClonableContainer<unsigned>{100}, items.pointers); }),
              "seek outside of buffer: no offset 100 in buffer of size 16");
}

TEST(Serialization, OptionalPaddingIsTwoZeroBytesWhenPresent) {
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        OptionalPadding padding(present);
        ByteSink out;
        padding.store(out);
        EXPECT_EQ(out.written, present ? ByteBuilder().u16(0).data() : ByteBuilder().data());
        EXPECT_EQ(padding.size(), present ? 2u : 0u);

        const auto in = bufferOf(ByteBuilder().u16(0xFFFF));
        padding.load(*in);
        EXPECT_EQ(in->tell(), 0u);
    }
}
