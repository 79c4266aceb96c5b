// What the command line tells about a run: failures that are not reported as success,
// outputs that are not lost, what is not carried over, and where it looks for its files.
#include "cli/CliRunner.h"
#include "core/Platform.h"
#include "support/LargeArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string lcsFile() { return stories::file({large::storiesModel(1)}, stories::Layout::lcs).str(); }
std::string manhuntFile() { return manhunt::file({large::manhuntModel(1)}).str(); }
// Models 0 to models - 1 one after the other, with nothing between them; 0 gives an empty file.
// The tests that work out offsets and sizes rely on each model taking as many bytes as model 0.
std::string gtaArchive(unsigned models) {
    ByteBuilder out;
    for (unsigned i = 0; i < models; ++i) out.append(large::gtaModel(i));
    return out.str();
}

// One input in in/, converted into out/ from the directory above both.
struct OneInput {
    // dir is declared before input and so is made first; input is initialised from dir.write() and
    // needs the directory to exist. Swapping the two members would break this.
    explicit OneInput(const std::string& name, const std::string& bytes) : input(dir.write("in/" + name, bytes)) {}

    // The options are taken by value, since the command word goes in front of them and the output
    // directory and the input behind: {"-v"} becomes convert -v -o out and the input path.
    CommandResult convert(std::vector<std::string> options) const {
        options.insert(options.begin(), "convert");
        options.insert(options.end(), {"-o", "out", input});
        return runZorcol(options, dir.path().string());
    }
    std::string output(const std::string& name) const { return dir.file("out/" + name); }

    TempDir dir;
    std::string input;
};

// An input that cannot be converted has to give status 1 and its exact message, and leave an older
// output alone. With a single input no "converted N of M files" line follows, so the expected text
// is complete.
TEST(Failures, AreNeverReportedAsSuccess) {
    std::string noise(3000, '\0');
    // A fixed formula instead of random bytes keeps the run repeatable: the bytes start 13, 151,
    // 38 and stay within 0 to 250.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    // Without -f the content must be recognised; with -f a file of another format is refused, and
    // the message names what the content looks like if that is known. LCS content forced to vcs
    // differs: the reading itself fails, and the advice comes as a separate hint line. A file
    // without models that fits both lcs and vcs is an error, not a guess.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        std::string message;  // after "<input>: "
        std::string hint;     // after "hint: <input> "
    } cases[] = {
        {"notes.txt", "hello notes\n", {}, "convertion failed: %s is not a collision file of a supported format", ""},
        {"noise.col", noise, {}, "convertion failed: %s is not a collision file of a supported format", ""},
        {"notes.txt", "hello notes\n", {"-f", "gta"}, "convertion failed: %s holds no GTA collision model", ""},
        {"city.col2", lcsFile(), {"-f", "gta"},
         "convertion failed: %s holds no GTA collision model; its content looks like LCS", ""},
        {"asylum.col", manhuntFile(), {"-f", "bully"},
         "convertion failed: %s holds no Bully collision model; its content looks like Manhunt", ""},
        {"city.col2", lcsFile(), {"-f", "vcs"}, "convertion failed: failed reading 65412 Byte from file",
         "looks like LCS; try -f lcs"},
        {"empty.col2", stories::file({}, stories::Layout::lcs).str(), {},
         "convertion failed: %s could be lcs or vcs; choose its format with -f", ""},
    };
    for (const auto& c : cases) {
        const OneInput run(c.name, c.bytes);
        // An output of the same name from before stays as it was.
        const std::string earlier = run.dir.write("out/" + fs::path(c.name).stem().string() + ".col", "earlier");
        const CommandResult result = run.convert(c.options);
        std::string message = c.message;
        if (message.find("%s") != std::string::npos) message.replace(message.find("%s"), 2, run.input);
        std::string expected = run.input + ": " + message + "\n";
        if (!c.hint.empty()) expected += "hint: " + run.input + " " + c.hint + "\n";
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.err, expected);
        // The earlier file carries the name a successful run would write: city.col2 gives
        // out/city.col. Under another name this check could not notice an overwritten output.
        EXPECT_EQ(readFile(earlier), "earlier") << c.name;
    }
}

