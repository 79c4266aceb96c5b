// The writers of every version: their layouts, what they refuse, and that reading what
// they wrote gives the model back within the version's precision.
#include "col/GTACol2FileWriter.h"
#include "col/GTACollFileWriter.h"

#include "AllocationProbe.h"
#include "ColTestSupport.h"
#include "support/GtaFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// These tests push collision models through the COLL, COL2 and COL3 writers and check the bytes,
// errors and counts that come out. A model is built in memory, handed to the writer that writerOf
// picks for a Version, and collected in a sink; written wraps that path and readBack turns the
// bytes into models again. Since the formats lose data, the round trip is compared with what after
// predicts, not with the input. Later tests compare gathered output with that of written, which
// never gathers, so written serves as their reference.
enum class Version { coll, col2, col3 };
const Version kVersions[] = {Version::coll, Version::col2, Version::col3};

const char* nameOf(Version version) { return version == Version::coll ? "COLL" : version == Version::col2 ? "COL2" : "COL3"; }

// The writer gets the sink by reference, so the callers here declare the sink first; it is then
// destroyed after the writer.
std::unique_ptr<GTAColFileWriter> writerOf(Version version, WritableBinaryData& output) {
    if (version == Version::coll) return std::make_unique<GTACollFileWriter>(output);
    if (version == Version::col2) return std::make_unique<GTACol2FileWriter>(output);
    return std::make_unique<GTACol3FileWriter>(output);
}

// Neither gathers nor flushes: the bytes are copied out while the writer still exists, so each
// writeModel call must already have delivered its entry to the sink. An empty list gives an empty
// string.
std::string written(Version version, const std::vector<const CollisionModel*>& models) {
    ByteSink sink;
    const std::unique_ptr<GTAColFileWriter> writer = writerOf(version, sink);
    for (const CollisionModel* model : models) writer->writeModel(*model);
    return std::string(sink.written.begin(), sink.written.end());
}

// The same model object is filled again for each entry, so anything left over from the previous
// entry would show up in the next copy. The buffer is declared before the reader and outlives it.
std::vector<CollisionModel> readBack(const std::string& bytes) {
    const auto buffer = bufferOf(ByteBuilder().chars(bytes));
    GTAColFileReader reader(*buffer);
    std::vector<CollisionModel> models;
    CollisionModel model;
    while (reader.readModel(model)) models.push_back(model);
    return models;
}

// Rounds toward zero to steps of 1/128. For example 0.3 * 128 = 38.4 becomes 38 / 128 = 0.296875,
// and -0.3 becomes -0.296875; rounding down would give -39 / 128 instead and fail the byte
// comparison.
Vertex truncated(const Vertex& v) {
    return Vertex{std::trunc(v.x * 128) / 128, std::trunc(v.y * 128) / 128, std::trunc(v.z * 128) / 128};
}

// What a model looks like after a trip through an archive of version.
CollisionModel after(Version version, const CollisionModel& model) {
    CollisionModel result(model);
    // Only 23 bytes of a name survive, so a name of 24 bytes loses its last one and a name of 23
    // is unchanged.
    result.name = std::string(model.name.text()).substr(0, 23).c_str();
    // Lines are dropped whatever the version, so this comes before the versions part ways.
    result.lines.release();
    // COLL keeps floats and all four surface bytes as they are, so nothing is rounded here; what
    // it loses is the face groups and the shadow mesh.
    if (version == Version::coll) {
        result.faceGroups.release();
        result.shadow.reset();
        return result;
    }
    // In COL2 and COL3 a face keeps the first and last byte of its surface only. Spheres and boxes
    // keep all four, so they are left alone.
    for (ColFace& face : result.faces) face.surface.flag = face.surface.brightness = 0;
    for (Vertex& v : result.vertices) v = truncated(v);
    // The shadow mesh survives only in COL3. The null check also protects the dereferences below
    // for a COL3 model that has none.
    if (version == Version::col2 || !result.shadow) {
        result.shadow.reset();
        return result;
    }
    for (ColFace& face : result.shadow->faces) face.surface.flag = face.surface.brightness = 0;
    for (Vertex& v : result.shadow->vertices) v = truncated(v);
    return result;
}

