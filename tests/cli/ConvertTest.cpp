#include "cli/CliRunner.h"
#include "support/BullyFixtures.h"
#include "support/DffFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ImgFixtures.h"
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

// The format's name as detection reports it.
std::string formatInfoName(const FormatCase& c) {
    std::string name = c.format;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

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

// An archive of one collision entry between other files: a texture, a model file without
// collision, zeros, an empty entry.
std::vector<imgfix::File> archiveFilesWith(const FormatCase& c) {
    return {{"tree.txd", imgfix::filler(5000, 1)},
            {"car.dff", dff::Clump().bytes().str()},
            {c.inputName, c.input},
            {"blank.txd", std::string(3000, '\0')},
            {"empty.ipl", ""}};
}

// Writes the archive of c's entry as in/gta3.img (and in/gta3.dir for version 1), with the
// entry's definition file beside it.
std::string writeArchive(const Workspace& work, const FormatCase& c, unsigned version) {
    if (!c.definitions.empty()) work.dir.write("in/" + fs::path(c.inputName).stem().string() + ".ide", c.definitions);
    if (version == 2) return work.dir.write("in/gta3.img", imgfix::laidOutVersion2(archiveFilesWith(c)));
    const imgfix::Version1Files files = imgfix::laidOutVersion1(archiveFilesWith(c));
    work.dir.write("in/gta3.dir", files.dir);
    return work.dir.write("in/gta3.img", files.img);
}

// An archive's collision entry converts as the same bytes extracted into a file do, with the
// warnings naming ARCHIVE/ENTRY; the other entries are counted with -v only.
TEST(Convert, AnArchiveConvertsItsCollisionEntriesAsTheSameBytesInFiles) {
    for (const FormatCase& c : formatCases()) {
        for (const unsigned version : {1u, 2u}) {
            const std::string label = std::string(c.format) + " version " + std::to_string(version);
            const Workspace work;
            const std::string archive = writeArchive(work, c, version);
            ASSERT_EQ(work.run({"img", "extract", "-o", "loose", archive, c.inputName}).status, 0) << label;
            if (!c.definitions.empty()) work.dir.write("loose/" + fs::path(c.inputName).stem().string() + ".ide", c.definitions);
            ASSERT_EQ(work.run({"convert", "-o", "fromloose", work.dir.file(std::string("loose/") + c.inputName)}).status, 0)
                << label;

            const CommandResult result = work.run({"convert", "-v", "-o", "out", archive});
            const std::string entry = archive + "/" + c.inputName;
            EXPECT_EQ(result.status, 0) << label << ": " << result.err;
            EXPECT_EQ(result.err, unmappedWarningLines(entry, c)) << label;
            EXPECT_EQ(result.out, archive + ": entries that are not collision, left out: 4\n" + entry +
                                      ": format " + formatInfoName(c) + " (detected)\n" + entry + " -> " +
                                      (fs::path("out") / outputName(c)).string() + ": 1 model\n")
                << label;
            const std::string converted = readFile(work.output(outputName(c).c_str()));
            EXPECT_TRUE(converted == readFile(work.dir.file("fromloose/" + outputName(c)))) << label;
            EXPECT_TRUE(converted == c.expected(kMaterial)) << label;
        }
    }
}

// Entries are inputs like files: the output names of all of them are checked before anything
// is written, and info and dump read them where they lie.
TEST(Convert, EntriesOfArchivesAreRefusedAndReadAsFilesAre) {
    const Workspace work;
    const std::string lamp = gta::CollEntry("lamp").bytes().str();
    work.dir.write("a.img", imgfix::laidOutVersion2({{"lamp.col", lamp}, {"tree.dff", imgfix::filler(100, 1)}}));
    work.dir.write("b.img", imgfix::laidOutVersion2({{"lamp.col", lamp}}));
    work.dir.write("lone.dir", imgfix::version1Directory({}).str());

    const CommandResult converted = work.run({"convert", "-q", "-o", "out", "a.img", "b.img", "lone.dir"});
    EXPECT_EQ(converted.status, 1);
    EXPECT_EQ(converted.err,
              "b.img/lamp.col: the output file " + (fs::path("out") / "lamp.col").string() +
                  " would replace the output of a.img/lamp.col; convert one of them into another directory\n"
                  "lone.dir: convertion failed: lone.dir has no .img beside it\n"
                  "converted 1 of 3 files, 2 failed, 1 with warnings\n");
    EXPECT_TRUE(readFile(work.output("lamp.col")) == gta::ColEntry('2', "lamp").bytes().str());

    const CommandResult info = work.run({"info", "b.img"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "b.img/lamp.col");
    const CommandResult dump = work.run({"dump", "a.img"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out.substr(0, dump.out.find('\n')), "a.img/lamp.col:");
}

// The converted archives of a version 1 archive's entries (GTA and Bully, with its .ide) as
// the entries of a new image of either version, laid out as img build lays files out.
TEST(Convert, IntoANewImageWritesEachConvertedArchiveAsAnEntry) {
    const FormatCase gtaCase = formatCases()[0], bullyCase = formatCases()[3];
    for (const unsigned version : {1u, 2u}) {
        const Workspace work;
        work.dir.write("in/shack.ide", kDefinitions);
        const imgfix::Version1Files old = imgfix::laidOutVersion1(
            {{"lamp.col", gtaCase.input}, {"tree.dff", imgfix::filler(5000, 1)}, {"shack.col", bullyCase.input}});
        work.dir.write("in/world.dir", old.dir);
        work.dir.write("in/world.img", old.img);

        std::vector<std::string> arguments{"convert", "-q", "--img", "new.img", "in/world.img"};
        if (version == 1) arguments.insert(arguments.end(), {"--img-version", "1"});
        const CommandResult result = work.run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "converted 2 of 2 files, 0 failed, 2 with warnings\n");
        const std::vector<imgfix::File> converted = {{"lamp.col", gtaCase.expected(kMaterial)},
                                                     {"shack.col", bullyCase.expected(kMaterial)}};
        if (version == 2) {
            EXPECT_TRUE(readFile(work.dir.file("new.img")) == imgfix::laidOutVersion2(converted));
        } else {
            const imgfix::Version1Files expected = imgfix::laidOutVersion1(converted);
            EXPECT_TRUE(readFile(work.dir.file("new.img")) == expected.img);
            EXPECT_TRUE(readFile(work.dir.file("new.dir")) == expected.dir);
        }
    }
}

// An existing image keeps its other entries and has those of the same names replaced; a
// failure of any input, or a refusal, leaves it as it was.
TEST(Convert, IntoAnExistingImageReplacesEntriesOrLeavesItAsItWas) {
    const Workspace work;
    const std::string tree = imgfix::filler(5000, 1);
    const std::string before = imgfix::laidOutVersion2({{"LAMP.COL", "old"}, {"tree.dff", tree}});
    work.dir.write("sa.img", before);
    const std::string lamp = work.input(formatCases()[0]);
    const std::string shack = work.dir.write("in/shack.col", gta::CollEntry("shack").bytes().str());
    const std::string broken = work.dir.write("in/broken.col", gta::entry('5', ByteBuilder().zeros(24)).str());

    const CommandResult failed = work.run({"convert", "-q", "-f", "gta", "--img", "sa.img", lamp, broken});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, broken + ": convertion failed: unsuported collision version\n"
                                   "sa.img: not written; the image archive is as it was before the run\n");
    const CommandResult twice = work.run({"convert", "--img", "sa.img", lamp, lamp});
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err, lamp + ": the output file sa.img/lamp.col would replace the output of " + lamp +
                             "; convert one of them into another directory\n"
                             "sa.img: not written; the image archive is as it was before the run\n");
    EXPECT_TRUE(readFile(work.dir.file("sa.img")) == before);

    const CommandResult noOutput = work.run({"convert", lamp});
    EXPECT_EQ(noOutput.status, 2);
    EXPECT_EQ(noOutput.err, "zorcol convert: give an output directory (-o DIR) or an image archive (--img OUT.img)\n");
    EXPECT_EQ(work.run({"convert", "-o", "out", "--img", "sa.img", lamp}).status, 2);
    const CommandResult intoInput = work.run({"convert", "--img", "sa.img", "sa.img"});
    EXPECT_EQ(intoInput.status, 2);
    EXPECT_EQ(intoInput.err,
              "sa.img: the image archive sa.img is read as an input; write the converted archives into another one\n");
    EXPECT_TRUE(readFile(work.dir.file("sa.img")) == before);

    const CommandResult added = work.run({"convert", "-v", "-q", "--img", "sa.img", lamp, shack});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, lamp + ": format gta (detected)\n" + lamp + " -> sa.img/lamp.col: 1 model\n" + shack +
                             ": format gta (detected)\n" + shack + " -> sa.img/shack.col: 1 model\n");
    EXPECT_TRUE(readFile(work.dir.file("sa.img")) ==
                imgfix::laidOutVersion2({{"lamp.col", formatCases()[0].expected(kMaterial)},
                                         {"tree.dff", tree},
                                         {"shack.col", gta::ColEntry('2', "shack").bytes().str()}}));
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
              "zorcol: unknown command \"frobnicate\"; the commands are convert, merge, split, export, import, embed, "
              "dump, info, img, check and find\n");
    EXPECT_EQ(work.run({"--help"}).status, 0);
    const CommandResult version = work.run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zorcol 1.0.0\n");
}

}  // namespace