// A directory given as input is named as one, without an attempt to open it.
TEST(Failures, ADirectoryAsInputIsNamedAsOne) {
    const TempDir dir;
    fs::create_directories(dir.path() / "maps.col");
    const std::string input = dir.file("maps.col");
    const std::string failed = input + ": convertion failed: " + input + " is a directory\n";
    const std::string unread = input + ": " + input + " is a directory\n";
    // convert, export and import put "convertion failed" before the reason, info and dump do not.
    // The reason is the same whether a format is given or not.
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"convert", "-o", "out", input}, failed}, {{"convert", "-f", "lcs", "-o", "out", input}, failed},
        {{"export", "-o", "out", input}, failed},  {{"import", "-o", "out", input}, failed},
        {{"info", input}, unread},                 {{"dump", "-f", "gta", input}, unread},
    };
    for (const auto& c : cases) {
        const CommandResult result = runZorcol(c.arguments, dir.path().string());
        EXPECT_EQ(result.status, 1) << c.arguments[0];
        EXPECT_EQ(result.err, c.err) << c.arguments[0];
    }
    EXPECT_FALSE(fs::exists(dir.file("out")));
}

// Archives taken out of the games' image files are padded with zeros.
TEST(Failures, FilesOfZerosAreEmptyArchives) {
    // Four runs: no bytes and 2048 zero bytes, each with the format detected and given. Zeros are
    // a success with an empty output file, where other unrecognised content, such as the noise
    // above, fails.
    for (const std::size_t size : {std::size_t{0}, std::size_t{2048}}) {
        for (const bool formatGiven : {false, true}) {
            const OneInput run("padding.col", std::string(size, '\0'));
            const CommandResult result = run.convert(formatGiven ? std::vector<std::string>{"-f", "bully"}
                                                                 : std::vector<std::string>{});
            EXPECT_EQ(result.status, 0) << size;
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(fs::exists(run.output("padding.col")));
            EXPECT_EQ(readFile(run.output("padding.col")), "");
        }
    }
}

TEST(Convert, NeverReplacesAnOutputOfTheSameRun) {
    const TempDir dir;
    // The three inputs lead to the output names x.col, x.col and X.col. b/x.col is cut off after
    // 50 bytes, yet the expected message is about the name, so the clash is reported and not the
    // damage.
    const std::string first = dir.write("a/x.col", gtaArchive(2));
    const std::string damaged = dir.write("b/x.col", gtaArchive(1).substr(0, 50));
    const std::string otherCase = dir.write("b/X.col", gtaArchive(1));
    const CommandResult result = runZorcol({"convert", "-o", "out", first, damaged, otherCase}, dir.path().string());
    const std::string output = (fs::path("out") / "x.col").string();
    const std::string refusal =
        ": the output file %s would replace the output of " + first + "; convert one of them into another directory\n";
    const auto refused = [&](const std::string& input, const std::string& path) {
        std::string line = input + refusal;
        // replace() returns a reference to the local line, but the lambda's deduced return type is
        // a plain string, so the caller gets a copy.
        return line.replace(line.find("%s"), 2, path);
    };
    EXPECT_EQ(result.status, 1);
    // Where file names ignore case, X.col is the same file as x.col and is refused, which leaves 1
    // of 3 converted; elsewhere it is an output of its own, which makes 2 of 3.
    if (platform::kNamesIgnoreCase) {
        EXPECT_EQ(result.err, refused(damaged, output) + refused(otherCase, (fs::path("out") / "X.col").string()) +
                                  "converted 1 of 3 files, 2 failed, 0 with warnings\n");
    } else {
        EXPECT_EQ(result.err, refused(damaged, output) + "converted 2 of 3 files, 1 failed, 0 with warnings\n");
        EXPECT_TRUE(fs::exists(dir.file("out/X.col")));
    }
    // Each model comes out 12 bytes shorter than it went in, 24 for the two. A size of two models
    // shows that x.col still holds the output of the first input, as the other inputs hold one
    // model at most.
    EXPECT_EQ(readFile(dir.file("out/x.col")).size(), 2 * large::gtaModel(0).size() - 2 * (116 - 104));
}

// The output of one input may not be another input of the run.
TEST(Convert, NeverOverwritesAnotherInputOfTheRun) {
    const TempDir dir;
    const std::string stories = dir.write("city.col2", lcsFile());
    const std::string named = dir.write("city.col", lcsFile());
    // With the inputs' own directory as output, both names lead to city.col. The first input would
    // overwrite the second and fails; the second is refused too, since the name stays claimed
    // although the first wrote nothing.
    const CommandResult result = runZorcol({"convert", "-f", "lcs", "-o", dir.path().string(), stories, named},
                                           dir.path().string());
    const std::string output = (dir.path() / "city.col").string();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, stories + ": convertion failed: the output file " + output +
                              " would overwrite the input file; choose another output directory\n" + named +
                              ": the output file " + output + " would replace the output of " + stories +
                              "; convert one of them into another directory\n" +
                              "converted 0 of 2 files, 2 failed, 0 with warnings\n");
    EXPECT_EQ(readFile(named), lcsFile());
}

