#include "cli/CliRunner.h"
#include "support/BullyFixtures.h"
#include "support/DffFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ManhuntFixtures.h"
#include "support/StoriesFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kMaterial = 3;

// One input of a format and the COL2 entry it converts to, with materials unmapped or mapped.
struct FormatCase {
    const char* format;
    const char* inputName;
    std::string input;
    std::string definitions;  // the .ide beside the input; empty: none
    std::string (*expected)(std::uint8_t material);
    // The material the dictionaries map kMaterial to; kMaterial when the format is never mapped.
    std::uint8_t mappedMaterial;
    // What the conversion reports as not carried over, after "warning: <input>: ".
    std::vector<std::string> warnings;
    // What it says of the surface numbers without --materials; empty: nothing.
    std::string unmapped;
};

ColSurface surfaceWith(std::uint8_t material) { return ColSurface{material, 1, 2, 4}; }

std::string gtaInput() {
    return gta::CollEntry("lamp")
        .bounds(2, {0, 0, 1}, {-1, -1, 0}, {1, 1, 2})
        .sphere(0.5f, {0, 0, 1.5f}, {kMaterial, 1, 2, 4})
        .box({-1, -1, 0}, {1, 1, 2}, {kMaterial, 0, 0, 0})
        .vertex({0, 0, 0})
        .vertex({1, 0, 0})
        .vertex({0, 1, 0.5f})
        .face(0, 1, 2, {kMaterial, 5, 6, 7})
        .bytes()
        .str();
}

std::string gtaExpected(std::uint8_t material) {
    return gta::ColEntry('2', "lamp")
        .bounds({-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2)
        .sphere({0, 0, 1.5f}, 0.5f, {material, 1, 2, 4})
        .box({-1, -1, 0}, {1, 1, 2}, {material, 0, 0, 0})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 64)
        .face(0, 1, 2, material, 7)
        .bytes()
        .str();
}

stories::Model storiesModel() {
    stories::Model model;
    model.number = 7;
    model.bounds = ColBounds{{-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2};
    model.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1.5f}, 0.5f}, surfaceWith(kMaterial)}};
    model.vertices = {fixPoint(0, 0, 0), fixPoint(128, 0, 0), fixPoint(0, 128, 64)};
    model.faces = {ColFaceData{0, 6, 12, kMaterial, 7}};
    model.faceGroups = {FaceGroup{{-1, -1, 0}, {1, 1, 2}, 0, 0}};
    return model;
}

std::string storiesExpected(std::uint8_t material) {
    // Stories keeps only material and flag of a sphere's surface.
    return gta::ColEntry('2', "shack")
        .bounds({-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2)
        .sphere({0, 0, 1.5f}, 0.5f, {material, 1, 0, 0})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 64)
        .faceGroup({-1, -1, 0}, {1, 1, 2}, 0, 0)
        .face(0, 1, 2, material, 7)
        .bytes()
        .str();
}

std::string bullyInput() {
    bully::Model model;
    model.number = 7;
    model.bounds = ColBounds{{-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2};
    model.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1.5f}, 0.5f}, surfaceWith(kMaterial)}};
    model.boxes = {ColObject<Box>{Box{{-1, -1, 0}, {1, 1, 2}}, surfaceWith(kMaterial)}};
    model.vertices = {fixPoint(0, 0, 0), fixPoint(128, 0, 0), fixPoint(0, 128, 64)};
    model.faces = {ColFaceData{0, 1, 2, kMaterial, 7}};
    return bully::archive({model}).str();
}

std::string bullyExpected(std::uint8_t material) {
    return gta::ColEntry('2', "shack")
        .bounds({-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2)
        .sphere({0, 0, 1.5f}, 0.5f, {material, 1, 2, 4})
        .box({-1, -1, 0}, {1, 1, 2}, {material, 1, 2, 4})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 64)
        .face(0, 1, 2, material, 7)
        .bytes()
        .str();
}

