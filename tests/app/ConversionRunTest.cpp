#include "app/ConversionRun.h"
#include "col/GTACol2FileWriter.h"
#include "col/GTAColFileReader.h"
#include "support/GtaFixtures.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string failureOf(const ConversionRequest& request, MaterialDictionaries dictionaries) {
    try {
        ConversionResult result;
        convertFile(request, dictionaries, result);
    } catch (const ZorString& error) {
        return error.text();
    }
    return "no failure";
}

struct OutputNameCase {
    const char* input;
    const char* directory;
    const char* output;
};

const OutputNameCase kOutputNames[] = {
    {"/in/a.b.col", "/out", "/out/a.b.col"},
    {"/in/x.col2", "/out", "/out/x.col"},
    {"/in/x.col2", "/out/", "/out/x.col"},
    {"relative.col", "out", "out/relative.col"},
    {"/in/noextension", "/out", "/out/noextension.col"},
};

TEST(OutputPath, IsTheInputNameWithoutItsLastExtensionAndCol) {
    for (const OutputNameCase& c : kOutputNames) {
        std::string output = outputPathFor(c.input, c.directory);
        // Windows joins with its own separator.
        std::replace(output.begin(), output.end(), '\\', '/');
        EXPECT_EQ(output, c.output) << c.input << " in " << c.directory;
    }
}

TEST(OutputDirectory, GtaBullyAndManhuntMayNotWriteBesideTheirInput) {
    const TempDir dir;
    const std::string input = dir.write("in/world.col", std::string("x"));
    fs::create_directories(dir.path() / "out");
    std::vector<std::string> same = dir.aliases("in");
    same.insert(same.end(), {dir.file("in"), dir.file("in/"), dir.file("out/../in")});
    for (const InputFormat format : {InputFormat::gta, InputFormat::bully, InputFormat::manhunt}) {
        for (const std::string& directory : same)
            EXPECT_FALSE(outputDirectoryAllowed(format, input, directory)) << directory;
        EXPECT_TRUE(outputDirectoryAllowed(format, input, dir.file("out")));
    }
    for (const InputFormat format : {InputFormat::lcs, InputFormat::vcs})
        EXPECT_TRUE(outputDirectoryAllowed(format, input, dir.file("in")));
}

TEST(OutputDirectory, AnInputWithoutDirectoryLiesInTheCurrentOne) {
    const fs::path previous = fs::current_path();
    const TempDir dir;
    fs::current_path(dir.path());
    EXPECT_FALSE(outputDirectoryAllowed(InputFormat::gta, "world.col", dir.path().string()));
    fs::current_path(previous);
}

// A Stories file named ".col" converted into its own directory would be its own output.
TEST(ConvertFile, RefusesToOverwriteItsInput) {
    const TempDir dir;
    const std::string bytes = "2loc-not-read-any-further";
    const std::string input = dir.write("in/world.col", bytes);
    std::vector<std::string> directories = dir.aliases("in");
    directories.push_back(dir.file("in/"));
    for (const std::string& directory : directories) {
        const ConversionRequest request{InputFormat::lcs, input, directory, false};
        EXPECT_EQ(failureOf(request, MaterialDictionaries()),
                  "the output file " + outputPathFor(input, directory) +
                      " would overwrite the input file; choose another output directory");
        EXPECT_EQ(readFile(input), bytes);
    }
}

TEST(ConvertFile, AnInputThatCannotBeOpenedLeavesNoOutput) {
    const TempDir dir;
    const ConversionRequest request{InputFormat::gta, dir.file("missing.col"), dir.path().string(), false};
    EXPECT_EQ(failureOf(request, MaterialDictionaries()),
              "failed to open file " + dir.file("missing.col") + " for binary reading: No such file or directory");
    EXPECT_FALSE(fs::exists(dir.file("missing.col")));
}

// The system code page holds few of the letters a user may pick on Windows.
TEST(ConvertFile, KeepsNamesOutsideTheSystemCodePage) {
    const TempDir dir;
    const std::string input = dir.write("in/wörld_мир.col", gta::CollEntry("m").bytes().data());
    const std::string outputDirectory = dir.file("out_вывод");
    fs::create_directory(fs::u8path(outputDirectory));
    const ConversionRequest request{InputFormat::gta, input, outputDirectory, false};
    ConversionResult result;
    MaterialDictionaries none;
    convertFile(request, none, result);
    EXPECT_EQ(result.modelCount, 1u);
    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(outputDirectory)))
        written.push_back(entry.path().filename().u8string());
    EXPECT_EQ(written, std::vector<std::string>{"wörld_мир.col"});
    EXPECT_EQ(readFile(outputPathFor(input, outputDirectory)).substr(0, 4), "COL2");
}

// Keeps what it is given instead of writing it, and leaves out what COL2 does.
class RecordingWriter : public GTACol2FileWriter {
public:
    RecordingWriter() : GTACol2FileWriter(sink) {}
    void writeModel(const CollisionModel& model) override { models.push_back(model); }

