#include "img/ImageArchiveWriter.h"
#include "img/ImageLayout.h"
#include "support/ImgFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using img::ImageVersion;

// A file in memory that takes writes at any offset, as an output file does.
class MemoryFile : public RewritableBinaryData {
public:
    void write(const void* buffer, unsigned count) override {
        bytes.append(static_cast<const char*>(buffer), count);
    }
    void writeAt(std::uint64_t offset, const void* buffer, unsigned count) override {
        if (offset + count > bytes.size()) bytes.resize(offset + count);
        std::memcpy(&bytes[offset], buffer, count);
    }
    std::string bytes;
};

// Counts what it is given and keeps nothing: archives of any size.
class CountingFile : public RewritableBinaryData {
public:
    void write(const void*, unsigned count) override { size += count; }
    void writeAt(std::uint64_t, const void*, unsigned) override {}
    std::uint64_t size = 0;
};

const std::vector<imgfix::File> kFiles = {
    {"short.txt", "hello"},
    {"sector.dff", imgfix::filler(2048, 1)},
    {"EMPTY.IPL", ""},
    {"over.txd", imgfix::filler(2049, 2)},
    {"abcdefghijklmnopqrs.col", imgfix::filler(100, 3)},
};

struct Written {
    std::string data, directory;
};

// Writes kFiles, each copied from a stream or, when streamed, written in pieces as made.
Written write(ImageVersion version, bool streamed) {
    MemoryFile data, directory;
    img::ImageArchiveWriter writer(version, data, version == ImageVersion::one ? &directory : nullptr,
                                   static_cast<unsigned>(kFiles.size()));
    for (const imgfix::File& file : kFiles) {
        if (streamed) {
            WritableBinaryData& entry = writer.beginEntry(file.name);
            for (std::size_t at = 0; at < file.bytes.size(); at += 1000)
                entry.write(file.bytes.data() + at, static_cast<unsigned>(std::min<std::size_t>(1000, file.bytes.size() - at)));
            writer.endEntry();
        } else {
            const auto source = bufferOf(ByteBuilder().chars(file.bytes));
            writer.addEntry(file.name, *source);
        }
    }
    writer.finish();
    return {data.bytes, directory.bytes};
}

TEST(ImageArchiveWriter, LaysEntriesOutInSectorsAfterTheDirectory) {
    const imgfix::Version1Files version1 = imgfix::laidOutVersion1(kFiles);
    for (const bool streamed : {false, true}) {
        EXPECT_EQ(write(ImageVersion::two, streamed).data, imgfix::laidOutVersion2(kFiles)) << streamed;
        const Written written = write(ImageVersion::one, streamed);
        EXPECT_EQ(written.data, version1.img) << streamed;
        EXPECT_EQ(written.directory, version1.dir) << streamed;
    }
}

TEST(ImageArchiveWriter, AnEmptyArchive) {
    MemoryFile data, directory;
    img::ImageArchiveWriter(ImageVersion::two, data, nullptr, 0).finish();
    EXPECT_EQ(data.bytes, imgfix::laidOutVersion2({}));
    img::ImageArchiveWriter(ImageVersion::one, data = MemoryFile(), &directory, 0).finish();
    EXPECT_EQ(data.bytes, "");
    EXPECT_EQ(directory.bytes, "");
}

// Streams byteCount zero bytes as one entry into an archive that holds before bytes already.
std::string writeLarge(ImageVersion version, std::uint64_t before, std::uint64_t byteCount) {
    CountingFile data, directory;
    return thrownText([&] {
        img::ImageArchiveWriter writer(version, data, &directory, 2);
        static const std::vector<unsigned char> zeros(1 << 20);
        WritableBinaryData& first = writer.beginEntry("first.dff");
        for (std::uint64_t done = 0; done < before; done += zeros.size()) first.write(zeros.data(), 1 << 20);
        writer.endEntry();
        WritableBinaryData& entry = writer.beginEntry("large.dff");
        for (std::uint64_t done = 0; done < byteCount;) {
            const unsigned count = static_cast<unsigned>(std::min<std::uint64_t>(byteCount - done, zeros.size()));
            entry.write(zeros.data(), count);
            done += count;
        }
        writer.endEntry();
    });
}

TEST(ImageArchiveWriter, RefusesEntriesTheVersionCanNotHold) {
    constexpr std::uint64_t kMostVersion2 = 65535ull * 2048;
    const std::string tooLarge =
        "entry \"large.dff\" has 134215681 bytes, more than the 65535 sectors (134215680 bytes) that an entry of a "
        "version 2 archive can have";
    EXPECT_EQ(writeLarge(ImageVersion::two, 0, kMostVersion2), "(nothing thrown)");
    EXPECT_EQ(writeLarge(ImageVersion::two, 0, kMostVersion2 + 1), tooLarge);
    EXPECT_EQ(writeLarge(ImageVersion::one, 0, kMostVersion2 + 1), "(nothing thrown)");
    // Archives are read with 32-bit positions.
    EXPECT_EQ(writeLarge(ImageVersion::one, 3ull << 30, (1ull << 30) - 2048), "(nothing thrown)");
    EXPECT_EQ(writeLarge(ImageVersion::one, 3ull << 30, (1ull << 30) - 2047),
              "entry \"large.dff\" would make the archive 4 GiB or larger, more than zorcol reads");
}

TEST(ImageLayout, NamesAWriterStores) {
    const struct {
        std::string name;
        std::string refusal;
    } cases[] = {
        {"abcdefghijklmnopqrs.dff", "(nothing thrown)"},
        {"abcdefghijklmnopqrst.dff",
         "the name \"abcdefghijklmnopqrst.dff\" has 24 bytes, more than the 23 that an entry of an archive can have"},
        {"", "the name \"\" can not be an entry's name: an archive holds names of printable ASCII characters"},
        {"caf\xc3\xa9.dff",
         "the name \"caf\\xC3\\xA9.dff\" can not be an entry's name: an archive holds names of printable ASCII "
         "characters"},
    };
    for (const auto& c : cases) EXPECT_EQ(thrownText([&] { img::checkEntryName(c.name); }), c.refusal) << c.name;

    using Pair = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(img::firstRepeatedName({"a.dff", "b.dff", "c.dff"}), Pair(3, 3));
    EXPECT_EQ(img::firstRepeatedName({"a.dff", "b.dff", "A.DFF", "b.dff"}), Pair(0, 2));
}

TEST(ImageLayout, NamePatternsIgnoreLetterCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"lamp.col", "LAMP.COL", true}, {"lamp.col", "lamp.co", false}, {"*.col", "a.COL", true},
        {"*.col", "a.dff", false},      {"l?mp.*", "lamp.dff", true},   {"l?mp.*", "lmp.dff", false},
        {"*", "", true},                {"*a*b*", "xxaxxbxx", true},     {"*a*b", "xxaxxbxa", false},
        {"?", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(img::nameMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(ImageLayout, PortableFileNames) {
    for (const char* name : {"lamp.col", "a b.dff", ".hidden", "con2.txd", "console.dff", "com0.dff"})
        EXPECT_TRUE(img::isPortableFileName(name)) << name;
    for (const char* name : {".", "..", "a/b", "a\\b", "c:x", "a*", "what?", "end.", "end ", "CON", "nul.txd",
                             "Com1.dff", "LPT9", "a|b", "\"q\"", "<x>"})
        EXPECT_FALSE(img::isPortableFileName(name)) << name;
}

}  // namespace
