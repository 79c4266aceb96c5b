#include "col/GTAColFileReader.h"
#include "col/ModelDump.h"
#include "core/FilePrefix.h"
#include "dff/DffColFileReader.h"
#include "support/DffFixtures.h"
#include "support/GtaFixtures.h"
#include "support/StringWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

ByteBuilder car() {
    return gta::ColEntry('3', "car")
        .bounds({-1, -2, 0}, {1, 2, 1}, {0, 0, 0.5f}, 2.5f)
        .sphere({0, 1, 0.5f}, 0.5f, {4, 0, 0, 0})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 0)
        .face(0, 1, 2, 7, 80)
        .shadowVertex(0, 0, 0)
        .shadowFace(0, 0, 0, 1, 2)
        .bytes();
}

ByteBuilder bike() { return gta::CollEntry("bike").bounds(1, {0, 0, 0}, {-1, -1, -1}, {1, 1, 1}).sphere(1, {0, 0, 0}, {9, 0, 0, 0}).bytes(); }

// Every model of reader, dumped as text, and the numbering of each.
std::string dumpAll(ColFileReader& reader, std::vector<SurfaceNumbering>* numberings = nullptr) {
    StringWriter dump;
    CollisionModel model;
    for (unsigned number = 0; reader.readModel(model); ++number) {
        printModel(model, number, dump);
        if (numberings) numberings->push_back(reader.surfaceNumbering());
    }
    return dump.text;
}

// The same entries read from an archive.
std::string dumpOfArchive(const ByteBuilder& entries) {
    const auto archive = bufferOf(entries);
    GTAColFileReader reader(*archive);
    return dumpAll(reader);
}

std::string dumpOfDff(const ByteBuilder& file, std::vector<SurfaceNumbering>* numberings = nullptr) {
    const auto in = bufferOf(file);
    DffColFileReader reader(*in, "car.dff");
    return dumpAll(reader, numberings);
}

std::string readingError(const ByteBuilder& file) {
    return thrownText([&] { dumpOfDff(file); });
}

dff::Clump clumpWith(std::vector<ByteBuilder> plugins) {
    dff::Clump clump;
    clump.plugins = std::move(plugins);
    return clump;
}

// The offsets where chunks of file begin and end, walked through the containers the fixtures build.
std::set<unsigned> chunkBoundaries(const ByteBuilder& file) {
    const auto in = bufferOf(file);
    std::set<unsigned> boundaries;
    std::vector<rw::ChunkWalk> walks = {rw::ChunkWalk::ofStream(*in)};
    while (!walks.empty()) {
        rw::ChunkWalk walk = walks.back();
        walks.pop_back();
        rw::Chunk chunk;
        while (walk.next(chunk)) {
            boundaries.insert(chunk.offset);
            boundaries.insert(chunk.end());
            if (chunk.type == dff::kClump || chunk.type == dff::kExtension || chunk.type == dff::kFrameList ||
                chunk.type == dff::kGeometryList)
                walks.push_back(rw::ChunkWalk::childrenOf(*in, chunk));
        }
    }
    return boundaries;
}

}  // namespace

TEST(DffColFileReader, ReadsTheCollisionChunksOfEveryClumpAsTheirEntries) {
    const ByteBuilder unknownTop = dff::chunk(0x0253F2F6, ByteBuilder().u32(3));
    dff::Clump first = clumpWith({dff::chunk(0x0253F2F8, ByteBuilder().zeros(5)), dff::collisionChunk(car()),
                                  dff::chunk(0x0253F2F9, ByteBuilder())});
    first.moreChildren = {dff::chunk(0x4321, ByteBuilder().zeros(7))};
    const dff::Clump second = clumpWith({dff::collisionChunk(bike(), dff::kMultiplayerCollision)});
    const ByteBuilder file =
        ByteBuilder().append(unknownTop).append(first.bytes()).append(unknownTop).append(second.bytes()).zeros(2048);

    std::vector<SurfaceNumbering> numberings;
    EXPECT_EQ(dumpOfDff(file, &numberings), dumpOfArchive(ByteBuilder().append(car()).append(bike())));
    EXPECT_EQ(numberings, (std::vector<SurfaceNumbering>{SurfaceNumbering::sanAndreas, SurfaceNumbering::gta3vc}));

    const auto in = bufferOf(file);
    DffColFileReader reader(*in, "car.dff");
    dumpAll(reader);
    EXPECT_EQ(reader.endOfModels(), file.size() - 2048) << "the padding is not a chunk";
}

