// convert --to: every GTA version, the dictionaries by target, and the geometry options.
#include "cli/CliRunner.h"
#include "col/GTAColFileReader.h"
#include "support/LargeArchives.h"
#include "support/ModelComparison.h"
#include "support/RandomArchives.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(Versions, Col2IsTheDefaultByteForByte) {
    const TempDir dir;
    const std::string samples = ZORCOL_SAMPLES_DIR;
    for (const char* sample : {"gta/mixed.col", "lcs/city.col2", "vcs/city.col2", "bully/school.col", "manhunt/asylum.col"}) {
        const CommandResult plain = runZorcol({"convert", "-q", "-m", "-o", dir.file("plain"), sample}, samples);
        const CommandResult col2 = runZorcol({"convert", "-q", "-m", "--to", "col2", "-o", dir.file("col2"), sample}, samples);
        EXPECT_EQ(plain.status, 0) << sample << plain.err;
        EXPECT_EQ(col2.status, 0) << sample << col2.err;
        const std::string output = fs::path(sample).stem().string() + ".col";
        EXPECT_TRUE(readFile(dir.file("plain/" + output)) == readFile(dir.file("col2/" + output))) << sample;
    }
}

// Every COL3 (and COL4) archive of the fixtures keeps its shadow meshes through COL3.
TEST(Versions, Col3KeepsTheShadowMeshes) {
    const TempDir dir;
    std::vector<std::string> inputs{dir.write("in/samples.col", readFile(std::string(ZORCOL_SAMPLES_DIR) + "/gta/mixed.col"))};
    for (unsigned seed = 0; seed < 40; ++seed)
        inputs.push_back(dir.write("in/random" + std::to_string(seed) + ".col",
                                   random_archive::Maker(seed).file(random_archive::Format::gta)));
    unsigned shadows = 0;
    for (const std::string& input : inputs) {
        const CommandResult result = runZorcol({"convert", "-q", "--to", "col3", "-o", "out", input}, dir.path().string());
        ASSERT_EQ(result.status, 0) << input << result.err;
        const std::vector<CollisionModel> original = readModels(input);
        const std::vector<CollisionModel> back = readModels(dir.file("out/" + fs::path(input).filename().string()));
        ASSERT_EQ(back.size(), original.size()) << input;
        for (std::size_t i = 0; i < back.size(); ++i) {
            ASSERT_EQ(back[i].shadow != nullptr, original[i].shadow != nullptr) << input << " model " << i;
            if (!original[i].shadow) continue;
            ++shadows;
            EXPECT_EQ(bytesOfAll(back[i].shadow->vertices), bytesOfAll(original[i].shadow->vertices)) << input;
            EXPECT_EQ(bytesOfAll(back[i].shadow->faces), bytesOfAll(original[i].shadow->faces)) << input;
        }
    }
    EXPECT_GT(shadows, 10u);
}

// COL2 and COL3 take San Andreas numbers, COLL III/VC ones; an archive may mix versions.
// Numbers that are the output's already are kept, unless the user names a dictionary.
TEST(Versions, MaterialsFollowTheNumberingOfTheTarget) {
    const TempDir dir;
    dir.write("vc_dictionary.txt", std::string("1 = 101\n9 = 109\n"));
    dir.write("sa_to_vc_dictionary.txt", std::string("9 = 2\n"));
    const std::string named = dir.write("mine.txt", std::string("1 = 51\n9 = 59\n"));
    const std::string mixed = gta::CollEntry("old").vertex({0, 0, 0}).face(0, 0, 0, {1, 0, 0, 0}).bytes().str() +
                              gta::ColEntry('3', "new").vertex(0, 0, 0).face(0, 0, 0, 9).bytes().str() +
                              gta::ColEntry('2', "unmapped").vertex(0, 0, 0).face(0, 0, 0, 7).bytes().str();
    const std::string input = dir.write("in/mixed.col", mixed);
    const std::string notInDictionary = "materials not in the material dictionary, kept as they are: 7";
    const auto numbers = [](const char* kind, const char* version, const char* target, const char* dictionary) {
        return std::string("surfaces are ") + kind + " numbers and " + version + " uses " + target +
               " numbers; -m maps them (" + dictionary + ")";
    };
    const auto kept = [](const char* version) {
        return std::string("surfaces of entries of versions 2 to 4 are San Andreas numbers, which ") + version +
               " uses too: kept as they are";
    };
    const struct {
        std::vector<std::string> options;
        const char* version;
        unsigned materials[3];
        std::string warning;
    } cases[] = {
        {{}, "coll", {1, 9, 7}, numbers("San Andreas", "COLL", "III/VC", "sa_to_vc_dictionary.txt")},
        {{}, "col2", {1, 9, 7}, numbers("III/VC", "COL2", "San Andreas", "vc_dictionary.txt")},
        {{}, "col3", {1, 9, 7}, numbers("III/VC", "COL3", "San Andreas", "vc_dictionary.txt")},
        {{"-m"}, "coll", {1, 2, 7}, notInDictionary},
        {{"-m"}, "col2", {101, 9, 7}, kept("COL2")},
        {{"-m"}, "col3", {101, 9, 7}, kept("COL3")},
        {{"-d", named}, "coll", {1, 59, 7}, notInDictionary},
        {{"-d", named}, "col2", {51, 59, 7}, notInDictionary},
        {{"-d", named}, "col3", {51, 59, 7}, notInDictionary},
    };
    for (const auto& c : cases) {
        const std::string label = testing::PrintToString(c.options) + " " + c.version;
        std::vector<std::string> arguments{"convert", "--to", c.version, "-o", c.version, input};
        arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
        fs::remove_all(dir.file(c.version));
        const CommandResult result = runZorcol(arguments, dir.path().string());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "warning: " + input + ": " + c.warning + "\n") << label;
        const std::vector<CollisionModel> back = readModels(dir.file(std::string(c.version) + "/mixed.col"));
        ASSERT_EQ(back.size(), 3u);
        for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(back[i].faces[0].surface.material, c.materials[i]) << label << i;
    }

    // Stories numbers are III/VC ones already; Bully's have no dictionary to COLL.
    const std::string lcs = dir.write("in/city.col2", stories::file({large::storiesModel(1)}, stories::Layout::lcs).str());
    const std::string bully = dir.write("in/school.col", bully::archive({large::bullyModel(1)}).str());
    const CommandResult stories = runZorcol({"convert", "-m", "--to", "coll", "-o", "coll", lcs}, dir.path().string());
    EXPECT_EQ(stories.status, 0);
    EXPECT_EQ(stories.err, "");
    const CommandResult noDictionary = runZorcol({"convert", "-m", "--to", "coll", "-o", "coll", bully}, dir.path().string());
    EXPECT_EQ(noDictionary.status, 0);
    EXPECT_EQ(noDictionary.err,
              "warning: " + bully + ": materials kept as they are: no material dictionary maps Bully input to COLL\n");
}

