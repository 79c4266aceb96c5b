/*
 * Runs the dump and info commands on small archives and compares their exit status, standard
 * output and standard error with exact text or parsed JSON. Most tests write an archive into a
 * fresh temporary directory and pass its path to runZorcol, often using the same two-model
 * archive, so a change to that archive alters the expected text of several tests. Results go to
 * standard output and messages to standard error, except with --json, where warnings and errors
 * become part of the array. The later tests cover unread data, version names, escaping and format
 * recognition.
 */
#include "cli/CliRunner.h"
#include "support/LargeArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

std::string twoModelArchive() {
    // The COLL builder takes the radius and centre before the corners, while the COL3 one below
    // takes them last. Both are printed as minimum, maximum, centre, radius, so lamp's 2 ends its
    // bounds line.
    const std::string lamp = gta::CollEntry("lamp")
                                 .bounds(2, {0, 0, 1}, {-1, -1, 0}, {1, 1, 2.5f})
                                 .sphere(0.5f, {0, 0, 1.5f}, {3, 1, 0, 255})
                                 .bytes()
                                 .str();
    // Vertices are given here in the stored integer units, 128 to one unit of length: 64 is dumped
    // as 64 / 128 = 0.5. The box and the bounds are plain floating point values.
    const std::string house = gta::ColEntry('3', "house")
                                  .bounds({-4, -4, 0}, {4, 4, 6}, {0, 0, 3}, 6.5f)
                                  .box({-4, -4, 0}, {4, 4, 4}, {22, 0, 0, 0})
                                  .vertex(0, 0, 0)
                                  .vertex(64, 0, 0)
                                  .vertex(0, 64, 0)
                                  .faceGroup({0, 0, 0}, {0.5f, 0.5f, 0}, 0, 0)
                                  .face(0, 1, 2, 5, 200)
                                  .shadowVertex(0, 0, 0)
                                  .shadowFace(0, 0, 0, 9, 1)
                                  .bytes()
                                  .str();
    return lamp + house;
}

// Each heading carries the number of elements, and empty containers are left out, so lamp shows
// nothing but its sphere. The order is that of the dump, not of the builder calls: house adds its
// box first, yet vertices and faces come before it. The 5 and 200 of the face appear as the first
// and last of four values, with zeros between.
TEST(Dump, PrintsEveryModelWithItsContainers) {
    const TempDir dir;
    const std::string input = dir.write("two.col", twoModelArchive());
    // The upper case name checks that --format ignores case; the other tests write gta.
    const CommandResult result = runZorcol({"dump", "--format", "GTA", input}, dir.path().string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "model 0: lamp\n"
              "bounds: -1, -1, 0, 1, 1, 2.5, 0, 0, 1, 2\n"
              "\n1, Sphere\n0, 0, 1.5, 0.5, 3, 1, 0, 255\n"
              "model 1: house\n"
              "bounds: -4, -4, 0, 4, 4, 6, 0, 0, 3, 6.5\n"
              "\n3, Vertex\n0, 0, 0\n0.5, 0, 0\n0, 0.5, 0\n"
              "\n1, Face\n0, 1, 2, 5, 0, 0, 200\n"
              "\n1, Box\n-4, -4, 0, 4, 4, 4, 22, 0, 0, 0\n"
              "\n1, FaceGroup\n0, 0, 0, 0.5, 0.5, 0, 0, 0\n"
              "\n1, ShadVertex\n0, 0, 0\n"
              "\n1, ShadFace\n0, 0, 0, 9, 0, 0, 1\n");
}

TEST(Dump, AFailingInputNamesItself) {
    const TempDir dir;
    const std::string input = dir.write("bad.col", gta::entry('9', ByteBuilder().zeros(24)).str());
    const CommandResult result = runZorcol({"dump", "-f", "gta", input}, dir.path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, input + ": unsuported collision version\n");
}

