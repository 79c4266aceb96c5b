#include "app/FormatDetection.h"
#include "samples/SampleFiles.h"
#include "support/TestSupport.h"
#include "support/LargeArchives.h"
#include "support/RandomArchives.h"
#include "support/DffFixtures.h"
#include "support/ManhuntFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The formats detection finds in bytes as a file: from its first kDetectionPrefixSize bytes.
std::vector<InputFormat> detected(const std::string& bytes) {
    return detectFormats(*bufferOf(ByteBuilder().chars(bytes)));
}

std::string names(const std::vector<InputFormat>& formats) { return formats.empty() ? "none" : joinedNames(formats); }

const InputFormat kRandomFormats[] = {InputFormat::gta, InputFormat::lcs, InputFormat::vcs, InputFormat::bully,
                                      InputFormat::manhunt};

random_archive::Format randomFormat(InputFormat format) {
    return static_cast<random_archive::Format>(static_cast<unsigned>(format));
}

TEST(FormatDetection, RecognisesEveryBundledSample) {
    const std::map<std::string, InputFormat> expected = {
        {"gta/mixed.col", InputFormat::gta},        {"lcs/city.col2", InputFormat::lcs},
        {"vcs/city.col2", InputFormat::vcs},        {"bully/school.col", InputFormat::bully},
        {"manhunt/asylum.col", InputFormat::manhunt},
    };
    for (const SampleFile& sample : sampleFiles()) {
        const auto format = expected.find(sample.path);
        if (format == expected.end()) continue;
        EXPECT_EQ(names(detected(sample.bytes)), formatInfo(format->second).name) << sample.path;
    }
}