TEST(Convert, ReportsWhatIsNotCarriedOver) {
    const TempDir dir;
    dir.write("vc_dictionary.txt", std::string("1 = 10\n3 = 30\n"));
    // A COL3 model with a shadow mesh; more models after the padding of an image file.
    const std::string shadowed = dir.write("in/shadowed.col", gtaArchive(2) + std::string(2048, '\0') + gtaArchive(1));
    const std::string lined = dir.write("in/lined.col", manhuntFile());
    const std::vector<std::string> inputs{"in/shadowed.col", "in/lined.col"};
    const std::size_t archiveEnd = 2 * large::gtaModel(0).size();
    std::vector<std::string> arguments{"convert", "-m", "-o", "out"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    // vc_dictionary.txt lies in the current directory of the run, yet neither input is mapped with
    // it: the entries of the first already have San Andreas numbers, and Manhunt input has no
    // dictionary. The warnings leave the status at 0.
    const CommandResult result = runZorcol(arguments, dir.path().string());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "warning: in/shadowed.col: surfaces of entries of versions 2 to 4 are San Andreas numbers, which COL2 "
              "uses too: kept as they are\n"
              "warning: in/shadowed.col: bytes after the last model that were not read: " +
                  std::to_string(large::gtaModel(0).size()) + ", from offset " +
                  std::to_string(archiveEnd + 2048) +
                  "\n"
                  "warning: in/lined.col: materials kept as they are: no material dictionary maps Manhunt input to "
                  "COL2\n"
                  "converted 2 of 2 files, 0 failed, 2 with warnings\n");

    // Warnings change nothing else; -q silences them.
    const std::string withWarnings = readFile(dir.file("out/shadowed.col"));
    // The option goes in behind the command word, which has to stay first. The second run writes
    // to the same files as the first, so the earlier output is read into withWarnings before it
    // starts.
    arguments.insert(arguments.begin() + 1, "-q");
    const CommandResult quiet = runZorcol(arguments, dir.path().string());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "converted 2 of 2 files, 0 failed, 2 with warnings\n");
    EXPECT_EQ(readFile(dir.file("out/shadowed.col")), withWarnings);
}

TEST(Convert, ReportsShadowMeshesAndLinesLeftOut) {
    // One ordinary face and two shadow faces. The archive below holds the house twice, so the
    // warning counts 2 meshes and 4 faces, without the ordinary ones.
    gta::ColEntry house('3', "house");
    house.bounds({-1, -1, 0}, {1, 1, 1}, {0, 0, 0.5f}, 1.5f)
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 0)
        .face(0, 1, 2)
        .shadowVertex(0, 0, 0)
        .shadowVertex(128, 0, 0)
        .shadowVertex(0, 128, 0)
        .shadowFace(0, 1, 2)
        .shadowFace(0, 2, 1);
    manhunt::Model cell = large::manhuntModel(1);
    // Two lines in a model and three such models in the file make the 6 lines of the warning.
    cell.lines = {Line{{0, 0, 0}, {0, 0, 1}}, Line{{1, 0, 0}, {1, 0, 1}}};
    const struct {
        const char* name;
        std::string bytes;
        std::string warning;
    } cases[] = {
        {"house.col", house.bytes().str() + house.bytes().str(),
         "shadow meshes left out: 2, with 4 faces; COL2 holds no shadow mesh"},
        {"cell.col", manhunt::file({cell, cell, cell}).str(), "lines left out: 6, of 3 models; COL2 holds no lines"},
    };
    for (const auto& c : cases) {
        const OneInput run(c.name, c.bytes);
        const CommandResult result = run.convert({});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "warning: " + run.input + ": " + c.warning + "\n");
    }
}

