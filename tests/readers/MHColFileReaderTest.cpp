/*
 * Builds Manhunt collision files in memory, writes them to a temporary directory and checks what
 * MHColFileReader makes of them. Such a file is a model count followed by the models, and a model
 * is a name in four-byte blocks, a 40-byte header and five counted sections in the order spheres,
 * lines, boxes, vertices, faces. Most tests start from crate() and compare either decoded records
 * as text or the text of the thrown error. The offsets and sizes in the error tests rest on this
 * layout.
 */
#include "readers/MHColFileReader.h"

#include "ReaderTestSupport.h"
#include "support/ManhuntFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

manhunt::Model crate() {
    manhunt::Model m;
    m.name = "crate";
    m.center = {1, 2, 3};
    m.radius = 4;
    // The larger z stands in corner A, so the expected minimum (1, 2, 3) takes x and y from A but
    // z from B.
    m.cornerA = {1, 2, 9};
    m.cornerB = {5, 6, 3};
    m.spheres = {{{{1, 2, 3}, 4}, {5, 6, 7, 8}}};
    m.lines = {{{0, 0, 0}, {1, 2, 3}}, {{-1, -1, -1}, {0.5f, 0.25f, 8}}};
    m.vertices = {{1.5f, -2, 3}, {0, 0, 0}, {4, 5, 6}};
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so it comes back unchanged
    // only if the index stays unsigned. There are just three vertices, so the reader must also
    // accept an index that refers to none of them.
    m.faces = {{0, 1, 2}, {2, 1, 4000000000u}};
    return m;
}

// The directory stays in scope until readError has returned, so the file is there for the whole
// read.
std::string mhError(const ByteBuilder& bytes) {
    TempDir directory;
    return readError<MHColFileReader>(directory.write("bad.mh", bytes.data()));
}

}  // namespace

TEST(MHColFileReader, ModelsCarryTheirOwnNamesAndFullPrecisionGeometry) {
    TempDir directory;
    const std::string path = directory.write("crates.col", manhunt::file({crate()}).data());
    MHColFileReader reader(path.c_str());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(std::string(model.name.text()), "crate");
    // The corners exchange their z: A = (1, 2, 9), B = (5, 6, 3).
    EXPECT_EQ(describe(model.bounds), "min (1, 2, 3) max (5, 6, 9) center (1, 2, 3) r4");
    EXPECT_EQ(describeAll(model.spheres), "(1, 2, 3) r4 [5 6 7 8]");
    EXPECT_EQ(describeAll(model.lines), "(0, 0, 0) (1, 2, 3); (-1, -1, -1) (0.5, 0.25, 8)");
    EXPECT_EQ(describeAll(model.vertices), "(1.5, -2, 3); (0, 0, 0); (4, 5, 6)");
    EXPECT_EQ(describeAll(model.faces), "0 1 2 [0 0 0 0]; 2 1 4000000000 [0 0 0 0]");
    EXPECT_EQ(model.boxes.count() + model.faceGroups.count(), 0u);
    EXPECT_EQ(model.shadow, nullptr);
    EXPECT_FALSE(reader.readModel(model));
}

TEST(MHColFileReader, NamesFillWholeFourByteBlocks) {
    manhunt::Model m = crate();
    ByteBuilder bytes;
    bytes.u32(5);
    bytes.chars("abc").u8(0);
    manhunt::body(bytes, m);
    // A name whose length is a multiple of four has no room for a zero in its last block, so a
    // block of zeros must follow to end it.
    bytes.chars("abcd").zeros(4);
    manhunt::body(bytes, m);
    // Four zeros alone are an empty name: the first block already holds a zero byte.
    bytes.zeros(4);
    manhunt::body(bytes, m);
    bytes.chars("abcdefgh").zeros(4);
    manhunt::body(bytes, m);
    // The first block holding a zero byte ends the name, whatever follows the zero in it.
    bytes.chars("ab").u8(0).chars("x");
    manhunt::body(bytes, m);
    TempDir directory;
    MHColFileReader reader(directory.write("names.col", bytes.data()).c_str());
    const std::vector<CollisionModel> models = readAll(reader);
    EXPECT_EQ(namesOf(models), (std::vector<std::string>{"abc", "abcd", "", "abcdefgh", "ab"}));
    // Correct faces, the last section of a body, show that each name used up exactly its own
    // blocks. One block too many or too few would shift all the data after it.
    for (const CollisionModel& model : models)
        EXPECT_EQ(describeAll(model.faces), "0 1 2 [0 0 0 0]; 2 1 4000000000 [0 0 0 0]") << model.name.text();
}

TEST(MHColFileReader, ModelCountAndFileEndBothEndTheModels) {
    manhunt::Model first = crate(), second = crate();
    first.name = "first";
    second.name = "second";
    const struct {
        unsigned count;
        std::vector<std::string> names;
    } cases[] = {
        {0, {}},
        {1, {"first"}},
        {2, {"first", "second"}},
        {5, {"first", "second"}},
    };
    // Both models are in the file in every case, so a count of 0 or 1 must hide models that are
    // there. A count of 5 must end quietly after the second one, without a read error.
    for (const auto& c : cases) {
        TempDir directory;
        MHColFileReader reader(directory.write("count.col", manhunt::file(c.count, {first, second}).data()).c_str());
        EXPECT_EQ(namesOf(readAll(reader)), c.names) << c.count;
        CollisionModel model;
        // The end is lasting: a further call after readAll still returns false.
        EXPECT_FALSE(reader.readModel(model));
    }
}

