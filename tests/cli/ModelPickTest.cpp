#include "cli/CliRunner.h"
#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ImgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string models(const std::vector<std::string>& names) {
    ByteBuilder archive;
    for (const std::string& name : names) archive.append(gta::CollEntry(name).bytes());
    return archive.str();
}

// A GTA archive of named models, and a Bully archive of numbered ones, one named by the .ide beside it.
struct Inputs {
    Inputs() {
        dir.write("town.col", models({"lamp", "LampPost", "bench"}));
        bully::Model gate, shed;
        gate.number = 7;
        shed.number = 12;
        dir.write("school.col", bully::archive({gate, shed}).str());
        dir.write("school.ide", std::string("objs\n7, school_gate, tex, 1, 100, 0\nend\n"));
    }
    CommandResult run(const std::vector<std::string>& arguments) const {
        return runZorcol(arguments, dir.path().u8string());
    }
    TempDir dir;
};

// The "model N: name" lines of a dump.
std::string modelLines(const std::string& dump) {
    std::istringstream lines(dump);
    std::string line, found;
    while (std::getline(lines, line))
        if (line.rfind("model ", 0) == 0) found += line + "\n";
    return found;
}

TEST(ModelPick, PicksModelsByNameAndNumberAndWarnsOfPatternsThatMatchNothing) {
    const Inputs inputs;
    struct Case {
        std::vector<std::string> options;
        const char* input;
        const char* picked;
        const char* err;
    };
    const Case cases[] = {
        {{}, "town.col", "model 0: lamp\nmodel 1: LampPost\nmodel 2: bench\n", ""},
        {{"--only", "LAMP*"}, "town.col", "model 0: lamp\nmodel 1: LampPost\n", ""},
        {{"--only", "lamp"}, "town.col", "model 0: lamp\n", ""},
        {{"--only", "?ench", "--only", "lamp"}, "town.col", "model 0: lamp\nmodel 2: bench\n", ""},
        {{"--exclude", "lamp*"}, "town.col", "model 2: bench\n", ""},
        {{"--only", "lamp*", "--exclude", "*post"}, "town.col", "model 0: lamp\n", ""},
        {{"--only", "*"}, "town.col", "model 0: lamp\nmodel 1: LampPost\nmodel 2: bench\n", ""},
        // A numbered model by its .ide name or its number; one without a name by its number.
        {{"--only", "school_gate"}, "school.col", "model 0: school_gate\n", ""},
        {{"--only", "MODEL7"}, "school.col", "model 0: school_gate\n", ""},
        {{"--exclude", "model7"}, "school.col", "model 1: model12\n", ""},
        {{"--only", "model1?"}, "school.col", "model 1: model12\n", ""},
        {{"--only", "tree", "--only", "lamp", "--exclude", "shed"}, "town.col", "model 0: lamp\n",
         "warning: --only \"tree\" matched no model\nwarning: --exclude \"shed\" matched no model\n"},
        {{"--only", "school_*"}, "town.col", "", "warning: --only \"school_*\" matched no model\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"dump"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.input);
        const CommandResult dumped = inputs.run(arguments);
        const std::string label = ::testing::PrintToString(c.options);
        EXPECT_EQ(dumped.status, 0) << label << dumped.err;
        EXPECT_EQ(modelLines(dumped.out), c.picked) << label;
        EXPECT_EQ(dumped.err, c.err) << label;
    }
}

TEST(ModelPick, CountsAndWarningsCoverThePickedModelsAcrossInputs) {
    const Inputs inputs;
    // A pattern that matches in one input of several is no warning.
    const CommandResult info = inputs.run({"info", "--only", "lamp*", "--only", "model12", "town.col", "school.col"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.err, "");
    EXPECT_NE(info.out.find("total (2 models)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("total (1 model)"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("bench"), std::string::npos) << info.out;

    const CommandResult json = inputs.run({"info", "--json", "--exclude", "*", "town.col"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "[\n{\"file\":\"town.col\",\"format\":\"gta\",\"models\":[],\"warnings\":[]}\n]\n");
    EXPECT_EQ(json.err, "");
}

TEST(ModelPick, ConvertAndExportWriteOnlyThePickedModels) {
    const Inputs inputs;
    inputs.dir.write("streets.img", imgfix::laidOutVersion2({{"street.col", models({"street", "lampstreet"})}}));
    const CommandResult converted =
        inputs.run({"convert", "-v", "-q", "-o", "out", "--only", "lamp*", "town.col", "streets.img", "school.col"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(converted.out.find("town.col -> out/town.col: 2 models\n"), std::string::npos) << converted.out;
    EXPECT_NE(converted.out.find("streets.img/street.col -> out/street.col: 1 model\n"), std::string::npos)
        << converted.out;
    // An input none of whose models is picked gives an empty archive, not a failure.
    EXPECT_NE(converted.out.find("school.col -> out/school.col: 0 models\n"), std::string::npos) << converted.out;
    EXPECT_EQ(converted.err, "converted 3 of 3 files, 0 failed, 2 with warnings\n");
    EXPECT_EQ(modelLines(inputs.run({"dump", "out/town.col"}).out), "model 0: lamp\nmodel 1: LampPost\n");

    const CommandResult image = inputs.run({"convert", "--img", "picked.img", "--exclude", "lamp*", "town.col"});
    EXPECT_EQ(image.status, 0) << image.err;
    EXPECT_EQ(modelLines(inputs.run({"dump", "picked.img"}).out), "model 0: bench\n");

    const CommandResult exported = inputs.run({"export", "-v", "-f", "gta", "-o", "glb", "--only", "bench", "--only", "shed", "town.col"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "town.col -> glb/town.glb: 1 model\n");
    EXPECT_EQ(exported.err, "warning: --only \"shed\" matched no model\n");
    // Quiet runs say nothing of patterns either.
    EXPECT_EQ(inputs.run({"export", "-q", "-o", "glb", "--only", "shed", "town.col"}).err, "");
}

}  // namespace
