// What convert and import change in the geometry when asked: face groups, welding, bounds.
#include "cli/CliRunner.h"
#include "support/GtaFixtures.h"
#include "support/ModelComparison.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A 10 x 5 grid of 100 faces, and two more on three vertices of their own at the places of
// three of the grid's: the grid's first face once more, and one onto the grid's vertex at
// the place of one of its own, which merging leaves a line. With face groups or without.
gta::ColEntry terrain(const char* name, bool withFaceGroups) {
    gta::ColEntry entry('3', name);
    entry.bounds({-1, -1, -1}, {11, 6, 2}, {5, 2.5f, 0.5f}, 7);
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x <= 10; ++x) entry.vertex(x * 128, y * 128, (x + y) % 2 * 64);
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 10; ++x) {
            const unsigned corner = y * 11 + x;
            entry.face(corner, corner + 1, corner + 12, 1).face(corner, corner + 12, corner + 11, 1);
        }
    entry.vertex(0, 0, 0).vertex(128, 0, 64).vertex(128, 128, 0).face(66, 67, 68, 2).face(66, 67, 1, 2);
    if (withFaceGroups) entry.faceGroup({-1, -1, -1}, {11, 6, 2}, 0, 101);
    return entry;
}

struct Terrains {
    TempDir dir;
    std::string input;

    Terrains() {
        ByteBuilder archive;
        archive.append(terrain("grouped", true).bytes()).append(terrain("plain", false).bytes());
        archive.append(gta::ColEntry('3', "LODplain").bounds({-20, -20, -1}, {20, 20, 9}, {0, 0, 4}, 22.09f).bytes());
        input = dir.write("in/terrain.col", archive.str());
    }

    CommandResult run(std::vector<std::string> arguments) const {
        arguments.push_back(input);
        return runZorcol(arguments, dir.path().string());
    }
};

TEST(GeometryOptions, FaceGroupsAreBuiltWhereAMeshHasNoneOrInPlaceOfAll) {
    const Terrains run;
    const CommandResult kept = run.run({"convert", "-v", "--face-groups", "-o", "kept"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err, "warning: " + run.input +
                            ": face groups kept as the input has them, for \"grouped\"; --face-groups=rebuild builds "
                            "new ones\n");
    const std::string output = (fs::path("kept") / "terrain.col").string();
    EXPECT_EQ(kept.out, run.input + ": format gta (detected)\n" + run.input + " -> " + output + ": 3 models\n" +
                            run.input + ": face groups built for 1 model\n");
    std::vector<CollisionModel> models = readModels(run.dir.file("kept/terrain.col"));
    EXPECT_EQ(models.at(0).faceGroups.count(), 1u);
    EXPECT_EQ(models.at(1).faceGroups.count(), 4u);

    const CommandResult rebuilt = run.run({"convert", "--face-groups=rebuild", "-o", "rebuilt"});
    EXPECT_EQ(rebuilt.status, 0);
    EXPECT_EQ(rebuilt.err, "");
    models = readModels(run.dir.file("rebuilt/terrain.col"));
    EXPECT_EQ(models.at(0).faceGroups.count(), 4u);
    EXPECT_EQ(models.at(1).faceGroups.count(), 4u);

    // The scene draws face groups and the import reads none: it builds them for every mesh.
    const CommandResult exported = run.run({"export", "-q", "-o", "glb"});
    ASSERT_EQ(exported.status, 0);
    const CommandResult imported =
        runZorcol({"import", "-q", "--face-groups", "-o", "back", "glb/terrain.glb"}, run.dir.path().string());
    EXPECT_EQ(imported.status, 0) << imported.err;
    models = readModels(run.dir.file("back/terrain.col"));
    EXPECT_EQ(models.at(0).faceGroups.count(), 4u);
    EXPECT_EQ(models.at(1).faceGroups.count(), 4u);
}

TEST(GeometryOptions, WeldingMergesWhatTheOutputStoresAtOnePosition) {
    const Terrains run;
    const CommandResult plain = run.run({"convert", "-o", "plain"});
    const CommandResult welded = run.run({"convert", "--weld", "-o", "welded"});
    const CommandResult dropped = run.run({"convert", "--weld", "--drop-degenerate", "-o", "dropped"});
    EXPECT_EQ(plain.err, "");
    const std::string merged =
        "warning: " + run.input + ": vertices merged into another at the same position: 6, in 2 models\n";
    EXPECT_EQ(welded.err, merged + "warning: " + run.input +
                              ": faces left with fewer than three different vertices by merging, kept: 2; "
                              "--drop-degenerate drops them\n");
    EXPECT_EQ(dropped.err, merged + "warning: " + run.input +
                               ": faces left with fewer than three different vertices by merging, dropped: 2\n");
    const std::vector<CollisionModel> before = readModels(run.dir.file("plain/terrain.col"));
    const std::vector<CollisionModel> after = readModels(run.dir.file("welded/terrain.col"));
    const std::vector<CollisionModel> fewer = readModels(run.dir.file("dropped/terrain.col"));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(before.at(i).vertices.count(), 69u);
        EXPECT_EQ(after.at(i).vertices.count(), 66u);
        EXPECT_EQ(facesByPosition(after[i].vertices, after[i].faces),
                  facesByPosition(before[i].vertices, before[i].faces));
        EXPECT_EQ(fewer.at(i).faces.count(), 101u);
    }
    // The face groups of the model that has them lose the face.
    EXPECT_EQ(bytesOfAll(fewer[0].faceGroups),
              bytesOfAll(ClonableContainer<FaceGroup>{FaceGroup{{-1, -1, -1}, {11, 6, 2}, 0, 100}}));
}