// A model with every element, each record different.
CollisionModel everything(const char* name) {
    // Other tests rely on the numbers chosen here, such as the count of faces with a nonzero flag
    // or brightness in SayWhatTheyLeaveOut, so changing a record can change their expected values.
    CollisionModel m;
    m.name = name;
    m.bounds = ColBounds{{-3, -2, -1}, {4, 5, 6}, {0.5f, 1.5f, 2.5f}, 7.25f};
    m.spheres = ColObjectContainer<ColObject<Sphere>>{{{{1, 2, 3}, 0.5f}, surface(1, 2, 3, 4)},
                                                      {{{-1, 0, 0.25f}, 2}, surface(5, 6, 7, 8)}};
    m.boxes = ColObjectContainer<ColObject<Box>>{{{{-1, -1, -1}, {1, 1, 1}}, surface(9, 10, 11, 12)}};
    // The coordinates probe the rounding: 1.00390625 is 128.5 / 128 and loses its half step,
    // 0.0078125 is exactly one step and survives, 0.3 and -0.3 round toward zero from both sides,
    // and 255.5 and -255.99 lie near the ends of the COL2 range.
    m.vertices = PrintableColContainer<Vertex>{{0.5f, -0.25f, 1.00390625f}, {-1, 0, 0.0078125f}, {0, 0.3f, -0.3f},
                                               {255.5f, -255.99f, 3}};
    // The second face uses vertex 3, the last one. COL2 and COL3 derive the vertices from the face
    // indices, so without that reference the fourth vertex would not come back. Its zero flag and
    // brightness make it a face that loses nothing in those versions.
    m.faces = ColObjectContainer<ColFace>{{0, 1, 2, surface(13, 14, 15, 16)}, {3, 2, 1, surface(17, 0, 0, 18)}};
    m.faceGroups = PrintableColContainer<FaceGroup>{{{-1, -1, -1}, {1, 1, 1}, 0, 0}, {{0, 0, 0}, {2, 2, 2}, 1, 1}};
    m.lines = PrintableColContainer<Line>{{{0, 0, 0}, {1, 1, 1}}};
    // The single shadow face refers to all three shadow vertices, for the same reason as in the
    // main mesh. Its nonzero flag and brightness are lost in COL3.
    m.shadow = std::make_unique<ShadowMesh>();
    m.shadow->vertices = PrintableColContainer<Vertex>{{1, 2, 3}, {1.01f, 2.02f, 3.03f}, {0, 0, 0}};
    m.shadow->faces = PrintableColContainer<ColFace>{{0, 1, 2, surface(19, 20, 21, 22)}};
    return m;
}

// Holds a function rather than a model, so the case with tens of thousands of records is built
// only when its turn comes.
struct ModelCase {
    const char* label;
    std::function<CollisionModel()> make;
};

std::vector<ModelCase> modelCases() {
    return {
        {"every element", [] { return everything("every element"); }},
        {"an empty model", [] { return CollisionModel(); }},
        {"name of 1 byte", [] {
             CollisionModel m;
             m.name = "a";
             return m;
         }},
        {"name of 23 bytes", [] { return everything("abcdefghijklmnopqrstuvw"); }},
        {"name of 24 bytes", [] { return everything("abcdefghijklmnopqrstuvwx"); }},
        {"only a shadow mesh", [] {
             // Emptying the main mesh shows that a COL3 shadow mesh is written and found without
             // any ordinary faces or vertices beside it.
             CollisionModel m = everything("shadow");
             m.spheres.release();
             m.boxes.release();
             m.vertices.release();
             m.faces.release();
             m.faceGroups.release();
             return m;
         }},
        {"an empty shadow mesh", [] {
             // A shadow mesh without vertices or faces is still different from no shadow mesh:
             // after a COL3 round trip the pointer must be non-null.
             CollisionModel m;
             m.name = "empty shadow";
             m.shadow = std::make_unique<ShadowMesh>();
             return m;
         }},
        {"the largest counts of COL2", [] {
             // 65535 is the largest 16-bit count. Vertices may number one more, because it is
             // their indices, 0 to 65535, that have to fit in 16 bits.
             CollisionModel m;
             m.name = "largest";
             m.spheres.create(65535, nullptr);
             m.boxes.create(65535, nullptr);
             m.vertices.create(65536, nullptr);
             m.faces.create(65535, nullptr);
             // The face at i = 0 has 65535 as its third index, and the last face, i = 65534, has
             // it as its second. The highest vertex is therefore referenced and all 65536 are
             // expected back. Flag and brightness stay zero.
             for (unsigned i = 0; i < 65535; ++i)
                 m.faces[i] = ColFace{i, i + 1, 65535 - i, surface(i % 200, 0, 0, i % 256)};
             m.faceGroups.create(65535, nullptr);
             return m;
         }},
    };
}

}  // namespace

