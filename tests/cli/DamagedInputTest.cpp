// Inputs that fail after some models: the output holds exactly the models read before the
// failure, put in place whole, and a line says so; one that fails before its first model
// leaves an older output as it was.
#include "cli/CliRunner.h"
#include "support/LargeArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The entries are joined with nothing before, between or after them, so gtaModels(0, 2) followed
// by gtaModels(2, 1) has the layout of one archive of three models. The cases rely on this to put
// damage exactly at a model boundary.
std::string gtaModels(unsigned first, unsigned count) {
    std::string bytes;
    for (unsigned i = first; i < first + count; ++i) bytes += large::gtaModel(i).str();
    return bytes;
}

std::string bullyModels(unsigned count) {
    std::vector<bully::Model> models;
    for (unsigned i = 0; i < count; ++i) models.push_back(large::bullyModel(i));
    return bully::archive(models).str();
}

// Gives models instead of bytes because the asylum case needs two files: it cuts the file of three
// models 40 bytes past the length of the file of two.
std::vector<manhunt::Model> manhuntModels(unsigned count) {
    std::vector<manhunt::Model> models;
    for (unsigned i = 0; i < count; ++i) models.push_back(large::manhuntModel(i));
    return models;
}

TEST(DamagedInputs, KeepTheModelsReadBeforeTheFailureAndSaySo) {
    const std::string third = large::gtaModel(2).str();
    // A whole, readable entry: it is the x of 300 that the conversion refuses, being above 255.99.
    const std::string farAway = gta::CollEntry("far away").vertex({300, 0, 0}).bytes().str();
    const std::string bullyThird = bully::entry(large::bullyModel(2)).str();
    const struct {
        const char* name;
        const char* format;
        std::string damaged;
        // The models before the damage, as an input of their own.
        std::string intact;
        // Zero selects the other outcome below: no second message line, and the older output must
        // survive.
        unsigned models;
        // Where the failing entry starts, not where reading stopped: the 40 bytes kept of a cut
        // model are not counted.
        std::size_t bytesRead;
        // For a cut entry the size is that of the entry less 8: those 8 bytes are read first, then
        // the rest is asked for in one piece, of which 32 bytes are there.
        std::string message;
    } cases[] = {
        {"version.col", "gta", gtaModels(0, 2) + gta::entry('5', ByteBuilder().zeros(24)).str(), gtaModels(0, 2), 2,
         gtaModels(0, 2).size(), "unsuported collision version"},
        {"cut.col", "gta", gtaModels(0, 2) + third.substr(0, 40), gtaModels(0, 2), 2, gtaModels(0, 2).size(),
         "failed reading " + std::to_string(third.size() - 8) + " Byte from file"},
        {"one.col", "gta", gtaModels(0, 1) + third.substr(0, 40), gtaModels(0, 1), 1, gtaModels(0, 1).size(),
         "failed reading " + std::to_string(third.size() - 8) + " Byte from file"},
        {"first.col", "gta", third.substr(0, 40), "", 0, 0,
         "failed reading " + std::to_string(third.size() - 8) + " Byte from file"},
        // A model that COL2 can not hold is refused, as a damaged one is.
        {"refused.col", "gta", gtaModels(0, 2) + farAway + gtaModels(2, 1), gtaModels(0, 2), 2, gtaModels(0, 2).size(),
         "model \"far away\" has a vertex coordinate of 300, outside the range -256 to 255.99 that a COL2 archive can "
         "hold; a COLL archive holds it (--to coll)"},
        {"school.col", "bully", bullyModels(2) + bullyThird.substr(0, 40), bullyModels(2), 2, bullyModels(2).size(),
         "failed reading " + std::to_string(bullyThird.size() - 8) + " Byte from file"},
        {"asylum.col", "manhunt", manhunt::file(manhuntModels(3)).str().substr(0, manhunt::file(manhuntModels(2)).size() + 40),
         manhunt::file(manhuntModels(2)).str(), 2, manhunt::file(manhuntModels(2)).size(), "failed reading 40 Byte from file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string input = dir.write(std::string("in/") + c.name, c.damaged);
        // Stands under the very name the conversion writes, so the end of the test can tell a
        // replaced output from an untouched one.
        const std::string older = dir.write(std::string("out/") + c.name, "an older output");
        // The output directory is relative to the working directory given last, and the message
        // repeats it in that form, as out/ and the file name.
        const CommandResult result = runZorcol({"convert", "-q", "-f", c.format, "-o", "out", input}, dir.path().string());
        const std::string output = (fs::path("out") / c.name).string();
        std::string expected = input + ": convertion failed: " + c.message + "\n";
        if (c.models != 0)
            expected += input + ": " + output + " holds the " + std::to_string(c.models) +
                        (c.models == 1 ? " model" : " models") + " read before the failure, of the input's first " +
                        std::to_string(c.bytesRead) + " bytes\n";
        // Saving some models does not make the run a success.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, expected);

        if (c.models == 0) {
            EXPECT_EQ(readFile(older), "an older output");
        } else {
            dir.write(std::string("intact/") + c.name, c.intact);
            const CommandResult whole =
                runZorcol({"convert", "-q", "-f", c.format, "-o", "whole", std::string("intact/") + c.name},
                          dir.path().string());
            // Stops here if the undamaged input fails, since there would be no output to compare
            // with.
            ASSERT_EQ(whole.status, 0) << whole.err;
            // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure report.
            EXPECT_TRUE(readFile(older) == readFile(dir.file(std::string("whole/") + c.name)));
        }
        // Nothing but the output is left.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "out"), fs::directory_iterator()), 1);
    }
}

}  // namespace
