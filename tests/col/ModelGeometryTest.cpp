#include "col/GTACol2FileWriter.h"
#include "col/ModelGeometry.h"

#include "ColTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

double distanceBetween(const Vertex& a, const Vertex& b) {
    const double dx = double{a.x} - b.x, dy = double{a.y} - b.y, dz = double{a.z} - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool boxHolds(const Vertex& min, const Vertex& max, const Vertex& v) {
    return min.x <= v.x && v.x <= max.x && min.y <= v.y && v.y <= max.y && min.z <= v.z && v.z <= max.z;
}

std::vector<Vertex> cornersOf(const Box& box) {
    std::vector<Vertex> corners;
    for (const float x : {box.min.x, box.max.x})
        for (const float y : {box.min.y, box.max.y})
            for (const float z : {box.min.z, box.max.z}) corners.push_back({x, y, z});
    return corners;
}

// Every vertex, sphere and box of the model lies in its bounding box and its bounding sphere.
void expectBoundsHoldEverything(const CollisionModel& model, const char* label) {
    const ColBounds& b = model.bounds;
    for (const Vertex& v : model.vertices) {
        EXPECT_TRUE(boxHolds(b.min, b.max, v)) << label;
        EXPECT_LE(distanceBetween(b.center, v), b.radius) << label;
    }
    for (const ColObject<Sphere>& s : model.spheres) {
        const Vertex& c = s.shape.center;
        const float r = s.shape.radius;
        EXPECT_TRUE(boxHolds(b.min, b.max, {c.x - r, c.y - r, c.z - r})) << label;
        EXPECT_TRUE(boxHolds(b.min, b.max, {c.x + r, c.y + r, c.z + r})) << label;
        EXPECT_LE(distanceBetween(b.center, c) + r, b.radius) << label;
    }
    for (const ColObject<Box>& box : model.boxes)
        for (const Vertex& corner : cornersOf(box.shape)) {
            EXPECT_TRUE(boxHolds(b.min, b.max, corner)) << label;
            EXPECT_LE(distanceBetween(b.center, corner), b.radius) << label;
        }
}

ColObject<Sphere> sphere(Vertex center, float radius) { return {Sphere{center, radius}, surface(1, 0, 0, 0)}; }
ColObject<Box> box(Vertex a, Vertex b) { return {Box{a, b}, surface(2, 0, 0, 0)}; }

}  // namespace

TEST(ModelGeometry, RecomputedBoundsHoldEverythingWithTheSmallestCentredSphere) {
    struct Case {
        const char* label;
        std::function<void(CollisionModel&)> fill;
        ColBounds expected;
    };
    const ColBounds kept{{-9, -9, -9}, {9, 9, 9}, {1, 1, 1}, 99};
    const Case cases[] = {
        // Without geometry there is nothing to compute from: the bounds are kept.
        {"empty model: bounds kept", [](CollisionModel&) {}, kept},
        {"lines and a shadow mesh do not count",
         [](CollisionModel& m) {
             m.lines = PrintableColContainer<Line>{{{0, 0, 0}, {50, 50, 50}}};
             m.shadow = std::make_unique<ShadowMesh>();
             m.shadow->vertices = PrintableColContainer<Vertex>{{-40, 0, 0}};
         },
         kept},
        {"one vertex: a point",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{1, 2, 3}};
         },
         ColBounds{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0}},
        // All three vertices lie on the sphere.
        {"vertices only",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{0, 0, 0}, {2, 0, 0}, {0, 4, 0}};
         },
         ColBounds{{0, 0, 0}, {2, 4, 0}, {1, 2, 0}, std::sqrt(5.0f)}},
        // The spheres touch the bounding sphere, which is smaller than the one through the box's corners.
        {"spheres only",
         [](CollisionModel& m) {
             m.spheres = ColObjectContainer<ColObject<Sphere>>{sphere({1, 1, 1}, 1), sphere({5, 1, 1}, 1)};
         },
         ColBounds{{0, 0, 0}, {6, 2, 2}, {3, 1, 1}, 3}},
        {"boxes only, one with its corners swapped",
         [](CollisionModel& m) {
             m.boxes = ColObjectContainer<ColObject<Box>>{box({0, 0, 0}, {2, 2, 2}), box({6, 2, 2}, {4, 0, 0})};
         },
         ColBounds{{0, 0, 0}, {6, 2, 2}, {3, 1, 1}, std::sqrt(11.0f)}},
        // The sphere is farthest: sqrt(3.5² + 2² + 1²) + 1; the vertex reaches 5.02, the box 3.91.
        {"vertex, sphere and box; lines and shadow ignored",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{8, 0, 0}};
             m.spheres = ColObjectContainer<ColObject<Sphere>>{sphere({0, 0, 0}, 1)};
             m.boxes = ColObjectContainer<ColObject<Box>>{box({2, 2, 2}, {3, 5, 3})};
             m.lines = PrintableColContainer<Line>{{{0, 0, 0}, {0, 0, -90}}};
             m.shadow = std::make_unique<ShadowMesh>();
             m.shadow->vertices = PrintableColContainer<Vertex>{{0, 100, 0}};
         },
         ColBounds{{-1, -1, -1}, {8, 5, 3}, {3.5f, 2, 1}, std::sqrt(17.25f) + 1}},
    };
    for (const Case& c : cases) {
        CollisionModel model;
        model.bounds = kept;
        c.fill(model);
        const bool computed = recomputeBounds(model);
        EXPECT_EQ(computed, std::memcmp(&c.expected, &kept, sizeof kept) != 0) << c.label;
        const ColBounds& b = model.bounds;
        EXPECT_EQ(bytesOf(b.min), bytesOf(c.expected.min)) << c.label;
        EXPECT_EQ(bytesOf(b.max), bytesOf(c.expected.max)) << c.label;
        EXPECT_EQ(bytesOf(b.center), bytesOf(c.expected.center)) << c.label;
        EXPECT_NEAR(b.radius, c.expected.radius, 1e-5) << c.label;
        expectBoundsHoldEverything(model, c.label);
    }
}