std::string manhuntInput() {
    manhunt::Model model;
    model.name = "cell";
    model.center = {0, 0, 1};
    model.radius = 2;
    model.cornerA = {-1, -1, 2};
    model.cornerB = {1, 1, 0};
    model.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1.5f}, 0.5f}, surfaceWith(kMaterial)}};
    model.lines = {Line{{0, 0, 0}, {0, 0, 2}}};
    model.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}};
    model.faces = {Face<std::uint32_t>{0, 1, 2}};
    return manhunt::file({model}).str();
}

std::string manhuntExpected(std::uint8_t) {
    // Manhunt faces carry no surface; its lines are not part of a COL2 archive.
    return gta::ColEntry('2', "cell")
        .bounds({-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2)
        .sphere({0, 0, 1.5f}, 0.5f, {kMaterial, 1, 2, 4})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 64)
        .face(0, 1, 2, 0, 0)
        .bytes()
        .str();
}

std::string dffWith(const std::string& entry) {
    dff::Clump clump;
    clump.plugins = {dff::collisionChunk(ByteBuilder().chars(entry))};
    return clump.bytes().str();
}

const std::string kDefinitions = "objs\n7, shack, shack_tex, 1, 100, 0\nend\n";

const char kFaceBytesLeftOut[] =
    "faces whose flag and brightness bytes were left out: 1; COL2 keeps only the material and light of a face";
const char kLinesLeftOut[] = "lines left out: 1, of 1 model; COL2 holds no lines";
const char kManhuntUnmapped[] = "materials kept as they are: no material dictionary maps Manhunt input to COL2";
const char kVcNumbers[] =
    "surfaces are III/VC numbers and COL2 uses San Andreas numbers; -m maps them (vc_dictionary.txt)";
const char kBullyNumbers[] =
    "surfaces are Bully numbers and COL2 uses San Andreas numbers; -m maps them (bully_dictionary.txt)";

std::vector<FormatCase> formatCases() {
    return {
        {"gta", "lamp.col", gtaInput(), "", gtaExpected, 30, {kFaceBytesLeftOut}, kVcNumbers},
        {"LCS", "shack.col2", stories::file({storiesModel()}, stories::Layout::lcs).str(), kDefinitions,
         storiesExpected, 30, {}, kVcNumbers},
        {"vcs", "shack.col2", stories::file({storiesModel()}, stories::Layout::vcs).str(), kDefinitions,
         storiesExpected, 30, {}, kVcNumbers},
        {"Bully", "shack.col", bullyInput(), kDefinitions, bullyExpected, 33, {}, kBullyNumbers},
        {"manhunt", "cell.col", manhuntInput(), "", manhuntExpected, kMaterial, {kLinesLeftOut}, ""},
        // The entry embedded in a model file is converted as the same entry in an archive.
        {"dff", "lamp.dff", dffWith(gtaInput()), "", gtaExpected, 30, {kFaceBytesLeftOut}, kVcNumbers},
    };
}

std::string warningLines(const std::string& input, const std::vector<std::string>& warnings) {
    std::string lines;
    for (const std::string& warning : warnings) lines += "warning: " + input + ": " + warning + "\n";
    return lines;
}

// The warnings of a conversion without --materials.
std::string unmappedWarningLines(const std::string& input, const FormatCase& c) {
    std::vector<std::string> warnings = c.warnings;
    if (!c.unmapped.empty()) warnings.push_back(c.unmapped);
    return warningLines(input, warnings);
}

// A working directory with the input in in/ and an empty out/.
class Workspace {
public:
    Workspace() { fs::create_directories(dir.path() / "out"); }

    std::string input(const FormatCase& c) const {
        if (!c.definitions.empty()) dir.write("in/" + fs::path(c.inputName).stem().string() + ".ide", c.definitions);
        return dir.write(std::string("in/") + c.inputName, c.input);
    }
    std::string output(const char* name) const { return dir.file(std::string("out/") + name); }
    CommandResult run(const std::vector<std::string>& arguments) const {
        return runZorcol(arguments, dir.path().string());
    }

    TempDir dir;
};

std::string outputName(const FormatCase& c) { return fs::path(c.inputName).stem().string() + ".col"; }

