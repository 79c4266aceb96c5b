#include "cli/CliRunner.h"
#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A crate as a COL3 entry with every part: five vertices (a pyramid), four faces in one face
// group, a sphere, a box and a shadow. As it stands, nothing in it is wrong; each case below
// changes one thing.
struct Crate {
    std::string name = "crate";
    gta::V3 min{-1, -1, 0}, max{1, 1, 2}, center{0, 0, 1};
    float radius = 2;
    std::vector<std::array<int, 3>> vertices{
        {-128, -128, 0}, {128, -128, 0}, {128, 128, 0}, {-128, 128, 0}, {0, 0, 256}};
    struct FaceRecord {
        unsigned a, b, c, material = 1, light = 10;
    };
    std::vector<FaceRecord> faces{{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    struct Group {
        gta::V3 min, max;
        unsigned start, end;
    };
    std::vector<Group> groups{{{-1, -1, 0}, {1, 1, 2}, 0, 3}};
    gta::V3 boxMin{-0.5f, -0.5f, 0}, boxMax{0.5f, 0.5f, 1};
    std::vector<std::array<int, 3>> shadowVertices{{-128, -128, 0}, {128, -128, 0}, {0, 128, 0}};

    std::string bytes() const {
        gta::ColEntry entry('3', name);
        entry.bounds(min, max, center, radius).sphere({0, 0, 1}, 0.5f, {2, 0, 0, 0}).box(boxMin, boxMax, {3, 0, 0, 0});
        for (const auto& v : vertices) entry.vertex(v[0], v[1], v[2]);
        for (const Group& g : groups) entry.faceGroup(g.min, g.max, g.start, g.end);
        for (const FaceRecord& f : faces) entry.face(f.a, f.b, f.c, f.material, f.light);
        for (const auto& v : shadowVertices) entry.shadowVertex(v[0], v[1], v[2]);
        entry.shadowFace(0, 1, 2, 4, 20);
        return entry.bytes().str();
    }
};

// A lamp as a COLL entry, whose floats may hold what COL2 cannot; nothing wrong as it stands.
struct Lamp {
    std::string name = "lamp";
    gta::V3 max{1, 1, 2};
    gta::V3 center{0, 0, 1};
    float radius = 2;
    gta::V3 second{1, 0, 0};
    gta::Surface surface{3, 0, 0, 0};

    std::string bytes() const {
        return gta::CollEntry(name)
            .bounds(radius, center, {-1, -1, 0}, max)
            .vertex({0, 0, 0})
            .vertex(second)
            .vertex({0, 1, 0.5f})
            .face(0, 1, 2, surface)
            .bytes()
            .str();
    }
};

template <typename Model, typename Change>
std::string changed(Change change) {
    Model model;
    change(model);
    return model.bytes();
}

struct CheckCase {
    const char* what;
    std::string archive;
    // What check prints for in.col, after "in.col: "; empty: nothing is found.
    std::vector<std::string> report;
};

std::vector<CheckCase> checkCases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"nothing wrong", Crate().bytes(), {}},
        {"bounds inside out", changed<Crate>([](Crate& c) { c.min.z = 2.5f, c.radius = 3; }),
         {"model 0 \"crate\": the bounding box's min is above its max on z: 2.5 > 2 [bounds-inverted]"}},
        {"a vertex outside the bounds", changed<Crate>([](Crate& c) { c.vertices[4][2] = 384, c.groups[0].max.z = 3; }),
         {"model 0 \"crate\": vertices outside the bounding box: 1, by up to 1 (vertex 4) [outside-bounds]"}},
        {"a box outside the bounds", changed<Crate>([](Crate& c) { c.boxMax.z = 2.5f; }),
         {"model 0 \"crate\": boxes outside the bounding box: 1, by up to 0.5 (box 0) [outside-bounds]"}},
        {"a bounding sphere too small", changed<Crate>([](Crate& c) { c.radius = 1.5f; }),
         {"model 0 \"crate\": the bounding sphere does not enclose the bounding box: a corner lies 0.232051 beyond "
          "its radius 1.5 [sphere-misses-box]"}},
        {"bounds that are not numbers", changed<Lamp>([nan](Lamp& l) { l.radius = nan; }),
         {"model 0 \"lamp\": the bounds hold numbers that are not finite [not-finite]"}},
        {"a vertex that is not a number", changed<Lamp>([nan](Lamp& l) { l.second.y = nan; }),
         {"model 0 \"lamp\": vertices with numbers that are not finite: 1 (vertex 1) [not-finite]"}},
        {"a face group past the last face", changed<Crate>([](Crate& c) { c.groups[0].end = 5; }),
         {"model 0 \"crate\": face groups that name faces the model does not have: 1 (face group 0: faces 0 to 5, "
          "of 4) [face-group-range]"}},
        {"a face in no group", changed<Crate>([](Crate& c) { c.groups[0].end = 2; }),
         {"model 0 \"crate\": faces in no face group: 1 (face 3) [face-without-group]"}},
        {"faces in two groups", changed<Crate>([](Crate& c) { c.groups.push_back({{-1, -1, 0}, {1, 1, 2}, 2, 3}); }),
         {"model 0 \"crate\": faces in more than one face group: 2 (face 2) [face-in-several-groups]"}},
        {"a face group's box too small", changed<Crate>([](Crate& c) { c.groups[0].max.z = 1.5f; }),
         {"model 0 \"crate\": face groups whose box does not enclose their faces: 1, by up to 0.5 (face group 0) "
          "[face-group-box]"}},
        {"a face naming a missing vertex", changed<Crate>([](Crate& c) { c.faces[3].c = 7; }),
         {"model 0 \"crate\": faces naming a vertex that does not exist: 1 (face 3 names vertex 7, of 5) "
          "[missing-vertex]"}},
        {"a face with two equal corners", changed<Crate>([](Crate& c) { c.faces[3].b = 3; }),
         {"model 0 \"crate\": degenerate faces, with two equal corners or no area: 1 (face 3) [degenerate-face]"}},
        {"a face repeated, turned", changed<Crate>([](Crate& c) { c.faces[3] = {4, 1, 2}; }),
         {"model 0 \"crate\": faces repeating an earlier one: 1 (face 3 repeats face 1) [repeated-face]"}},
        {"a vertex no face uses", changed<Crate>([](Crate& c) { c.vertices.push_back({0, 0, 128}); }),
         {"model 0 \"crate\": vertices that no face uses: 1 (vertex 5) [unused-vertex]"}},
        {"a shadow vertex no shadow face uses", changed<Crate>([](Crate& c) { c.shadowVertices.push_back({0, 0, 0}); }),
         {"model 0 \"crate\": shadow vertices that no shadow face uses: 1 (shadow vertex 3) [unused-vertex]"}},
        {"a coordinate beyond COL2",
         changed<Lamp>([](Lamp& l) { l.second.x = 300, l.max.x = 300, l.center.x = 149.5f, l.radius = 151; }),
         {"model 0 \"lamp\": vertices with a coordinate outside -256 to 255.99, which COL2 can not hold: 1 (vertex 1: "
          "300) [outside-col2]"}},
        {"a San Andreas surface number that does not exist",
         changed<Crate>([](Crate& c) { c.faces[2].material = 200; }),
         {"model 0 \"crate\": faces with surface numbers that San Andreas does not have (it has 0 to 178): 1 (face 2); "
          "numbers 200 [unknown-surface]"}},
        {"a III/VC surface number that does not exist", changed<Lamp>([](Lamp& l) { l.surface.material = 35; }),
         {"model 0 \"lamp\": faces with surface numbers that III/VC does not have (it has 0 to 34): 1 (face 0); "
          "numbers 35 [unknown-surface]"}},
        {"light in a COLL entry", changed<Lamp>([](Lamp& l) { l.surface.light = 80; }),
         {"model 0 \"lamp\": faces with a light value other than 0, which COLL entries do not have: 1 (face 0) "
          "[light-without-version]"}},
        {"no name", changed<Crate>([](Crate& c) { c.name.clear(); }),
         {"model 0 \"\": the model has no name [empty-name]"}},
        {"a name longer than 23 characters", changed<Crate>([](Crate& c) { c.name = "crate_of_the_old_harbour"; }),
         {"model 0 \"crate_of_the_old_harbour\": the name has 24 characters, more than the 23 of an archive's name "
          "field [long-name]"}},
        {"a name that is not text", changed<Crate>([](Crate& c) { c.name = "cr\x01te"; }),
         {"model 0 \"cr\\x01te\": the name holds bytes that are not text [name-not-text]"}},
        {"a name twice", changed<Crate>([](Crate& c) { c.name = "Crate"; }) + Crate().bytes(),
         {"model 1 \"crate\": model 0 has the same name (letter case aside) [repeated-name]"}},
        {"bytes after the last model", Crate().bytes() + std::string(8, '\0') + "junk",
         {"bytes after the last model that were not read: 4, from offset " +
          std::to_string(Crate().bytes().size() + 8) + " [unread-bytes]"}},
    };
}

