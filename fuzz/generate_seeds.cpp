// Writes the seed corpus of every fuzz target into DIRECTORY/<target>/: the bundled
// samples, the sections the samples leave out, and a few inputs that promise more than
// they hold.
#include "gltf/GltfExport.h"
#include "core/FilePrefix.h"
#include "fuzz/FuzzSupport.h"
#include "samples/SampleFiles.h"
#include "support/DffFixtures.h"
#include "support/GltfScenes.h"
#include "support/GtaFixtures.h"
#include "support/ImgFixtures.h"
#include "support/ManhuntFixtures.h"
#include "support/StoriesFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Seed {
    const char* target;
    const char* name;
    std::string bytes;
};

// An entry of version 3 or 4 with face groups and a shadow mesh.
std::string entryWithShadow(char version = '4') {
    gta::ColEntry entry(version, version == '4' ? "col4_with_shadow" : "col3_with_shadow");
    entry.bounds({-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 2)
        .sphere({0, 0, 1}, 1, {1, 0, 0, 0})
        .box({-1, -1, 0}, {1, 1, 1}, {2, 0, 0, 0})
        .vertex(0, 0, 0)
        .vertex(128, 0, 0)
        .vertex(0, 128, 0)
        .face(0, 1, 2, 3, 4)
        .faceGroup({-1, -1, 0}, {1, 1, 0}, 0, 0)
        .shadowVertex(0, 0, 0)
        .shadowVertex(128, 0, 0)
        .shadowVertex(0, 128, 0)
        .shadowFace(0, 1, 2, 5, 6);
    return entry.bytes().str();
}

// A version-1 entry with a line, which the reader refuses.
std::string collWithLine() {
    return gta::CollEntry("coll_line").line({0, 0, 0}, {0, 0, 1}).vertex({0, 0, 0}).bytes().str();
}

std::string collClaimingManySpheres() {
    gta::CollEntry entry("many_spheres");
    entry.sphere(1, {0, 0, 0});
    entry.spheres.count = 0x10000000;
    return entry.bytes().str();
}

std::string storiesWithoutIndexEnd() {
    ByteBuilder out;
    stories::fileHeader(out);
    stories::indexEntry(out, 1, 48);
    return out.str();
}

std::string storiesFacesWithoutVertices(stories::Layout layout) {
    stories::Header header;
    header.faceCount = 1;
    header.faceOffset = stories::kDataAt;
    return stories::oneModelFile(1, header, layout, ByteBuilder().u16(0).u16(0).u16(0).u8(0).u8(0)).str();
}

std::string manhuntClaimingManyModels() {
    manhunt::Model model;
    model.name = "only_one";
    return manhunt::file(0xFFFFFFFF, {model}).str();
}

// Keeps what is written.
class TextOutput : public WritableBinaryData {
public:
    void write(const void* buffer, unsigned count) override { text.append(static_cast<const char*>(buffer), count); }
    std::string text;
};

// The export of a sample: the scene the import reads back.
std::string exported(InputFormat format, const std::string& bytes) {
    FilePrefix input(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    const std::unique_ptr<ColFileReader> reader = formatInfo(format).openReader(input, "sample");
    GltfExport exporter;
    exportModels(*reader, exporter);
    TextOutput output;
    exporter.write(output);
    return output.text;
}

// The hand-made scene as binary glTF, its buffer in the binary chunk.
std::string wallGlb() {
    gltf_scene::Json scene = gltf_scene::wall();
    scene["buffers"][0].erase("uri");
    return gltf_scene::glb(scene.dump(), gltf_scene::wallData());
}

// The hand-made scene with its model turned and moved, its quad drawn as a triangle strip.
std::string turnedWall() {
    gltf_scene::Json scene = gltf_scene::wall();
    scene["nodes"][0]["rotation"] = {0, 0.7071067811865476, 0, 0.7071067811865476};
    scene["nodes"][0]["translation"] = {10, 0, 0};
    scene["meshes"][0]["primitives"][0]["mode"] = 5;
    return scene.dump();
}

const std::vector<imgfix::File> kArchiveFiles = {
    {"lamp.col", "COLL"}, {"tree.dff", std::string(3000, 't')}, {"EMPTY.IPL", ""}};

// A version-1 fuzz input: the .img's size, then the .dir.
std::string version1Input(std::uint32_t imgSize, const std::string& dir) { return ByteBuilder().u32(imgSize).str() + dir; }

// A San Andreas model with the collision of two clumps: a COL3 entry with face groups and a
// shadow mesh, and a COLL entry under the multiplayer chunk type, around chunks of other types.
std::string dffWithCollision() {
    dff::Clump first;
    first.moreChildren = {dff::chunk(0x14, ByteBuilder().zeros(8))};
    first.plugins = {dff::chunk(0x0253F2F8, ByteBuilder().u32(0)),
                     dff::collisionChunk(ByteBuilder().chars(entryWithShadow('3')))};
    dff::Clump second;
    second.plugins = {dff::collisionChunk(gta::CollEntry("second").sphere(1, {0, 0, 0}).bytes(), dff::kMultiplayerCollision)};
    return ByteBuilder().append(first.bytes()).append(second.bytes()).zeros(16).str();
}

std::vector<Seed> seeds() {
    std::map<std::string, std::string> samples;
    for (const SampleFile& sample : sampleFiles()) samples[sample.path] = sample.bytes;
    const std::string storiesDefinitions = samples.at("lcs/city.ide");
    return {
        {"gta", "mixed.col", samples.at("gta/mixed.col")},
        {"gta", "col4.col", entryWithShadow()},
        {"gta", "coll_line.col", collWithLine()},
        {"gta", "many_spheres.col", collClaimingManySpheres()},
        {"lcs", "city", joinDefinitions(samples.at("lcs/city.ide"), samples.at("lcs/city.col2"))},
        {"lcs", "city_unnamed", joinDefinitions("", samples.at("lcs/city.col2"))},
        {"lcs", "no_index_end", joinDefinitions("", storiesWithoutIndexEnd())},
        {"lcs", "no_vertices", joinDefinitions("", storiesFacesWithoutVertices(stories::Layout::lcs))},
        {"vcs", "city", joinDefinitions(samples.at("vcs/city.ide"), samples.at("vcs/city.col2"))},
        {"vcs", "city_unnamed", joinDefinitions("", samples.at("vcs/city.col2"))},
        {"vcs", "no_vertices", joinDefinitions("", storiesFacesWithoutVertices(stories::Layout::vcs))},
        {"bully", "school", joinDefinitions(samples.at("bully/school.ide"), samples.at("bully/school.col"))},
        {"bully", "school_unnamed", joinDefinitions("", samples.at("bully/school.col"))},
        {"manhunt", "asylum.col", samples.at("manhunt/asylum.col")},
        {"manhunt", "many_models.col", manhuntClaimingManyModels()},
        {"dff", "sedan.dff", samples.at("dff/sedan.dff")},
        {"dff", "embedded.dff", dffWithCollision()},
        {"detection", "mixed.col", samples.at("gta/mixed.col")},
        {"detection", "embedded.dff", dffWithCollision()},
        {"detection", "lcs.col2", samples.at("lcs/city.col2")},
        {"detection", "vcs.col2", samples.at("vcs/city.col2")},
        {"detection", "school.col", samples.at("bully/school.col")},
        {"detection", "asylum.col", samples.at("manhunt/asylum.col")},
        {"detection", "col4.col", entryWithShadow()},
        {"dictionaries", "vc_dictionary.txt", samples.at("vc_dictionary.txt")},
        {"dictionaries", "bully_dictionary.txt", samples.at("bully_dictionary.txt")},
        {"dictionaries", "stories.ide", storiesDefinitions},
        {"dictionaries", "bully.ide", samples.at("bully/school.ide")},
        {"dictionaries", "renames.txt", "# the district's new names\nlamppost street_lamp01\n\nMODEL1234 bank_01\n"},
        {"import", "mixed.glb", exported(InputFormat::gta, samples.at("gta/mixed.col"))},
        {"import", "lcs.glb", exported(InputFormat::lcs, samples.at("lcs/city.col2"))},
        {"import", "school.glb", exported(InputFormat::bully, samples.at("bully/school.col"))},
        {"import", "asylum.glb", exported(InputFormat::manhunt, samples.at("manhunt/asylum.col"))},
        {"import", "wall.gltf", gltf_scene::wall().dump()},
        {"import", "wall.glb", wallGlb()},
        {"import", "turned_wall.gltf", turnedWall()},
        {"img2", "laid_out.img", imgfix::laidOutVersion2(kArchiveFiles)},
        {"archive_input", "entries.img",
         imgfix::laidOutVersion2({{"mixed.col", samples.at("gta/mixed.col")},
                                  {"tree.dff", std::string(3000, 't')},
                                  {"embedded.dff", dffWithCollision()},
                                  {"school.col", samples.at("bully/school.col")},
                                  {"asylum.col", samples.at("manhunt/asylum.col")}})},
        {"img2", "faults.img",
         imgfix::version2Archive(4, {{"far.dff", 9, 1}, {"over.dff", 0, 1}, {"", 1, 1}, {"big.dff", 1, 0, 1}}, 4096)
             .str()},
        {"img1", "laid_out", version1Input(4 * 2048, imgfix::laidOutVersion1(kArchiveFiles).dir)},
        {"img1", "faults", version1Input(2048, imgfix::version1Directory({{"far.dff", 1, 1}, {"a\x01", 0, 1}}).zeros(5).str())},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_seeds DIRECTORY\n");
        return 2;
    }
    for (const Seed& seed : seeds()) {
        const fs::path target = fs::path(argv[1]) / seed.target / seed.name;
        fs::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", target.string().c_str());
            return 1;
        }
    }
    return 0;
}