// The total adds up each count column, for example 0 + 3 vertices, and leaves the version column
// blank.
TEST(Info, PrintsOneRowPerModelAndATotal) {
    const TempDir dir;
    const std::string input = dir.write("two.col", twoModelArchive());
    const CommandResult result = runZorcol({"info", "-f", "gta", input}, dir.path().string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              input +
                  "\n"
                  "name                     version  spheres    boxes vertices    faces face groups    lines shadow faces\n"
                  "lamp                     COLL           1        0        0        0           0        0            0\n"
                  "house                    COL3           0        1        3        1           1        0            1\n"
                  "total (2 models)                        1        1        3        1           1        0            1\n");
}

TEST(Info, GoesOnAfterAFailingInput) {
    const TempDir dir;
    const std::string missing = dir.file("missing.col");
    const std::string input = dir.write("two.col", twoModelArchive());
    // The missing file comes first, so the table can appear only if the command went on to the
    // next input. The status stays 1 although the last input succeeded.
    const CommandResult result = runZorcol({"info", "-f", "gta", missing, input}, dir.path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, missing + ": failed to open file " + missing + " for binary reading: No such file or directory\n");
    EXPECT_NE(result.out.find("total (2 models)"), std::string::npos);
}

TEST(Info, PrintsOneJsonArray) {
    const TempDir dir;
    const std::string missing = dir.file("missing.col");
    const std::string input = dir.write("two.col", twoModelArchive());
    // Without -f the format of the readable input is recognised, while the missing one gets null.
    // Elements follow the order of the arguments.
    const CommandResult result = runZorcol({"info", "--json", input, missing}, dir.path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    // Parsed values are compared, so spacing and key order do not matter, but the set of keys
    // does: a readable input has no "error" and a failed one has no "models". The paths depend on
    // the temporary directory and are filled in afterwards.
    nlohmann::json expected = nlohmann::json::parse(R"([
        {"file": "", "format": "gta", "models": [
            {"name": "lamp", "version": "COLL", "spheres": 1, "boxes": 0, "vertices": 0, "faces": 0,
             "face_groups": 0, "lines": 0, "shadow_faces": 0,
             "bounds": {"min": [-1, -1, 0], "max": [1, 1, 2.5], "center": [0, 0, 1], "radius": 2}},
            {"name": "house", "version": "COL3", "spheres": 0, "boxes": 1, "vertices": 3, "faces": 1,
             "face_groups": 1, "lines": 0, "shadow_faces": 1,
             "bounds": {"min": [-4, -4, 0], "max": [4, 4, 6], "center": [0, 0, 3], "radius": 6.5}}
        ], "warnings": []},
        {"file": "", "format": null, "warnings": [], "error": ""}
    ])");
    expected[0]["file"] = input;
    expected[1]["file"] = missing;
    expected[1]["error"] = "failed to open file " + missing + " for binary reading: No such file or directory";
    EXPECT_EQ(nlohmann::json::parse(result.out), expected) << result.out;
}

// More models after the padding of an image file are not read: info and dump say so, as convert does.
TEST(DumpAndInfo, ReportWhatTheyDidNotRead) {
    const TempDir dir;
    const std::string input =
        dir.write("padded.col", twoModelArchive() + std::string(2048, '\0') + gta::CollEntry("hidden").bytes().str());
    // The warning text is taken from what convert prints, so this test checks that the commands
    // agree without repeating the full wording.
    const CommandResult convert = runZorcol({"convert", "-o", "out", input}, dir.path().string());
    const std::string prefix = "warning: " + input + ": ";
    const std::size_t line = convert.err.find(prefix + "bytes after the last model that were not read: ");
    // Must stop the test, because the substr below can not work from npos.
    ASSERT_NE(line, std::string::npos) << convert.err;
    // Cuts the prefix and the final newline off, which requires the warning to be the last line.
    // With 100 characters in all, the line at 0 and a prefix of 30, 100 - 0 - 30 - 1 leaves 69.
    const std::string warning = convert.err.substr(line + prefix.size(), convert.err.size() - line - prefix.size() - 1);
    for (const char* command : {"dump", "info"}) {
        const CommandResult result = runZorcol({command, input}, dir.path().string());
        EXPECT_EQ(result.status, 0) << command;
        EXPECT_EQ(result.err, prefix + warning + "\n") << command;
    }
    // In JSON the same text moves into "warnings", without the prefix, and standard error stays
    // empty.
    const CommandResult json = runZorcol({"info", "--json", input}, dir.path().string());
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(nlohmann::json::parse(json.out)[0]["warnings"], nlohmann::json::array({warning}));
}