// With the format given and without it: the content tells the format.
TEST(Convert, EveryFormatGivesItsCol2EntryByteForByte) {
    for (const FormatCase& c : formatCases()) {
        for (const bool formatGiven : {true, false}) {
            const Workspace work;
            const std::string input = work.input(c);
            std::vector<std::string> arguments{"convert", "-o", "out", input};
            if (formatGiven) arguments.insert(arguments.begin() + 1, {"--format", c.format});
            const CommandResult result = work.run(arguments);
            EXPECT_EQ(result.status, 0) << c.format << ": " << result.err;
            EXPECT_EQ(result.err, unmappedWarningLines(input, c)) << c.format;
            EXPECT_EQ(result.out, "") << c.format;
            EXPECT_TRUE(readFile(work.output(outputName(c).c_str())) == c.expected(kMaterial)) << c.format;
        }
    }
}

TEST(Convert, MapsMaterialsThroughTheDefaultDictionaryOfEachFormat) {
    for (const FormatCase& c : formatCases()) {
        const Workspace work;
        work.dir.write("vc_dictionary.txt", std::string("3 = 30\n"));
        work.dir.write("bully_dictionary.txt", std::string("3 = 33\n"));
        const std::string input = work.input(c);
        const CommandResult result = work.run({"convert", "-f", c.format, "-m", "-o", "out", input});
        EXPECT_EQ(result.status, 0) << c.format << ": " << result.err;
        std::vector<std::string> warnings = c.warnings;
        if (c.mappedMaterial == kMaterial) warnings.push_back(kManhuntUnmapped);
        EXPECT_EQ(result.err, warningLines(input, warnings)) << c.format;
        EXPECT_TRUE(readFile(work.output(outputName(c).c_str())) == c.expected(c.mappedMaterial)) << c.format;
    }
}

// --dictionary implies --materials.
TEST(Convert, MapsThroughADictionaryNamedOnTheCommandLine) {
    const FormatCase c = formatCases()[3];
    for (const bool materialsGiven : {true, false}) {
        const Workspace work;
        const std::string dictionary = work.dir.write("mine.txt", std::string("# bully to sa\n3 = 33\n"));
        std::vector<std::string> arguments{"convert", "-f", c.format, "-d", dictionary, "-o", "out", work.input(c)};
        if (materialsGiven) arguments.insert(arguments.begin() + 1, "-m");
        const CommandResult result = work.run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(readFile(work.output(outputName(c).c_str())) == c.expected(33));
    }
}

TEST(Convert, AMissingOrEmptyDefaultDictionaryConvertsUnmapped) {
    const FormatCase c = formatCases()[0];
    const struct {
        const char* dictionary;  // null: none
        std::string warnings;    // before the loss report of the input
    } cases[] = {
        {nullptr, "warning: unable to load: vc_dictionary.txt; converting without material mapping\n"},
        {"# nothing mapped yet\n", ""},
        {"3 = 30\n10 20\n",
         "warning: convertion failed: failed to read from String 2 values; converting without material mapping\n"},
    };
    for (const auto& d : cases) {
        const Workspace work;
        if (d.dictionary != nullptr) work.dir.write("vc_dictionary.txt", std::string(d.dictionary));
        const std::string input = work.input(c);
        const CommandResult result = work.run({"convert", "-f", "gta", "-m", "-o", "out", input});
        EXPECT_EQ(result.status, 0);
        std::vector<std::string> warnings = c.warnings;
        // An empty dictionary loads, and maps none of the materials.
        if (d.dictionary != nullptr && d.warnings.empty())
            warnings.push_back("materials not in the material dictionary, kept as they are: 3");
        EXPECT_EQ(result.err, d.warnings + warningLines(input, warnings));
        EXPECT_TRUE(readFile(work.output("lamp.col")) == c.expected(kMaterial));
    }
}