TEST(GTAColFileWriters, ReadingWhatTheyWroteGivesTheModelBack) {
    for (const Version version : kVersions) {
        for (const ModelCase& c : modelCases()) {
            SCOPED_TRACE(std::string(nameOf(version)) + ": " + c.label);
            const CollisionModel model = c.make();
            // A second, full model follows the one under test. It is read correctly only if the
            // first entry's size leads to the right place and the reused model keeps nothing of
            // the first, which matters most after an empty or very large one.
            const CollisionModel second = everything("second");
            const std::vector<CollisionModel> back = readBack(written(version, {&model, &second}));
            // Stops the test on a wrong count, since the loop below indexes both results.
            ASSERT_EQ(back.size(), 2u);
            for (unsigned i = 0; i < 2; ++i) {
                const CollisionModel expected = after(version, i == 0 ? model : second);
                const CollisionModel& actual = back[i];
                EXPECT_STREQ(actual.name.text(), expected.name.text());
                // Records are compared as bytes, so floats must match bit for bit and no tolerance
                // hides a rounding difference.
                EXPECT_EQ(bytesOf(actual.bounds), bytesOf(expected.bounds));
                EXPECT_EQ(bytesOfAll(actual.spheres), bytesOfAll(expected.spheres));
                EXPECT_EQ(bytesOfAll(actual.boxes), bytesOfAll(expected.boxes));
                EXPECT_EQ(bytesOfAll(actual.faces), bytesOfAll(expected.faces));
                EXPECT_EQ(bytesOfAll(actual.faceGroups), bytesOfAll(expected.faceGroups));
                EXPECT_EQ(actual.lines.count(), 0u);
                // COL2 and COL3 find vertices only through the faces.
                if (version == Version::coll || expected.faces.count() != 0) {
                    EXPECT_EQ(bytesOfAll(actual.vertices), bytesOfAll(expected.vertices));
                }
                // Has to stop the test on a mismatch, because the lines below dereference both
                // shadow pointers.
                ASSERT_EQ(actual.shadow != nullptr, expected.shadow != nullptr);
                if (expected.shadow) {
                    EXPECT_EQ(bytesOfAll(actual.shadow->vertices), bytesOfAll(expected.shadow->vertices));
                    EXPECT_EQ(bytesOfAll(actual.shadow->faces), bytesOfAll(expected.shadow->faces));
                }
            }
        }
    }
}