TEST(MHColFileReader, BoxesAreNotSupported) {
    manhunt::Model m = crate();
    m.boxes = {{{{0, 0, 1}, {1, 1, 0}}, {1, 2, 3, 4}}};
    EXPECT_EQ(mhError(manhunt::file({m})), "not suported");
}

TEST(MHColFileReader, DamagedFileFails) {
    ByteBuilder model;
    manhunt::name(model, "crate");
    manhunt::body(model, crate());
    const std::string whole = ByteBuilder().u32(1).append(model).str();
    // Offsets into whole: 4 bytes of model count and 8 for "crate" padded to two blocks put the
    // header at 12. The sphere count follows at 52 and the line count at 76, after one sphere of
    // 20 bytes.
    const std::size_t header = 4 + 8, spheres = header + 40, lines = spheres + 4 + 20;

    const struct {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"empty file", "", "failed reading 4 Byte from file"},
        {"3 bytes", std::string(3, '\1'), "failed reading 4 Byte from file"},
        {"name without end", ByteBuilder().u32(1).chars("abcdefg").str(), "failed reading 4 Byte from file"},
        {"header cut", whole.substr(0, header + 39), "failed reading 40 Byte from file"},
        {"sphere count cut", whole.substr(0, spheres + 2), "failed reading 4 Byte from file"},
        {"sphere cut", whole.substr(0, spheres + 4 + 19), "failed reading 20 Byte from file"},
        {"lines cut", whole.substr(0, lines + 4 + 47), "failed reading 48 Byte from file"},
        {"faces cut", whole.substr(0, whole.size() - 1), "failed reading 24 Byte from file"},
    };
    // The cuts stop one or two bytes short of a complete read, and the expected size names the
    // read that failed. For example, two lines of 24 bytes are read as one block of 48, of which
    // 47 are left.
    for (const auto& c : cases) {
        TempDir directory;
        EXPECT_EQ(readError<MHColFileReader>(directory.write("cut.col", c.bytes)), c.error) << c.what;
    }
}

TEST(MHColFileReader, HostileCountFailsBeforeAllocating) {
    ByteBuilder base;
    base.u32(1);
    manhunt::name(base, "x");
    manhunt::body(base, manhunt::Model());
    // The name "x" fills one block, and the empty model leaves the five counts side by side, so
    // count number n is at 48 + 4 * n.
    const std::size_t firstCount = 4 + 4 + 40;
    const struct {
        unsigned section;  // spheres, lines, boxes, vertices, faces
        // The expected size is count times record size, held at 4294967295 when the product does
        // not fit 32 bits. 1000 lines of 24 bytes give 24000 and 0x10000000 vertices of 12 bytes
        // give 3221225472, while 0xFFFFFFFF spheres of 20 bytes reach the limit.
        unsigned count;
        std::string error;
    } cases[] = {
        {0, 0xFFFFFFFF, "failed reading 4294967295 Byte from file"},
        {1, 1000, "failed reading 24000 Byte from file"},
        {2, 0x20000000, "failed reading 4294967295 Byte from file"},
        {3, 0x10000000, "failed reading 3221225472 Byte from file"},
        {4, 0xFFFFFFFF, "failed reading 4294967295 Byte from file"},
    };
    for (const auto& c : cases) {
        ByteBuilder bytes = base;
        // The box case expects a size error, not "not suported", so the size has to be checked
        // before boxes are refused.
        bytes.patchU32(firstCount + 4 * c.section, c.count);
        EXPECT_EQ(mhError(bytes), c.error) << c.section;
    }
}

TEST(MHColFileReader, MissingFileFailsTheConstruction) {
    TempDir directory;
    const std::string path = directory.file("missing.col");
    EXPECT_EQ(readError<MHColFileReader>(path), "failed to open file " + path + " for binary reading: No such file or directory");
}

TEST(MHColFileReader, FailedModelLeavesTheModelAsItWas) {
    manhunt::Model bad = crate();
    // The bad model is otherwise a copy of the crate, so the name is what tells the two apart
    // after the failure.
    bad.name = "bad";
    bad.boxes = {{{{0, 0, 1}, {1, 1, 0}}, {1, 2, 3, 4}}};
    TempDir directory;
    MHColFileReader reader(directory.write("two.col", manhunt::file({crate(), bad}).data()).c_str());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_EQ(thrownText([&] { reader.readModel(model); }), "not suported");
    EXPECT_EQ(std::string(model.name.text()), "crate");
    EXPECT_EQ(describeAll(model.lines), "(0, 0, 0) (1, 2, 3); (-1, -1, -1) (0.5, 0.25, 8)");
    EXPECT_EQ(model.boxes.count(), 0u);
}