// Every line of a report names the input.
std::string reportOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "in.col: " + line + "\n";
    return text;
}

// The format is given: damaged files are not recognised as collision of any format.
TEST(Check, ReportsEachDefectWithItsNumbersAndExitsWithOne) {
    for (const CheckCase& c : checkCases()) {
        const TempDir dir;
        dir.write("in.col", c.archive);
        const CommandResult result = runZorcol({"check", "-f", "gta", "in.col"}, dir.path().string());
        EXPECT_EQ(result.out, reportOf(c.report)) << c.what;
        EXPECT_EQ(result.status, c.report.empty() ? 0 : 1) << c.what << "\n" << result.err;
        const unsigned models = c.report.size() == 1 && c.report[0].find("model 1 ") == 0 ? 2 : 1;
        EXPECT_EQ(result.err, "checked " + std::to_string(models) + (models == 1 ? " model" : " models") +
                                  " in 1 file: " + (c.report.empty() ? "no problems" : "1 problem") + "\n")
            << c.what;
    }
}

// The surface table is each entry's own unless --game names one; Bully and Manhunt numbers
// are held against none unless it does.
TEST(Check, HoldsSurfacesAgainstTheTableOfTheEntryOrOfTheGameGiven) {
    const std::string col3 = changed<Crate>([](Crate& c) { c.faces[0].material = 40; });
    const std::string coll = changed<Lamp>([](Lamp& l) { l.surface.material = 40; });
    bully::Model bench;
    bench.number = 7;
    bench.bounds = ColBounds{{-1, -1, 0}, {1, 1, 1}, {0, 0, 0.5f}, 2};
    bench.vertices = {fixPoint(-128, -128, 0), fixPoint(128, -128, 0), fixPoint(0, 128, 128)};
    bench.faces = {ColFaceData{0, 1, 2, 190, 0}};
    const std::string bully = bully::archive({bench}).str();
    const std::string iiiVc = "faces with surface numbers that III/VC does not have (it has 0 to 34): 1 (face 0); ";
    const std::string sa = "faces with surface numbers that San Andreas does not have (it has 0 to 178): 1 (face 0); ";
    const struct {
        const std::string& archive;
        std::vector<std::string> options;
        std::string report;  // empty: nothing is found
    } cases[] = {
        {col3, {}, ""},
        {col3, {"--game", "vc"}, "model 0 \"crate\": " + iiiVc + "numbers 40 [unknown-surface]"},
        {col3, {"--game", "III"}, "model 0 \"crate\": " + iiiVc + "numbers 40 [unknown-surface]"},
        {coll, {}, "model 0 \"lamp\": " + iiiVc + "numbers 40 [unknown-surface]"},
        {coll, {"--game", "sa"}, ""},
        {bully, {"-f", "bully"}, ""},
        {bully, {"-f", "bully", "--game", "sa"}, "model 0 \"model7\": " + sa + "numbers 190 [unknown-surface]"},
    };
    for (const auto& c : cases) {
        const TempDir dir;
        dir.write("in.col", c.archive);
        std::vector<std::string> arguments{"check"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("in.col");
        const CommandResult result = runZorcol(arguments, dir.path().string());
        EXPECT_EQ(result.out, c.report.empty() ? "" : "in.col: " + c.report + "\n")
            << testing::PrintToString(c.options);
    }
}

TEST(Check, PrintsOneJsonArrayWithTheProblemsOfEachModelAndInput) {
    const TempDir dir;
    const std::string models = Crate().bytes() + changed<Crate>([](Crate& c) {
                                   c.name = "crate2", c.faces[3] = {4, 1, 2}, c.boxMax.z = 2.5f;
                               });
    dir.write("in.col", models + std::string(4, '\0') + "junk");
    const CommandResult result = runZorcol({"check", "--json", "in.col", "missing.col"}, dir.path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    nlohmann::json expected = nlohmann::json::parse(R"json([
        {"file": "in.col", "format": "gta", "models": [
            {"model": 1, "name": "crate2", "problems": [
                {"check": "repeated-face", "message": "faces repeating an earlier one: 1 (face 3 repeats face 1)",
                 "part": "faces", "count": 1, "first": 3, "repeats": 1},
                {"check": "outside-bounds", "message": "boxes outside the bounding box: 1, by up to 0.5 (box 0)",
                 "part": "boxes", "count": 1, "farthest": 0, "by": 0.5}
            ]}
         ],
         "problems": [
            {"check": "unread-bytes", "message": "", "count": 4, "offset": 0}
         ]},
        {"file": "missing.col", "format": null,
         "error": "failed to open file missing.col for binary reading: No such file or directory"}
    ])json");
    const std::size_t junk = models.size() + 4;
    expected[0]["problems"][0]["message"] =
        "bytes after the last model that were not read: 4, from offset " + std::to_string(junk);
    expected[0]["problems"][0]["offset"] = junk;
    EXPECT_EQ(nlohmann::json::parse(result.out), expected) << result.out;
}

TEST(Check, CountsWhatItCheckedAndTellsUsageErrorsApart) {
    const TempDir dir;
    dir.write("good.col", Crate().bytes());
    dir.write("bad.col", changed<Crate>([](Crate& c) { c.radius = 1.5f, c.boxMax.z = 2.5f; }));
    const CommandResult clean = runZorcol({"check", "good.col", "good.col"}, dir.path().string());
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, "checked 2 models in 2 files: no problems\n");

    const CommandResult mixed = runZorcol({"check", "good.col", "missing.col", "bad.col"}, dir.path().string());
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.err,
              "missing.col: failed to open file missing.col for binary reading: No such file or directory\n"
              "checked 2 models in 3 files: 2 problems; 1 file failed\n");

    for (const std::vector<std::string>& usage : {std::vector<std::string>{"check", "--game", "bully", "good.col"},
                                                  std::vector<std::string>{"check"}}) {
        const CommandResult result = runZorcol(usage, dir.path().string());
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(runZorcol({"check", "--game", "bully", "good.col"}, dir.path().string()).err,
              "--game: GAME must be iii, vc or sa\nRun with --help for more information.\n");
}