// COLL keeps floats exactly and 32-bit counts: models that COL2 refuses.
TEST(GTAColFileWriters, CollHoldsWhatCol2CannotExactly) {
    CollisionModel wide = everything("wide");
    // The values break the limits of COL2 in both directions: 1000.123, -4096.5 and 3e5 are out of
    // its range, while 0.001 * 128 = 0.128 and 1e-7 would be rounded to zero there.
    wide.vertices = PrintableColContainer<Vertex>{{1000.123f, -4096.5f, 0.001f}, {1e-7f, 3e5f, -1}, {0, 0, 0}};
    // 70000 does not fit in 16 bits. Filling the last face, at index 69999, shows that the records
    // past 65535 are written and read too.
    wide.faces.create(70000, nullptr);
    wide.faces[69999] = ColFace{2, 1, 0, surface(1, 2, 3, 4)};
    const std::vector<CollisionModel> back = readBack(written(Version::coll, {&wide}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(bytesOfAll(back[0].vertices), bytesOfAll(wide.vertices));
    EXPECT_EQ(bytesOfAll(back[0].faces), bytesOfAll(wide.faces));
}

// Compares with entries assembled by the fixture builders instead of by a round trip, because a
// writer and a reader that share the same layout mistake would still agree with each other.
TEST(GTAColFileWriters, LayOutEntriesAsTheGamesDo) {
    CollisionModel lamp;
    lamp.name = "lamp";
    lamp.bounds = ColBounds{{-4, -3, -2}, {6, 7, 8}, {1, 2, 3}, 5};
    lamp.spheres = ColObjectContainer<ColObject<Sphere>>{{{{0, 0, 1}, 2}, surface(1, 2, 3, 4)}};
    lamp.boxes = ColObjectContainer<ColObject<Box>>{{{{-1, -1, -1}, {1, 1, 1}}, surface(5, 6, 7, 8)}};
    lamp.vertices = PrintableColContainer<Vertex>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}};
    lamp.faces = ColObjectContainer<ColFace>{{0, 1, 2, surface(9, 1, 2, 3)}};
    // The builder takes the COLL order, with the radius ahead of the centre for bounds and
    // spheres; the COL3 builder below takes the radius last. All four surface bytes of the face
    // are expected here.
    const std::string coll = gta::CollEntry("lamp")
                                 .bounds(5, {1, 2, 3}, {-4, -3, -2}, {6, 7, 8})
                                 .sphere(2, {0, 0, 1}, {1, 2, 3, 4})
                                 .box({-1, -1, -1}, {1, 1, 1}, {5, 6, 7, 8})
                                 .vertex({0, 0, 0})
                                 .vertex({1, 0, 0})
                                 .vertex({0, 1, 0.5f})
                                 .face(0, 1, 2, {9, 1, 2, 3})
                                 .bytes()
                                 .str();
    // Compared inside EXPECT_TRUE, so a failure does not print two strings of binary data.
    EXPECT_TRUE(written(Version::coll, {&lamp}) == coll);

    // Added only after the COLL comparison, so that the same lamp can then check the shadow part
    // of COL3.
    lamp.shadow = std::make_unique<ShadowMesh>();
    lamp.shadow->vertices = PrintableColContainer<Vertex>{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    lamp.shadow->faces = PrintableColContainer<ColFace>{{0, 1, 2, surface(4, 0, 0, 5)}, {0, 2, 1, surface(4, 0, 0, 6)}};
    // Vertices are given to this builder as stored integers in steps of 1/128: 1 is 128, 0.5 is 64
    // and 2 is 256. Faces carry just two surface bytes, so the lamp's surface(9, 1, 2, 3) appears
    // as 9 and 3.
    gta::ColEntry col3('3', "lamp");
    col3.bounds({-4, -3, -2}, {6, 7, 8}, {1, 2, 3}, 5)
        .sphere({0, 0, 1}, 2, {1, 2, 3, 4})
        .box({-1, -1, -1}, {1, 1, 1}, {5, 6, 7, 8})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 64)
        .face(0, 1, 2, 9, 3)
        .shadowVertex(0, 0, 0)
        .shadowVertex(256, 0, 0)
        .shadowVertex(0, 256, 0)
        .shadowFace(0, 1, 2, 4, 5)
        .shadowFace(0, 2, 1, 4, 6);
    EXPECT_TRUE(written(Version::col3, {&lamp}) == col3.bytes().str());
}

