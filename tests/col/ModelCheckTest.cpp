#include "col/ModelCheck.h"

#include "ColTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A source that only tells whose numbers the models have and whether their version has light.
class Origin : public ModelSource {
public:
    explicit Origin(SurfaceNumbering numbering, bool light = true) : numbering(numbering), light(light) {}
    bool readModel(CollisionModel&) override { return false; }
    SurfaceNumbering surfaceNumbering() const override { return numbering; }
    bool versionHasLight() const override { return light; }

private:
    SurfaceNumbering numbering;
    bool light;
};

const Origin kSanAndreas(SurfaceNumbering::sanAndreas);

template <typename T>
void fill(ZorContainer<T>& container, const std::vector<T>& records) {
    container.create(static_cast<unsigned>(records.size()), records.data());
}

ColFace face(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint8_t material = 0) {
    return ColFace{a, b, c, ColSurface{material, 0, 0, 0}};
}

// Loose bounds around everything the tests put into a model.
CollisionModel modelWith(const std::vector<Vertex>& vertices, const std::vector<ColFace>& faces) {
    CollisionModel model;
    model.name = "m";
    model.bounds = ColBounds{{-100, -100, -100}, {100, 100, 100}, {0, 0, 0}, 200};
    fill(model.vertices, vertices);
    fill(model.faces, faces);
    return model;
}

std::vector<Problem> problemsOf(const CollisionModel& model, const ModelSource& source = kSanAndreas) {
    ModelChecker checker;
    std::vector<Problem> problems;
    checker.check(model, source, problems);
    return problems;
}

const Problem* find(const std::vector<Problem>& problems, CheckId check) {
    const auto found =
        std::find_if(problems.begin(), problems.end(), [check](const Problem& p) { return p.check == check; });
    return found != problems.end() ? &*found : nullptr;
}

const std::vector<Vertex> kSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(ModelCheck, DegenerateFacesHaveTwoEqualCornersOrNoArea) {
    const struct {
        const char* what;
        std::vector<Vertex> vertices;
        ColFace face;
        bool degenerate;
    } cases[] = {
        {"a triangle", kSquare, face(0, 1, 2), false},
        {"a corner twice", kSquare, face(0, 2, 2), true},
        {"corners on a line", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, face(0, 1, 2), true},
        {"two corners at one place", {{0, 0, 0}, {2, 0, 5}, {2, 0, 5}}, face(0, 1, 2), true},
        {"a sliver that still has area", {{0, 0, 0}, {1, 0, 0}, {2, 0.0078125f, 0}}, face(0, 1, 2), false},
    };
    for (const auto& c : cases) {
        const std::vector<Problem> problems = problemsOf(modelWith(c.vertices, {c.face}));
        EXPECT_EQ(find(problems, CheckId::degenerateFace) != nullptr, c.degenerate) << c.what;
    }
}

// A face with the corners of an earlier one in the same turn is the same face; turned over
// it is the other side of a wall, which models have on purpose.
TEST(ModelCheck, RepeatedFacesAreFoundWhateverCornerTheyStartAt) {
    const std::vector<Problem> problems =
        problemsOf(modelWith(kSquare, {face(0, 1, 2), face(2, 0, 1), face(2, 1, 0), face(0, 2, 3), face(3, 0, 2),
                                       face(1, 2, 0), face(0, 0, 3), face(0, 3, 0)}));
    const Problem* repeated = find(problems, CheckId::repeatedFace);
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(repeated->count, 4u);  // faces 1, 4, 5 and 7
    EXPECT_EQ(repeated->first, 1u);
    EXPECT_EQ(repeated->other, 0u);
}

// Where face groups overlap, each group's box is still measured against exactly its faces:
// the same answer as going through each group's faces one by one.
TEST(ModelCheck, FaceGroupBoxesAreMeasuredAgainstTheirOwnFaces) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    std::vector<Vertex> vertices(300);
    for (Vertex& v : vertices) v = Vertex{coordinate(random), coordinate(random), coordinate(random)};
    std::vector<ColFace> faces;
    for (std::uint32_t i = 0; i + 2 < vertices.size(); ++i) faces.push_back(face(i, i + 1, i + 2));
    CollisionModel model = modelWith(vertices, faces);
    const auto faceCount = static_cast<unsigned>(faces.size());

    std::uniform_int_distribution<unsigned> start(0, faceCount - 1);
    std::vector<FaceGroup> groups;
    double farthest = 0;
    unsigned misses = 0, worst = 0;
    for (unsigned g = 0; g < 200; ++g) {
        const unsigned first = start(random);
        const unsigned last = std::min(faceCount - 1, first + start(random) % 40);
        // The true box of the group's faces, that of every third group shrunk on one axis, by
        // more the later the group.
        Vertex low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (unsigned f = first; f <= last; ++f)
            for (const std::uint32_t corner : {faces[f].a, faces[f].b, faces[f].c}) {
                const Vertex& v = vertices[corner];
                low = Vertex{std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
                high = Vertex{std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
            }
        const float shrink = g % 3 == 0 ? 0.01f * static_cast<float>(g) : 0;
        high.y -= shrink;
        if (shrink > 0) {
            ++misses;
            if (shrink > farthest) farthest = shrink, worst = g;
        }
        groups.push_back(FaceGroup{low, high, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)});
    }
    fill(model.faceGroups, groups);

    const std::vector<Problem> problems = problemsOf(model);
    const Problem* boxes = find(problems, CheckId::faceGroupBox);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->count, misses);
    EXPECT_EQ(boxes->first, worst);
    EXPECT_NEAR(boxes->amount, farthest, 1e-5);
}