// What the fixtures of the tests make, read as whole files: one row per kind of file.
TEST(FormatDetection, RecognisesTheFilesTheFixturesMake) {
    gta::ColEntry col3('3', "house");
    col3.bounds({-4, -4, 0}, {4, 4, 6}, {0, 0, 3}, 6.5f)
        .box({-4, -4, 0}, {4, 4, 4}, {22, 0, 0, 0})
        .vertex(0, 0, 0)
        .vertex(64, 0, 0)
        .vertex(0, 64, 0)
        .faceGroup({0, 0, 0}, {0.5f, 0.5f, 0}, 0, 0)
        .face(0, 1, 2, 5, 200)
        .shadowVertex(0, 0, 0)
        .shadowFace(0, 0, 0, 9, 1);
    stories::Model kiosk;
    kiosk.number = 7;
    kiosk.bounds = ColBounds{{-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2};
    kiosk.boxes = {ColObject<Box>{Box{{-1, -1, 0}, {1, 1, 2}}, ColSurface{3, 1, 0, 0}}};
    stories::Model bridge = large::storiesModel(3);
    bully::Model gate = large::bullyModel(1);
    bully::Model bench = gate;
    bench.version = 'L';
    // Bounds that hold nothing of the model, as loose tools leave them.
    stories::Model loose = large::storiesModel(4);
    loose.bounds = ColBounds{{100, 100, 100}, {101, 101, 101}, {100.5f, 100.5f, 100.5f}, 1};
    bully::Model unbounded = large::bullyModel(2);
    unbounded.bounds = ColBounds();
    const struct {
        const char* what;
        std::string bytes;
        InputFormat format;
    } cases[] = {
        {"COLL entry with nothing in it", gta::CollEntry("first").bytes().str(), InputFormat::gta},
        {"COLL entry without a name", gta::CollEntry("").vertex({0, 0, 0}).face(0, 0, 0).bytes().str(), InputFormat::gta},
        {"COL3 entry with a shadow", col3.bytes().str(), InputFormat::gta},
        {"COL4 archive", large::gtaModel(1).str(), InputFormat::gta},
        {"LCS box only", stories::file({kiosk}, stories::Layout::lcs).str(), InputFormat::lcs},
        {"VCS box only", stories::file({kiosk}, stories::Layout::vcs).str(), InputFormat::vcs},
        {"LCS mesh", stories::file({bridge, kiosk}, stories::Layout::lcs).str(), InputFormat::lcs},
        {"VCS mesh", stories::file({bridge, kiosk}, stories::Layout::vcs).str(), InputFormat::vcs},
        {"Bully version 3", bully::archive({gate}).str(), InputFormat::bully},
        {"Bully version L", bully::archive({bench, gate}).str(), InputFormat::bully},
        {"Manhunt", manhunt::file({large::manhuntModel(4)}).str(), InputFormat::manhunt},
        {"VCS with loose bounds", stories::file({loose}, stories::Layout::vcs).str(), InputFormat::vcs},
        {"Bully without bounds", bully::archive({unbounded}).str(), InputFormat::bully},
        {"empty file", "", InputFormat::gta},
        {"zeros only", std::string(2048, '\0'), InputFormat::gta},
        {"GTA archive padded with zeros", large::gtaModel(1).str() + std::string(2000, '\0'), InputFormat::gta},
    };
    for (const auto& c : cases) EXPECT_EQ(names(detected(c.bytes)), formatInfo(c.format).name) << c.what;
}

// A damaged file is still recognised, so that converting it reports the damage itself.
TEST(FormatDetection, RecognisesDamagedFilesByTheirFraming) {
    const std::string lcs = random_archive::Maker(7).file(random_archive::Format::lcs);
    const std::string twoEntries = large::gtaModel(1).str() + large::gtaModel(2).str();
    const struct {
        const char* what;
        std::string bytes;
        const char* formats;
    } cases[] = {
        {"GTA archive cut inside its first entry", large::gtaModel(1).str().substr(0, 60), "gta"},
        {"GTA archive cut inside its second entry", twoEntries.substr(0, twoEntries.size() - 9), "gta"},
        {"Stories file cut inside its index", lcs.substr(0, 40), "lcs or vcs"},
        {"Manhunt file cut inside its first model",
         manhunt::file({large::manhuntModel(1)}).str().substr(0, 30), "manhunt"},
    };
    for (const auto& c : cases) EXPECT_EQ(names(detected(c.bytes)), c.formats) << c.what;
}

// Where two formats fit, both are named: the models hold nothing that tells them apart.
TEST(FormatDetection, NamesBothFormatsWhereTwoFit) {
    stories::Model empty;
    empty.number = 4;
    // An index that does not fit in the prefix: every entry names the one model after it.
    ByteBuilder longIndex;
    stories::fileHeader(longIndex);
    const unsigned entries = kDetectionPrefixSize / 8 + 1000;
    for (unsigned i = 0; i < entries; ++i) stories::indexEntry(longIndex, i, 32 + 8 * (entries + 1));
    stories::indexEnd(longIndex);
    stories::modelBlock(longIndex, large::storiesModel(1), stories::Layout::lcs);
    bully::Model emptyBully;
    emptyBully.version = 'L';
    const struct {
        const char* what;
        std::string bytes;
        const char* formats;
    } cases[] = {
        {"Stories file without models", stories::file({}, stories::Layout::vcs).str(), "lcs or vcs"},
        {"Stories models that hold nothing", stories::file({empty, empty}, stories::Layout::lcs).str(), "lcs or vcs"},
        {"Stories index longer than the prefix", longIndex.str(), "lcs or vcs"},
        {"COL2 entry named with one letter, without geometry", gta::ColEntry('2', "a").bytes().str(), "gta or bully"},
        {"Bully entry of version L without geometry", bully::archive({emptyBully}).str(), "gta or bully"},
    };
    for (const auto& c : cases) EXPECT_EQ(names(detected(c.bytes)), c.formats) << c.what;
}

TEST(FormatDetection, RecognisesNoFormatInOtherFiles) {
    std::mt19937 engine(11);
    std::vector<std::string> others = {
        "hello notes\n",
        "COLLISION NOTES\nmodel 1: lamp\n",
        "objs\n120, bank01, generic, 1, 150, 0\nend\n",
        "2loc",
        std::string("\x01\x00\x00\x00", 4),
        // A gzip header: a small number as a Manhunt model count, then zeros as its name.
        std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xad\x58\x5d\x73\xdb\x36\x16\x7d", 18),
    };
    for (unsigned size : {1u, 7u, 64u, 1000u, 100000u}) {
        std::string bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(engine());
        others.push_back(bytes);
    }
    for (const std::string& bytes : others)
        EXPECT_EQ(names(detected(bytes)), "none") << bytes.size() << " bytes: " << bytes.substr(0, 16);
}

// Only the first kDetectionPrefixSize bytes are read: a first model larger than that is
// known by its framing alone.
TEST(FormatDetection, ReadsOnlyAPrefixOfLargeFiles) {
    gta::ColEntry huge('3', "terrain");
    huge.bounds({-250, -250, -10}, {250, 250, 10}, {0, 0, 0}, 354);
    for (unsigned i = 0; i < 200000; ++i) huge.vertex((i % 300) * 100 - 15000, (i / 300) * 50 - 15000, 0);
    for (unsigned i = 0; i + 2 < 60000; i += 3) huge.face(i, i + 1, i + 2);
    const std::string bytes = huge.bytes().str();
    ASSERT_GT(bytes.size(), kDetectionPrefixSize);
    BinaryBuffer file(static_cast<unsigned>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), file.data());
    const FilePrefix prefix(file, kDetectionPrefixSize);
    EXPECT_EQ(prefix.count(), kDetectionPrefixSize);
    EXPECT_EQ(prefix.fileSize(), bytes.size());
    EXPECT_EQ(names(detectFormats(file)), "gta");
}