// A model a version cannot hold is refused before any byte of it is written.
TEST(GTAColFileWriters, RefuseWhatTheirVersionCannotHoldBeforeAnyByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // fill spoils an otherwise empty model named "m", so the expected error can come from one
    // cause only. The text is compared in full.
    struct Case {
        Version version;
        std::function<void(CollisionModel&)> fill;
        const char* error;
    };
    // Finite values and counts beyond COL3 end with the advice to use COLL, while infinity and nan
    // do not, since COLL refuses those as well. The count of 65536 is one past the limit; the
    // coordinate 300 becomes 38400 in steps of 1/128, past the 16-bit maximum of 32767.
    const Case cases[] = {
        {Version::col3, [](CollisionModel& m) { m.faces.create(65536, nullptr); },
         "model \"m\" has 65536 faces, more than a COL3 archive can hold; a COLL archive holds it (--to coll)"},
        {Version::col3,
         [](CollisionModel& m) {
             m.shadow = std::make_unique<ShadowMesh>();
             m.shadow->faces = PrintableColContainer<ColFace>{{0, 70000, 0, {}}};
         },
         "model \"m\" has a shadow face with vertex index 70000, more than a COL3 archive can hold; a COLL archive "
         "holds it (--to coll)"},
        {Version::col3,
         [](CollisionModel& m) {
             m.shadow = std::make_unique<ShadowMesh>();
             m.shadow->vertices = PrintableColContainer<Vertex>{{0, 300, 0}};
         },
         "model \"m\" has a shadow vertex coordinate of 300, outside the range -256 to 255.99 that a COL3 archive "
         "can hold; a COLL archive holds it (--to coll)"},
        {Version::col3, [=](CollisionModel& m) { m.vertices = PrintableColContainer<Vertex>{{0, infinity, 0}}; },
         "model \"m\" has a vertex coordinate of inf, outside the range -256 to 255.99 that a COL3 archive can hold"},
        {Version::coll, [=](CollisionModel& m) { m.vertices = PrintableColContainer<Vertex>{{0, 0, nan}}; },
         "model \"m\" has a vertex coordinate of nan, which a COLL archive can not hold"},
        {Version::coll, [=](CollisionModel& m) { m.bounds.radius = infinity; },
         "model \"m\" has a bounds radius of inf, which a COLL archive can not hold"},
        {Version::coll, [=](CollisionModel& m) { m.bounds.min.y = -infinity; },
         "model \"m\" has a bounds coordinate of -inf, which a COLL archive can not hold"},
        {Version::coll,
         [=](CollisionModel& m) {
             m.spheres = ColObjectContainer<ColObject<Sphere>>{{{{0, 0, 0}, nan}, {}}};
         },
         "model \"m\" has a sphere radius of nan, which a COLL archive can not hold"},
        {Version::coll,
         [=](CollisionModel& m) {
             m.spheres = ColObjectContainer<ColObject<Sphere>>{{{{nan, 0, 0}, 1}, {}}};
         },
         "model \"m\" has a sphere coordinate of nan, which a COLL archive can not hold"},
        {Version::coll,
         [=](CollisionModel& m) {
             m.boxes = ColObjectContainer<ColObject<Box>>{{{{0, 0, 0}, {1, infinity, 1}}, {}}};
         },
         "model \"m\" has a box coordinate of inf, which a COLL archive can not hold"},
    };
    CollisionModel good = everything("good");
    for (const Case& c : cases) {
        CollisionModel refused;
        refused.name = "m";
        c.fill(refused);
        ByteSink sink;
        const std::unique_ptr<GTAColFileWriter> writer = writerOf(c.version, sink);
        // A good model goes before and after the refused one. The size must stay the same across
        // the refusal and then exactly double, which shows that the writer remains usable and that
        // no partial entry was left behind.
        writer->writeModel(good);
        const std::size_t before = sink.written.size();
        EXPECT_EQ(thrownText([&] { writer->writeModel(refused); }), c.error);
        EXPECT_EQ(sink.written.size(), before) << c.error;
        writer->writeModel(good);
        EXPECT_EQ(sink.written.size(), 2 * before) << c.error;
    }
}