// As many groups as faces, each covering every face: checked in one pass over the faces and
// a few steps per group, not group by face.
TEST(ModelCheck, GroupsThatAllCoverEveryFaceAreCheckedAtOnce) {
    const unsigned faceCount = 0xFFFF;
    std::vector<Vertex> vertices(faceCount + 2);
    for (unsigned i = 0; i < vertices.size(); ++i)
        vertices[i] = Vertex{static_cast<float>(i % 50), static_cast<float>(i / 50 % 50), static_cast<float>(i % 7)};
    std::vector<ColFace> faces;
    for (std::uint32_t i = 0; i < faceCount; ++i) faces.push_back(face(i, i + 1, i + 2));
    CollisionModel model = modelWith(vertices, faces);
    const FaceGroup all{{0, 0, 0}, {49, 49, 6}, 0, static_cast<std::uint16_t>(faceCount - 1)};
    fill(model.faceGroups, std::vector<FaceGroup>(faceCount, all));

    const std::vector<Problem> problems = problemsOf(model);
    const Problem* several = find(problems, CheckId::facesInSeveralGroups);
    ASSERT_NE(several, nullptr);
    EXPECT_EQ(several->count, faceCount);
    EXPECT_EQ(find(problems, CheckId::faceGroupBox), nullptr);
    EXPECT_EQ(find(problems, CheckId::facesWithoutGroup), nullptr);
}

// The checker keeps its storage from model to model; nothing of an earlier model may show in
// a later one.
TEST(ModelCheck, NothingOfAnEarlierModelCarriesOver) {
    ModelChecker checker;
    std::vector<Problem> problems;
    CollisionModel large = modelWith(kSquare, {face(0, 1, 2), face(0, 2, 3), face(1, 2, 3)});
    fill(large.faceGroups, {FaceGroup{{0, 0, 0}, {1, 1, 0}, 0, 2}});
    checker.check(large, kSanAndreas, problems);
    EXPECT_TRUE(problems.empty());

    // The same first face again, a vertex that the large model used, and a group over one face.
    CollisionModel small = modelWith(kSquare, {face(0, 1, 2), face(0, 2, 1)});
    small.name = "n";
    fill(small.faceGroups, {FaceGroup{{0, 0, 0}, {1, 1, 0}, 0, 0}});
    checker.check(small, kSanAndreas, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].check, CheckId::unusedVertex);
    EXPECT_EQ(problems[0].first, 3u);
    EXPECT_EQ(problems[1].check, CheckId::facesWithoutGroup);
    EXPECT_EQ(problems[1].first, 1u);
}

TEST(ModelCheck, SurfacesAreHeldAgainstTheTableOfTheModelsOwnNumberingOrTheOneGiven) {
    CollisionModel model = modelWith(kSquare, {face(0, 1, 2, 34), face(0, 2, 3, 35)});
    model.faces[1].surface.light = 9;
    fill(model.spheres, {ColObject<Sphere>{Sphere{{0, 0, 0}, 1}, surface(179, 0, 0, 0)}});
    const struct {
        const char* what;
        SurfaceNumbering numbering;
        std::optional<SurfaceNumbering> table;
        bool versionHasLight;
        std::vector<std::pair<CheckId, ModelPart>> found;
    } cases[] = {
        {"III/VC", SurfaceNumbering::gta3vc, std::nullopt, true,
         {{CheckId::unknownSurface, ModelPart::spheres}, {CheckId::unknownSurface, ModelPart::faces}}},
        {"San Andreas", SurfaceNumbering::sanAndreas, std::nullopt, true,
         {{CheckId::unknownSurface, ModelPart::spheres}}},
        {"Bully", SurfaceNumbering::bully, std::nullopt, true, {}},
        {"Manhunt held against San Andreas'", SurfaceNumbering::manhunt, SurfaceNumbering::sanAndreas, true,
         {{CheckId::unknownSurface, ModelPart::spheres}}},
        {"a version without light", SurfaceNumbering::sanAndreas, std::nullopt, false,
         {{CheckId::unknownSurface, ModelPart::spheres}, {CheckId::lightWithoutVersion, ModelPart::faces}}},
    };
    for (const auto& c : cases) {
        ModelChecker checker(c.table);
        std::vector<Problem> problems;
        checker.check(model, Origin(c.numbering, c.versionHasLight), problems);
        std::vector<std::pair<CheckId, ModelPart>> found;
        for (const Problem& p : problems) found.emplace_back(p.check, p.part);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << c.what;
    }
    const std::vector<Problem> problems = problemsOf(model, Origin(SurfaceNumbering::gta3vc));
    const Problem* unknown = find(problems, CheckId::unknownSurface);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->first, 1u);
    EXPECT_EQ(unknown->limit, 34u);
    EXPECT_EQ(unknown->surfaces, std::bitset<256>().set(35));
}

// Names are compared as the games look them up, without regard to letter case; a repeat
// names the first model of that name.
TEST(ModelCheck, RepeatedNamesPointAtTheFirstModelOfThatName) {
    ModelChecker checker;
    std::vector<Problem> problems;
    std::vector<std::string> found;
    for (const char* name : {"Door", "", "wall", "DOOR", "", "door"}) {
        CollisionModel model;
        model.name = name;
        checker.check(model, kSanAndreas, problems);
        for (const Problem& p : problems)
            found.push_back(p.check == CheckId::repeatedName ? "repeats " + std::to_string(p.other) : "other");
    }
    EXPECT_EQ(found, (std::vector<std::string>{"other", "repeats 0", "other", "repeats 0"}));
}

}  // namespace
