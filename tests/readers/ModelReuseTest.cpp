// A reader decodes each model into storage kept from the models before: whatever the
// earlier ones held, every model comes out as it does when read alone.
#include "ReaderTestSupport.h"
#include "col/GTAColFileReader.h"
#include "col/ModelDump.h"
#include "readers/BullyColFileReader.h"
#include "readers/MHColFileReader.h"
#include "readers/StoriesColFileReader.h"
#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ManhuntFixtures.h"
#include "support/StoriesFixtures.h"
#include "support/StringWriter.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string dumpOf(const CollisionModel& model) {
    StringWriter dump;
    printModel(model, 0, dump);
    return dump.text;
}

// A model with something in every element, as a caller may hand it to a reader after
// another reader filled it.
CollisionModel everything() {
    CollisionModel m;
    m.name = "left over";
    m.bounds = ColBounds{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, 9};
    m.spheres = ColObjectContainer<ColObject<Sphere>>{{{{9, 9, 9}, 9}, {9, 9, 9, 9}}};
    m.boxes = ColObjectContainer<ColObject<Box>>{{{{9, 9, 9}, {9, 9, 9}}, {9, 9, 9, 9}}};
    m.faces = ColObjectContainer<ColFace>{{9, 9, 9, {9, 9, 9, 9}}};
    m.vertices = PrintableColContainer<Vertex>{{9, 9, 9}};
    m.faceGroups = PrintableColContainer<FaceGroup>{{{9, 9, 9}, {9, 9, 9}, 9, 9}};
    m.lines = PrintableColContainer<Line>{{{9, 9, 9}, {9, 9, 9}}};
    m.shadow = std::make_unique<ShadowMesh>();
    m.shadow->vertices = PrintableColContainer<Vertex>{{9, 9, 9}};
    m.shadow->faces = PrintableColContainer<ColFace>{{9, 9, 9, {9, 9, 9, 9}}};
    return m;
}

// The dumps of every model of bytes, read by the reader made for them into a model that
// held everything before.
using MakeReader = std::function<std::unique_ptr<ColFileReader>(ReadableBinaryData& input)>;
std::vector<std::string> dumpsOf(const std::string& bytes, const MakeReader& make) {
    const auto buffer = bufferOf(ByteBuilder().chars(bytes));
    const std::unique_ptr<ColFileReader> reader = make(*buffer);
    std::vector<std::string> dumps;
    CollisionModel model = everything();
    while (reader->readModel(model)) dumps.push_back(dumpOf(model));
    return dumps;
}

struct ReuseCase {
    const char* format;
    // Each model alone, and all of them in one input.
    std::vector<std::string> alone;
    std::string together;
    MakeReader make;
};