TEST(GTAColFileWriters, SayWhatTheyLeaveOut) {
    // The name has 31 characters, above the 23 that are kept, so nameCut is expected from each
    // version.
    const CollisionModel model = everything("a name longer than twenty-three");
    // faceSurfaceBytes counts the faces that lose surface bytes, not the bytes: the first face of
    // the model loses two values, flag 14 and brightness 15, and counts once.
    struct Expected {
        Version version;
        unsigned long long shadowFaces, lines, faceGroups, faceSurfaceBytes;
    };
    // COLL loses both face groups but no surface bytes. COL2 loses the shadow face as a whole and
    // the surface bytes of one ordinary face. COL3 keeps the shadow face but not its flag and
    // brightness, which makes two faces with lost surface bytes.
    const Expected cases[] = {
        {Version::coll, 1, 1, 2, 0},
        {Version::col2, 1, 1, 0, 1},
        {Version::col3, 0, 1, 0, 2},
    };
    for (const Expected& e : cases) {
        ByteSink sink;
        const LeftOut left = writerOf(e.version, sink)->leftOut(model);
        EXPECT_EQ(left.shadowFaces, e.shadowFaces) << nameOf(e.version);
        EXPECT_EQ(left.lines, e.lines) << nameOf(e.version);
        EXPECT_EQ(left.faceGroups, e.faceGroups) << nameOf(e.version);
        EXPECT_EQ(left.faceSurfaceBytes, e.faceSurfaceBytes) << nameOf(e.version);
        EXPECT_TRUE(left.nameCut) << nameOf(e.version);
    }
}

// An entry's size is the sum of its parts; one that its 32-bit field cannot hold is refused
// before anything is assembled.
TEST(GTAColFileWriters, RefuseAnEntryOfFourGiBOrMore) {
    // Claims a size near the 32-bit maximum without holding any memory. Its store fails the test,
    // so a writer that began to assemble the entry before checking the total would be noticed.
    class HugePart : public SerializableData {
    public:
        void load(ReadableBinaryData&) override {}
        void store(WritableBinaryData&) const override { ADD_FAILURE() << "stored"; }
        // With the 8 and 24 bytes set aside here, 3 bytes of room remain. The first padding takes
        // two and leaves one, so the second goes over: 0xFFFFFFFC + 2 + 2 is 0x100000000, which a
        // 32-bit sum would wrap to 0 and wrongly accept.
        unsigned size() const override { return 0xFFFFFFFFu - 8 - 24 - 3; }
    };
    // Passes hand-made parts to the inherited writeEntry, so the size limit can be reached without
    // a model of four GiB.
    class PartsWriter : public GTACol2FileWriter {
    public:
        using GTACol2FileWriter::GTACol2FileWriter;
        void writeParts(const CollisionModel& model, const PtrArray<const SerializableData>& parts) {
            writeEntry('2', model, parts);
        }
    };
    CollisionModel model;
    model.name = "terrain";
    ByteSink sink;
    PartsWriter writer(sink);
    const HugePart huge;
    // Two bytes fewer would fit.
    const OptionalPadding lastFitting(true), beyond(true);
    EXPECT_EQ(thrownText([&] { writer.writeParts(model, PtrArray<const SerializableData>{&huge, &lastFitting, &beyond}); }),
              "model \"terrain\" is too large for a COL2 archive");
    EXPECT_TRUE(sink.written.empty());
}

namespace {

// A mesh of n vertices and faces, large enough that the conversions take their vector loops
// and then their last few records one by one.
CollisionModel grid(const char* name, unsigned n) {
    // Starts from a full model, so spheres, boxes, face groups and the shadow mesh stay in the
    // entry and only the vertices and faces are replaced.
    CollisionModel m = everything(name);
    m.vertices.create(n, nullptr);
    m.faces.create(n, nullptr);
    for (unsigned i = 0; i < n; ++i) {
        // x runs from -250.5 to 248.5, y climbs by exactly 1/128 per vertex, and z takes seven
        // values from 0 down to about -1.8 that mostly need rounding. With 1003 vertices y ends at
        // about 4.83, in range for COL2; a much larger n would leave that range and suit COLL
        // only.
        m.vertices[i] = Vertex{static_cast<float>(i % 500) - 250.5f, i * 0.0078125f - 3, -0.3f * (i % 7)};
        // The modulo keeps each index below n; the last face wraps to vertex 0.
        m.faces[i] = ColFace{i, (i + 1) % n, (i * 7) % n, surface(i % 256, 0, 0, (i * 3) % 256)};
    }
    return m;
}

}  // namespace