TEST(ModelGeometry, RecomputedBoundsStayOutsideAfterRounding) {
    // Values that float arithmetic rounds: the stored radius still reaches every element.
    CollisionModel model;
    model.vertices = PrintableColContainer<Vertex>{{0.1f, 0.2f, 0.3f}, {-17.77f, 3.3f, 100.01f}};
    model.spheres = ColObjectContainer<ColObject<Sphere>>{sphere({0.7f, -1.3f, 2.9f}, 0.33f)};
    model.boxes = ColObjectContainer<ColObject<Box>>{box({-0.01f, 4.4f, 1.1f}, {0.03f, 9.9f, 1.7f})};
    recomputeBounds(model);
    expectBoundsHoldEverything(model, "rounded values");
}

TEST(ModelGeometry, BoundsEncloseWhatTheyHoldWithinTheTolerance) {
    struct Case {
        const char* label;
        std::function<void(CollisionModel&)> fill;
        bool enclosed;
    };
    // Bounds from 0 to 10 on every axis, the sphere around their centre reaching 8.6, short
    // of their corners.
    const Case cases[] = {
        {"nothing to hold", [](CollisionModel&) {}, true},
        {"vertex inside",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{1, 5, 5}};
         },
         true},
        {"vertex out of the box within the tolerance",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{10.0078f, 5, 5}};
         },
         true},
        {"vertex out of the box",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{10.01f, 5, 5}};
         },
         false},
        {"vertex in the box, out of the sphere",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{10, 10, 10}};
         },
         false},
        {"sphere reaching out of the box",
         [](CollisionModel& m) {
             m.spheres = ColObjectContainer<ColObject<Sphere>>{sphere({5, 5, 9.5f}, 1)};
         },
         false},
        {"sphere inside",
         [](CollisionModel& m) {
             m.spheres = ColObjectContainer<ColObject<Sphere>>{sphere({5, 5, 5}, 4)};
         },
         true},
        {"box with its corners swapped, inside",
         [](CollisionModel& m) {
             m.boxes = ColObjectContainer<ColObject<Box>>{box({7, 7, 7}, {3, 3, 3})};
         },
         true},
        {"box reaching out of the sphere",
         [](CollisionModel& m) {
             m.boxes = ColObjectContainer<ColObject<Box>>{box({0, 0, 0}, {10, 10, 10})};
         },
         false},
        {"a vertex that is not a number",
         [](CollisionModel& m) {
             m.vertices = PrintableColContainer<Vertex>{{std::numeric_limits<float>::quiet_NaN(), 5, 5}};
         },
         false},
    };
    for (const Case& c : cases) {
        CollisionModel model;
        model.bounds = ColBounds{{0, 0, 0}, {10, 10, 10}, {5, 5, 5}, 8.6f};
        c.fill(model);
        EXPECT_EQ(boundsEnclose(model, 1.0 / 128), c.enclosed) << c.label;
    }
}

