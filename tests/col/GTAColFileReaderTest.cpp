#include "col/ColGeometryBlock.h"
#include "col/CountedSection.h"
#include "col/GTAColFileReader.h"

#include "AllocationProbe.h"
#include "ColTestSupport.h"
#include "support/GtaFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gta::ColEntry;
using gta::CollEntry;
using gta::ColFields;

namespace {

// What reading an archive gave: the models up to the end or the first error, and the
// caller's model after the last call.
struct ArchiveRun {
    std::vector<CollisionModel> models;
    std::string error;
    CollisionModel last;
};

ArchiveRun readArchive(const ByteBuilder& bytes) {
    TempDir directory;
    const std::string path = directory.write("input.col", bytes.data());
    GTAColFileReader reader(path.c_str());
    ArchiveRun run;
    try {
        while (reader.readModel(run.last)) run.models.push_back(run.last);
    } catch (const ZorString& error) {
        run.error = error.text();
    }
    return run;
}

ByteBuilder firstBytes(const ByteBuilder& bytes, std::size_t count) {
    return ByteBuilder().chars(bytes.str().substr(0, count));
}

Vertex fromFixPoint(int x, int y, int z) { return Vertex{x / 128.0f, y / 128.0f, z / 128.0f}; }

bool isBufferError(const std::string& text) {
    return text == "going outside of buffer" || text.rfind("seek outside of buffer: no offset ", 0) == 0 ||
           text.rfind("skip outside of buffer: can`t skip ", 0) == 0;
}

ColEntry shadowedEntry(char version) {
    ColEntry entry(version, "shadowed");
    entry.bounds({-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 2)
        .sphere({0, 0, 1}, 0.5f, {1, 2, 3, 4})
        .vertex(0, 0, 0).vertex(128, 0, 0).vertex(0, 128, 0)
        .face(0, 1, 2, 6, 7)
        .shadowVertex(0, 0, 0).shadowVertex(256, 0, 0).shadowVertex(0, 256, 0)
        .shadowFace(0, 2, 1, 8, 9);
    return entry;
}

void expectShadowedModel(const CollisionModel& model) {
    EXPECT_STREQ(model.name.text(), "shadowed");
    EXPECT_EQ(bytesOfAll(model.spheres), bytesOfAll({ColObject<Sphere>{Sphere{{0, 0, 1}, 0.5f}, surface(1, 2, 3, 4)}}));
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll({Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0, 1, 0}}));
    EXPECT_EQ(bytesOfAll(model.faces), bytesOfAll({ColFace{0, 1, 2, surface(6, 0, 0, 7)}}));
    ASSERT_NE(model.shadow, nullptr);
    EXPECT_EQ(bytesOfAll(model.shadow->vertices), bytesOfAll({Vertex{0, 0, 0}, Vertex{2, 0, 0}, Vertex{0, 2, 0}}));
    EXPECT_EQ(bytesOfAll(model.shadow->faces), bytesOfAll({ColFace{0, 2, 1, surface(8, 0, 0, 9)}}));
}

}  // namespace

TEST(GTAColFileReader, Version1BoundsAndSpheresTakeTheModelOrder) {
    CollEntry entry("coll");
    entry.bounds(5, {1, 2, 3}, {-4, -3, -2}, {6, 7, 8})
        .sphere(2, {0, 0, 1}, {1, 2, 3, 4})
        .box({-1, -1, -1}, {1, 1, 1}, {5, 6, 7, 8})
        .vertex({0, 0, 0}).vertex({1, 0, 0}).vertex({0.3f, 1, 0})
        .face(0, 1, 2, {9, 1, 2, 3});
    const ArchiveRun run = readArchive(entry.bytes());
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.models.size(), 1u);
    const CollisionModel& model = run.models[0];
    EXPECT_STREQ(model.name.text(), "coll");
    EXPECT_EQ(bytesOf(model.bounds), bytesOf(ColBounds{{-4, -3, -2}, {6, 7, 8}, {1, 2, 3}, 5}));
    EXPECT_EQ(bytesOfAll(model.spheres), bytesOfAll({ColObject<Sphere>{Sphere{{0, 0, 1}, 2}, surface(1, 2, 3, 4)}}));
    EXPECT_EQ(bytesOfAll(model.boxes),
              bytesOfAll({ColObject<Box>{Box{{-1, -1, -1}, {1, 1, 1}}, surface(5, 6, 7, 8)}}));
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll({Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0.3f, 1, 0}}));
    EXPECT_EQ(bytesOfAll(model.faces), bytesOfAll({ColFace{0, 1, 2, surface(9, 1, 2, 3)}}));
    EXPECT_EQ(model.faceGroups.count() + model.lines.count(), 0u);
    EXPECT_EQ(model.shadow, nullptr);
}

