/*
 * Checks StoriesColFileReader against col2 files built in memory, in the LCS and VCS layouts. A
 * file has a 32-byte header, an index of 8-byte entries (model number and header offset) closed by
 * a terminator, and for each model a 96-byte header with counts and file offsets of its sections.
 * Tests with a Header set these fields by hand through oneModelFile, while the others let
 * stories::file lay out complete models. Record sizes behind the expected errors are 32 bytes for
 * a sphere, 48 for a box, 8 for a face, 28 for a face group and 6 for a vertex.
 */
#include "readers/StoriesColFileReader.h"

#include "ReaderTestSupport.h"
#include "support/StoriesFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using stories::Header;
using stories::Layout;

namespace {

std::string storiesError(const std::string& path, Layout layout) {
    return readError<StoriesColFileReader>(path, layout);
}

// A harbour model: two spheres, a box, two faces over three vertices and a face group.
stories::Model harbour() {
    stories::Model m;
    // The number ties the model to its name: a test that writes an ide file listing 120 gets the
    // name from there, otherwise the model is called "model120".
    m.number = 120;
    m.bounds = ColBounds{{-4, -3, -2}, {6, 7, 8}, {1, 2, 3}, 9};
    // All four surface bytes are nonzero, so the ones the format does not keep show up as zeros in
    // the result.
    m.spheres = {{{{1, 2, 3}, 4}, {5, 6, 7, 8}}, {{{-1, 0, 0.5f}, 2}, {9, 10, 11, 12}}};
    m.boxes = {{{{-1, -2, -3}, {1, 2, 3}}, {13, 14, 15, 16}}};
    // References are multiples of 6, the size of a vertex in bytes. The 13 is off by one on
    // purpose: 13 / 6 is 2 with the remainder dropped, the same vertex as 12.
    m.faces = {{0, 6, 12, 17, 18}, {13, 6, 0, 19, 20}};
    m.faceGroups = {{{0, 0, 0}, {1, 1, 1}, 0, 1}};
    // Coordinates are 16-bit fixed point in units of 1/128: -256 becomes -2, 64 becomes 0.5 and 1
    // becomes 0.0078125.
    m.vertices = {{{-256, 1, 0}}, {{128, 256, -128}}, {{64, 32, 16}}};
    return m;
}

// Tests written with TEST_P on this class run once for each layout.
class StoriesLayouts : public testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(BothGames, StoriesLayouts, testing::Values(Layout::lcs, Layout::vcs),
                         [](const testing::TestParamInfo<Layout>& info) {
                             return info.param == Layout::lcs ? std::string("LCS") : std::string("VCS");
                         });

}  // namespace