TEST(Check, HelpTellsTheChecksAndTheSurfaceTables) {
    const TempDir dir;
    const CommandResult help = runZorcol({"check", "--help"}, dir.path().string());
    EXPECT_EQ(help.status, 0);
    for (const char* text :
         {"report what is wrong in the models of each INPUT (bounds, face groups, faces, vertices, surfaces, names) and "
          "bytes after them that were not read; the exit status is 1 when anything is found\n",
          "  --game TEXT:GAME            hold every surface number against the table of GAME: iii or vc (0 to 34) or "
          "sa (0 to 178); without it, each model's own game's (GTA entries of version 1, lcs and vcs: III/VC; "
          "versions 2 to 4: San Andreas), and bully and manhunt numbers, which belong to no GTA table, are not held "
          "against any\n",
          "  --json                      print one JSON array instead of lines\n"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
}

// The bundled samples are made like real files; what check finds in them is what they hold:
// sample bounds drawn around the geometry with a sphere whose radius falls short of the
// box's corners, spheres reaching over the top of their models, light values in the COLL
// entry.
TEST(Check, FindsInTheSamplesWhatTheyHold) {
    const struct {
        const char* sample;
        std::vector<std::string> report;
    } samples[] = {
        {"gta/mixed.col",
         {"model 0 \"gta_lamppost\": faces with a light value other than 0, which COLL entries do not have: 2 (face 0) "
          "[light-without-version]",
          "model 0 \"gta_lamppost\": spheres outside the bounding box: 1, by up to 0.25 (sphere 0) [outside-bounds]",
          "model 2 \"gta_house\": the bounding sphere does not enclose the bounding box: a corner lies 0.00312414 "
          "beyond its radius 6.4 [sphere-misses-box]",
          "model 2 \"gta_house\": spheres outside the bounding box: 1, by up to 0.5 (sphere 0) [outside-bounds]"}},
        {"lcs/city.col2",
         {"model 0 \"lcs_bridge\": the bounding sphere does not enclose the bounding box: a corner lies 4.24846 beyond "
          "its radius 16 [sphere-misses-box]",
          "model 0 \"lcs_bridge\": spheres outside the bounding box: 1, by up to 1 (sphere 0) [outside-bounds]"}},
        {"vcs/city.col2",
         {"model 0 \"vcs_bridge\": the bounding sphere does not enclose the bounding box: a corner lies 4.24846 beyond "
          "its radius 16 [sphere-misses-box]",
          "model 0 \"vcs_bridge\": spheres outside the bounding box: 1, by up to 1 (sphere 0) [outside-bounds]"}},
        {"bully/school.col",
         {"model 0 \"school_gate\": the bounding sphere does not enclose the bounding box: a corner lies 0.0578317 "
          "beyond its radius 3.33333 [sphere-misses-box]",
          "model 1 \"bench\": the bounding sphere does not enclose the bounding box: a corner lies 0.0606602 beyond "
          "its radius 1 [sphere-misses-box]"}},
        {"manhunt/asylum.col",
         {"model 0 \"asylum_cell\": the bounding sphere does not enclose the bounding box: a corner lies 0.201562 "
          "beyond its radius 3 [sphere-misses-box]"}},
    };
    for (const auto& s : samples) {
        const CommandResult result = runZorcol({"check", s.sample}, ZORCOL_SAMPLES_DIR);
        std::string expected;
        for (const std::string& line : s.report) expected += std::string(s.sample) + ": " + line + "\n";
        EXPECT_EQ(result.out, expected) << s.sample;
        EXPECT_EQ(result.status, 1) << s.sample;
    }
}

}  // namespace