TEST(GTAColFileReader, Version2SectionsLieAtTheirOffsets) {
    ColEntry entry('2', "col2");
    entry.bounds({-1, -2, -3}, {1, 2, 3}, {0, 0, 0}, 4)
        .sphere({1, 2, 3}, 4, {1, 0, 0, 2})
        .box({0, 0, 0}, {1, 1, 1}, {3, 4, 5, 6})
        .box({2, 2, 2}, {3, 3, 3}, {7, 0, 0, 0})
        .vertex(-32768, 0, 32767).vertex(1, -1, 64).vertex(0, 0, 0).vertex(128, 128, 128)
        .faceGroup({0, 0, 0}, {1, 1, 1}, 0, 1)
        .face(0, 1, 2, 5, 200).face(3, 2, 1, 6, 100);
    const ColFields fields = entry.fields();
    EXPECT_EQ(fields.sphereOffset, 104u);
    EXPECT_EQ(fields.boxOffset, 124u);
    EXPECT_EQ(fields.vertexOffset, 180u);
    EXPECT_EQ(fields.faceOffset, 180u + 24 + 28 + 4);
    EXPECT_EQ(fields.flags, 10u);

    const ArchiveRun run = readArchive(entry.bytes());
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.models.size(), 1u);
    const CollisionModel& model = run.models[0];
    EXPECT_STREQ(model.name.text(), "col2");
    EXPECT_EQ(bytesOf(model.bounds), bytesOf(ColBounds{{-1, -2, -3}, {1, 2, 3}, {0, 0, 0}, 4}));
    EXPECT_EQ(bytesOfAll(model.spheres), bytesOfAll({ColObject<Sphere>{Sphere{{1, 2, 3}, 4}, surface(1, 0, 0, 2)}}));
    EXPECT_EQ(bytesOfAll(model.boxes),
              bytesOfAll({ColObject<Box>{Box{{0, 0, 0}, {1, 1, 1}}, surface(3, 4, 5, 6)},
                          ColObject<Box>{Box{{2, 2, 2}, {3, 3, 3}}, surface(7, 0, 0, 0)}}));
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll({fromFixPoint(-32768, 0, 32767), fromFixPoint(1, -1, 64),
                                                      fromFixPoint(0, 0, 0), fromFixPoint(128, 128, 128)}));
    EXPECT_EQ(bytesOfAll(model.faceGroups), bytesOfAll({FaceGroup{{0, 0, 0}, {1, 1, 1}, 0, 1}}));
    EXPECT_EQ(bytesOfAll(model.faces),
              bytesOfAll({ColFace{0, 1, 2, surface(5, 0, 0, 200)}, ColFace{3, 2, 1, surface(6, 0, 0, 100)}}));
    EXPECT_EQ(model.lines.count(), 0u);
    EXPECT_EQ(model.shadow, nullptr);
}

TEST(GTAColFileReader, WithoutTheGeometryFlagOnlyNameAndBoundsAreRead) {
    ColEntry entry('2', "flagless");
    entry.bounds({-1, -2, -3}, {1, 2, 3}, {0, 0, 0}, 4)
        .sphere({1, 2, 3}, 4)
        .box({0, 0, 0}, {1, 1, 1})
        .vertex(1, 2, 3).vertex(4, 5, 6).vertex(7, 8, 9)
        .face(0, 1, 2);
    ColFields fields = entry.fields();
    fields.flags = 0;
    const ArchiveRun run = readArchive(entry.bytes(fields));
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.models.size(), 1u);
    const CollisionModel& model = run.models[0];
    EXPECT_STREQ(model.name.text(), "flagless");
    EXPECT_EQ(bytesOf(model.bounds), bytesOf(ColBounds{{-1, -2, -3}, {1, 2, 3}, {0, 0, 0}, 4}));
    EXPECT_EQ(model.spheres.count() + model.boxes.count() + model.vertices.count() + model.faces.count(), 0u);
}