TEST(ModelGeometry, RoundsCoordinatesToTheNearestStepOfFixedPoint) {
    const struct {
        float coordinate;
        float rounded;
    } cases[] = {
        {0.1f, 0.1015625f},          // 12.8 steps: 13, where cutting toward zero gives 12
        {0.0059f, 0.0078125f},       // 0.76 steps: 1, not 0
        {-0.0059f, -0.0078125f},     //
        {0.0039f, 0},                // 0.4992 steps: 0, and not -0
        {-0.0039f, 0},               //
        {1.5f / 128, 2 / 128.0f},    // halves go away from zero
        {-1.5f / 128, -2 / 128.0f},  //
        {255.996f, 32767 / 128.0f},  // the nearest step is beyond the range: its last step
        {-256.003f, -256},           //
        {300, 300},                  // beyond the range: left for the writer to refuse
        {-257, -257},                //
        {7, 7},                      // on a step already
    };
    CollisionModel model;
    model.vertices.create(sizeof cases / sizeof cases[0], nullptr);
    model.shadow = std::make_unique<ShadowMesh>();
    model.shadow->vertices.create(model.vertices.count(), nullptr);
    for (unsigned i = 0; i < model.vertices.count(); ++i) {
        model.vertices[i] = Vertex{cases[i].coordinate, 0, 1};
        model.shadow->vertices[i] = Vertex{1, 0, cases[i].coordinate};
    }
    roundToFixedPointSteps(model);
    for (unsigned i = 0; i < model.vertices.count(); ++i) {
        EXPECT_EQ(bytesOf(model.vertices[i]), bytesOf(Vertex{cases[i].rounded, 0, 1})) << cases[i].coordinate;
        EXPECT_EQ(bytesOf(model.shadow->vertices[i]), bytesOf(Vertex{1, 0, cases[i].rounded})) << cases[i].coordinate;
    }
}

namespace {

// A hilly terrain of side × side quads, two faces each, in a scrambled order; every face has
// a surface of its own, so a face that lost its surface or a vertex shows.
CollisionModel terrain(unsigned side) {
    CollisionModel model;
    model.name = "terrain";
    model.vertices.create((side + 1) * (side + 1), nullptr);
    for (unsigned j = 0; j <= side; ++j)
        for (unsigned i = 0; i <= side; ++i)
            model.vertices[j * (side + 1) + i] = Vertex{2.0f * i - side, 2.0f * j - side, ((i * 7 + j * 3) % 5) * 0.5f};
    std::vector<ColFace> faces;
    for (unsigned j = 0; j < side; ++j)
        for (unsigned i = 0; i < side; ++i) {
            const unsigned v00 = j * (side + 1) + i, v10 = v00 + 1, v01 = v00 + side + 1, v11 = v01 + 1;
            const unsigned k = static_cast<unsigned>(faces.size());
            faces.push_back({v00, v10, v11, surface(k % 179, 0, 0, k % 251)});
            faces.push_back({v00, v11, v01, surface((k + 1) % 179, 0, 0, (k + 1) % 251)});
        }
    std::uint32_t seed = 12345;
    for (std::size_t i = faces.size() - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(faces[i], faces[seed % (i + 1)]);
    }
    model.faces.create(static_cast<unsigned>(faces.size()), faces.data());
    return model;
}

std::vector<std::string> sortedFaceBytes(const ZorContainer<ColFace>& faces) {
    std::vector<std::string> records;
    for (const ColFace& face : faces) records.push_back(bytesOf(face));
    std::sort(records.begin(), records.end());
    return records;
}

// The groups cover every face exactly once in contiguous ranges, each holds at most
// kFaceGroupSize faces, and each box holds the vertices of its faces.
void expectValidGroups(const CollisionModel& model, const char* label) {
    ASSERT_GT(model.faceGroups.count(), 1u) << label;
    unsigned next = 0;
    for (const FaceGroup& group : model.faceGroups) {
        EXPECT_EQ(group.startFace, next) << label;
        ASSERT_LE(group.startFace, group.endFace) << label;
        EXPECT_LE(group.endFace - group.startFace + 1u, kFaceGroupSize) << label;
        ASSERT_LT(group.endFace, model.faces.count()) << label;
        for (unsigned f = group.startFace; f <= group.endFace; ++f) {
            const ColFace& face = model.faces[f];
            for (const std::uint32_t index : {face.a, face.b, face.c})
                EXPECT_TRUE(boxHolds(group.min, group.max, model.vertices[index])) << label << ", face " << f;
        }
        next = group.endFace + 1u;
    }
    EXPECT_EQ(next, model.faces.count()) << label;
}

double groundArea(const Vertex& min, const Vertex& max) {
    return (double{max.x} - min.x) * (double{max.y} - min.y);
}

}  // namespace