TEST(Convert, ADictionaryNamedOnTheCommandLineMustLoad) {
    const FormatCase c = formatCases()[0];
    const Workspace work;
    const std::string input = work.input(c);
    const std::string faulty = work.dir.write("faulty.txt", std::string("10 20\n"));
    const struct {
        std::string dictionary, message;
    } cases[] = {
        {work.dir.file("missing.txt"), work.dir.file("missing.txt") + ": unable to load\n"},
        {faulty, faulty + ": failed to read from String 2 values\n"},
    };
    for (const auto& bad : cases) {
        const CommandResult result = work.run({"convert", "-f", "gta", "-m", "-d", bad.dictionary, "-o", "out", input});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, bad.message);
        EXPECT_FALSE(fs::exists(work.output("lamp.col")));
    }
}

TEST(Convert, AReadErrorKeepsTheModelsBeforeItAndGoesOnWithTheNextInput) {
    const Workspace work;
    ByteBuilder archive;
    archive.append(gta::CollEntry("first").bytes()).append(gta::CollEntry("second").bytes());
    archive.append(gta::entry('5', ByteBuilder().zeros(24)));
    const std::string broken = work.dir.write("in/broken.col", archive.data());
    const std::string good = work.input(formatCases()[0]);

    const CommandResult result = work.run({"convert", "-f", "gta", "-o", "out", broken, good});
    EXPECT_EQ(result.status, 1);
    const std::size_t readBytes = gta::CollEntry("first").bytes().size() + gta::CollEntry("second").bytes().size();
    EXPECT_EQ(result.err, broken + ": convertion failed: unsuported collision version\n" + broken + ": " +
                              (fs::path("out") / "broken.col").string() +
                              " holds the 2 models read before the failure, of the input's first " +
                              std::to_string(readBytes) + " bytes\n" + unmappedWarningLines(good, formatCases()[0]) +
                              "converted 1 of 2 files, 1 failed, 1 with warnings\n");
    const std::string expected =
        gta::ColEntry('2', "first").bytes().str() + gta::ColEntry('2', "second").bytes().str();
    EXPECT_TRUE(readFile(work.output("broken.col")) == expected);
    EXPECT_TRUE(fs::exists(work.output("lamp.col")));
}

TEST(Convert, AnInputWithoutModelsGivesAnEmptyOutput) {
    const Workspace work;
    const std::string input = work.dir.write("in/empty.col", std::string());
    const CommandResult result = work.run({"convert", "-f", "gta", "-o", "out", input});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(work.output("empty.col")), "");
}

TEST(Convert, OutputNamesDropTheLastExtension) {
    const Workspace work;
    const std::string model = gta::CollEntry("m").bytes().str();
    const std::string dotted = work.dir.write("in/a.b.col", model);
    const std::string stories = work.dir.write("in/x.col2", stories::file({}, stories::Layout::lcs).str());
    EXPECT_EQ(work.run({"convert", "-f", "gta", "-o", "out", dotted}).status, 0);
    EXPECT_EQ(work.run({"convert", "-f", "lcs", "-o", "out", stories}).status, 0);
    EXPECT_TRUE(fs::exists(work.output("a.b.col")));
    EXPECT_TRUE(fs::exists(work.output("x.col")));
}

TEST(Convert, VerboseReportsEachFileAndNoProgressGoesToAPipe) {
    const Workspace work;
    const std::string first = work.dir.write("in/one.col", gta::CollEntry("m").bytes().str());
    const std::string second =
        work.dir.write("in/two.col", gta::CollEntry("a").bytes().str() + gta::CollEntry("b").bytes().str());
    const CommandResult result = work.run({"convert", "-f", "gta", "-v", "-o", "out", first, second});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, warningLines(first, {kVcNumbers}) + warningLines(second, {kVcNumbers}) +
                              "converted 2 of 2 files, 0 failed, 2 with warnings\n");
    EXPECT_EQ(result.out, first + " -> " + (fs::path("out") / "one.col").string() + ": 1 model\n" + second +
                              " -> " + (fs::path("out") / "two.col").string() + ": 2 models\n");
}