TEST(GTAColFileReader, VerticesFillTheSpaceBeforeTheFaces) {
    // (124 - 104) / 6 = 3: the last two bytes are filler.
    ColEntry entry('2', "mesh");
    entry.vertex(1, 2, 3).vertex(4, 5, 6).vertex(7, 8, 9).face(0, 1, 2).face(2, 1, 0);
    ASSERT_EQ(entry.fields().vertexOffset, 104u);
    ASSERT_EQ(entry.fields().faceOffset, 124u);
    const ArchiveRun run = readArchive(entry.bytes());
    ASSERT_EQ(run.models.size(), 1u);
    EXPECT_EQ(run.models[0].vertices.count(), 3u);
    EXPECT_EQ(run.models[0].faces.count(), 2u);

    // With face groups the vertices end at the first group: count at stream position 152,
    // the group at 124 to 151, the faces from 156.
    ColEntry grouped('2', "grouped");
    grouped.vertex(1, 1, 1).vertex(2, 2, 2).vertex(3, 3, 3).vertex(4, 4, 4)
        .faceGroup({-1, -2, -3}, {1, 2, 3}, 0, 0)
        .face(0, 1, 3, 4, 5);
    ASSERT_EQ(grouped.fields().faceOffset, 160u);
    const ArchiveRun groupedRun = readArchive(grouped.bytes());
    ASSERT_EQ(groupedRun.error, "");
    ASSERT_EQ(groupedRun.models.size(), 1u);
    const CollisionModel& model = groupedRun.models[0];
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll({fromFixPoint(1, 1, 1), fromFixPoint(2, 2, 2),
                                                      fromFixPoint(3, 3, 3), fromFixPoint(4, 4, 4)}));
    EXPECT_EQ(bytesOfAll(model.faceGroups), bytesOfAll({FaceGroup{{-1, -2, -3}, {1, 2, 3}, 0, 0}}));
    EXPECT_EQ(bytesOfAll(model.faces), bytesOfAll({ColFace{0, 1, 3, surface(4, 0, 0, 5)}}));
}

TEST(GTAColFileReader, SectionAtOffsetFourIsNotReadButHoldsItsCount) {
    // Offset 4 designates stream position 0, which stands for a section that is absent.
    ColEntry entry('2', "absent");
    entry.sphere({1, 1, 1}, 1, {1, 1, 1, 1}).vertex(1, 1, 1).vertex(2, 2, 2).face(0, 1, 0, 3, 4);
    ColFields fields = entry.fields();
    ASSERT_EQ(fields.faceOffset, 136u);
    fields.sphereOffset = 4;
    fields.vertexOffset = 4;
    const ArchiveRun run = readArchive(entry.bytes(fields));
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.models.size(), 1u);
    const CollisionModel& model = run.models[0];
    EXPECT_EQ(bytesOfAll(model.spheres), bytesOfAll({ColObject<Sphere>{}}));
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll(std::vector<Vertex>((136 - 4) / 6)));
    EXPECT_EQ(bytesOfAll(model.faces), bytesOfAll({ColFace{0, 1, 0, surface(3, 0, 0, 4)}}));
}

TEST(GTAColFileReader, ShadowMeshDirectlyFollowsTheFaces) {
    for (const char version : {'3', '4'}) {
        ColEntry entry = shadowedEntry(version);
        ColFields fields = entry.fields();
        EXPECT_EQ(fields.flags, 2u | 16u);
        EXPECT_EQ(fields.shadowFaceOffset - fields.shadowVertexOffset, 20u);
        // Only the difference of the shadow offsets counts, not where they point.
        fields.shadowVertexOffset += 1000;
        fields.shadowFaceOffset += 1000;
        fields.version4Extra = 0xDEADBEEF;
        const ArchiveRun run = readArchive(entry.bytes(fields));
        ASSERT_EQ(run.error, "") << version;
        ASSERT_EQ(run.models.size(), 1u);
        expectShadowedModel(run.models[0]);
    }

    // A version-2 entry has no shadow block, whatever its flags say.
    ColEntry plain('2', "plain");
    plain.sphere({0, 0, 0}, 1);
    ColFields fields = plain.fields();
    fields.flags |= 16;
    const ArchiveRun run = readArchive(plain.bytes(fields));
    ASSERT_EQ(run.models.size(), 1u);
    EXPECT_EQ(run.models[0].shadow, nullptr);
}

