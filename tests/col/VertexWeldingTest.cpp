#include "col/VertexWelding.h"

#include "AllocationProbe.h"
#include "ColTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

template <typename T>
void fill(ZorContainer<T>& records, std::initializer_list<T> items) {
    records.create(static_cast<unsigned>(items.size()), items.begin());
}

ColFace face(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint8_t material = 1) {
    return ColFace{a, b, c, ColSurface{material, 0, 0, 0}};
}

std::vector<std::string> vertexTexts(const ZorContainer<Vertex>& vertices) {
    std::vector<std::string> texts;
    for (const Vertex& v : vertices)
        texts.push_back(std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z));
    return texts;
}

std::vector<std::vector<std::uint32_t>> cornersOf(const ZorContainer<ColFace>& faces) {
    std::vector<std::vector<std::uint32_t>> corners;
    for (const ColFace& f : faces) corners.push_back({f.a, f.b, f.c, f.surface.material});
    return corners;
}

// Vertices merge where the output would store them at one position: in floats only when
// equal (0 and -0 are one position), in fixed point when they cut to the same step. The
// first of them stays, in its place; faces follow.
TEST(VertexWelding, MergesVerticesThatTheOutputStoresAtOnePosition) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        VertexPrecision precision;
        std::vector<std::string> vertices;
        std::vector<std::vector<std::uint32_t>> faces;
        unsigned long long merged;
    } cases[] = {
        {VertexPrecision::floats,
         {"0.000000 0.000000 1.000000", "1.000000 0.000000 1.000000", "1.000001 0.000000 1.000000",
          "0.004000 0.000000 1.000000", "300.000000 0.000000 0.000000", "nan 0.000000 0.000000"},
         {{0, 1, 0, 1}, {1, 2, 3, 1}, {4, 5, 4, 1}},
         3},
        {VertexPrecision::fixedPoint,
         {"0.000000 0.000000 1.000000", "1.000000 0.000000 1.000000", "300.000000 0.000000 0.000000",
          "nan 0.000000 0.000000"},
         {{0, 1, 0, 1}, {1, 1, 0, 1}, {2, 3, 2, 1}},
         5},
    };
    for (const auto& c : cases) {
        CollisionModel model;
        // 0 and -0; 1 twice and just above 1 (one step of fixed point); a coordinate of
        // the first step; one beyond fixed point, twice; not a number.
        fill(model.vertices,
             {Vertex{0, 0, 1}, Vertex{1, 0, 1}, Vertex{-0.0f, 0, 1}, Vertex{1.000001f, 0, 1}, Vertex{0.004f, 0, 1},
              Vertex{1, 0, 1}, Vertex{300, 0, 0}, Vertex{300, 0, 0}, Vertex{nan, 0, 0}});
        fill(model.faces, {face(0, 1, 2), face(5, 3, 4), face(6, 8, 7)});
        const WeldResult result = VertexWelder().weld(model, c.precision, false);
        EXPECT_EQ(vertexTexts(model.vertices), c.vertices);
        EXPECT_EQ(cornersOf(model.faces), c.faces);
        EXPECT_EQ(result.merged, c.merged);
    }
}

// A face that merging leaves with fewer than three vertices is counted, and dropped when
// asked for; face groups shrink with the faces they lose, and go when they lose all. A face
// that had fewer before, or one whose vertex does not exist, stays as it was.
TEST(VertexWelding, DropsTheFacesThatMergingMakesDegenerateOnlyWhenAskedFor) {
    for (const bool drop : {false, true}) {
        CollisionModel model;
        fill(model.vertices, {Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0, 1, 0}, Vertex{1, 0, 0}, Vertex{0, 0, 1}});
        fill(model.faces, {face(0, 1, 2, 1), face(0, 1, 3, 2), face(4, 4, 2, 3), face(1, 3, 4, 4), face(0, 2, 9, 5),
                           face(2, 1, 0, 6)});
        fill(model.faceGroups, {FaceGroup{{0, 0, 0}, {1, 1, 1}, 0, 2}, FaceGroup{{0, 0, 0}, {1, 1, 1}, 3, 3},
                                FaceGroup{{0, 0, 0}, {1, 1, 1}, 4, 5}});
        model.shadow = std::make_unique<ShadowMesh>();
        fill(model.shadow->vertices, {Vertex{2, 2, 2}, Vertex{2, 2, 2}, Vertex{3, 3, 3}});
        fill(model.shadow->faces, {face(0, 1, 2), face(2, 1, 2)});
        const WeldResult result = VertexWelder().weld(model, VertexPrecision::floats, drop);
        EXPECT_EQ(result.merged, 2u);
        EXPECT_EQ(result.degenerate, 3u) << "faces 1 and 3, and the shadow's first";
        EXPECT_EQ(result.dropped, drop ? 3u : 0u);
        EXPECT_EQ(model.vertices.count(), 4u);
        EXPECT_EQ(model.shadow->vertices.count(), 2u);
        if (drop) {
            EXPECT_EQ(cornersOf(model.faces), (std::vector<std::vector<std::uint32_t>>{
                                                  {0, 1, 2, 1}, {3, 3, 2, 3}, {0, 2, 9, 5}, {2, 1, 0, 6}}));
            EXPECT_EQ(bytesOfAll(model.faceGroups),
                      bytesOfAll({FaceGroup{{0, 0, 0}, {1, 1, 1}, 0, 1}, FaceGroup{{0, 0, 0}, {1, 1, 1}, 2, 3}}));
            EXPECT_EQ(cornersOf(model.shadow->faces), (std::vector<std::vector<std::uint32_t>>{{1, 0, 1, 1}}));
        } else {
            EXPECT_EQ(model.faces.count(), 6u);
            EXPECT_EQ(model.faceGroups.count(), 3u);
            EXPECT_EQ(cornersOf(model.shadow->faces),
                      (std::vector<std::vector<std::uint32_t>>{{0, 0, 1, 1}, {1, 0, 1, 1}}));
        }
    }
}

// A model without two vertices at one position stays as it was; welding one model after
// the other keeps its storage.
TEST(VertexWelding, LeavesAModelWithoutSharedPositionsAsItWasAndAllocatesOnce) {
    CollisionModel model;
    model.vertices.create(1000, nullptr);
    for (unsigned i = 0; i < 1000; ++i) model.vertices[i] = Vertex{static_cast<float>(i), 0, 0};
    model.faces.create(998, nullptr);
    for (unsigned i = 0; i < 998; ++i) model.faces[i] = face(i, i + 1, i + 2);
    const CollisionModel before = model;
    VertexWelder welder;
    EXPECT_EQ(welder.weld(model, VertexPrecision::fixedPoint, true).merged, 0u);
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll(before.vertices));
    EXPECT_EQ(bytesOfAll(model.faces), bytesOfAll(before.faces));
    resetAllocationCount();
    welder.weld(model, VertexPrecision::fixedPoint, true);
    EXPECT_EQ(allocationCount(), 0u);
}

}  // namespace
