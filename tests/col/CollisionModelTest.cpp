#include "col/ColDataHeader.h"
#include "col/CollisionModel.h"
#include "col/ShadowData.h"

#include "ColTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

namespace {

ByteBuilder headerMainBlock() {
    return ByteBuilder()
        .vec3(1, 2, 3).vec3(4, 5, 6).vec3(7, 8, 9).f32(10)
        .u16(11).u16(12).u16(13).u8(14).u8(15)
        .u32(16).u32(17).u32(18).u32(19).u32(20).u32(21).u32(22);
}

ByteBuilder headerShadowBlock() { return ByteBuilder().u32(23).u32(24).u32(25); }

ColFaceData faceData(unsigned a, unsigned b, unsigned c, unsigned material, unsigned light) {
    ColFaceData face;
    face.a = static_cast<std::uint16_t>(a);
    face.b = static_cast<std::uint16_t>(b);
    face.c = static_cast<std::uint16_t>(c);
    face.material = static_cast<std::uint8_t>(material);
    face.light = static_cast<std::uint8_t>(light);
    return face;
}

CollisionModel modelWithShadow() {
    CollisionModel model;
    model.name = "shadowed";
    model.bounds = ColBounds{{-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 2};
    model.spheres = ColObjectContainer<ColObject<Sphere>>{{Sphere{{1, 2, 3}, 4}, surface(1, 0, 0, 0)}};
    model.vertices = PrintableColContainer<Vertex>{Vertex{1, 2, 3}};
    model.lines = PrintableColContainer<Line>{Line{{0, 0, 0}, {1, 1, 1}}};
    model.shadow = std::make_unique<ShadowMesh>();
    model.shadow->vertices = PrintableColContainer<Vertex>{Vertex{5, 6, 7}, Vertex{8, 9, 10}};
    model.shadow->faces = PrintableColContainer<ColFace>{ColFace{0, 1, 0, surface(3, 0, 0, 4)}};
    return model;
}

void expectSameModel(const CollisionModel& actual, const CollisionModel& expected) {
    EXPECT_STREQ(actual.name.text(), expected.name.text());
    EXPECT_EQ(bytesOf(actual.bounds), bytesOf(expected.bounds));
    EXPECT_EQ(bytesOfAll(actual.spheres), bytesOfAll(expected.spheres));
    EXPECT_EQ(bytesOfAll(actual.boxes), bytesOfAll(expected.boxes));
    EXPECT_EQ(bytesOfAll(actual.faces), bytesOfAll(expected.faces));
    EXPECT_EQ(bytesOfAll(actual.vertices), bytesOfAll(expected.vertices));
    EXPECT_EQ(bytesOfAll(actual.faceGroups), bytesOfAll(expected.faceGroups));
    EXPECT_EQ(bytesOfAll(actual.lines), bytesOfAll(expected.lines));
    ASSERT_EQ(actual.shadow != nullptr, expected.shadow != nullptr);
    if (actual.shadow) {
        EXPECT_NE(actual.shadow.get(), expected.shadow.get());
        EXPECT_EQ(bytesOfAll(actual.shadow->vertices), bytesOfAll(expected.shadow->vertices));
        EXPECT_EQ(bytesOfAll(actual.shadow->faces), bytesOfAll(expected.shadow->faces));
    }
}

}  // namespace

TEST(ColDataHeader, LoadsTheBlocksOfItsVersion) {
    const ByteBuilder bytes =
        ByteBuilder().append(headerMainBlock()).append(headerShadowBlock()).u32(26).u32(27);
    const struct {
        char version;
        unsigned bytesRead;
        unsigned shadowFaceCount;
    } cases[] = {{'2', 76, 0}, {'3', 88, 23}, {'4', 92, 23}};
    for (const auto& c : cases) {
        auto buffer = bufferOf(bytes);
        ColDataHeader header(c.version);
        header.load(*buffer);
        EXPECT_EQ(buffer->tell(), c.bytesRead) << c.version;
        EXPECT_EQ(bytesOf(header.bounds), bytesOf(ColBounds{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 10}));
        EXPECT_EQ(header.sphereCount, 11);
        EXPECT_EQ(header.boxCount, 12);
        EXPECT_EQ(header.faceCount, 13);
        EXPECT_EQ(header.flags, 16u);
        EXPECT_EQ(header.sphereOffset, 17u);
        EXPECT_EQ(header.boxOffset, 18u);
        EXPECT_EQ(header.vertexOffset, 20u);
        EXPECT_EQ(header.faceOffset, 21u);
        EXPECT_EQ(header.shadowFaceCount, c.shadowFaceCount) << c.version;
        EXPECT_EQ(header.shadowVertexOffset, c.shadowFaceCount == 0 ? 0u : 24u);
        EXPECT_EQ(header.shadowFaceOffset, c.shadowFaceCount == 0 ? 0u : 25u);
    }
}

TEST(ColDataHeader, StoresTheShadowBlockForVersion3Only) {
    const struct {
        char version;
        ByteBuilder stored;
    } cases[] = {
        {'2', headerMainBlock()},
        {'3', ByteBuilder().append(headerMainBlock()).append(headerShadowBlock())},
        {'4', headerMainBlock()},
    };
    for (const auto& c : cases) {
        auto buffer = bufferOf(ByteBuilder().append(headerMainBlock()).append(headerShadowBlock()).u32(0).u32(0));
        ColDataHeader header(c.version);
        header.load(*buffer);
        ByteSink sink;
        header.store(sink);
        EXPECT_EQ(sink.written, c.stored.data()) << c.version;
        EXPECT_EQ(header.size(), c.stored.size()) << c.version;
    }
}

TEST(ColDataHeader, WithoutVersionItNeitherLoadsNorStores) {
    auto buffer = bufferOf(ByteBuilder().zeros(100));
    ColDataHeader header;
    EXPECT_EQ(thrownText([&] { header.load(*buffer); }), "no collision version specified to load");
    EXPECT_EQ(buffer->tell(), 0u);
    ByteSink sink;
    EXPECT_EQ(thrownText([&] { header.store(sink); }), "no collision version specified to store");
    EXPECT_TRUE(sink.written.empty());
}

TEST(ShadowData, OddVertexCountIsFollowedByTwoFillerBytes) {
    const ByteBuilder odd = ByteBuilder()
                                .i16(1).i16(2).i16(3).i16(-4).i16(-5).i16(-6).i16(7).i16(8).i16(9)
                                .u16(0)
                                .u16(0).u16(1).u16(2).u8(5).u8(6);
    const ByteBuilder even = ByteBuilder()
                                 .i16(1).i16(2).i16(3).i16(-4).i16(-5).i16(-6)
                                 .u16(1).u16(0).u16(1).u8(5).u8(6);
    const struct {
        unsigned vertexCount;
        const ByteBuilder& bytes;
    } cases[] = {{3, odd}, {2, even}};
    for (const auto& c : cases) {
        ShadowData shadow(c.vertexCount, 1);
        EXPECT_EQ(shadow.size(), c.bytes.size());
        auto buffer = bufferOf(ByteBuilder().append(c.bytes).u8(0xEE));
        shadow.load(*buffer);
        EXPECT_EQ(buffer->tell(), c.bytes.size());
        EXPECT_EQ(shadow.vertices[1].value[0], -4);
        EXPECT_EQ(shadow.faces[0].material, 5);
        ByteSink sink;
        shadow.store(sink);
        EXPECT_EQ(sink.written, c.bytes.data());
    }
    EXPECT_EQ(ShadowData(3, 1).size(), 28u);
    EXPECT_EQ(ShadowData::sizeFor(0xFFFFFFFF, 0xFFFFFFFF), 6ull * 0xFFFFFFFF + 2 + 8ull * 0xFFFFFFFF);
}

TEST(CollisionModel, DefaultModelIsEmpty) {
    const CollisionModel model;
    EXPECT_TRUE(model.name.isEmpty());
    EXPECT_EQ(bytesOf(model.bounds), bytesOf(ColBounds{}));
    EXPECT_EQ(model.spheres.count() + model.boxes.count() + model.faces.count() + model.vertices.count() +
                  model.faceGroups.count() + model.lines.count(),
              0u);
    EXPECT_EQ(model.shadow, nullptr);
}

TEST(CollisionModel, BuiltFromCol2PartsConvertsVerticesAndFaces) {
    ColDataHeader header('3');
    header.bounds = ColBounds{{-1, -2, -3}, {1, 2, 3}, {0, 0, 0}, 4};
    header.sphereCount = 9;  // only the bounds are kept
    const DataContainer<ColObject<Sphere>> spheres{{Sphere{{1, 2, 3}, 4}, surface(1, 2, 3, 4)}};
    const DataContainer<ColObject<Box>> boxes{{Box{{0, 0, 0}, {1, 1, 1}}, surface(5, 6, 7, 8)},
                                              {Box{{2, 2, 2}, {3, 3, 3}}, surface(9, 0, 0, 1)}};
    const DataContainer<FixPoint128> vertices{fixPoint(128, -64, 1), fixPoint(0, 0, -32768)};
    const DataContainer<ColFaceData> faces{faceData(0, 1, 0, 7, 9)};
    const DataContainer<FaceGroup> groups{FaceGroup{{0, 0, 0}, {1, 1, 1}, 0, 0}};
    ShadowData shadow(1, 1);
    shadow.vertices[0] = fixPoint(256, 0, 0);
    shadow.faces[0] = faceData(0, 0, 0, 3, 4);

    const CollisionModel model("part", header, spheres, boxes, vertices, faces, groups, &shadow);
    EXPECT_STREQ(model.name.text(), "part");
    EXPECT_EQ(bytesOf(model.bounds), bytesOf(header.bounds));
    EXPECT_EQ(bytesOfAll(model.spheres), bytesOfAll(spheres));
    EXPECT_EQ(bytesOfAll(model.boxes), bytesOfAll(boxes));
    EXPECT_EQ(bytesOfAll(model.faceGroups), bytesOfAll(groups));
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll({Vertex{1, -0.5f, 0.0078125f}, Vertex{0, 0, -256}}));
    EXPECT_EQ(bytesOfAll(model.faces), bytesOfAll({ColFace{0, 1, 0, surface(7, 0, 0, 9)}}));
    EXPECT_EQ(model.lines.count(), 0u);
    ASSERT_NE(model.shadow, nullptr);
    EXPECT_EQ(bytesOfAll(model.shadow->vertices), bytesOfAll({Vertex{2, 0, 0}}));
    EXPECT_EQ(bytesOfAll(model.shadow->faces), bytesOfAll({ColFace{0, 0, 0, surface(3, 0, 0, 4)}}));