#ifdef __linux__
// On a terminal several inputs show their progress on one line that is cleared at the end.
TEST(Convert, ShowsProgressOnATerminal) {
    const Workspace work;
    work.dir.write("in/one.col", gta::CollEntry("m").bytes().str());
    work.dir.write("in/two.col", gta::CollEntry("m").bytes().str());
    const std::string command = std::string("\"") + ZORCOL_BINARY + "\" convert -f gta -o out in/one.col in/two.col";
    const CommandResult result = runCommand("script -q -c '" + command + "' /dev/null", work.dir.path().string());
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("[1/2] in/one.col"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("[2/2] in/two.col"), std::string::npos) << result.out;
    EXPECT_TRUE(fs::exists(work.output("two.col")));
}
#endif

// The system code page of Windows holds few of the letters a user may pick: arguments,
// files and printed paths keep them all.
TEST(Convert, KeepsNamesOutsideTheSystemCodePage) {
    const Workspace work;
    const std::string input = work.dir.write("in/wörld_мир.col", gtaInput());
    const CommandResult result = work.run({"convert", "-f", "gta", "-v", "-o", "out", input});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, unmappedWarningLines(input, formatCases()[0]));
    EXPECT_EQ(result.out, input + " -> " + (fs::path("out") / fs::u8path("wörld_мир.col")).u8string() + ": 1 model\n");
    EXPECT_EQ(readFile(work.output("wörld_мир.col")), gtaExpected(kMaterial));
    const CommandResult info = work.run({"info", "-f", "gta", input});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out.substr(0, input.size() + 1), input + "\n");
}

// The input is never written, whatever directory is chosen.
TEST(Convert, NeverOverwritesItsInput) {
    const Workspace work;
    const std::string gtaBytes = gta::CollEntry("m").bytes().str();
    const std::string gtaInput = work.dir.write("in/world.col", gtaBytes);
    std::vector<std::string> directories = work.dir.aliases("in");
    directories.insert(directories.end(), {work.dir.file("in"), work.dir.file("out/../in")});
    for (const std::string& directory : directories) {
        for (const char* format : {"gta", "bully", "manhunt"}) {
            const CommandResult result = work.run({"convert", "-f", format, "-o", directory, gtaInput});
            EXPECT_EQ(result.status, 1) << format << " into " << directory;
            EXPECT_EQ(result.err, gtaInput +
                                      ": output directory is not alowed to be the same as input one for this input "
                                      "format\n");
        }
    }
    EXPECT_EQ(readFile(gtaInput), gtaBytes);

    // A Stories file named ".col" would be its own output.
    const std::string storiesBytes = stories::file({storiesModel()}, stories::Layout::lcs).str();
    const std::string storiesInput = work.dir.write("in/city.col", storiesBytes);
    for (const std::string& directory : directories) {
        const CommandResult result = work.run({"convert", "-f", "lcs", "-o", directory, storiesInput});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, storiesInput + ": convertion failed: the output file " +
                                  (fs::path(directory) / "city.col").string() +
                                  " would overwrite the input file; choose another output directory\n");
    }
    EXPECT_EQ(readFile(storiesInput), storiesBytes);
}

TEST(Convert, UsageErrorsExitWithTwo) {
    const Workspace work;
    const std::vector<std::string> usageErrors[] = {
        {},
        {"convert", "-f", "gta", "x.col"},
        {"convert", "-f", "quake", "-o", "out", "x.col"},
        {"convert", "-f", "gta", "-o", "out"},
        {"dump", "-f", "gta"},
        {"frobnicate"},
    };
    for (const auto& arguments : usageErrors) {
        const CommandResult result = work.run(arguments);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(arguments);
        EXPECT_NE(result.err, "");
    }
    const CommandResult format = work.run({"convert", "-f", "quake", "-o", "out", "x.col"});
    EXPECT_NE(format.err.find("FORMAT must be auto, gta, lcs, vcs, bully, manhunt or dff"), std::string::npos)
        << format.err;
    EXPECT_EQ(work.run({"frobnicate", "x.col"}).err,
              "zorcol: unknown command \"frobnicate\"; the commands are convert, export, import, embed, dump, info, img "
              "and check\n");
    EXPECT_EQ(work.run({"--help"}).status, 0);
    const CommandResult version = work.run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zorcol 1.0.0\n");
}

}  // namespace