TEST(Convert, MakesAMissingOutputDirectoryButUsesNoFileAsOne) {
    const TempDir dir;
    const std::string input = dir.write("in/lamp.col", gtaArchive(1));
    const CommandResult made = runZorcol({"convert", "-o", "new/deeper/out", input}, dir.path().string());
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::exists(dir.file("new/deeper/out/lamp.col")));

    // A run that writes nothing removes what it made, and only that.
    const std::string missing = dir.file("in/missing.col");
    // For new/other/out only other and out may go, since new was there before and holds lamp.col
    // further down; for fresh/out both levels must go.
    for (const char* output : {"new/other/out", "fresh/out"}) {
        const CommandResult failed = runZorcol({"convert", "-o", output, missing}, dir.path().string());
        EXPECT_EQ(failed.status, 1) << output;
    }
    EXPECT_TRUE(fs::exists(dir.file("new/deeper/out/lamp.col")));
    EXPECT_FALSE(fs::exists(dir.file("new/other")));
    EXPECT_FALSE(fs::exists(dir.file("fresh")));

    dir.write("file", std::string("not a directory"));
    const CommandResult refused = runZorcol({"convert", "-o", "file", input}, dir.path().string());
    // An output path that is a file refuses the whole command with status 2, unlike an input that
    // fails, which gives 1.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "zorcol: the output directory file exists and is not a directory\n");
    EXPECT_EQ(readFile(dir.file("file")), "not a directory");
}

TEST(Convert, VerbosePrintsTheDetectedFormat) {
    const OneInput run("city.col2", lcsFile());
    const CommandResult result = run.convert({"-v"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, run.input + ": format lcs (detected)\n" + run.input + " -> " +
                              (fs::path("out") / "city.col").string() + ": 1 model\n");
    // With -f nothing is detected, so the format line disappears and only the result line is left.
    const CommandResult forced = run.convert({"-v", "-f", "lcs"});
    EXPECT_EQ(forced.out, run.input + " -> " + (fs::path("out") / "city.col").string() + ": 1 model\n");
}

// Windows takes "/games/vc/data.col" for a path on the current drive, not for an option.
TEST(Convert, TakesArgumentsStartingWithASlashForPaths) {
    const OneInput run("lamp.col", gtaArchive(1));
    std::string rootRelative = run.input;
#ifdef _WIN32
    // Cuts off the drive, so C:\t\lamp.col becomes /t/lamp.col, which names the same file because
    // the run's current directory is on that drive. Without a colon find() gives npos, npos + 1 is
    // 0, and the path stays whole.
    rootRelative = rootRelative.substr(rootRelative.find(':') + 1);
    std::replace(rootRelative.begin(), rootRelative.end(), '\\', '/');
#endif
    ASSERT_EQ(rootRelative.front(), '/');
    const CommandResult result = runZorcol({"convert", "-o", "out", rootRelative}, run.dir.path().string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(run.output("lamp.col")));
}

TEST(Help, SaysWhereTextFilesAreLookedUp) {
    const TempDir dir;
    // The first entry runs zorcol --help --help for the general help; the others are commands
    // whose own help has to hold the same section, line breaks included.
    for (const char* command : {"--help", "convert", "export", "dump", "info"}) {
        const CommandResult help = runZorcol({command, "--help"}, dir.path().string());
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(
                      "Where zorcol looks for its text files:\n"
                      "  material dictionaries  with --materials, in the current directory: to col2 and col3,\n"
                      "                         vc_dictionary.txt (GTA entries of version 1, lcs and vcs input) or\n"
                      "                         bully_dictionary.txt (bully input); GTA entries of versions 2 to 4 already\n"
                      "                         have San Andreas numbers and are kept. To coll, sa_to_vc_dictionary.txt for\n"
                      "                         GTA entries of versions 2 to 4 (entries of version 1, lcs and vcs input\n"
                      "                         already have III/VC numbers). The FILE given with --dictionary takes the\n"
                      "                         place of each of them, and maps GTA entries of versions 2 to 4 to col2 and\n"
                      "                         col3 as well. Other inputs have none\n"
                      "  model names            numbered models (lcs, vcs, bully) take their names from INPUT's name\n"
                      "                         with the extension .ide beside INPUT, else from default.ide in the same\n"
                      "                         directory; the letter case of these file names does not matter"),
                  std::string::npos)
            << help.out;
    }
    const CommandResult import = runZorcol({"import", "--help"}, dir.path().string());
    EXPECT_EQ(import.out.find("Where zorcol looks"), std::string::npos) << import.out;
    const CommandResult convert = runZorcol({"convert", "--help"}, dir.path().string());
    EXPECT_NE(convert.out.find("input format: auto, gta, lcs, vcs, bully, manhunt or dff; auto (the default) recognises "
                               "it from the content"),
              std::string::npos)
        << convert.out;
}

}  // namespace