TEST(ModelGeometry, FaceGroupsCoverEveryFaceOnceInCompactBoxes) {
    const CollisionModel original = terrain(20);
    CollisionModel model(original);
    buildFaceGroups(model);

    expectValidGroups(model, "terrain");
    // Reordering keeps every face whole: its three vertices and its surface.
    EXPECT_EQ(sortedFaceBytes(model.faces), sortedFaceBytes(original.faces));
    EXPECT_EQ(bytesOfAll(model.vertices), bytesOfAll(original.vertices));
    EXPECT_EQ(bytesOf(model.bounds), bytesOf(original.bounds));

    // Groups by place, not by file order: their boxes tile the ground with little overlap,
    // where ranges of the scrambled faces would each cover nearly all of it.
    double covered = 0;
    for (const FaceGroup& group : model.faceGroups) covered += groundArea(group.min, group.max);
    EXPECT_LT(covered, 1.5 * groundArea({-20, -20, 0}, {20, 20, 0}));

    CollisionModel again(original);
    buildFaceGroups(again);
    EXPECT_EQ(bytesOfAll(again.faces), bytesOfAll(model.faces));
    EXPECT_EQ(bytesOfAll(again.faceGroups), bytesOfAll(model.faceGroups));
}

TEST(ModelGeometry, FaceGroupsReplaceThoseReadAndSurviveACol2Archive) {
    CollisionModel model = terrain(10);
    model.faceGroups = PrintableColContainer<FaceGroup>{{{0, 0, 0}, {1, 1, 1}, 0, 199}};
    buildFaceGroups(model);
    expectValidGroups(model, "regrouped");

    TempDir directory;
    const std::string path = directory.file("grouped.col");
    {
        GTACol2FileWriter writer(path.c_str());
        writer.writeModel(model);
    }
    const std::vector<CollisionModel> read = readModels(path);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(bytesOfAll(read[0].faceGroups), bytesOfAll(model.faceGroups));
    EXPECT_EQ(bytesOfAll(read[0].faces), bytesOfAll(model.faces));
}

TEST(ModelGeometry, FaceGroupsHoldTheirFacesWhateverTheCoordinates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CollisionModel model = terrain(8);
    model.vertices[3] = Vertex{nan, 0, 0};
    model.vertices[20] = Vertex{1, inf, -inf};
    model.vertices[40] = Vertex{nan, nan, nan};
    const std::vector<std::string> before = sortedFaceBytes(model.faces);
    buildFaceGroups(model);
    ASSERT_GT(model.faceGroups.count(), 1u);
    unsigned next = 0;
    for (const FaceGroup& group : model.faceGroups) {
        EXPECT_EQ(group.startFace, next);
        EXPECT_LE(group.endFace - group.startFace + 1u, kFaceGroupSize);
        next = group.endFace + 1u;
    }
    EXPECT_EQ(next, model.faces.count());
    EXPECT_EQ(sortedFaceBytes(model.faces), before);
}

TEST(ModelGeometry, FaceGroupsOnlyForMeshesTheyCanDescribe) {
    const auto withFaces = [](unsigned count) {
        CollisionModel model;
        model.vertices = PrintableColContainer<Vertex>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
        model.faces.create(count, nullptr);
        for (unsigned i = 0; i < count; ++i)
            model.faces[i] = ColFace{i % 4, (i + 1) % 4, (i + 2) % 4, surface(i % 7, 0, 0, 0)};
        return model;
    };
    struct Case {
        const char* label;
        std::function<CollisionModel()> make;
        unsigned groups;  // 0: the model is left exactly as it was
    };
    const Case cases[] = {
        {"no faces", [&] { return withFaces(0); }, 0},
        {"a few faces with the groups read from the input",
         [&] {
             CollisionModel model = withFaces(4);
             model.faceGroups = PrintableColContainer<FaceGroup>{{{0, 0, 0}, {5, 5, 5}, 0, 3}};
             return model;
         },
         0},
        {"exactly the threshold", [&] { return withFaces(kFaceGroupThreshold); }, 0},
        {"one face above the threshold: two groups", [&] { return withFaces(kFaceGroupThreshold + 1); }, 2},
        {"a face refers to a vertex that does not exist",
         [&] {
             CollisionModel model = withFaces(200);
             model.faces[150].b = 4;
             return model;
         },
         0},
        {"the last face is beyond the 16-bit face numbers", [&] { return withFaces(65537); }, 0},
        {"the last face is face 65535", [&] { return withFaces(65536); }, 2048},
    };
    for (const Case& c : cases) {
        const CollisionModel original = c.make();
        CollisionModel model(original);
        buildFaceGroups(model);
        if (c.groups == 0) {
            EXPECT_EQ(bytesOfAll(model.faces), bytesOfAll(original.faces)) << c.label;
            EXPECT_EQ(bytesOfAll(model.faceGroups), bytesOfAll(original.faceGroups)) << c.label;
        } else {
            EXPECT_EQ(model.faceGroups.count(), c.groups) << c.label;
            expectValidGroups(model, c.label);
            EXPECT_EQ(sortedFaceBytes(model.faces), sortedFaceBytes(original.faces)) << c.label;
        }
    }
}