// The version of each entry where the format has versions, else the format.
TEST(Info, ShowsTheVersionOfEachModel) {
    const TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        const char* version;
    } cases[] = {
        {"col2.col", gta::ColEntry('2', "tower").bytes().str(), "COL2"},
        {"col4.col", gta::ColEntry('4', "tower").bytes().str(), "COL4"},
        {"city.col2", stories::file({large::storiesModel(1)}, stories::Layout::vcs).str(), "VCS"},
        {"school.col", bully::archive({large::bullyModel(1)}).str(), "Bully"},
        {"asylum.col", manhunt::file({large::manhuntModel(1)}).str(), "Manhunt"},
    };
    // No -f is given, so each format has to be recognised before its version can be shown.
    for (const auto& c : cases) {
        const std::string input = dir.write(c.name, c.bytes);
        const CommandResult json = runZorcol({"info", "--json", input}, dir.path().string());
        EXPECT_EQ(nlohmann::json::parse(json.out)[0]["models"][0]["version"], c.version) << c.name << json.err;
    }
}

// Names are bytes from the file: ones that are not printable are shown escaped.
TEST(DumpAndInfo, EscapeNamesThatAreNotPrintable) {
    const TempDir dir;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // b is one.
    const std::string input = dir.write("odd.col", gta::CollEntry("a\x01" "b\\c\xE9").bytes().str());
    const CommandResult dump = runZorcol({"dump", "-f", "gta", input}, dir.path().string());
    // The backslash in the name is doubled, so a real backslash can not be mistaken for the start
    // of an escape.
    EXPECT_EQ(dump.out, "model 0: a\\x01b\\\\c\\xE9\nbounds: 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n");
    const CommandResult info = runZorcol({"info", "-f", "gta", input}, dir.path().string());
    // The column is padded by the escaped length: 13 characters and 12 spaces make the same 25 as
    // lamp and 21 spaces.
    EXPECT_NE(info.out.find("\na\\x01b\\\\c\\xE9            COLL           0"), std::string::npos) << info.out;
    const CommandResult json = runZorcol({"info", "-f", "gta", "--json", input}, dir.path().string());
    // The escapes are still there after parsing, so they belong to the string itself. A lone 0xE9
    // byte is not valid UTF-8 and could not stand in JSON as it is.
    EXPECT_EQ(nlohmann::json::parse(json.out)[0]["models"][0]["name"], "a\\x01b\\\\c\\xE9");
}

// As a conversion does: what is not a model of the format asked for is not an empty file.
TEST(DumpAndInfo, FailOnAnInputWithoutModelsOfTheFormatGiven) {
    const std::string input = "lcs/city.col2";
    // The path occurs twice, once as the prefix of the message and once inside it, both times as
    // given on the command line.
    const std::string failure = input + ": " + input + " holds no GTA collision model; its content looks like LCS\n";
    for (const char* command : {"dump", "info"}) {
        const CommandResult result = runZorcol({command, "-f", "gta", input}, ZORCOL_SAMPLES_DIR);
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.err, failure) << command;
    }
}

TEST(DumpAndInfo, RecogniseTheFormatAndSayItWithVerbose) {
    const TempDir dir;
    const std::string input = dir.write("two.col", twoModelArchive());
    const CommandResult dump = runZorcol({"dump", "-v", input}, dir.path().string());
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.err, input + ": format gta (detected)\n");
    // These 15 characters reach the b of "bounds", which shows that the detection note did not get
    // into the dump.
    EXPECT_EQ(dump.out.substr(0, 15), "model 0: lamp\nb");
    const CommandResult info = runZorcol({"info", "-v", input}, dir.path().string());
    EXPECT_EQ(info.err, input + ": format gta (detected)\n");
    // Text that matches no format is an error even when no format was asked for.
    const std::string text = dir.write("notes.txt", std::string("hello notes\n"));
    const CommandResult refused = runZorcol({"dump", text}, dir.path().string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, text + ": " + text + " is not a collision file of a supported format\n");
}

}  // namespace
