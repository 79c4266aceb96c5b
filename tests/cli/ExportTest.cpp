// zorcol export: one binary glTF file per input, refused and reported as convert does.
#include "cli/CliRunner.h"
#include "support/LargeArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string lcsFile() { return stories::file({large::storiesModel(1)}, stories::Layout::lcs).str(); }

TEST(Export, WritesOneBinaryGltfPerInput) {
    const TempDir dir;
    const std::string lcs = dir.write("in/city.col2", lcsFile());
    const std::string gta = dir.write("in/house.col", large::gtaModel(1).str() + large::gtaModel(2).str());
    const CommandResult result = runZorcol({"export", "-v", "-o", "out", lcs, gta}, dir.path().string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "converted 2 of 2 files, 0 failed, 0 with warnings\n");
    EXPECT_EQ(result.out, lcs + ": format lcs (detected)\n" + lcs + " -> " + (fs::path("out") / "city.glb").string() +
                              ": 1 model\n" + gta + ": format gta (detected)\n" + gta + " -> " +
                              (fs::path("out") / "house.glb").string() + ": 2 models\n");
    // A binary glTF file starts with its magic and version 2.
    for (const char* name : {"out/city.glb", "out/house.glb"})
        EXPECT_EQ(readFile(dir.file(name)).substr(0, 8), std::string("glTF\x02\0\0\0", 8)) << name;
}

TEST(Export, RefusesAndReportsAsConvertDoes) {
    const TempDir dir;
    const std::string notes = dir.write("in/notes.txt", std::string("hello notes\n"));
    const std::string lcs = dir.write("in/city.col", lcsFile());
    const std::string first = dir.write("a/x.col", large::gtaModel(1).str());
    const std::string second = dir.write("b/x.col", large::gtaModel(2).str());
    // The models read before a damaged one are not written: the file is written once all are read.
    const std::string damaged = dir.write("in/damaged.col", large::gtaModel(1).str() + "COL3" + std::string(8, '\xFF'));
    const CommandResult result =
        runZorcol({"export", "-o", "out", notes, "-f", "gta", lcs, first, second, damaged}, dir.path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              notes + ": convertion failed: " + notes + " holds no GTA collision model\n" + lcs +
                  ": convertion failed: " + lcs + " holds no GTA collision model; its content looks like LCS\n" +
                  second + ": the output file " + (fs::path("out") / "x.glb").string() +
                  " would replace the output of " + first + "; convert one of them into another directory\n" +
                  damaged + ": convertion failed: failed reading 4294967295 Byte from file\n" +
                  "converted 1 of 5 files, 4 failed, 0 with warnings\n");
    EXPECT_TRUE(fs::exists(dir.file("out/x.glb")));
    for (const char* name : {"out/notes.glb", "out/city.glb", "out/damaged.glb"}) EXPECT_FALSE(fs::exists(dir.file(name)));

    dir.write("file", std::string("not a directory"));
    const CommandResult usage = runZorcol({"export", "-o", "file", first}, dir.path().string());
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "zorcol: the output directory file exists and is not a directory\n");
}

TEST(Export, ReportsWhatTheSceneDoesNotCarry) {
    const TempDir dir;
    // Faces of two surfaces, interleaved, and a model whose vertices no face uses.
    gta::ColEntry mixed('2', "mixed");
    mixed.vertex(0, 0, 0).vertex(128, 0, 0).vertex(0, 128, 0).face(0, 1, 2, 1).face(0, 2, 1, 2).face(1, 0, 2, 1);
    const std::string loose = gta::CollEntry("loose").vertex({0, 0, 0}).vertex({1, 1, 1}).bytes().str();
    const std::string input = dir.write("in/mixed.col", mixed.bytes().str() + loose);
    const CommandResult result = runZorcol({"export", "-o", "out", input}, dir.path().string());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "warning: " + input +
                              ": vertices of meshes without faces left out: 2, of 1 model; glTF finds vertices only "
                              "through faces\n"
                              "warning: " +
                              input +
                              ": faces grouped by surface, in another order than the input's: 1 model; glTF keeps "
                              "one primitive per surface\n");
}

}  // namespace