TEST(Versions, TheLossReportFollowsTheTarget) {
    const TempDir dir;
    gta::ColEntry house('3', "a name of twenty-four ch");
    house.vertex(0, 0, 0).vertex(128, 0, 0).vertex(0, 128, 0).face(0, 1, 2).faceGroup({0, 0, 0}, {1, 1, 0}, 0, 0);
    house.shadowVertex(0, 0, 0).shadowVertex(128, 0, 0).shadowVertex(0, 128, 0).shadowFace(0, 1, 2);
    const std::string input = dir.write("in/house.col", house.bytes().str());
    const std::string prefix = "warning: " + input + ": ";
    const std::string nameCut = "names cut to their first 23 characters: 1; %s keeps 23 characters of a name\n";
    const auto cut = [&](const char* version) {
        std::string line = nameCut;
        return prefix + line.replace(line.find("%s"), 2, version);
    };
    const struct {
        const char* version;
        std::string err;
    } cases[] = {
        {"coll", prefix + "shadow meshes left out: 1, with 1 face; COLL holds no shadow mesh\n" + prefix +
                     "face groups left out: 1, of 1 model; COLL holds no face groups\n" + cut("COLL") + prefix +
                     "surfaces are San Andreas numbers and COLL uses III/VC numbers; -m maps them "
                     "(sa_to_vc_dictionary.txt)\n"},
        {"col2", prefix + "shadow meshes left out: 1, with 1 face; COL2 holds no shadow mesh\n" + cut("COL2")},
        {"col3", cut("COL3")},
    };
    for (const auto& c : cases) {
        const CommandResult result = runZorcol({"convert", "--to", c.version, "-o", c.version, input}, dir.path().string());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.err) << c.version;
    }
}

TEST(Versions, GeometryIsFixedOnlyWhenAskedFor) {
    const TempDir dir;
    // A 30 x 10 grid of 600 faces, with bounds that hold only a corner of it.
    gta::ColEntry terrain('2', "terrain");
    terrain.bounds({0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 1);
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 30; ++x) terrain.vertex(x * 128, y * 128, (x + y) % 3 * 64);
    for (unsigned y = 0; y < 10; ++y) {
        for (unsigned x = 0; x < 30; ++x) {
            const unsigned corner = y * 31 + x;
            terrain.face(corner, corner + 1, corner + 32).face(corner, corner + 32, corner + 31);
        }
    }
    const std::string input = dir.write("in/terrain.col", terrain.bytes().str());
    const CommandResult plain = runZorcol({"convert", "-o", "plain", input}, dir.path().string());
    const CommandResult fixed =
        runZorcol({"convert", "--recompute-bounds", "--face-groups", "--to", "col3", "-o", "fixed", input},
                  dir.path().string());
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    const CollisionModel before = readModels(dir.file("plain/terrain.col")).at(0);
    const CollisionModel after = readModels(dir.file("fixed/terrain.col")).at(0);
    EXPECT_EQ(before.bounds.max.x, 1);
    EXPECT_EQ(before.faceGroups.count(), 0u);
    EXPECT_EQ(after.bounds.max.x, 30);
    EXPECT_EQ(after.bounds.max.y, 10);
    EXPECT_EQ(after.faces.count(), 600u);
    EXPECT_GE(after.faceGroups.count(), 12u);

    const CommandResult refused = runZorcol({"convert", "--face-groups", "--to", "coll", "-o", "x", input}, dir.path().string());
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "zorcol: --face-groups needs an archive version that holds face groups (col2 or col3), not coll\n");
    const CommandResult unknown = runZorcol({"convert", "--to", "col5", "-o", "x", input}, dir.path().string());
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("VERSION must be coll, col2 or col3"), std::string::npos) << unknown.err;
}

}  // namespace