// Gathered entries go out together, with the same bytes. A model refused on the way leaves
// nothing of itself behind, whatever makes it refused and wherever that lies in the model.
TEST(GTAColFileWriters, GatheredEntriesAreTheSameBytesAndRefusalsLeaveNone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // spoil changes one or two values in a grid of 1003 records. Low indices such as 3, 9 and 17
    // fall in the part handled in blocks, while 1002 is among the records left over after blocks
    // of 4 or 8, so both paths must detect a bad value.
    const struct {
        Version version;
        std::function<void(CollisionModel&)> spoil;
        std::string error;
    } cases[] = {
        {Version::col2, [](CollisionModel& m) { m.vertices[1000].z = 256; },
         "model \"refused\" has a vertex coordinate of 256, outside the range -256 to 255.99 that a COL2 archive can "
         "hold; a COLL archive holds it (--to coll)"},
        {Version::col2, [](CollisionModel& m) { m.vertices[1002].y = -256.0079f; },
         "model \"refused\" has a vertex coordinate of -256.008, outside the range -256 to 255.99 that a COL2 "
         "archive can hold; a COLL archive holds it (--to coll)"},
        {Version::col3, [nan](CollisionModel& m) { m.vertices[17].x = nan; },
         "model \"refused\" has a vertex coordinate of nan, outside the range -256 to 255.99 that a COL3 archive can "
         "hold"},
        {Version::col2, [](CollisionModel& m) { m.faces[3].c = 65536; },
         "model \"refused\" has a face with vertex index 65536, more than a COL2 archive can hold; a COLL archive "
         "holds it (--to coll)"},
        // The faces are checked before the vertices, as ever.
        {Version::col3,
         [](CollisionModel& m) {
             m.vertices[0].x = 300;
             m.faces[1002].a = 70000;
         },
         "model \"refused\" has a face with vertex index 70000, more than a COL3 archive can hold; a COLL archive "
         "holds it (--to coll)"},
        {Version::col3, [](CollisionModel& m) { m.shadow->vertices[2].y = 1000; },
         "model \"refused\" has a shadow vertex coordinate of 1000, outside the range -256 to 255.99 that a COL3 "
         "archive can hold; a COLL archive holds it (--to coll)"},
        {Version::coll, [nan](CollisionModel& m) { m.vertices[1002].y = nan; },
         "model \"refused\" has a vertex coordinate of nan, which a COLL archive can not hold"},
        {Version::coll,
         [](CollisionModel& m) { m.vertices[9].z = std::numeric_limits<float>::infinity(); },
         "model \"refused\" has a vertex coordinate of inf, which a COLL archive can not hold"},
    };
    // The good models differ in size, so leftovers of the long refused model would be visible
    // behind the short one that follows it. In this test the name after is a model and hides the
    // function of that name.
    const CollisionModel before = grid("before", 1003), after = grid("after", 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        CollisionModel refused = grid("refused", 1003);
        c.spoil(refused);
        ByteSink gathered;
        const std::unique_ptr<GTAColFileWriter> writer = writerOf(c.version, gathered);
        writer->gatherWrites();
        writer->writeModel(before);
        EXPECT_EQ(thrownText([&] { writer->writeModel(refused); }), c.error);
        writer->writeModel(after);
        // Nothing may reach the sink before the flush, not even because of the refusal; then both
        // good entries must arrive in a single transfer. This needs the two entries together to
        // stay below a batch.
        EXPECT_EQ(gathered.transfers, 0u);
        writer->flush();
        EXPECT_EQ(gathered.transfers, 1u);
        EXPECT_EQ(std::string(gathered.written.begin(), gathered.written.end()), written(c.version, {&before, &after}));
    }
}