// Unread bytes at the very end of an entry are read over, not skipped.
TEST(GTAColFileReader, AnEntryMayEndWithItsUnreadBytes) {
    const TempDir dir;
    ByteBuilder archive;
    archive.append(gta::ColEntry('4', "header only").bounds({-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 2).bytes());
    archive.append(gta::ColEntry('3', "odd shadow").sphere({0, 0, 0}, 1).shadowVertex(128, 0, 0).bytes());
    GTAColFileReader reader(dir.write("ends.col", archive.data()).c_str());
    CollisionModel model;
    ASSERT_TRUE(reader.readModel(model));
    EXPECT_STREQ(model.name.text(), "header only");
    EXPECT_EQ(model.bounds.radius, 2);
    ASSERT_TRUE(reader.readModel(model));
    ASSERT_TRUE(model.shadow);
    ASSERT_EQ(model.shadow->vertices.count(), 1u);
    EXPECT_EQ(model.shadow->vertices[0].x, 1);
    EXPECT_FALSE(reader.readModel(model));
}

TEST(GTAColFileReader, NameIsTheFieldUpToTheFirstNul) {
    const std::string headerAndSections = ColEntry('2', "").rest().str().substr(24);
    const ByteBuilder archive = ByteBuilder()
                                    .append(ColEntry('2', "abcdefghijklmnopqrstuvwx").bytes())
                                    .append(gta::entry('2', ByteBuilder()
                                                                .chars("abc").u8(0).chars("junk").zeros(16)
                                                                .chars(headerAndSections)));
    const ArchiveRun run = readArchive(archive);
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.models.size(), 2u);
    EXPECT_STREQ(run.models[0].name.text(), "abcdefghijklmnopqrstuvwx");
    EXPECT_STREQ(run.models[1].name.text(), "abc");
}

TEST(GTAColFileReader, InputEndsAtAnEntryThatIsNoCollisionEntry) {
    const ByteBuilder two = ByteBuilder().append(ColEntry('2', "one").bytes()).append(CollEntry("two").bytes());
    const struct {
        const char* label;
        ByteBuilder bytes;
        unsigned models;
    } cases[] = {
        {"empty file", ByteBuilder(), 0},
        {"two entries and zeros", ByteBuilder().append(two).zeros(16), 2},
        {"two entries and fewer zeros than a header", ByteBuilder().append(two).zeros(1), 2},
        {"two entries and a sector's last zeros", ByteBuilder().append(two).zeros(7), 2},
        {"no COL magic", ByteBuilder().append(two).chars("COX2").u32(0), 2},
        {"version byte 0", ByteBuilder().append(two).chars("COL").u8(0).u32(0xFFFFFFFF), 2},
    };
    for (const auto& c : cases) {
        const ArchiveRun run = readArchive(c.bytes);
        EXPECT_EQ(run.error, "") << c.label;
        EXPECT_EQ(run.models.size(), c.models) << c.label;
    }
}