TEST_P(StoriesLayouts, FileGivesItsModelsInIndexOrder) {
    TempDir directory;
    // The list is in place before the reader is constructed. It names model 120 but not model 7,
    // which therefore falls back to "model7".
    directory.write("world.ide", "objs\n120, harbour01, generic\nend\n");
    stories::Model plain;
    plain.number = 7;
    plain.bounds = ColBounds{{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 1};
    const std::string path = directory.write("world.col2", stories::file({harbour(), plain}, GetParam()).data());

    StoriesColFileReader reader(path.c_str(), GetParam());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(std::string(model.name.text()), "harbour01");
    EXPECT_EQ(describe(model.bounds), "min (-4, -3, -2) max (6, 7, 8) center (1, 2, 3) r9");
    // Spheres and boxes keep material and flag only.
    EXPECT_EQ(describeAll(model.spheres), "(1, 2, 3) r4 [5 6 0 0]; (-1, 0, 0.5) r2 [9 10 0 0]");
    EXPECT_EQ(describeAll(model.boxes), "(-1, -2, -3) (1, 2, 3) [13 14 0 0]");
    // Faces refer to vertices by index * 6, remainders dropped; they keep material and light.
    EXPECT_EQ(describeAll(model.faces), "0 1 2 [17 0 0 18]; 2 1 0 [19 0 0 20]");
    EXPECT_EQ(describeAll(model.vertices), "(-2, 0.0078125, 0); (1, 2, -1); (0.5, 0.25, 0.125)");
    EXPECT_EQ(describeAll(model.faceGroups), "(0, 0, 0) (1, 1, 1) 0-1");
    EXPECT_EQ(model.lines.count(), 0u);
    EXPECT_EQ(model.shadow, nullptr);

    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(std::string(model.name.text()), "model7");
    EXPECT_EQ(describe(model.bounds), "min (0, 0, 0) max (1, 1, 1) center (0.5, 0.5, 0.5) r1");
    // The same CollisionModel held the harbour before, so this also shows that records of an
    // earlier model do not linger.
    EXPECT_EQ(model.spheres.count() + model.boxes.count() + model.faces.count() + model.vertices.count() +
                  model.faceGroups.count(),
              0u);

    // Reaching the end must leave the model alone, and asking again must give the same answer.
    EXPECT_FALSE(reader.readModel(model));
    EXPECT_EQ(std::string(model.name.text()), "model7");
    EXPECT_FALSE(reader.readModel(model));
}

TEST(StoriesColFileReader, LayoutDecidesWhereCountsAndOffsetsAre) {
    // Read as LCS: 2 spheres, no boxes, 1 face over 3 vertices.
    // Read as VCS: 2 boxes, no faces, 1 sphere, from the offsets at 56 and 64 that LCS ignores.
    const unsigned lcsSpheres = stories::kDataAt, vcsSphere = lcsSpheres + 2 * stories::kSphereSize;
    // The data holds three spheres, two boxes, one face and three vertices in a row, and each
    // offset is the previous one plus the size of the records before it. The third sphere and the
    // boxes are meant for the VCS reading.
    const unsigned vcsBoxes = vcsSphere + stories::kSphereSize, faces = vcsBoxes + 2 * stories::kBoxSize;
    const unsigned vertices = faces + stories::kFaceSize;
    Header h;
    h.sphereCount = 2;
    h.faceCount = 1;
    h.sphereOffset = lcsSpheres;
    h.faceOffset = faces;
    h.vertexOffset = vertices;

    ByteBuilder data;
    stories::sphere(data, {{{1, 1, 1}, 1}, {1, 1, 0, 0}});
    stories::sphere(data, {{{2, 2, 2}, 2}, {2, 2, 0, 0}});
    stories::sphere(data, {{{3, 3, 3}, 3}, {3, 3, 0, 0}});
    stories::box(data, {{{0, 0, 0}, {4, 4, 4}}, {4, 4, 0, 0}});
    stories::box(data, {{{0, 0, 0}, {5, 5, 5}}, {5, 5, 0, 0}});
    record_bytes::packedFace(data, {0, 6, 12, 6, 0});
    for (int i = 0; i < 3; ++i) record_bytes::fixVertex(data, {{128, 0, 0}});
    // The header is written as LCS, with counts 2 and 1. Read as VCS, the same bytes give two
    // boxes and one sphere.
    ByteBuilder bytes = stories::oneModelFile(1, h, Layout::lcs, data);
    // Offsets are counted from the start of the file, not from the model header, so the patched
    // values are the same kind as those in h.
    bytes.patchU32(stories::kHeaderAt + 56, vcsSphere).patchU32(stories::kHeaderAt + 64, vcsBoxes);
    TempDir directory;
    const std::string path = directory.write("both.col2", bytes.data());

    CollisionModel lcs, vcs;
    StoriesColFileReader lcsReader(path.c_str(), Layout::lcs);
    ASSERT_TRUE(lcsReader.readModel(lcs));
    EXPECT_EQ(describeAll(lcs.spheres), "(1, 1, 1) r1 [1 1 0 0]; (2, 2, 2) r2 [2 2 0 0]");
    EXPECT_EQ(lcs.boxes.count(), 0u);
    EXPECT_EQ(describeAll(lcs.faces), "0 1 2 [6 0 0 0]");
    EXPECT_EQ(lcs.vertices.count(), 3u);

    StoriesColFileReader vcsReader(path.c_str(), Layout::vcs);
    ASSERT_TRUE(vcsReader.readModel(vcs));
    EXPECT_EQ(describeAll(vcs.spheres), "(3, 3, 3) r3 [3 3 0 0]");
    EXPECT_EQ(describeAll(vcs.boxes), "(0, 0, 0) (4, 4, 4) [4 4 0 0]; (0, 0, 0) (5, 5, 5) [5 5 0 0]");
    EXPECT_EQ(vcs.faces.count(), 0u);
    EXPECT_EQ(vcs.vertices.count(), 0u);
}

TEST_P(StoriesLayouts, LargestVertexReferenceDecidesTheVertexCount) {
    stories::Model m;
    // The file stores no vertex count; it is the largest reference / 6 + 1, here 600 / 6 + 1 =
    // 101. The largest value is the second of the three, so looking at just the first or last
    // reference would give too few vertices.
    m.faces = {{0, 600, 300, 0, 0}};
    // The cast is needed because a list initializer does not allow narrowing from int. The largest
    // value, 100 * 128 = 12800, fits 16 bits and reads back as 100.
    for (int i = 0; i <= 100; ++i) m.vertices.push_back({{static_cast<std::int16_t>(i * 128), 0, 0}});
    const ByteBuilder bytes = stories::file({m}, GetParam());
    TempDir directory;

    // The vertices end the file: exactly 101 of them are read.
    const std::string whole = directory.write("whole.col2", bytes.data());
    StoriesColFileReader reader(whole.c_str(), GetParam());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(describeAll(model.faces), "0 100 50 [0 0 0 0]");
    ASSERT_EQ(model.vertices.count(), 101u);
    EXPECT_EQ(describe(model.vertices[100]), "(100, 0, 0)");

    // With one byte gone the 101 vertices of 6 bytes no longer fit, so the read of 606 bytes must
    // fail instead of giving 100 vertices.
    const std::string shorter = directory.write("short.col2", bytes.str().substr(0, bytes.size() - 1));
    EXPECT_EQ(storiesError(shorter, GetParam()), "failed reading 606 Byte from file");
}

TEST_P(StoriesLayouts, ModelWithoutFacesHasNoVertices) {
    Header h;
    // With no faces there is no reference to derive a vertex count from, so the vertex offset must
    // not even be sought. Spheres, boxes, faces and face groups differ: a nonzero offset outside
    // the file fails for them even when their count is 0, as DamagedModelFails shows.
    h.sphereCount = 1;
    h.boxCount = 1;
    h.sphereOffset = stories::kDataAt;
    h.boxOffset = stories::kDataAt + stories::kSphereSize;
    h.vertexOffset = 5000;  // beyond the file, never used
    ByteBuilder data;
    stories::sphere(data, {{{1, 2, 3}, 4}, {1, 2, 0, 0}});
    stories::box(data, {{{0, 0, 0}, {1, 1, 1}}, {3, 4, 0, 0}});
    TempDir directory;
    const std::string path = directory.write("nofaces.col2", stories::oneModelFile(5, h, GetParam(), data).data());

    StoriesColFileReader reader(path.c_str(), GetParam());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(describeAll(model.spheres), "(1, 2, 3) r4 [1 2 0 0]");
    EXPECT_EQ(describeAll(model.boxes), "(0, 0, 0) (1, 1, 1) [3 4 0 0]");
    EXPECT_EQ(model.faces.count(), 0u);
    EXPECT_EQ(model.vertices.count(), 0u);
}

TEST_P(StoriesLayouts, CountedSectionWithoutOffsetHoldsEmptyRecords) {
    Header h;
    // An offset of 0 means that the section has no data, yet the count still holds and gives that
    // many zeroed records. The count must still be plausible: 65535 such spheres would take
    // 2097120 bytes, more than the file has, and are refused in DamagedModelFails.
    h.sphereCount = 2;
    h.boxCount = 1;
    h.faceGroupCount = 3;
    TempDir directory;
    const std::string path = directory.write("nooffsets.col2", stories::oneModelFile(5, h, GetParam()).data());

    StoriesColFileReader reader(path.c_str(), GetParam());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(describeAll(model.spheres), "(0, 0, 0) r0 [0 0 0 0]; (0, 0, 0) r0 [0 0 0 0]");
    EXPECT_EQ(describeAll(model.boxes), "(0, 0, 0) (0, 0, 0) [0 0 0 0]");
    EXPECT_EQ(model.faceGroups.count(), 3u);
    EXPECT_EQ(describe(model.faceGroups[2]), "(0, 0, 0) (0, 0, 0) 0-0");
}

TEST_P(StoriesLayouts, DamagedModelFails) {
    const unsigned fileSize = stories::kDataAt + 16;  // oneModelFile with 16 bytes of data
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each one changes
        // a default Header in the few fields its case needs.
        void (*damage)(Header&);
        std::string error;
    } cases[] = {
        {"faces without offset", [](Header& h) { h.faceCount = 1; }, "undefined number of vertices"},
        {"empty spheres beyond the file", [](Header& h) { h.sphereOffset = 5000; },
         "seek outside of file: no offset 5000 in file of size 160"},
        {"empty boxes beyond the file", [](Header& h) { h.boxOffset = 5000; },
         "seek outside of file: no offset 5000 in file of size 160"},
        {"empty faces beyond the file", [](Header& h) { h.faceOffset = 5000; },
         "seek outside of file: no offset 5000 in file of size 160"},
        {"empty face groups at the end of the file", [](Header& h) { h.faceGroupOffset = 160; },
         "seek outside of file: no offset 160 in file of size 160"},
        {"vertices beyond the file",
         [](Header& h) {
             // The face itself is readable and refers to vertices 0 and 1, so the reader gets as
             // far as seeking the vertices and fails there.
             h.faceCount = 1;
             h.faceOffset = stories::kDataAt;
             h.vertexOffset = 5000;
         },
         "seek outside of file: no offset 5000 in file of size 160"},
        {"spheres past the end",
         [](Header& h) {
             // A sphere takes 32 bytes, but just 16 bytes of data follow this offset.
             h.sphereCount = 1;
             h.sphereOffset = stories::kDataAt;
         },
         "failed reading 32 Byte from file"},
        {"boxes past the end",
         [](Header& h) {
             // 100 boxes of 48 bytes make 4800.
             h.boxCount = 100;
             h.boxOffset = stories::kDataAt;
         },
         "failed reading 4800 Byte from file"},
        {"faces past the end",
         [](Header& h) {
             // 65535 faces of 8 bytes make 524280. The offset points past the one real face, with
             // 8 bytes left to the end.
             h.faceCount = 65535;
             h.faceOffset = stories::kDataAt + 8;
         },
         "failed reading 524280 Byte from file"},
        {"face groups past the end",
         [](Header& h) {
             // 255 face groups of 28 bytes make 7140.
             h.faceGroupCount = 255;
             h.faceGroupOffset = stories::kDataAt;
         },
         "failed reading 7140 Byte from file"},
        {"more empty spheres than the file could hold", [](Header& h) { h.sphereCount = 65535; },
         "failed reading 2097120 Byte from file"},
    };
    for (const auto& c : cases) {
        Header h;
        c.damage(h);
        ByteBuilder data;
        // One packed face of 8 bytes and 8 zeros give the 16 data bytes that fileSize counts on.
        record_bytes::packedFace(data, {0, 6, 0, 0, 0});
        data.zeros(8);
        const ByteBuilder bytes = stories::oneModelFile(1, h, GetParam(), data);
        // The expected texts contain the file size 160, so a change in the fixture layout stops
        // here with a clear cause instead of failing in the messages.
        ASSERT_EQ(bytes.size(), fileSize);
        TempDir directory;
        EXPECT_EQ(storiesError(directory.write("damaged.col2", bytes.data()), GetParam()), c.error) << c.what;
    }
}