// Entries are gathered up to a batch, then written; an entry larger than a batch goes out whole.
TEST(GTAColFileWriters, GatheredEntriesGoOutInBatches) {
    // COLL entries, 28 bytes a vertex and face, are the ones that can outgrow a batch.
    const CollisionModel small = grid("small", 1000), large = grid("large", GTAColFileWriter::kBatchBytes / 28 + 100);
    ByteSink sink;
    GTACollFileWriter writer(sink);
    writer.gatherWrites();
    std::vector<const CollisionModel*> models;
    // The small models fill several batches, the large one then arrives while entries may still be
    // waiting, and a last small one checks that gathering resumes afterwards in the right order.
    for (int i = 0; i < 300; ++i) models.push_back(&small);
    models.push_back(&large);
    models.push_back(&small);
    for (const CollisionModel* model : models) writer.writeModel(*model);
    writer.flush();
    // A second flush finds nothing waiting; it must not repeat any bytes.
    writer.flush();
    const std::string expected = written(Version::coll, models);
    EXPECT_GT(expected.size(), 2u * GTAColFileWriter::kBatchBytes);
    EXPECT_EQ(std::string(sink.written.begin(), sink.written.end()), expected);
    // The bounds tie the number of transfers to the amount of data, not to the 302 models. The
    // allowance of three leaves room for batches that go out partly filled, such as before the
    // large entry and at the final flush.
    EXPECT_GT(sink.transfers, expected.size() / GTAColFileWriter::kBatchBytes);
    EXPECT_LE(sink.transfers, expected.size() / GTAColFileWriter::kBatchBytes + 3);
}

// Reading and writing one model after the other allocates nothing once the containers hold
// the largest model: the model's storage, the entry and the batch are kept and reused.
TEST(GTAColFileWriters, ModelAfterModelAllocatesNothing) {
    ByteBuilder archive;
    for (int i = 0; i < 24; ++i) {
        // Versions and shadow meshes alternate on different cycles: entries 0 to 3 are COL2 with
        // shadow calls, COL3 without, COL3 with and COL2 without. The four warm-up models below
        // thus meet each combination once. The counts of the other records are the same in each
        // entry, so later ones need no more room.
        gta::ColEntry entry(i % 3 == 0 ? '2' : '3', "model" + std::to_string(10 + i));
        entry.bounds({-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 2).sphere({0, 0, 1}, 0.5f, {1, 0, 0, 0});
        entry.box({0, 0, 0}, {1, 1, 1}, {2, 0, 0, 0}).box({1, 1, 1}, {2, 2, 2}, {3, 0, 0, 0});
        for (int v = 0; v < 40; ++v) entry.vertex(v * 10, -v * 3, v);
        for (unsigned f = 0; f < 60; ++f) entry.face(f % 40, (f + 1) % 40, (f + 7) % 40, f % 9, f % 4);
        entry.faceGroup({0, 0, 0}, {1, 1, 1}, 0, 29).faceGroup({0, 0, 0}, {1, 1, 1}, 30, 59);
        if (i % 2 == 0) entry.shadowVertex(0, 0, 0).shadowVertex(1, 1, 1).shadowVertex(2, 0, 0).shadowFace(0, 1, 2);
        archive.append(entry.bytes());
    }
    // Counts what it is given, and allocates nothing for it.
    class CountingSink : public WritableBinaryData {
    public:
        // Adds up sizes instead of storing bytes, because a sink with a growing buffer would
        // itself allocate and spoil the count.
        void write(const void*, unsigned count) override { bytes += count; }
        std::uint64_t bytes = 0;
    };
    for (const Version version : kVersions) {
        SCOPED_TRACE(nameOf(version));
        const auto input = bufferOf(archive);
        GTAColFileReader reader(*input);
        CountingSink sink;
        const std::unique_ptr<GTAColFileWriter> writer = writerOf(version, sink);
        writer->gatherWrites();
        CollisionModel model;
        unsigned models = 0;
        // Warm-up: these models may allocate while the containers, the entry and the batch grow to
        // their working size. The count is reset only afterwards.
        for (; models < 4; ++models) {
            ASSERT_TRUE(reader.readModel(model));
            writer->writeModel(model);
        }
        resetAllocationCount();
        // The limit is tested first, so the reader is not asked for a model beyond the last of the
        // 24.
        while (models < 24 && reader.readModel(model)) {
            writer->writeModel(model);
            ++models;
        }
        // Flushed before the count is read, so that handing over the batch is measured too.
        writer->flush();
        EXPECT_EQ(allocationCount(), 0u);
        // Without this check, a loop that ended early would allocate nothing and pass; the sink
        // check below likewise shows that entries were really written.
        EXPECT_EQ(models, 24u);
        EXPECT_GT(sink.bytes, 0u);
    }
}
