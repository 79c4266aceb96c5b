#include "core/FourCC.h"

#include "core/BinaryFiles.h"

#include "support/TestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// The code's four bytes in memory order.
std::array<unsigned char, 4> bytesOf(const FourCCHeader& header) {
    static_assert(sizeof(FourCCHeader) == 4, "a code is one 32-bit value");
    std::array<unsigned char, 4> bytes;
    std::memcpy(bytes.data(), &header, 4);
    return bytes;
}

}  // namespace

TEST(FourCCHeader, HoldsTheCharactersFollowedByZeros) {
    struct Case {
        const char* text;
        std::array<unsigned char, 4> bytes;
    };
    const Case cases[] = {
        {"2dfx", {'2', 'd', 'f', 'x'}},
        {"end", {'e', 'n', 'd', 0}},
        {"", {0, 0, 0, 0}},
        {nullptr, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(bytesOf(FourCCHeader(c.text)), c.bytes);
    }
}

TEST(FourCCHeader, CodesCompareByAllFourBytes) {
    EXPECT_TRUE(FourCCHeader("2dfx") == FourCCHeader("2dfx"));
    EXPECT_FALSE(FourCCHeader("2dfx") != FourCCHeader("2dfx"));
    EXPECT_TRUE(FourCCHeader("2dfx") != FourCCHeader("end"));
    EXPECT_TRUE(FourCCHeader("end") != FourCCHeader("ends"));
    EXPECT_TRUE(FourCCHeader(nullptr) == FourCCHeader(""));
}

TEST(FourCCHeader, MoreThanFourCharactersAreRefused) {
    EXPECT_EQ(thrownText([] { FourCCHeader header("2dfxx"); }), "5 is to much characters for FourCCHeader");
}

TEST(FourCCString, TransfersItsWholeBlocks) {
    const ByteBuilder blocks = ByteBuilder().name("cylinder1", 12);
    FourCCString name(12, reinterpret_cast<const char*>(blocks.data().data()));
    EXPECT_EQ(name.count(), 12u);
    EXPECT_EQ(name.size(), 12u);
    EXPECT_STREQ(name.data(), "cylinder1");

    ByteSink out;
    name.store(out);
    EXPECT_EQ(out.written, blocks.data());
    EXPECT_EQ(out.transfers, 1u);

    const auto in = bufferOf(ByteBuilder().name("box", 8).append(blocks));
    FourCCString loaded(8);
    loaded.load(*in);
    EXPECT_STREQ(loaded.data(), "box");
    EXPECT_EQ(in->tell(), 8u);
}

// A file refuses zero-byte reads, so an empty string must not ask for one.
TEST(FourCCString, EmptyStringTransfersNothing) {
    TempDir directory;
    ReadableBinaryFile in(directory.write("name.bin", ByteBuilder().u32(0).data()).c_str());
    in.readUInt32();
    FourCCString empty;
    empty.load(in);
    ByteSink out;
    empty.store(out);
    EXPECT_EQ(out.transfers, 0u);
    EXPECT_EQ(empty.size(), 0u);
}