// The bytes of a file in memory, counting what detection reads of them.
class CountedFile : public BinaryBuffer {
public:
    explicit CountedFile(const std::string& bytes) : BinaryBuffer(static_cast<unsigned>(bytes.size())) {
        std::copy(bytes.begin(), bytes.end(), data());
    }
    void read(void* buffer, unsigned count) override {
        bytesRead += count;
        BinaryBuffer::read(buffer, count);
    }
    std::uint64_t bytesRead = 0;
};

// A file that no format can start with is read no further than its head, whatever its size;
// a file of a format whose first model, name or chunk runs on beyond the head is read on.
TEST(FormatDetection, ReadsNoFurtherThanTheHeadWhereNoFormatCanStart) {
    std::mt19937 engine(5);
    std::string noise(3u << 20, '\0');
    for (char& b : noise) b = static_cast<char>(engine());
    CountedFile other(noise);
    EXPECT_EQ(names(detectFormats(other)), "none");
    EXPECT_EQ(other.bytesRead, kDetectionHeadSize);

    gta::ColEntry terrain('3', "terrain");
    terrain.bounds({-100, -100, 0}, {100, 100, 10}, {0, 0, 5}, 142);
    for (unsigned i = 0; i < 3000; ++i) terrain.vertex(i % 100 * 64, i / 100 * 64, 0);
    for (unsigned i = 0; i + 2 < 3000; i += 3) terrain.face(i, i + 1, i + 2);
    manhunt::Model door = large::manhuntModel(2);
    door.name = std::string(kDetectionHeadSize + 100, 'd');
    dff::Clump animated;
    const ByteBuilder animations = dff::chunk(dff::kUvAnimationDictionary, ByteBuilder().zeros(kDetectionHeadSize * 2));
    animated.plugins = {dff::collisionChunk(gta::ColEntry('3', "sedan").bytes())};
    const struct {
        const char* what;
        std::string bytes;
        const char* formats;
    } cases[] = {
        {"GTA entry larger than the head", terrain.bytes().str(), "gta"},
        {"Manhunt name longer than the head", manhunt::file({door}).str(), "manhunt"},
        {"DFF whose clump follows a long animation dictionary",
         ByteBuilder().append(animations).append(animated.bytes()).str(), "dff"},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.bytes.size(), kDetectionHeadSize) << c.what;
        CountedFile file(c.bytes);
        EXPECT_EQ(names(detectFormats(file)), c.formats) << c.what;
        EXPECT_GT(file.bytesRead, kDetectionHeadSize) << c.what;
    }
}

// Files of every format with random models. The table of outcomes is printed for the record.
TEST(FormatDetection, RecognisesRandomFilesOfEveryFormat) {
    constexpr unsigned kFilesPerFormat = 300;
    std::printf("%-10s %6s %6s %6s %10s\n", "format", "tried", "right", "wrong", "ambiguous");
    for (const InputFormat format : kRandomFormats) {
        unsigned right = 0, wrong = 0, ambiguous = 0;
        for (unsigned seed = 0; seed < kFilesPerFormat; ++seed) {
            const std::string bytes = random_archive::Maker(seed).file(randomFormat(format));
            const std::vector<InputFormat> found = detected(bytes);
            if (found.size() > 1) {
                ++ambiguous;
                ADD_FAILURE() << formatInfo(format).name << " seed " << seed << ": " << names(found);
            } else if (found.size() == 1 && found[0] == format) {
                ++right;
            } else {
                ++wrong;
                ADD_FAILURE() << formatInfo(format).name << " seed " << seed << ": " << names(found);
            }
        }
        std::printf("%-10s %6u %6u %6u %10u\n", formatInfo(format).name, kFilesPerFormat, right, wrong, ambiguous);
    }
}

}  // namespace