TEST(StoriesColFileReader, HeaderOutsideTheFileFails) {
    const struct {
        // An offset equal to the file size already counts as outside, since no byte can be read
        // there. Offset 40 lies inside, but the 60 bytes that remain are fewer than the 96 of a
        // model header.
        unsigned headerOffset;
        std::string error;
    } cases[] = {
        {5000, "seek outside of file: no offset 5000 in file of size 100"},
        {100, "seek outside of file: no offset 100 in file of size 100"},
        {40, "failed reading 96 Byte from file"},
    };
    for (const auto& c : cases) {
        ByteBuilder bytes;
        stories::fileHeader(bytes);
        stories::indexEntry(bytes, 1, c.headerOffset);
        stories::indexEnd(bytes);
        // Pads the file to exactly 100 bytes, the size named in the expected errors.
        bytes.zeros(100 - bytes.size());
        TempDir directory;
        EXPECT_EQ(storiesError(directory.write("header.col2", bytes.data()), Layout::lcs), c.error) << c.headerOffset;
    }
}

TEST(StoriesColFileReader, IndexEndingAtOnceGivesNoModel) {
    ByteBuilder bytes;
    stories::fileHeader(bytes);
    // A terminator as the first index entry is a valid file: construction succeeds and the first
    // read reports the end.
    stories::indexEnd(bytes);
    TempDir directory;
    const std::string path = directory.write("empty.col2", bytes.data());
    StoriesColFileReader reader(path.c_str(), Layout::vcs);
    CollisionModel model;
    EXPECT_FALSE(reader.readModel(model));
}