// Models large and small, and an empty one after two others: the storage a model is decoded
// into is that of the model two before it, so each finds storage larger or smaller than it
// needs, and elements (faces, face groups, shadow mesh, lines) it has not.
std::vector<ReuseCase> reuseCases() {
    std::vector<ReuseCase> cases;

    std::vector<gta::ColEntry> gtaModels;
    gta::ColEntry rich('3', "rich");
    rich.bounds({-1, -2, -3}, {1, 2, 3}, {0, 0, 0}, 4).sphere({0, 0, 1}, 2, {1, 2, 3, 4}).box({0, 0, 0}, {1, 1, 1});
    for (int v = 0; v < 9; ++v) rich.vertex(v * 100, -v, v * 3);
    for (unsigned f = 0; f < 7; ++f) rich.face(f, f + 1, f + 2, f, 2 * f);
    rich.faceGroup({0, 0, 0}, {1, 1, 1}, 0, 6).shadowVertex(5, 5, 5).shadowVertex(1, 2, 3).shadowFace(0, 1, 0, 9, 9);
    gta::ColEntry bare('2', "bare");
    gta::ColEntry small('4', "small");
    small.sphere({1, 1, 1}, 1).vertex(7, 7, 7).vertex(8, 8, 8).face(0, 1, 1, 3, 3);
    gta::ColEntry rich2('3', "rich two");
    rich2.box({-5, -5, -5}, {5, 5, 5}, {6, 0, 0, 0}).vertex(1, 2, 3).vertex(4, 5, 6).vertex(7, 8, 9).face(2, 1, 0);
    rich2.shadowVertex(0, 0, 0).shadowFace(0, 0, 0);
    const std::string coll =
        gta::CollEntry("old").sphere(3, {1, 2, 3}, {4, 5, 6, 7}).vertex({0.5f, 1, 2}).face(0, 0, 0, {1, 2, 3, 4}).bytes().str();
    // Two orders, so that entries of version 1 and of versions 2 to 4 each come after models
    // that have what they have not.
    const std::vector<std::string> orders[] = {
        {rich.bytes().str(), bare.bytes().str(), coll, small.bytes().str(), rich2.bytes().str()},
        {rich.bytes().str(), coll, small.bytes().str(), bare.bytes().str(), rich2.bytes().str()},
    };
    for (const std::vector<std::string>& order : orders) {
        ReuseCase gtaCase{"gta", {}, "", [](ReadableBinaryData& in) { return std::make_unique<GTAColFileReader>(in); }};
        for (const std::string& entry : order) {
            gtaCase.alone.push_back(entry);
            gtaCase.together += entry;
        }
        cases.push_back(gtaCase);
    }

    for (const StoriesLayout layout : {StoriesLayout::lcs, StoriesLayout::vcs}) {
        stories::Model big;
        big.number = 1;
        big.bounds = ColBounds{{-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 2};
        big.spheres = {{{{1, 2, 3}, 4}, {5, 6, 0, 0}}, {{{0, 0, 0}, 1}, {7, 0, 0, 0}}};
        big.boxes = {{{{-1, -2, -3}, {1, 2, 3}}, {8, 9, 0, 0}}};
        big.faces = {{0, 6, 12, 1, 2}, {18, 12, 6, 3, 4}, {0, 18, 6, 5, 6}};
        big.faceGroups = {{{0, 0, 0}, {1, 1, 1}, 0, 2}};
        big.vertices = {fixPoint(1, 2, 3), fixPoint(4, 5, 6), fixPoint(7, 8, 9), fixPoint(-1, -2, -3)};
        stories::Model empty;
        empty.number = 2;
        stories::Model little;
        little.number = 3;
        little.faces = {{0, 0, 6, 9, 9}};
        little.vertices = {fixPoint(100, 0, 0), fixPoint(0, 100, 0)};
        ReuseCase storiesCase{layout == StoriesLayout::lcs ? "lcs" : "vcs", {}, stories::file({big, little, empty, big}, layout).str(),
                              [layout](ReadableBinaryData& in) { return std::make_unique<StoriesColFileReader>(in, layout); }};
        for (const stories::Model& m : {big, little, empty, big}) storiesCase.alone.push_back(stories::file({m}, layout).str());
        cases.push_back(storiesCase);
    }

    bully::Model school;
    school.number = 5;
    school.spheres = {{{{1, 1, 1}, 2}, {3, 4, 5, 6}}};
    school.boxes = {{{{0, 0, 0}, {2, 2, 2}}, {1, 0, 0, 0}}, {{{1, 1, 1}, {3, 3, 3}}, {2, 0, 0, 0}}};
    school.vertices = {fixPoint(1, 1, 1), fixPoint(2, 2, 2), fixPoint(3, 3, 3)};
    school.faces = {{0, 1, 2, 4, 5}, {2, 1, 0, 6, 7}};
    bully::Model nothing;
    nothing.version = 'L';
    nothing.number = 6;
    ReuseCase bullyCase{"bully", {}, "", [](ReadableBinaryData& in) { return std::make_unique<BullyColFileReader>(in); }};
    for (const bully::Model& m : {school, school, nothing, school}) {
        bullyCase.alone.push_back(bully::entry(m).str());
        bullyCase.together += bully::entry(m).str();
    }
    cases.push_back(bullyCase);

    manhunt::Model cell;
    cell.name = "cell";
    cell.spheres = {{{{0, 0, 0}, 1}, {1, 2, 3, 4}}};
    cell.lines = {{{0, 0, 0}, {1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}}};
    cell.vertices = {{0.5f, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    cell.faces = {{0, 1, 2}, {2, 1, 0}};
    manhunt::Model hall;
    hall.name = "hall";
    ReuseCase manhuntCase{"manhunt", {}, manhunt::file({cell, cell, hall, cell}).str(),
                          [](ReadableBinaryData& in) { return std::make_unique<MHColFileReader>(in); }};
    for (const manhunt::Model& m : {cell, cell, hall, cell}) manhuntCase.alone.push_back(manhunt::file({m}).str());
    cases.push_back(manhuntCase);
    return cases;
}

}  // namespace

TEST(ModelReuse, EveryModelReadsAsWhenReadAlone) {
    for (const ReuseCase& c : reuseCases()) {
        SCOPED_TRACE(c.format);
        const std::vector<std::string> together = dumpsOf(c.together, c.make);
        ASSERT_EQ(together.size(), c.alone.size());
        for (std::size_t i = 0; i < c.alone.size(); ++i) {
            const std::vector<std::string> alone = dumpsOf(c.alone[i], c.make);
            ASSERT_EQ(alone.size(), 1u) << i;
            EXPECT_EQ(together[i], alone[0]) << "model " << i;
        }
    }
}
