#include "readers/ColNameDictionary.h"

#include "ReaderTestSupport.h"
#include "core/Platform.h"
#include "readers/BullyColFileReader.h"
#include "readers/StoriesColFileReader.h"
#include "support/BullyFixtures.h"
#include "support/StoriesFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string nameOf(const ColNameDictionary& dictionary, unsigned number) { return dictionary.nameFor(number).text(); }

// Makes a directory the current one for the lifetime of the guard.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const fs::path& directory) : previous(fs::current_path()) { fs::current_path(directory); }
    ~CurrentDirectory() { fs::current_path(previous); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    fs::path previous;
};

}  // namespace

TEST(ColNameDictionary, DefinitionLinesByTheRulesOfTheFile) {
    TempDir directory;
    const std::string path = directory.write("names.ide",
                                             "# models of the harbour\n"
                                             "   # a remark after blanks\n"
                                             "objs\n"
                                             "120, bank01, generic, 1, 150, 0\r\n"
                                             "121 bank02 generic 1 150 0\n"
                                             "120, later, generic, 1, 150, 0\n"
                                             "end\n"
                                             "2dfx\n"
                                             "130, effect, 0, 0, 0\n"
                                             "END\n"
                                             "132, stillInside\n"
                                             "end\n"
                                             "131, afterEffects\n"
                                             "2DFX\n"
                                             "140, capital\n"
                                             "150, abcdefghijklmnopqrstuvwxyz1234\n"
                                             "160,joined\n"
                                             "end\n");
    const ColNameDictionary dictionary(path.c_str(), true);

    const struct {
        unsigned number;
        const char* name;
    } expected[] = {
        {120, "bank01"},
        {121, "bank02"},
        {130, "model130"},  // inside the 2dfx section
        {132, "model132"},  // "END" does not end it
        {131, "afterEffects"},
        {140, "capital"},  // "2DFX" is not the keyword
        {150, "abcdefghijklmnopqrstuvw"},
        {160, "model160"},  // one word: the comma is a word character
        {7, "model7"},
        {0, "model0"},
        {4294967295u, "model4294967295"},
    };
    for (const auto& entry : expected) EXPECT_EQ(nameOf(dictionary, entry.number), entry.name) << entry.number;
}

TEST(ColNameDictionary, LineWithoutLeadingNumberFailsTheLoad) {
    TempDir directory;
    const std::string path = directory.write("bad.ide", "objs\n120, bank01\ncar, 12, 7\n");
    EXPECT_EQ(thrownText([&] { ColNameDictionary dictionary(path.c_str(), true); }),
              "failed to read from String 2 values");
}

TEST(ColNameDictionary, BadDefinitionBesideTheInputFailsTheReaderConstruction) {
    TempDir directory;
    directory.write("world.ide", "objs\ncar, 12, 7\nend\n");
    const std::string stories = directory.write("world.col2", stories::file({}, stories::Layout::lcs).data());
    const std::string bully = directory.write("world.col", bully::archive({}).data());
    EXPECT_EQ(thrownText([&] { StoriesColFileReader reader(stories.c_str(), StoriesLayout::lcs); }),
              "failed to read from String 2 values");
    EXPECT_EQ(thrownText([&] { BullyColFileReader reader(bully.c_str()); }), "failed to read from String 2 values");
}

TEST(ColNameDictionary, ADirectoryOfTheDefinitionFilesNameFailsTheLoad) {
    TempDir directory;
    fs::create_directory(directory.path() / "world.ide");
    const std::string input = directory.file("world.col2");
    // The definition path is built with "/" separators only.
    std::string definitions = directory.file("world.ide");
    std::replace(definitions.begin(), definitions.end(), '\\', '/');
    EXPECT_EQ(thrownText([&] { ColNameDictionary dictionary(input.c_str(), false); }),
              definitions + " is a directory");
}

TEST(ColNameDictionary, DefinitionFileBesideTheInput) {
    // Each definition file names model 1 after its own path in the directory.
    struct Case {
        const char* input;  // appended to the directory's path
        std::vector<std::string> files;
        const char* name;
    };
    std::vector<Case> cases = {
        {"/world.col2", {"world.ide", "default.ide"}, "world.ide"},
        // Files copied from a system that ignores letter case keep whatever case they had.
        {"/world.col2", {"WORLD.IDE", "default.ide"}, "WORLD.IDE"},
        {"/WORLD.COL2", {"world.ide"}, "world.ide"},
        {"/world.col2", {"Default.Ide"}, "Default.Ide"},
        {"/world.col2", {"default.ide"}, "default.ide"},
        {"/world.col2", {}, "model1"},
        {"/world.col2", {"other.ide"}, "model1"},
        {"/world.tar.col2", {"world.ide", "world.tar.ide"}, "world.ide"},
        {"/world", {"world.ide"}, "world.ide"},
        {"\\world.col2", {"world.ide"}, "world.ide"},
        {"/dir\\world.col2", {"dir/world.ide", "world.ide"}, "dir/world.ide"},
        {"\\my.games\\world.col2", {"my.games/world.ide", "my.ide"}, "my.games/world.ide"},
        {"\\my.games\\other.col2", {"my.games/default.ide", "default.ide"}, "my.games/default.ide"},
        {"/my.games/world", {"my.games/world.ide", "my.ide"}, "my.games/world.ide"},
        {"/dir/world.col2", {"default.ide"}, "model1"},
    };
    // Where the letter case makes two files, neither is taken for the other.
    if (!platform::kNamesIgnoreCase) cases.push_back({"/world.col2", {"World.ide", "WORLD.ide", "default.ide"}, "default.ide"});
    for (const Case& c : cases) {
        TempDir directory;
        for (const std::string& file : c.files) directory.write(file, "objs\n1, " + file + "\nend\n");
        const std::string input = directory.path().string() + c.input;
        const ColNameDictionary dictionary(input.c_str(), false);
        EXPECT_EQ(nameOf(dictionary, 1), c.name) << c.input;
    }
}

TEST(ColNameDictionary, InputWithoutDirectoryLooksInTheCurrentDirectory) {
    TempDir directory;
    directory.write("default.ide", "1, fromDefault\n");
    const CurrentDirectory current(directory.path());
    EXPECT_EQ(nameOf(ColNameDictionary("world.col2", false), 1), "fromDefault");
    directory.write("world.ide", "1, fromWorld\n");
    EXPECT_EQ(nameOf(ColNameDictionary("world.col2", false), 1), "fromWorld");
}

TEST(ColNameDictionary, InputAtTheRootKeepsTheRootForTheDefaultFile) {
    const char* input = "/zorcol-test-missing-input.col2";
    if (fs::exists("/default.ide") || fs::exists("/zorcol-test-missing-input.ide"))
        GTEST_SKIP() << "the root holds a definition file";
    TempDir directory;
    directory.write("default.ide", "1, fromCurrentDirectory\n");
    const CurrentDirectory current(directory.path());
    EXPECT_EQ(nameOf(ColNameDictionary(input, false), 1), "model1");
}