TEST(DffColFileReader, ReadsNoChunkOutsideAClumpsExtension) {
    // A frame's extension may hold a chunk of the multiplayer type that is a name, not collision.
    dff::Clump clump;
    clump.moreChildren = {dff::container(dff::kExtension, {}),
                          dff::container(0x14, {dff::container(dff::kExtension, {dff::collisionChunk(car())})})};
    const ByteBuilder top = dff::container(dff::kExtension, {dff::collisionChunk(car())});
    EXPECT_EQ(readingError(ByteBuilder().append(clump.bytes()).append(top)), "car.dff holds no embedded collision");

    const auto in = bufferOf(clump.bytes());
    DffColFileReader optional(*in, "car.dff", false);
    CollisionModel model;
    EXPECT_FALSE(optional.readModel(model));
}

TEST(DffColFileReader, RefusesDamageNamingTheChunk) {
    const ByteBuilder file = clumpWith({dff::collisionChunk(car())}).bytes();
    const std::set<unsigned> boundaries = chunkBoundaries(file);
    ASSERT_GT(boundaries.size(), 10u);
    for (const unsigned cut : boundaries) {
        if (cut == file.size()) continue;
        SCOPED_TRACE(cut);
        ByteBuilder truncated;
        truncated.chars(file.str().substr(0, cut));
        // The clump, the outermost chunk, claims more than is left of the file.
        const std::string expected =
            cut == 0 ? "car.dff holds no embedded collision"
                     : "the chunk 0x00000010 at offset 0 holds " + std::to_string(file.size() - 12) +
                           " bytes, but the file ends " + std::to_string(cut - 12) + " bytes after its header";
        EXPECT_EQ(readingError(truncated), expected);
    }

    struct Case {
        const char* what;
        ByteBuilder chunk;
        std::string error;
    };
    // Each chunk lies first in the clump's extension, the last bytes of the clump.
    const unsigned chunkAt = static_cast<unsigned>(clumpWith({}).bytes().size());
    const std::string at = "the collision chunk at offset " + std::to_string(chunkAt) + ": ";
    const std::vector<Case> cases = {
        {"a chunk past its extension", dff::collisionChunk(car()).patchU32(4, static_cast<std::uint32_t>(car().size() + 1)),
         "the chunk 0x0253F2FA at offset " + std::to_string(chunkAt) + " holds " + std::to_string(car().size() + 1) +
             " bytes, but the chunk 0x00000003 around it ends " + std::to_string(car().size()) +
             " bytes after its header"},
        {"an entry longer than its chunk", dff::collisionChunk(ByteBuilder().append(car()).patchU32(4, 5000)),
         at + "going outside of buffer"},
        {"no entry", dff::collisionChunk(ByteBuilder().chars("RW3D").u32(0)),
         at + "it holds no collision entry (\"COLL\", \"COL2\" or \"COL3\")"},
        {"an entry the reader refuses", dff::collisionChunk(gta::entry('9', ByteBuilder().zeros(24))),
         at + "unsuported collision version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clump's and extension's sizes fit what the chunk claims: only the chunk is wrong.
        ByteBuilder damaged = clumpWith({c.chunk}).bytes();
        EXPECT_EQ(readingError(damaged), c.error);
    }
}

TEST(DffColFileReader, RecognisesADffFromItsClump) {
    const auto recognised = [](const ByteBuilder& bytes, unsigned prefixSize = 1 << 20) {
        const auto buffer = bufferOf(bytes);
        FilePrefix prefix(*buffer, prefixSize);
        return DffColFileReader::recognise(prefix);
    };
    const ByteBuilder withCar = clumpWith({dff::collisionChunk(car())}).bytes();
    const ByteBuilder uvFirst = ByteBuilder().append(dff::chunk(dff::kUvAnimationDictionary, ByteBuilder().u32(0))).append(withCar);
    dff::Clump oldClump;
    oldClump.libraryId = 0x310;  // RenderWare 3.1, GTA III's
    EXPECT_EQ(recognised(withCar), Recognition::plausible);
    EXPECT_EQ(recognised(uvFirst), Recognition::plausible);
    EXPECT_EQ(recognised(oldClump.bytes()), Recognition::plausible) << "no collision is still a DFF";
    // The collision at the clump's end lies beyond the prefix.
    EXPECT_EQ(recognised(withCar, 100), Recognition::plausible);
    // Damaged: the clump reaches past the file, or its entry does not look like collision.
    EXPECT_EQ(recognised(ByteBuilder().append(withCar).patchU32(4, static_cast<std::uint32_t>(withCar.size()))),
              Recognition::framing);
    gta::ColEntry garbage('3', "car\x01");
    EXPECT_EQ(recognised(clumpWith({dff::collisionChunk(garbage.bytes())}).bytes()), Recognition::no);

    ByteBuilder otherVersion = withCar;
    otherVersion.patchU32(8, 0x00000200);  // RenderWare 2
    EXPECT_EQ(recognised(otherVersion), Recognition::no);
    EXPECT_EQ(recognised(car()), Recognition::no);
    EXPECT_EQ(recognised(dff::chunk(dff::kClump, ByteBuilder().zeros(40))), Recognition::no) << "no struct first";
}
