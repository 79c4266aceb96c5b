#include "readers/BullyColFileReader.h"

#include "ReaderTestSupport.h"
#include "support/BullyFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An "L" entry with every section but lines, and three vertices so that filler follows them.
bully::Model schoolDoor() {
    bully::Model m;
    m.version = 'L';
    m.number = 3001;
    m.bounds = ColBounds{{-4, -3, -2}, {6, 7, 8}, {1, 2, 3}, 9};
    m.spheres = {{{{1, 2, 3}, 4}, {5, 6, 7, 8}}};
    m.boxes = {{{{-1, -2, -3}, {1, 2, 3}}, {9, 10, 11, 12}}, {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {13, 14, 15, 16}}};
    m.vertices = {{{-256, 1, 0}}, {{128, 256, -128}}, {{64, 32, 16}}};
    m.faces = {{0, 1, 2, 17, 18}, {65535, 6, 12, 19, 20}};
    return m;
}

std::string entrySizeError(const ByteBuilder& bytes) {
    TempDir directory;
    return readError<BullyColFileReader>(directory.write("bad.col", bytes.data()));
}

}  // namespace

TEST(BullyColFileReader, ArchiveGivesItsEntriesInOrder) {
    bully::Model fourVertices;
    fourVertices.version = '3';
    fourVertices.number = 7;
    fourVertices.bounds = ColBounds{{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 1};
    fourVertices.vertices = {{{128, 0, 0}}, {{0, 128, 0}}, {{0, 0, 128}}, {{128, 128, 128}}};
    fourVertices.faces = {{0, 1, 3, 2, 0}};
    bully::Model other = fourVertices;
    other.version = 'X';
    other.number = 3001;
    other.trailingBytes = 10;

    TempDir directory;
    directory.write("world.ide", "objs\n3001, door01, generic\nend\n");
    const std::string path = directory.write("world.col", bully::archive({schoolDoor(), fourVertices, other}).data());
    BullyColFileReader reader(path.c_str());
    CollisionModel model;

    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(std::string(model.name.text()), "door01");
    EXPECT_EQ(describe(model.bounds), "min (-4, -3, -2) max (6, 7, 8) center (1, 2, 3) r9");
    EXPECT_EQ(describeAll(model.spheres), "(1, 2, 3) r4 [5 6 7 8]");
    EXPECT_EQ(describeAll(model.boxes), "(-1, -2, -3) (1, 2, 3) [9 10 11 12]; (0, 0, 0) (0.5, 0.5, 0.5) [13 14 15 16]");
    EXPECT_EQ(describeAll(model.vertices), "(-2, 0.0078125, 0); (1, 2, -1); (0.5, 0.25, 0.125)");
    // Plain indices, not byte offsets; no check against the vertex count.
    EXPECT_EQ(describeAll(model.faces), "0 1 2 [17 0 0 18]; 65535 6 12 [19 0 0 20]");
    EXPECT_EQ(model.lines.count() + model.faceGroups.count(), 0u);
    EXPECT_EQ(model.shadow, nullptr);

    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(std::string(model.name.text()), "model7");
    EXPECT_EQ(describe(model.bounds), "min (0, 0, 0) max (1, 1, 1) center (0.5, 0.5, 0.5) r1");
    EXPECT_EQ(describeAll(model.vertices), "(1, 0, 0); (0, 1, 0); (0, 0, 1); (1, 1, 1)");
    EXPECT_EQ(describeAll(model.faces), "0 1 3 [2 0 0 0]");
    EXPECT_EQ(model.spheres.count() + model.boxes.count(), 0u);

    // Any version character but "L" keeps the number at 24; the bytes after the geometry are ignored.
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(std::string(model.name.text()), "door01");
    EXPECT_EQ(describeAll(model.faces), "0 1 3 [2 0 0 0]");

    EXPECT_FALSE(reader.readModel(model));
}

TEST(BullyColFileReader, VertexFillerDependsOnTheCount) {
    // 3 vertices: 4 + 18 + 2 bytes; 4 vertices: 4 + 24 bytes; the face section follows.
    for (unsigned count : {3u, 4u}) {
        bully::Model m;
        for (unsigned i = 0; i < count; ++i) m.vertices.push_back({{static_cast<std::int16_t>(128 * i), 0, 0}});
        m.faces = {{1, 2, 0, 5, 6}};
        const ByteBuilder body = bully::entryBody(m);
        // prefix, number, header, three empty sections, vertices, faces
        const unsigned vertexBytes = 4 + count * 6 + (count % 2 == 1 ? 2 : 0);
        ASSERT_EQ(body.size(), 24u + 4 + 48 + 12 + vertexBytes + 4 + 8);

        TempDir directory;
        const std::string path = directory.write("filler.col", bully::entry(m).data());
        BullyColFileReader reader(path.c_str());
        CollisionModel model;
        ASSERT_TRUE(reader.readModel(model));
        EXPECT_EQ(model.vertices.count(), count);
        EXPECT_EQ(describeAll(model.faces), "1 2 0 [5 0 0 6]") << count;
    }
}

TEST(BullyColFileReader, LinesAreNotSupported) {
    bully::Model m = schoolDoor();
    m.lines = {{{0, 0, 0}, {1, 1, 1}}};
    TempDir directory;
    EXPECT_EQ(readError<BullyColFileReader>(directory.write("lines.col", bully::entry(m).data())), "not suported");
}

TEST(BullyColFileReader, EntryShorterThanItsContentsFails) {
    const ByteBuilder body = bully::entryBody(schoolDoor());
    // After prefix, number, header and the sphere and line sections: boxes, vertices (18 bytes), filler.
    const unsigned filler = 20 + 4 + 48 + 4 + 20 + 4 + 4 + 2 * 36 + 4 + 18;
    ASSERT_EQ(body.str().substr(filler, 2), std::string(2, '\0'));
    for (unsigned size = 0; size < body.size(); ++size) {
        std::string expected = "going outside of buffer";
        if (size <= 20) expected = "skip outside of buffer: can`t skip 20 byte from position 0";
        // Skipping the filler must leave a byte behind it.
        if (size >= filler && size <= filler + 2)
            expected = "skip outside of buffer: can`t skip 2 byte from position " + std::to_string(filler);
        const ByteBuilder bytes = ByteBuilder().fourcc("COLL").u32(size).chars(body.str().substr(0, size));
        EXPECT_EQ(entrySizeError(bytes), expected) << size;
    }
    ByteBuilder other;
    other.fourcc("COL3").u32(24).zeros(24);
    EXPECT_EQ(entrySizeError(other), "skip outside of buffer: can`t skip 24 byte from position 0");
}

TEST(BullyColFileReader, EntryLongerThanTheFileFails) {
    const ByteBuilder body = bully::entryBody(schoolDoor());
    const ByteBuilder bytes = ByteBuilder().fourcc("COLL").u32(static_cast<unsigned>(body.size()) + 1).append(body);
    EXPECT_EQ(entrySizeError(bytes), "failed reading " + std::to_string(body.size() + 1) + " Byte from file");
}

TEST(BullyColFileReader, CountBeyondTheEntryFailsBeforeAllocating) {
    bully::Model m;
    ByteBuilder bytes = bully::entry(m);
    const std::size_t sphereCount = 8 + 24 + 4 + 48;
    bytes.patchU32(sphereCount, 0xFFFFFFFF);
    EXPECT_EQ(entrySizeError(bytes), "going outside of buffer");
}

TEST(BullyColFileReader, MissingFileFailsTheConstruction) {
    TempDir directory;
    const std::string path = directory.file("missing.col");
    EXPECT_EQ(readError<BullyColFileReader>(path), "failed to open file " + path + " for binary reading: No such file or directory");
}

TEST(BullyColFileReader, FailedEntryLeavesTheModelAsItWas) {
    bully::Model bad = schoolDoor();
    bad.number = 9;
    bad.lines = {{{0, 0, 0}, {1, 1, 1}}};
    TempDir directory;
    const std::string path = directory.write("world.col", bully::archive({schoolDoor(), bad}).data());
    BullyColFileReader reader(path.c_str());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(thrownText([&] { reader.readModel(model); }), "not suported");
    EXPECT_EQ(std::string(model.name.text()), "model3001");
    EXPECT_EQ(describeAll(model.faces), "0 1 2 [17 0 0 18]; 65535 6 12 [19 0 0 20]");
    EXPECT_EQ(model.boxes.count(), 2u);
    EXPECT_EQ(model.lines.count(), 0u);
}
