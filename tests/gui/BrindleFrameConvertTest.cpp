#include "gui/GuiTestSupport.h"

#include "support/GtaFixtures.h"
#include "support/LargeArchives.h"

#include <optional>

namespace fs = std::filesystem;

using gta::ColEntry;
using gta::CollEntry;

namespace {

const char kConversionFailed[] = "convertion failed";

// Two version-1 models whose materials 5 the vc dictionary of FrameTest maps to 11.
std::string twoModels() {
    const CollEntry first = CollEntry("first")
                                .bounds(5, {1, 2, 3}, {-1, -2, -3}, {4, 5, 6})
                                .sphere(1.5f, {0.5f, 0.5f, 0.5f}, {5, 1, 2, 3})
                                .box({0, 0, 0}, {1, 1, 1}, {7, 0, 0, 4})
                                .vertex({0, 0, 0})
                                .vertex({1, 0, 0})
                                .vertex({0, 0.5f, 0})
                                .face(0, 1, 2, {5, 6, 7, 8});
    const CollEntry second = CollEntry("second").bounds(2, {0, 0, 0}, {-1, -1, -1}, {1, 1, 1}).box(
        {-1, -1, -1}, {1, 1, 1}, {5, 0, 0, 0});
    return first.bytes().str() + second.bytes().str();
}

// The COL2 archive of twoModels(), with material 5 written as material.
std::string twoModelsAsCol2(unsigned material) {
    ColEntry first('2', "first");
    first.bounds({-1, -2, -3}, {4, 5, 6}, {1, 2, 3}, 5)
        .sphere({0.5f, 0.5f, 0.5f}, 1.5f, {material, 1, 2, 3})
        .box({0, 0, 0}, {1, 1, 1}, {7, 0, 0, 4})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 64, 0)
        .face(0, 1, 2, material, 8);
    ColEntry second('2', "second");
    second.bounds({-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 2).box({-1, -1, -1}, {1, 1, 1}, {material, 0, 0, 0});
    return first.bytes().str() + second.bytes().str();
}

class BrindleFrameConvert : public FrameTest {
protected:
    // Fills in the form and presses "convert" as the user would.
    void convert(const wxString& input, const wxString& outputDirectory) {
        chooseInput(input);
        chooseOutput(outputDirectory);
        ASSERT_EQ(describeForm(*frame), expectedForm(FormState::ready, input, outputDirectory));
        click(BrindleFrame::ID_BUTTON4);
    }
};

}  // namespace

TEST_F(BrindleFrameConvert, WritesTheModelsAsCol2AndResetsTheForm) {
    struct Case {
        bool materialConversion;
        unsigned material;
    };
    for (const Case c : {Case{true, 11}, Case{false, 5}}) {
        SCOPED_TRACE(c.materialConversion ? "material convertion" : "no material convertion");
        openFrame();
        frame->MaterialCheckBox->SetValue(c.materialConversion);
        const std::string input = dir.write("archive.col", twoModels());
        fs::create_directory(dir.path() / "out");
        convert(fromPath(input), fromPath(dir.path() / "out"));

        EXPECT_EQ(readFile(dir.file("out/archive.col")), twoModelsAsCol2(c.material));
        EXPECT_EQ(readFile(input), twoModels());
        EXPECT_EQ(describeForm(*frame), expectedForm(FormState::choosingInput));
        EXPECT_EQ(frame->FormatChoice->GetSelection(), 0);
        EXPECT_EQ(frame->MaterialCheckBox->GetValue(), c.materialConversion);
        closeFrame();
        fs::remove_all(dir.path() / "out");
    }
}

TEST_F(BrindleFrameConvert, PassesPathsWithAmpersandsExactly) {
    openFrame();
    const fs::path input = dir.write("a&b/in&put.col", twoModels());
    const fs::path output = dir.path() / "out&dir";
    fs::create_directory(output);
    chooseInput(fromPath(input));
    EXPECT_EQ(utf8(frame->InputFileText->GetValue()), (dir.path() / "a&&b" / "in&&put.col").u8string());
    convert(fromPath(input), fromPath(output));
    EXPECT_EQ(readFile((output / "in&put.col").string()), twoModelsAsCol2(5));
}

// A failure is shown under "convertion failed"; what was written before it stays.
TEST_F(BrindleFrameConvert, ShowsAFailureAndResetsTheForm) {
    openFrame();
    const CollEntry valid = CollEntry("valid").bounds(1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    dir.write("later.col", valid.bytes().str() + ByteBuilder().fourcc("COL5").u32(32).name("next", 24).zeros(8).str());
    // Not a GTA archive, though "GTA" is chosen: no model is read, and that is a failure.
    dir.write("city.col", stories::file({large::storiesModel(1)}, stories::Layout::lcs).str());
    fs::create_directory(dir.path() / "out");
    struct Case {
        const char* input;
        std::string message;
        std::optional<std::string> output;
    };
    const Case cases[] = {
        {"later.col", "unsuported collision version", ColEntry('2', "valid").bounds({}, {}, {}, 1).bytes().str()},
        {"missing.col", "failed to open file " + dir.file("missing.col") + " for binary reading: No such file or directory",
         std::nullopt},
        {"city.col", dir.file("city.col") + " holds no GTA collision model; its content looks like LCS", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        wxTEST_DIALOG(convert(fromPath(dir.path() / c.input), fromPath(dir.path() / "out")),
                      ExpectMessage(wxString::FromUTF8(c.message), kConversionFailed));
        EXPECT_EQ(describeForm(*frame), expectedForm(FormState::choosingInput));
        const std::string output = dir.file(std::string("out/") + c.input);
        if (c.output) {
            EXPECT_EQ(readFile(output), *c.output);
        } else {
            EXPECT_FALSE(fs::exists(output));
        }
    }
}