    ByteSink sink;
    std::vector<CollisionModel> models;
};

TEST(ConvertModels, MapsFacesSpheresAndBoxesButNotTheShadow) {
    const TempDir dir;
    gta::ColEntry entry('3', "mapped");
    entry.sphere({0, 0, 0}, 1, {3, 0, 0, 0})
        .box({0, 0, 0}, {1, 1, 1}, {4, 0, 0, 0})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 0)
        .face(0, 1, 2, 3)
        .face(0, 1, 2, 9)
        .shadowVertex(0, 0, 0)
        .shadowFace(0, 0, 0, 3);
    const std::string input = dir.write("mapped.col", entry.bytes().data());
    ColMaterialDictionary vcToSa;
    vcToSa.add(3, 30);
    vcToSa.add(4, 40);

    GTAColFileReader reader(input.c_str());
    RecordingWriter writer;
    ModelChanges changes;
    changes.dictionaries[static_cast<unsigned>(SurfaceNumbering::sanAndreas)] = &vcToSa;
    ConversionResult result;
    convertModels(reader, writer, changes, result);
    EXPECT_EQ(result.modelCount, 1u);
    ASSERT_EQ(writer.models.size(), 1u);
    const CollisionModel& model = writer.models[0];
    EXPECT_EQ(model.spheres[0].surface.material, 30);
    EXPECT_EQ(model.boxes[0].surface.material, 40);
    EXPECT_EQ(model.faces[0].surface.material, 30);
    EXPECT_EQ(model.faces[1].surface.material, 9);
    ASSERT_TRUE(model.shadow);
    EXPECT_EQ(model.shadow->faces[0].surface.material, 3);
}

TEST(ConvertModels, WritesTheModelsBeforeAReadError) {
    const TempDir dir;
    ByteBuilder archive;
    archive.append(gta::CollEntry("first").bytes()).append(gta::CollEntry("second").bytes());
    archive.append(gta::entry('5', ByteBuilder().zeros(24)));
    const std::string input = dir.write("three.col", archive.data());
    GTAColFileReader reader(input.c_str());
    RecordingWriter writer;
    ConversionResult result;
    try {
        convertModels(reader, writer, ModelChanges(), result);
        FAIL() << "the third entry must fail";
    } catch (const ZorString& error) {
        EXPECT_STREQ(error.text(), "unsuported collision version");
    }
    ASSERT_EQ(writer.models.size(), 2u);
    EXPECT_STREQ(writer.models[1].name.text(), "second");
}

// A sink that fails every write, as a full disk does.
class FullDisk : public WritableBinaryData {
public:
    void write(const void*, unsigned count) override { throw ZorString("failed writing %u Byte to file", 64, count); }
};

// The entries of a conversion go out together. A failure sends those converted before it
// after them, as when each went out on its own; a write that fails then is the failure told.
TEST(ConvertModels, GathersTheEntriesAndWritesThemAlsoBeforeAFailure) {
    const TempDir dir;
    ByteBuilder models;
    for (const char* name : {"first", "second", "third"})
        models.append(gta::ColEntry('3', name).sphere({0, 0, 0}, 1).vertex(0, 0, 0).vertex(1, 1, 1).face(0, 1, 1).bytes());
    const std::string good = dir.write("good.col", models.data());
    ByteBuilder broken = models;
    broken.append(gta::entry('5', ByteBuilder().zeros(24)));
    const std::string bad = dir.write("bad.col", broken.data());

    for (const std::string& input : {good, bad}) {
        SCOPED_TRACE(input);
        GTAColFileReader reader(input.c_str());
        ByteSink sink;
        GTACol2FileWriter writer(sink);
        ConversionResult result;
        const std::string failure = thrownText([&] { convertModels(reader, writer, ModelChanges(), result); });
        EXPECT_EQ(failure, input == good ? "(nothing thrown)" : "unsuported collision version");
        EXPECT_EQ(result.step, input == good ? ConversionStep::writing : ConversionStep::reading);
        EXPECT_EQ(result.modelCount, 3u);
        EXPECT_EQ(sink.transfers, 1u);
        // COL3 entries read back as COL2: the same models, written again.
        GTAColFileReader again(input.c_str());
        ByteSink each;
        GTACol2FileWriter oneByOne(each);
        CollisionModel model;
        for (int i = 0; i < 3 && again.readModel(model); ++i) oneByOne.writeModel(model);
        EXPECT_EQ(each.transfers, 3u);
        EXPECT_EQ(sink.written, each.written);

        FullDisk full;
        GTACol2FileWriter failing(full);
        GTAColFileReader onceMore(input.c_str());
        ConversionResult failed;
        EXPECT_EQ(thrownText([&] { convertModels(onceMore, failing, ModelChanges(), failed); }),
                  "failed writing " + std::to_string(each.written.size()) + " Byte to file");
        EXPECT_EQ(failed.step, ConversionStep::writing);
    }
}

}  // namespace
