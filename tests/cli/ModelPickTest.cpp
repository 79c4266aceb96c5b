/*
 * Runs zorcol on small collision archives and checks which models its picking options (--only,
 * --exclude) and renaming options (--rename, --rename-from) let through, under which names and
 * with which warnings. A test builds an Inputs, which fills a temporary directory, and calls run()
 * to execute a command there. Archives that a command wrote are read back with a second dump run,
 * whose output modelLines() cuts down to the model names. Status 0 with a warning stands for a
 * pattern that matched nothing, status 2 for a refused command line.
 */
#include "cli/CliRunner.h"
#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ImgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A GTA archive of named models, and a Bully archive of numbered ones, one named by the .ide beside it.
struct Inputs {
    // The expectations below rest on these files: town.col gives models 0 to 2, school.col models
    // 0 and 1. The .ide names only number 7, so model 12 has no name and is listed as "model12".
    Inputs() {
        dir.write("town.col", gta::namedModels({"lamp", "LampPost", "bench"}));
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
    // getline drops the line end, so it is put back. rfind with position 0 matches only at the
    // start of a line, which leaves out lines that merely contain "model ".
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
    // Patterns ignore letter case and must cover the whole name: "lamp" does not pick LampPost,
    // "LAMP*" does. Several --only add up, and --exclude takes away from what they picked: "lamp*"
    // gives lamp and LampPost, "*post" removes the second. Models keep their numbers and order
    // from the input archive, so bench remains model 2 even when it is the only one left.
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
        // A pattern without a match, even one that leaves no model at all, is a warning and not a
        // failure.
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
    // "lamp*" picks two of the three models of town.col and "model12" one of the two of
    // school.col; the totals count the picked models of an input, not what its archive holds.
    EXPECT_NE(info.out.find("total (2 models)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("total (1 model)"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("bench"), std::string::npos) << info.out;

    // Excluding everything still lists the file, with an empty model array. The pattern "*" did
    // match, so no warning follows.
    const CommandResult json = inputs.run({"info", "--json", "--exclude", "*", "town.col"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "[\n{\"file\":\"town.col\",\"format\":\"gta\",\"models\":[],\"warnings\":[]}\n]\n");
    EXPECT_EQ(json.err, "");
}

TEST(ModelPick, ConvertAndExportWriteOnlyThePickedModels) {
    const Inputs inputs;
    // This archive sits inside an image file, so picking must also reach the entries of an image.
    // Only lampstreet fits "lamp*"; street does not, as the pattern has to match from the
    // beginning of the name.
    inputs.dir.write("streets.img",
                     imgfix::laidOutVersion2({{"street.col", gta::namedModels({"street", "lampstreet"})}}));
    const CommandResult converted =
        inputs.run({"convert", "-v", "-q", "-o", "out", "--only", "lamp*", "town.col", "streets.img", "school.col"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    // The outputs as the platform joins the directory and the name.
    const auto output = [](const char* name) { return (std::filesystem::path("out") / name).string(); };
    EXPECT_NE(converted.out.find("town.col -> " + output("town.col") + ": 2 models\n"), std::string::npos)
        << converted.out;
    EXPECT_NE(converted.out.find("streets.img/street.col -> " + output("street.col") + ": 1 model\n"),
              std::string::npos)
        << converted.out;
    // An input none of whose models is picked gives an empty archive, not a failure.
    EXPECT_NE(converted.out.find("school.col -> " + output("school.col") + ": 0 models\n"), std::string::npos)
        << converted.out;
    // -q silences the warnings themselves but not the summary, which still counts the inputs that
    // had some.
    EXPECT_EQ(converted.err, "converted 3 of 3 files, 0 failed, 2 with warnings\n");
    EXPECT_EQ(modelLines(inputs.run({"dump", "out/town.col"}).out), "model 0: lamp\nmodel 1: LampPost\n");

    // bench is model 2 in town.col but model 0 in picked.img: writing numbers the picked models
    // anew.
    const CommandResult image = inputs.run({"convert", "--img", "picked.img", "--exclude", "lamp*", "town.col"});
    EXPECT_EQ(image.status, 0) << image.err;
    EXPECT_EQ(modelLines(inputs.run({"dump", "picked.img"}).out), "model 0: bench\n");

    const CommandResult exported =
        inputs.run({"export", "-v", "-f", "gta", "-o", "glb", "--only", "bench", "--only", "shed", "town.col"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "town.col -> " + (std::filesystem::path("glb") / "town.glb").string() + ": 1 model\n");
    EXPECT_EQ(exported.err, "warning: --only \"shed\" matched no model\n");
    // Quiet runs say nothing of patterns either.
    EXPECT_EQ(inputs.run({"export", "-q", "-o", "glb", "--only", "shed", "town.col"}).err, "");
}

TEST(ModelRename, RenamesModelsInConvertMergeSplitAndImport) {
    const Inputs inputs;
    // The comment line, the empty line and the two spaces between names are part of the check, as
    // is LAMPPOST, which must find LampPost in spite of its letter case.
    inputs.dir.write("names.txt", std::string("# old new\n\nLAMPPOST  lamp_tall\nmodel12 school_shed\n"));
    struct Case {
        std::vector<std::string> command;
        const char* output;  // dumped afterwards
        const char* picked;
        const char* err;
    };
    // The first new name has exactly 23 characters, the longest accepted. model7=gate finds its
    // model by number though the .ide calls it school_gate. In the merge lamp becomes bench, so
    // the archive's own bench comes second and --keep-first drops it. The split picks by the old
    // name, lamp, yet names its file by the new one.
    const Case cases[] = {
        {{"convert", "-q", "--to", "coll", "-o", "out", "--rename", "bench=twenty_three_characters",
          "town.col"},
         "out/town.col", "model 0: lamp\nmodel 1: LampPost\nmodel 2: twenty_three_characters\n", ""},
        {{"convert", "-q", "-o", "out", "--rename-from", "names.txt", "--rename", "model7=gate", "school.col"},
         "out/school.col", "model 0: gate\nmodel 1: school_shed\n", ""},
        // A renamed model is held against the names of the models written before it.
        {{"merge", "--to", "coll", "-o", "all.col", "--rename", "lamp=bench", "--keep-first", "town.col"}, "all.col",
         "model 0: bench\nmodel 1: LampPost\n",
         "warning: town.col: models left out, as earlier models have their names: \"bench\"\n"
         "merged 2 models of 1 file into all.col, 1 with warnings\n"},
        {{"split", "--to", "coll", "-o", "parts", "--rename", "lamp=street_light", "--only", "lamp", "town.col"},
         "parts/street_light.col", "model 0: street_light\n",
         "split 1 model of 1 file into parts, 0 refused, 0 failed, 0 with warnings\n"},
        {{"convert", "-o", "out", "--to", "coll", "--rename", "tree=oak", "town.col"}, "out/town.col",
         "model 0: lamp\nmodel 1: LampPost\nmodel 2: bench\n", "warning: --rename \"tree\" matched no model\n"},
    };
    for (const Case& c : cases) {
        const CommandResult ran = inputs.run(c.command);
        const std::string label = ::testing::PrintToString(c.command);
        EXPECT_EQ(ran.status, 0) << label << ran.err;
        EXPECT_EQ(ran.err, c.err) << label;
        // The dump has to follow its own run at once: the first and the last case both write
        // out/town.col.
        EXPECT_EQ(modelLines(inputs.run({"dump", c.output}).out), c.picked) << label;
    }

    // ASSERT, because the import below reads the glb that this run writes and would otherwise fail
    // for another reason.
    ASSERT_EQ(inputs.run({"export", "-q", "-o", "glb", "town.col"}).status, 0);
    const CommandResult imported = inputs.run({"import", "-q", "-o", "back", "--rename", "LampPost=post", "glb/town.glb"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(modelLines(inputs.run({"dump", "back/town.col"}).out), "model 0: lamp\nmodel 1: post\nmodel 2: bench\n");
}

TEST(ModelRename, RefusesRenamingsThatCanNotBeBeforeWritingAnything) {
    const Inputs inputs;
    inputs.dir.write("bad.txt", std::string("lamp lamp_tall\nbench\n"));
    inputs.dir.write("long.txt", std::string("lamp twenty_four_characters_x\n"));
    struct Case {
        std::vector<std::string> renaming;
        const char* err;
    };
    // twenty_four_characters_x is one character over the limit of 23. "lamp" lacks the equals sign
    // while "lamp=" lacks only the new name, which gives two different messages. lamp and LAMP
    // count as the same old name, so giving both is an error.
    const Case cases[] = {
        {{"--rename", "lamp=twenty_four_characters_x"},
         "zorcol: the new name \"twenty_four_characters_x\" has 24 characters, more than the 23 of an archive's name field\n"},
        {{"--rename", "lamp"}, "zorcol: --rename needs OLD=NEW, not \"lamp\"\n"},
        {{"--rename", "lamp="}, "zorcol: a renaming needs an old and a new name, not \"lamp\" to \"\"\n"},
        {{"--rename", "lamp=a", "--rename", "LAMP=b"}, "zorcol: \"LAMP\" is renamed twice\n"},
        {{"--rename-from", "bad.txt"}, "zorcol: bad.txt, line 2: a line needs OLD NEW, not \"bench\"\n"},
        {{"--rename-from", "long.txt"},
         "zorcol: long.txt, line 1: the new name \"twenty_four_characters_x\" has 24 characters, more than the 23 of an "
         "archive's name field\n"},
    };
    for (const char* command : {"convert", "merge", "split"}) {
        for (const Case& c : cases) {
            std::vector<std::string> arguments{command, "-o", "out"};
            arguments.insert(arguments.end(), c.renaming.begin(), c.renaming.end());
            arguments.push_back("town.col");
            const CommandResult refused = inputs.run(arguments);
            const std::string label = ::testing::PrintToString(arguments);
            EXPECT_EQ(refused.status, 2) << label;
            EXPECT_EQ(refused.err, c.err) << label;
            EXPECT_EQ(refused.out, "") << label;
            // Nothing makes this directory beforehand, so its absence shows that the refusal came
            // before any output.
            EXPECT_FALSE(std::filesystem::exists(inputs.dir.file("out"))) << label;
        }
    }
    // town.glb does not exist either; that the message names none.txt shows that the renamings are
    // read first. Only its start is compared, which leaves the reason after it open.
    const CommandResult missing = inputs.run({"import", "-o", "out", "--rename-from", "none.txt", "town.glb"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.rfind("zorcol: none.txt: ", 0), 0u) << missing.err;
}

}  // namespace
