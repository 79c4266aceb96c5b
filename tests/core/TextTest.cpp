#include "core/EscapedText.h"
#include "core/TextLists.h"

#include <gtest/gtest.h>

TEST(EscapedText, ShowsEveryByteThatIsNotPrintable) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"lamp_01 (old)~", "lamp_01 (old)~"},
        {"tab\there", "tab\\x09here"},
        {"\x7F\x80\xFF", "\\x7F\\x80\\xFF"},
        {"a\\b", "a\\\\b"},
        {"\\x41", "\\\\x41"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapedText(c.text), c.shown) << c.text;
}

TEST(TextLists, JoinItemsForASentence) {
    EXPECT_EQ(listedText({}, "or"), "");
    EXPECT_EQ(listedText({"gta"}, "or"), "gta");
    EXPECT_EQ(listedText({"lcs", "vcs"}, "or"), "lcs or vcs");
    EXPECT_EQ(listedText({"3", "7", "12"}, "and"), "3, 7 and 12");
}

TEST(TextLists, KeepTheClosestTextsOffered) {
    ClosestTexts closest("Infernus", 3);
    for (const char* name : {"banshee", "INFERNO", "cheetah", "infernus2", "taxi", "inferno"}) closest.offer(name);
    // One letter added, then two changed or removed (letter case ignored), the one offered
    // first among equals; "cheetah" and the rest are farther.
    EXPECT_EQ(closest.closest(), (std::vector<std::string>{"infernus2", "INFERNO", "inferno"}));
    EXPECT_EQ(ClosestTexts("x", 3).closest(), std::vector<std::string>());
    EXPECT_EQ(asciiLowerCase("Car_\xC4Z"), "car_\xC4z");
}