TEST(StoriesColFileReader, DamagedFileHeaderOrIndexFailsTheConstruction) {
    ByteBuilder lateIndex;
    stories::fileHeader(lateIndex);
    // These entries run to the end of the file without a terminator. The first has number 0 with
    // offset 40, so a zero number alone must not end the index.
    for (unsigned i = 0; i < 100000; ++i) stories::indexEntry(lateIndex, i, 40);

    const struct {
        const char* what;
        // The cases follow the order of the reader's steps: a read of 12 bytes, the check of the
        // signature, a skip of 20 bytes, then index entries of 8 bytes. The file of 32 bytes shows
        // that a skip landing exactly on the end is refused, because 12 + 20 = 32.
        ByteBuilder bytes;
        std::string error;
    } cases[] = {
        {"empty", ByteBuilder(), "failed reading 12 Byte from file"},
        {"11 bytes", ByteBuilder().fourcc("2loc").zeros(7), "failed reading 12 Byte from file"},
        {"capitals", ByteBuilder().fourcc("2LOC").zeros(36), "not a valide col2 file"},
        {"zero byte", ByteBuilder().fourcc("2lo\0").zeros(36), "not a valide col2 file"},
        {"GTA archive", ByteBuilder().fourcc("COL2").zeros(36), "not a valide col2 file"},
        {"32 bytes", ByteBuilder().fourcc("2loc").zeros(28),
         "skip outside of file: can`t skip 20 byte from position 12"},
        {"index cut inside an entry", ByteBuilder().fourcc("2loc").zeros(28).u32(1), "failed reading 8 Byte from file"},
        {"index without terminator", ByteBuilder().fourcc("2loc").zeros(28).u32(1).u32(40),
         "failed reading 8 Byte from file"},
        {"long index without terminator", lateIndex, "failed reading 8 Byte from file"},
    };
    for (const auto& c : cases) {
        TempDir directory;
        EXPECT_EQ(storiesError(directory.write("bad.col2", c.bytes.data()), Layout::vcs), c.error) << c.what;
    }
}