TEST(GeometryOptions, ComputingBoundsKeepsThoseOfAModelWithoutGeometry) {
    const Terrains run;
    for (const char* command : {"convert", "import"}) {
        const bool import = std::string(command) == "import";
        if (import) {
            ASSERT_EQ(run.run({"export", "-q", "-o", "glb"}).status, 0);
        }
        const std::string input = import ? "glb/terrain.glb" : run.input;
        const CommandResult result =
            runZorcol({command, "--recompute-bounds", "-o", std::string(command), input}, run.dir.path().string());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("warning: " + input +
                                  ": bounds kept as they were, for models without geometry to compute them from: "
                                  "\"LODplain\"\n"),
                  std::string::npos)
            << command << result.err;
        const std::vector<CollisionModel> models = readModels(run.dir.file(std::string(command) + "/terrain.col"));
        EXPECT_EQ(models.at(0).bounds.max.x, 10) << command;
        EXPECT_EQ(models.at(2).bounds.radius, 22.09f) << command;
    }
}

TEST(GeometryOptions, UsageErrorsSayWhatFits) {
    const Terrains run;
    const struct {
        std::vector<std::string> arguments;
        const char* err;
    } cases[] = {
        {{"convert", "--drop-degenerate", "-o", "x"},
         "--drop-degenerate requires --weld\nRun with --help for more information.\n"},
        {{"convert", "--face-groups=all", "-o", "x"},
         "--face-groups: takes no value, or =rebuild\nRun with --help for more information.\n"},
        {{"import", "--no-weld", "--drop-degenerate", "-o", "x"},
         "--no-weld excludes --drop-degenerate\nRun with --help for more information.\n"},
        {{"import", "--face-groups", "--to", "coll", "-o", "x"},
         "zorcol: --face-groups needs an archive version that holds face groups (col2 or col3), not coll\n"},
    };
    for (const auto& c : cases) {
        const CommandResult result = run.run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.err;
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(GeometryOptions, HelpNamesThem) {
    const TempDir dir;
    const CommandResult convert = runZorcol({"convert", "--help"}, dir.path().string());
    const CommandResult import = runZorcol({"import", "--help"}, dir.path().string());
    const std::string faceGroups =
        "give meshes of more than 80 faces face groups (col2 and col3), as the game's own files have, where they have "
        "none; --face-groups=rebuild replaces those they have";
    const std::string drop = "drop the faces that merging vertices leaves with fewer than three different vertices";
    for (const std::string& text :
         {faceGroups, drop, std::string("merge the vertices that the output stores at one position into one")})
        EXPECT_NE(convert.out.find(text), std::string::npos) << text;
    for (const std::string& text :
         {faceGroups, drop,
          std::string("keep the scene's vertices as they are; without it, the vertices that the output stores at one "
                      "position are merged into one"),
          std::string("compute each model's bounds from its vertices, spheres and boxes instead of taking those of the "
                      "scene's bounds nodes")})
        EXPECT_NE(import.out.find(text), std::string::npos) << text;
}

}  // namespace