TEST(GTAColFileReader, FailuresLeaveTheCallersModelAsItWas) {
    ColEntry good('2', "good");
    good.bounds({0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 1).sphere({0, 0, 0}, 1, {3, 0, 0, 0});
    const ByteBuilder goodBytes = good.bytes();

    ColEntry sphere('2', "m");
    sphere.sphere({0, 0, 0}, 1);
    ColFields farSphere = sphere.fields();
    farSphere.sphereOffset = 1000;
    ColFields manySpheresAtZero = sphere.fields();
    manySpheresAtZero.sphereOffset = 4;
    manySpheresAtZero.sphereCount = 65535;

    ColEntry mesh('2', "m");
    mesh.vertex(0, 0, 0).vertex(1, 1, 1).vertex(2, 2, 2).face(0, 1, 2);
    ColFields wrappedVertices = mesh.fields();
    wrappedVertices.vertexOffset = wrappedVertices.faceOffset + 6;

    ColEntry grouped('2', "m");
    grouped.vertex(0, 0, 0).faceGroup({0, 0, 0}, {1, 1, 1}, 0, 3)
        .face(0, 0, 0).face(0, 0, 0).face(0, 0, 0).face(0, 0, 0);
    ColFields hugeGroupCount = grouped.fields();
    hugeGroupCount.faceGroupCount = 0xFFFFFFFF;

    ColFields hugeShadow = shadowedEntry('3').fields();
    hugeShadow.shadowFaceCount = 0xFFFFFFFF;

    CollEntry withLine("m");
    withLine.line({0, 0, 0}, {1, 1, 1});
    CollEntry hugeSphereCount("m");
    hugeSphereCount.spheres.count = 0xFFFFFFFF;
    const ByteBuilder coll = CollEntry("m").sphere(1, {0, 0, 0}).rest();

    const ByteBuilder col4 = ColEntry('4', "m").rest();
    const std::string outside = "going outside of buffer";
    const struct {
        const char* label;
        ByteBuilder bytes;
        std::string error;
    } cases[] = {
        {"5 stray bytes", ByteBuilder().u8(1).u8(2).u8(3).u8(4).u8(5), "failed reading 8 Byte from file"},
        {"entry beyond the file", gta::entry('2', sphere.rest(), 1000), "failed reading 1000 Byte from file"},
        {"largest entry size", gta::entry('2', sphere.rest(), 0xFFFFFFFF),
         "failed reading 4294967295 Byte from file"},
        {"version 1", gta::entry('1', sphere.rest()), "unsuported collision version"},
        {"version 5", gta::entry('5', sphere.rest()), "unsuported collision version"},
        {"version 1 lines", withLine.bytes(), "not suported"},
        {"version 1 sphere count", hugeSphereCount.bytes(), outside},
        {"version 1 cut sphere", gta::entry('L', firstBytes(coll, 24 + 40 + 4 + 10)), outside},
        {"no name", gta::entry('2', ByteBuilder()), outside},
        {"cut header", gta::entry('2', firstBytes(sphere.rest(), 99)), outside},
        {"cut sphere", gta::entry('2', firstBytes(sphere.rest(), sphere.rest().size() - 1)), outside},
        {"sphere beyond the entry", sphere.bytes(farSphere),
         "seek outside of buffer: no offset 996 in buffer of size 120"},
        {"version 4 cut after the shadow block", gta::entry('4', firstBytes(col4, 24 + 88 + 3)), outside},
        {"spheres at offset 4 beyond the entry", sphere.bytes(manySpheresAtZero), outside},
        {"vertex count wraps around", mesh.bytes(wrappedVertices), outside},
        {"face-group count", grouped.bytes(hugeGroupCount), outside},
        {"shadow face count", shadowedEntry('3').bytes(hugeShadow), outside},
    };
    for (const auto& c : cases) {
        const ByteBuilder archive = ByteBuilder().append(goodBytes).append(c.bytes);
        resetLargestAllocation();
        const ArchiveRun run = readArchive(archive);
        EXPECT_LT(largestAllocation(), 1u << 20) << c.label;
        EXPECT_EQ(run.error, c.error) << c.label;
        ASSERT_EQ(run.models.size(), 1u) << c.label;
        EXPECT_STREQ(run.last.name.text(), "good") << c.label;
        EXPECT_EQ(bytesOf(run.last.bounds), bytesOf(run.models[0].bounds)) << c.label;
        EXPECT_EQ(bytesOfAll(run.last.spheres), bytesOfAll(run.models[0].spheres)) << c.label;
    }
}

TEST(GTAColFileReader, EveryTruncatedEntryFailsCleanly) {
    const ByteBuilder rest = shadowedEntry('3').rest();
    for (std::size_t length = 0; length < rest.size(); ++length) {
        // A fresh file and so a fresh entry buffer of exactly this length each time.
        const ArchiveRun run = readArchive(gta::entry('3', firstBytes(rest, length)));
        EXPECT_TRUE(isBufferError(run.error)) << length << ": " << run.error;
        EXPECT_TRUE(run.models.empty()) << length;
    }
}

TEST(GTAColFileReader, EveryTruncatedFileFailsCleanly) {
    const ByteBuilder whole = shadowedEntry('3').bytes();
    const std::string entryError = "failed reading " + std::to_string(whole.size() - 8) + " Byte from file";
    for (std::size_t length = 1; length < whole.size(); ++length) {
        const ArchiveRun run = readArchive(firstBytes(whole, length));
        EXPECT_EQ(run.error, length < 8 ? "failed reading 8 Byte from file" : entryError) << length;
        EXPECT_TRUE(run.models.empty()) << length;
    }
    const ArchiveRun run = readArchive(whole);
    ASSERT_EQ(run.models.size(), 1u);
    expectShadowedModel(run.models[0]);
}

TEST(ColGeometryBlock, ReadsFiveCountedSectionsAndSkipsFillers) {
    const ByteBuilder bytes = ByteBuilder()
                                  .u32(1).vec3(0, 0, 1).f32(2).u8(1).u8(2).u8(3).u8(4)
                                  .u32(0)
                                  .u32(0)
                                  .u32(1).i16(128).i16(0).i16(-128).u16(0xFFFF)
                                  .u32(1).u16(0).u16(0).u16(0).u8(3).u8(4)
                                  .u8(0xEE);
    auto buffer = bufferOf(bytes);
    ColGeometryBlock<ColGeometry<Sphere>, Line, ColGeometry<PaddedBox>, FixPoint128, ColFaceData> block;
    block.load(*buffer, GeometrySection::lines);
    EXPECT_EQ(buffer->tell(), bytes.size() - 1);
    ASSERT_EQ(block.spheres.count(), 1u);
    EXPECT_EQ(block.spheres[0].shape.radius, 2.0f);
    EXPECT_EQ(block.spheres[0].surface.light, 4);
    EXPECT_EQ(block.lines.count() + block.boxes.count(), 0u);
    ASSERT_EQ(block.vertices.count(), 1u);
    EXPECT_EQ(block.vertices[0].value[2], -128);
    ASSERT_EQ(block.faces.count(), 1u);
    EXPECT_EQ(block.faces[0].material, 3);
}

TEST(ColGeometryBlock, TheUnsupportedSectionMustStayEmpty) {
    using Block = ColGeometryBlock<ColGeometry<Sphere>, Line, ColGeometry<ZRotatedBox>, Vertex, ColFace>;
    const ByteBuilder oneLine = ByteBuilder().u32(0).u32(1).vec3(0, 0, 0).vec3(1, 1, 1).u32(0).u32(0).u32(0);
    const ByteBuilder oneBox = ByteBuilder().u32(0).u32(0).u32(1).vec3(0, 0, 0).vec3(1, 1, 1).u32(0).u32(0).u32(0);

    Block lines;
    auto lineBuffer = bufferOf(oneLine);
    EXPECT_EQ(thrownText([&] { lines.load(*lineBuffer, GeometrySection::lines); }), "not suported");
    auto lineBuffer2 = bufferOf(oneLine);
    lines.load(*lineBuffer2, GeometrySection::boxes);
    EXPECT_EQ(lines.lines.count(), 1u);

    Block boxes;
    auto boxBuffer = bufferOf(oneBox);
    EXPECT_EQ(thrownText([&] { boxes.load(*boxBuffer, GeometrySection::boxes); }), "not suported");
}

TEST(CountedSection, UnreadSectionHoldsItsCountOfEmptyRecords) {
    auto buffer = bufferOf(ByteBuilder().zeros(40));
    CountedSection<DataContainer<FaceGroup>> unread;
    unread.count = 1;
    unread.fillIfNotLoaded(*buffer);
    EXPECT_EQ(bytesOfAll(unread.records), bytesOfAll({FaceGroup{}}));

    CountedSection<DataContainer<FaceGroup>> tooMany;
    tooMany.count = 2;
    EXPECT_EQ(thrownText([&] { tooMany.fillIfNotLoaded(*buffer); }), "going outside of buffer");
    EXPECT_EQ(tooMany.records.count(), 0u);

    auto bytes = bufferOf(ByteBuilder().vec3(1, 2, 3).vec3(4, 5, 6).u16(7).u16(8));
    CountedSection<DataContainer<FaceGroup>> loaded;
    loaded.count = 1;
    loaded.load(*bytes);
    loaded.count = 2;
    loaded.fillIfNotLoaded(*bytes);
    EXPECT_EQ(bytesOfAll(loaded.records), bytesOfAll({FaceGroup{{1, 2, 3}, {4, 5, 6}, 7, 8}}));
    EXPECT_EQ(loaded.size(), 28u);
}