TEST(StoriesColFileReader, MissingFileFailsTheConstruction) {
    TempDir directory;
    const std::string path = directory.file("missing.col2");
    // The message carries the full path and the system's own reason, so the expected text is put
    // together from path.
    EXPECT_EQ(storiesError(path, Layout::lcs), "failed to open file " + path + " for binary reading: No such file or directory");
}

TEST(StoriesColFileReader, FailedModelLeavesModelAndPositionAsTheyWere) {
    stories::Model good = harbour();
    stories::Model bad;
    bad.number = 8;
    // The largest reference, 12, asks for 12 / 6 + 1 = 3 vertices, or 18 bytes, and the cut below
    // leaves 17.
    bad.faces = {{0, 6, 12, 0, 0}};
    bad.vertices = {{{1, 1, 1}}, {{2, 2, 2}}, {{3, 3, 3}}};
    ByteBuilder bytes = stories::file({good, bad}, Layout::lcs);
    TempDir directory;
    // The second model loses its last vertex.
    const std::string path = directory.write("cut.col2", bytes.str().substr(0, bytes.size() - 1));

    StoriesColFileReader reader(path.c_str(), Layout::lcs);
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    // Kept as text so it can be compared after the failures. The bad model has no spheres and
    // other faces, so any part of it that reached model would show.
    const std::string before = describeAll(model.spheres) + describeAll(model.faces) + describeAll(model.vertices);
    // The second attempt must give the same error. Had the failed call moved on in the index, the
    // reader would be past its last model and would return false instead of throwing.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(thrownText([&] { reader.readModel(model); }), "failed reading 18 Byte from file");
    // This directory has no ide file, so the harbour goes by its number here.
    EXPECT_EQ(std::string(model.name.text()), "model120");
    EXPECT_EQ(describeAll(model.spheres) + describeAll(model.faces) + describeAll(model.vertices), before);
    EXPECT_EQ(model.faceGroups.count(), 1u);
}
