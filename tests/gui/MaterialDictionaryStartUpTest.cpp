#include "gui/GuiTestSupport.h"

#include "app/InputFormat.h"
#include "col/GTAColFileReader.h"
#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"

#include <optional>

namespace fs = std::filesystem;

namespace {

const char kConversionFailed[] = "convertion failed";
const char kUnableToLoad[] = "unable to load";
const char kVcMapping[] = "# GTA, LCS and VCS\n5 = 11\n";
const char kBullyMapping[] = "5 = 22\n";
const char kFaulty[] = "10 20\n";

class MaterialDictionaryStartUp : public FrameTest {
protected:
    // Converts a one-sphere archive of material 5 with "material convertion" ticked and
    // gives the material that arrives in the output.
    unsigned convertedMaterial(InputFormat format) {
        std::string bytes;
        if (format == InputFormat::gta) {
            bytes = gta::CollEntry("ball").sphere(1, {0, 0, 0}, {5, 0, 0, 0}).bytes().str();
        } else {
            bully::Model model;
            model.spheres.push_back(ColObject<Sphere>{{{0, 0, 0}, 1}, {5, 0, 0, 0}});
            bytes = bully::entry(model).str();
        }
        const fs::path input = dir.write("in/ball.col", bytes);
        fs::create_directories(dir.path() / "out");
        frame->FormatChoice->SetSelection(static_cast<int>(format));
        frame->MaterialCheckBox->SetValue(true);
        chooseInput(fromPath(input));
        chooseOutput(fromPath(dir.path() / "out"));
        click(BrindleFrame::ID_BUTTON4);

        GTAColFileReader reader(dir.file("out/ball.col").c_str());
        CollisionModel model;
        if (!reader.readModel(model) || model.spheres.count() != 1) {
            ADD_FAILURE() << "the conversion wrote no sphere";
            return 0;
        }
        return model.spheres[0].surface.material;
    }
};

}  // namespace

// Every problem is shown while the frame is built, and the frame works with whatever loaded.
TEST_F(MaterialDictionaryStartUp, ReportsEachDictionaryFileThatCannotBeUsed) {
    struct Case {
        const char* label;
        std::optional<std::string> vc, bully;  // absent: no such file
        std::vector<ExpectMessage> messages;
        unsigned gtaMaterial, bullyMaterial;
    };
    const Case cases[] = {
        {"both loaded", kVcMapping, kBullyMapping, {}, 11, 22},
        {"both missing",
         std::nullopt,
         std::nullopt,
         {ExpectMessage("vc_dictionary.txt", kUnableToLoad), ExpectMessage("bully_dictionary.txt", kUnableToLoad)},
         5,
         5},
        {"vc faulty", kFaulty, kBullyMapping, {ExpectMessage("failed to read from String 2 values", kConversionFailed)}, 5,
         22},
        {"bully faulty", kVcMapping, kFaulty, {ExpectMessage("failed to read from String 2 values", kConversionFailed)},
         11, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(kVcDictionary);
        fs::remove(kBullyDictionary);
        if (c.vc) dir.write(kVcDictionary, *c.vc);
        if (c.bully) dir.write(kBullyDictionary, *c.bully);
        expectMessages([&] { openFrameAsIs(); }, c.messages);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(describeForm(*frame), expectedForm(FormState::choosingInput));
        EXPECT_EQ(convertedMaterial(InputFormat::gta), c.gtaMaterial);
        EXPECT_EQ(convertedMaterial(InputFormat::bully), c.bullyMaterial);
        closeFrame();
    }
}
