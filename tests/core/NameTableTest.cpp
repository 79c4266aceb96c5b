#include "core/NameTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// A name met before comes back with the number it was first met with, letter case ignored;
// every other name is new, however close.
TEST(NameTable, KnowsEveryNameMetBeforeLetterCaseIgnored) {
    const struct {
        const char* name;
        std::optional<std::uint32_t> earlier;
    } steps[] = {
        {"lamppost", std::nullopt}, {"LampPost", 0},       {"lamppost2", std::nullopt}, {"lamppos", std::nullopt},
        {"", std::nullopt},         {"", 4},               {"caf\xC3\xA9", std::nullopt}, {"CAF\xC3\xA9", 6},
        {"caf\xC3\x89", std::nullopt}, {"LAMPPOST2", 2},   {"[~]", std::nullopt},        {"[~]", 10},
    };
    NameTable table;
    for (std::uint32_t i = 0; i < sizeof steps / sizeof steps[0]; ++i)
        EXPECT_EQ(table.add(steps[i].name, i), steps[i].earlier) << steps[i].name;
}

// Far more names than the table starts with: it grows and still finds each.
TEST(NameTable, HoldsManyNames) {
    NameTable table;
    constexpr std::uint32_t kNames = 100000;
    for (std::uint32_t i = 0; i < kNames; ++i) ASSERT_EQ(table.add("model" + std::to_string(i), i), std::nullopt);
    for (std::uint32_t i = 0; i < kNames; i += 997) EXPECT_EQ(table.add("MODEL" + std::to_string(i), 0), i);
}