    const DataContainer<ColObject<Sphere>> noSpheres;
    const CollisionModel bare(
        "", header, noSpheres, DataContainer<ColObject<Box>>(), DataContainer<FixPoint128>(),
        DataContainer<ColFaceData>(), DataContainer<FaceGroup>(), nullptr);
    EXPECT_TRUE(bare.name.isEmpty());
    EXPECT_EQ(bare.spheres.count(), 0u);
    EXPECT_EQ(bare.shadow, nullptr);
}

TEST(CollisionModel, CopiesAreDeepAndIndependent) {
    auto source = std::make_unique<CollisionModel>(modelWithShadow());
    const CollisionModel reference = modelWithShadow();

    const CollisionModel copied(*source);
    expectSameModel(copied, reference);

    CollisionModel assigned;
    assigned = *source;
    expectSameModel(assigned, reference);

    // Changing or releasing the source leaves the copies alone.
    source->shadow->vertices[0].x = 99;
    source->vertices[0].x = 99;
    source.reset();
    expectSameModel(copied, reference);
    expectSameModel(assigned, reference);

    // Assigning a model without shadow removes the target's.
    assigned = CollisionModel();
    expectSameModel(assigned, CollisionModel());

    CollisionModel self = modelWithShadow();
    const CollisionModel& alias = self;
    self = alias;
    expectSameModel(self, reference);
}

TEST(CollisionModel, MoveAssignmentTakesTheWholeContent) {
    CollisionModel target = modelWithShadow();
    CollisionModel source;
    source.name = "other";
    source.boxes = ColObjectContainer<ColObject<Box>>{{Box{{0, 0, 0}, {1, 1, 1}}, surface(1, 1, 1, 1)}};
    const CollisionModel expected(source);
    target = std::move(source);
    expectSameModel(target, expected);
}
