// Every reader reads a stream that its caller opened as it reads the file it opens itself,
// and tells where its models end.
#include "ReaderTestSupport.h"
#include "col/GTAColFileReader.h"
#include "col/ModelDump.h"
#include "core/StreamWindow.h"
#include "readers/BullyColFileReader.h"
#include "readers/MHColFileReader.h"
#include "readers/StoriesColFileReader.h"
#include "support/LargeArchives.h"
#include "support/StringWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::string dumpOf(ColFileReader& reader) {
    StringWriter dump;
    unsigned number = 0;
    for (const CollisionModel& model : readAll(reader)) printModel(model, number++, dump);
    return dump.text;
}

struct ReaderCase {
    const char* format;
    std::string bytes;
    std::function<std::unique_ptr<ColFileReader>(const char* path)> fromPath;
    std::function<std::unique_ptr<ColFileReader>(ReadableBinaryData& input)> fromStream;
    unsigned endOfModels;  // where the models of bytes end
};

std::vector<ReaderCase> readerCases() {
    const std::string gtaModels = large::gtaModel(1).str() + large::gtaModel(2).str();
    const manhunt::Model cell = large::manhuntModel(1);
    const std::string manhuntModels = manhunt::file(2, {cell, cell, cell}).str();
    const std::string oneManhuntModel = manhunt::file({cell}).str();
    const std::string stories = stories::file({large::storiesModel(1), large::storiesModel(2)}, StoriesLayout::vcs).str();
    return {
        // An archive ends where the zeros of the padding begin.
        {"gta", gtaModels + std::string(100, '\0'),
         [](const char* path) { return std::make_unique<GTAColFileReader>(path); },
         [](ReadableBinaryData& in) { return std::make_unique<GTAColFileReader>(in); },
         static_cast<unsigned>(gtaModels.size())},
        {"bully", bully::archive({large::bullyModel(1), large::bullyModel(2)}).str(),
         [](const char* path) { return std::make_unique<BullyColFileReader>(path); },
         [](ReadableBinaryData& in) { return std::make_unique<BullyColFileReader>(in); },
         static_cast<unsigned>(bully::archive({large::bullyModel(1), large::bullyModel(2)}).size())},
        // Models beyond the count are not read.
        {"manhunt", manhuntModels, [](const char* path) { return std::make_unique<MHColFileReader>(path); },
         [](ReadableBinaryData& in) { return std::make_unique<MHColFileReader>(in); },
         static_cast<unsigned>(4 + 2 * (oneManhuntModel.size() - 4))},
        {"vcs", stories,
         [](const char* path) { return std::make_unique<StoriesColFileReader>(path, StoriesLayout::vcs); },
         [](ReadableBinaryData& in) { return std::make_unique<StoriesColFileReader>(in, StoriesLayout::vcs); },
         static_cast<unsigned>(stories.size())},
    };
}

}  // namespace

TEST(StreamReading, GivesTheModelsOfTheFile) {
    for (const ReaderCase& c : readerCases()) {
        SCOPED_TRACE(c.format);
        const TempDir dir;
        const std::unique_ptr<ColFileReader> fileReader = c.fromPath(dir.write("input.col", c.bytes).c_str());
        const std::string fromFile = dumpOf(*fileReader);
        EXPECT_NE(fromFile, "");

        const auto buffer = bufferOf(ByteBuilder().chars(c.bytes));
        const std::unique_ptr<ColFileReader> streamReader = c.fromStream(*buffer);
        EXPECT_EQ(dumpOf(*streamReader), fromFile);
        EXPECT_EQ(streamReader->endOfModels(), c.endOfModels);
        EXPECT_EQ(fileReader->endOfModels(), c.endOfModels);

        // In place, as a stretch of a larger file: the same models, and positions of the stretch's own.
        const std::string framed = std::string(2048, '\x5A') + c.bytes + std::string(100, '\x7F');
        ReadableBinaryFile container(dir.write("container.img", framed).c_str());
        StreamWindow entry(container, 2048, static_cast<unsigned>(c.bytes.size()));
        const std::unique_ptr<ColFileReader> inPlace = c.fromStream(entry);
        EXPECT_EQ(dumpOf(*inPlace), fromFile);
        EXPECT_EQ(inPlace->endOfModels(), c.endOfModels);
        const NonZeroBytes trailing = findNonZeroBytes(entry, inPlace->endOfModels());
        const NonZeroBytes alone = findNonZeroBytes(*buffer, c.endOfModels);
        EXPECT_EQ(trailing.first, alone.first);
        EXPECT_EQ(trailing.length, alone.length);
    }
}
