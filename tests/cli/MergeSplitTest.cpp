#include "cli/CliRunner.h"
#include "support/DffFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ImgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The samples of every format, a DFF with collision and an image archive's entry, in the
// working directory dir.
std::vector<std::string> everyFormat(const TempDir& dir) {
    const std::string samples = ZORCOL_SAMPLES_DIR;
    std::vector<std::string> inputs;
    for (const char* sample : {"gta/mixed.col", "lcs/city.col2", "lcs/city.ide", "vcs/city.col2", "vcs/city.ide",
                               "bully/school.col", "bully/school.ide", "manhunt/asylum.col", "dff/vehicles.col"}) {
        dir.write(sample, readFile(samples + "/" + sample));
        if (fs::path(sample).extension() != ".ide") inputs.push_back(sample);
    }
    dff::Clump car;
    car.plugins = {dff::collisionChunk(gta::CollEntry("lampcar").bytes())};
    inputs.push_back(dir.write("cars/lampcar.dff", car.bytes().str()));
    dir.write("streets.img", imgfix::laidOutVersion2({{"street.col", gta::namedModels({"street", "kerb"})}}));
    inputs.push_back("streets.img");
    return inputs;
}

// The names of the models of a GTA archive, as a line.
std::string modelNames(const std::string& archive) {
    std::string names;
    for (std::size_t at = 0; at + 32 <= archive.size();) {
        const std::string name = archive.substr(at + 8, 24).c_str();
        names += (names.empty() ? "" : " ") + name;
        std::uint32_t size = 0;
        for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(archive[at + 4 + i]);
        at += 8 + size;
    }
    return names;
}

// A path as zorcol joins it.
CommandResult run(const TempDir& dir, std::vector<std::string> arguments, const std::vector<std::string>& inputs = {}) {
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    return runZorcol(arguments, dir.path().u8string());
}

TEST(Merge, PutsTheModelsOfEveryInputIntoOneArchiveInTheirOrder) {
    const TempDir dir;
    const std::vector<std::string> inputs = everyFormat(dir);
    const CommandResult merged = run(dir, {"merge", "-o", "all.col"}, inputs);
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("warning: manhunt/asylum.col: lines left out: 1, of 1 model; COL2 holds no lines\n"),
              std::string::npos)
        << merged.err;
    EXPECT_EQ(merged.err.substr(merged.err.rfind("merged")), "merged 17 models of 8 files into all.col, 8 with warnings\n");
    // An archive is its entries one after the other: the merge is each input's archive in turn.
    std::string each;
    for (const std::string& input : inputs) {
        EXPECT_EQ(run(dir, {"merge", "-q", "-o", "one.col", input}).status, 0) << input;
        each += readFile(dir.file("one.col"));
    }
    EXPECT_TRUE(readFile(dir.file("all.col")) == each);
}

TEST(Merge, RefusesRenamesOrLeavesOutAModelWhoseNameAnEarlierOneHas) {
    const TempDir dir;
    dir.write("a.col", gta::namedModels({"lamp", "bench"}));
    dir.write("b.col", gta::namedModels({"LAMP", "tree", "lamp_2"}));
    dir.write("c.col", gta::namedModels({"Lamp"}));
    dir.write("all.col", std::string("older"));
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* names;  // of all.col's models
        const char* err;
    };
    const Case cases[] = {
        {{}, 1, nullptr,
         "b.col: convertion failed: model \"LAMP\" has the name of a model of a.col; --rename-duplicates or "
         "--keep-first merges both\nall.col: not written; a file of its name is as it was before the run\n"},
        {{"--rename-duplicates"}, 0, "lamp bench LAMP_2 tree lamp_2_2 Lamp_3",
         "warning: b.col: models renamed, as earlier models have their names: \"LAMP_2\" and \"lamp_2_2\"\n"
         "warning: c.col: models renamed, as earlier models have their names: \"Lamp_3\"\n"
         "merged 6 models of 3 files into all.col, 2 with warnings\n"},
        {{"--keep-first"}, 0, "lamp bench tree lamp_2",
         "warning: b.col: models left out, as earlier models have their names: \"LAMP\"\n"
         "warning: c.col: models left out, as earlier models have their names: \"Lamp\"\n"
         "merged 4 models of 3 files into all.col, 2 with warnings\n"},
        {{"--keep-first", "--exclude", "lamp"}, 0, "bench tree lamp_2", "merged 3 models of 3 files into all.col, 0 with warnings\n"},
    };
    for (const Case& c : cases) {
        // COLL output keeps the III/VC surface numbers of the inputs: no warning of them.
        std::vector<std::string> arguments{"merge", "--to", "coll", "-o", "all.col"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult merged = run(dir, arguments, {"a.col", "b.col", "c.col"});
        const std::string label = ::testing::PrintToString(c.options);
        EXPECT_EQ(merged.status, c.status) << label;
        EXPECT_EQ(merged.err, c.err) << label;
        if (c.names == nullptr) {
            EXPECT_EQ(readFile(dir.file("all.col")), "older") << label;
            continue;
        }
        EXPECT_EQ(modelNames(readFile(dir.file("all.col"))), c.names) << label;
    }
}

