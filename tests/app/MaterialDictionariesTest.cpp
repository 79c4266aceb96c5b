#include "app/MaterialDictionaries.h"
#include "col/ColMaterialDictionary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::map<unsigned, unsigned> entriesOf(const ColMaterialDictionary& dictionary) {
    std::map<unsigned, unsigned> entries;
    for (unsigned key = 0; key < 256; ++key) {
        std::uint8_t value = 0;
        if (dictionary.lookup(static_cast<std::uint8_t>(key), value)) entries[key] = value;
    }
    return entries;
}

struct DictionaryCase {
    const char* what;
    const char* text;
    std::map<unsigned, unsigned> entries;
};

const DictionaryCase kDictionaryCases[] = {
    {"first definition wins", "10 = 20\n10 = 30\n", {{10, 20}}},
    {"blanks around = and remarks after the value", "10=20\n11 = 21\n12 = 22 and some words\n",
     {{10, 20}, {11, 21}, {12, 22}}},
    {"numbers count modulo 256", "300 = 7\n256 = 1\n-1 = 300\n+5 = 6\n", {{44, 7}, {0, 1}, {255, 44}, {5, 6}}},
    {"comments and blank lines", "   # a remark\n\n    \n# 1 = 2\n3 = 4\n", {{3, 4}}},
    {"carriage returns and line feeds", "1 = 2\r\n3 = 4\r\n", {{1, 2}, {3, 4}}},
    {"last line without line end", "1 = 2\n3 = 4", {{1, 2}, {3, 4}}},
    {"only comments is empty", "# nothing here\n", {}},
};

class DictionaryFile : public testing::TestWithParam<DictionaryCase> {};

TEST_P(DictionaryFile, ReadsItsEntries) {
    const TempDir dir;
    const ColMaterialDictionary dictionary(dir.write("dictionary.txt", std::string(GetParam().text)).c_str());
    EXPECT_EQ(entriesOf(dictionary), GetParam().entries);
}

void PrintTo(const DictionaryCase& c, std::ostream* out) { *out << c.what; }

std::string caseName(const testing::TestParamInfo<DictionaryCase>& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Lines, DictionaryFile, testing::ValuesIn(kDictionaryCases), caseName);

TEST(DictionaryFile, LineWithoutTwoNumbersFailsTheWholeFile) {
    const TempDir dir;
    const std::string path = dir.write("dictionary.txt", std::string("1 = 2\n10 20\n3 = 4\n"));
    try {
        ColMaterialDictionary dictionary(path.c_str());
        FAIL() << "a line without \"=\" must fail";
    } catch (const ZorString& error) {
        EXPECT_STREQ(error.text(), "failed to read from String 2 values");
    }
}

TEST(DictionaryFile, NullPathIsEmpty) { EXPECT_EQ(ColMaterialDictionary().count(), 0u); }

// Reports collected as "caption: message".
struct Reports {
    std::vector<std::string> lines;
    ProblemReporter reporter() {
        return [this](const char* message, const char* caption) {
            lines.push_back(std::string(caption) + ": " + message);
        };
    }
};

// Runs in a fresh current directory, as the window does at start-up.
class StartupLoading : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    TempDir dir;
    std::filesystem::path previous;
};

TEST_F(StartupLoading, BothMissingAreReportedInOrder) {
    MaterialDictionaries dictionaries;
    Reports reports;
    dictionaries.loadAll(reports.reporter());
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"unable to load: vc_dictionary.txt",
                                                        "unable to load: bully_dictionary.txt"}));
    EXPECT_EQ(dictionaries.forMapping(0), nullptr);
    EXPECT_EQ(dictionaries.forMapping(1), nullptr);
}

TEST_F(StartupLoading, AFaultyFileDoesNotKeepTheOtherFromLoading) {
    dir.write("vc_dictionary.txt", std::string("1 = 2\n10 20\n"));
    dir.write("bully_dictionary.txt", std::string("5 = 6\n"));
    MaterialDictionaries dictionaries;
    Reports reports;
    dictionaries.loadAll(reports.reporter());
    EXPECT_EQ(reports.lines, std::vector<std::string>{"convertion failed: failed to read from String 2 values"});
    EXPECT_EQ(dictionaries.forMapping(0), nullptr);
    ASSERT_NE(dictionaries.forMapping(1), nullptr);
    EXPECT_EQ(entriesOf(*dictionaries.forMapping(1)), (std::map<unsigned, unsigned>{{5, 6}}));
}

TEST_F(StartupLoading, AnEmptyDictionaryLoadsButMapsNothing) {
    dir.write("vc_dictionary.txt", std::string("# empty\n"));
    dir.write("bully_dictionary.txt", std::string("1 = 2\n"));
    MaterialDictionaries dictionaries;
    Reports reports;
    dictionaries.loadAll(reports.reporter());
    EXPECT_TRUE(reports.lines.empty());
    ASSERT_NE(dictionaries.forMapping(0), nullptr);
    EXPECT_EQ(dictionaries.forMapping(0)->count(), 0u);
    EXPECT_NE(dictionaries.forMapping(1), nullptr);
    EXPECT_EQ(dictionaries.forMapping(-1), nullptr);
}

TEST(DictionaryLoad, ADirectoryOfTheNameFailsTheLoad) {
    const TempDir dir;
    std::filesystem::create_directory(dir.path() / "vc_dictionary.txt");
    const std::string path = dir.file("vc_dictionary.txt");
    const DictionaryLoad load = loadMaterialDictionary(path.c_str());
    EXPECT_EQ(load.status, DictionaryLoad::Status::failed);
    EXPECT_EQ(std::string(load.error.text()), path + " is a directory");
}

}  // namespace