TEST(Merge, RefusesAnOutputThatIsAnInputAndOptionsThatContradict) {
    const TempDir dir;
    dir.write("a.col", gta::namedModels({"lamp"}));
    const CommandResult overInput = run(dir, {"merge", "-o", "a.col", "a.col"});
    EXPECT_EQ(overInput.status, 2);
    EXPECT_EQ(overInput.err, "a.col: the output file a.col is read as an input; write the merged archive into another file\n");
    EXPECT_EQ(readFile(dir.file("a.col")), gta::namedModels({"lamp"}));
    EXPECT_EQ(run(dir, {"merge", "--keep-first", "--rename-duplicates", "-o", "b.col", "a.col"}).status, 2);
    EXPECT_EQ(run(dir, {"merge", "a.col"}).status, 2);
}

TEST(Split, WritesEachModelIntoItsOwnArchiveWhichMergeBringsBackByteForByte) {
    const TempDir dir;
    ASSERT_EQ(run(dir, {"merge", "-q", "-o", "all.col"}, everyFormat(dir)).status, 0);
    const CommandResult split = run(dir, {"split", "-o", "parts", "all.col"});
    EXPECT_EQ(split.status, 0) << split.err;
    EXPECT_EQ(split.err, "split 17 models of 1 file into parts, 0 refused, 0 failed, 0 with warnings\n");
    EXPECT_EQ(split.out, "");
    // Merged again in the order of the models of the first merge.
    std::vector<std::string> parts;
    for (const std::string& name : {std::string("gta_lamppost"), std::string("gta_road"), std::string("gta_house"),
                                    std::string("lcs_bridge"), std::string("model1001"), std::string("vcs_bridge"),
                                    std::string("model2001"), std::string("school_gate"), std::string("bench"),
                                    std::string("asylum_cell"), std::string("door"), std::string("sedan"),
                                    std::string("coupe"), std::string("taxi"), std::string("lampcar"),
                                    std::string("street"), std::string("kerb")})
        parts.push_back("parts/" + name + ".col");
    EXPECT_EQ(modelNames(readFile(dir.file("all.col"))), "gta_lamppost gta_road gta_house lcs_bridge model1001 vcs_bridge "
                                                         "model2001 school_gate bench asylum_cell door sedan coupe taxi "
                                                         "lampcar street kerb");
    ASSERT_EQ(run(dir, {"merge", "-q", "-o", "again.col"}, parts).status, 0);
    EXPECT_TRUE(readFile(dir.file("again.col")) == readFile(dir.file("all.col")));
}

TEST(Split, EscapesNamesThatAreNoFileNamesAndRefusesOutputsThatCollide) {
    const TempDir dir;
    dir.write("odd.col", gta::namedModels({"a/b", "CON", "50%", "dot.", "", "lamp", "lamp", "fine"}));
    const CommandResult split = run(dir, {"split", "--to", "coll", "-o", "parts", "odd.col"});
    EXPECT_EQ(split.status, 1);
    EXPECT_EQ(split.err,
              "odd.col: model 6: the output file " + joinedPath("parts", "lamp.col") +
                  " would replace the one of model 5 of odd.col\n"
                  "warning: odd.col: names that are not file names, written escaped: \"a%2Fb.col\", \"%43ON.col\", "
              "\"50%25.col\", \"dot%2E.col\" and \"%.col\"\n"
              "split 7 models of 1 file into parts, 1 refused, 0 failed, 1 with warnings\n");
    EXPECT_EQ(modelNames(readFile(dir.file("parts/a%2Fb.col"))), "a/b");
    EXPECT_EQ(modelNames(readFile(dir.file("parts/%43ON.col"))), "CON");
    EXPECT_EQ(modelNames(readFile(dir.file("parts/%.col"))), "");
    EXPECT_EQ(modelNames(readFile(dir.file("parts/fine.col"))), "fine");

    // A model's archive that would overwrite an input is refused.
    dir.write("parts/fine.col", gta::namedModels({"fine"}));
    const CommandResult overInput = run(dir, {"split", "-q", "-o", "parts", "parts/fine.col"});
    EXPECT_EQ(overInput.status, 1);
    EXPECT_EQ(overInput.err, "parts/fine.col: model 0: the output file " + joinedPath("parts", "fine.col") +
                                 " would overwrite the input file; "
                                 "choose another output directory\n"
                             "split 0 models of 1 file into parts, 1 refused, 0 failed, 0 with warnings\n");
}

}  // namespace
