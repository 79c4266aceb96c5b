#include "samples/SampleFiles.h"

#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ManhuntFixtures.h"
#include "support/StoriesFixtures.h"

#include <cstdio>
#include <string>

namespace {

// Surface numbers of the games of the first two eras.
enum VcSurface : std::uint8_t { kTarmac = 1, kGrass = 2, kPavement = 5, kGlass = 7, kLampPost = 13, kWoodSolid = 22 };

struct DictionaryLine {
    unsigned from, to;
    const char* vcName;
    const char* saName;
};

const DictionaryLine kVcToSa[] = {
    {0, 0, "DEFAULT", "DEFAULT"},
    {1, 1, "TARMAC", "TARMAC"},
    {2, 9, "GRASS", "GRASS_SHORT_LUSH"},
    {3, 6, "GRAVEL", "GRAVEL"},
    {4, 25, "MUD_DRY", "MUD_DRY"},
    {5, 4, "PAVEMENT", "PAVEMENT"},
    {6, 63, "CAR", "CAR"},
    {7, 45, "GLASS", "GLASS"},
    {8, 66, "TRANSPARENT_CLOTH", "TRANSPARENT_CLOTH"},
    {9, 50, "GARAGE_DOOR", "GARAGE_DOOR"},
    {10, 64, "CAR_PANEL", "CAR_PANEL"},
    {11, 51, "THICK_METAL_PLATE", "THICK_METAL_PLATE"},
    {12, 52, "SCAFFOLD_POLE", "SCAFFOLD_POLE"},
    {13, 53, "LAMP_POST", "LAMP_POST"},
    {14, 57, "FIRE_HYDRANT", "FIRE_HYDRANT"},
    {15, 56, "GIRDER", "GIRDER"},
    {16, 55, "METAL_CHAIN_FENCE", "METAL_CHAIN_FENCE"},
    {17, 62, "PED", "PED"},
    {18, 29, "SAND", "SAND_MEDIUM"},
    {19, 39, "WATER", "WATER_SHALLOW"},
    {20, 42, "WOOD_CRATES", "WOOD_CRATES"},
    {21, 70, "WOOD_BENCH", "WOOD_BENCH"},
    {22, 43, "WOOD_SOLID", "WOOD_SOLID"},
    {23, 67, "RUBBER", "RUBBER"},
    {24, 68, "PLASTIC", "PLASTIC"},
    {25, 41, "HEDGE", "HEDGE"},
    {26, 18, "STEEP_CLIFF", "STEEP_CLIFF"},
    {27, 58, "CONTAINER", "CONTAINER"},
    {28, 59, "NEWS_VENDOR", "NEWS_VENDOR"},
    {29, 60, "WHEELBASE", "WHEELBASE"},
    {30, 61, "CARDBOARDBOX", "CARDBOARDBOX"},
    {31, 69, "TRANSPARENT_STONE", "TRANSPARENT_STONE"},
    {32, 54, "METAL_GATE", "METAL_GATE"},
    {33, 33, "SAND_BEACH", "SAND_BEACH"},
    {34, 34, "CONCRETE_BEACH", "CONCRETE_BEACH"},
};

std::string vcDictionary() {
    std::string text =
        "# Material dictionary for GTA, LCS and VCS input: old surface number = San Andreas surface number.\n"
        "# Text after the second number is a remark. Grass, sand and water have no exact counterpart;\n"
        "# the choices below can be changed here.\n";
    for (const DictionaryLine& line : kVcToSa) {
        char row[96];
        std::snprintf(row, sizeof row, "%u = %u  # %s -> %s\n", line.from, line.to, line.vcName, line.saName);
        text += row;
    }
    return text;
}

std::string bullyDictionary() {
    std::string text =
        "# Material dictionary for Bully input: Bully surface number = San Andreas surface number.\n"
        "# The names of Bully's surfaces are not known; until they are, every surface maps to 0 (DEFAULT).\n";
    for (unsigned surface = 0; surface <= 66; ++surface) text += std::to_string(surface) + " = 0\n";
    return text;
}

ColBounds boundsOf(Vertex min, Vertex max) {
    const Vertex center{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
    return ColBounds{min, max, center, (max.x - min.x + max.y - min.y + max.z - min.z) / 3};
}

ColSurface surface(std::uint8_t material, std::uint8_t flag = 0, std::uint8_t brightness = 0,
                   std::uint8_t light = 0) {
    return ColSurface{material, flag, brightness, light};
}

// A lamp post (COLL), a stretch of road with face groups (COL2) and a house with a shadow (COL3).
std::string gtaArchive() {
    gta::CollEntry lampPost("gta_lamppost");
    lampPost.bounds(3, {0, 0, 1.5f}, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 3})
        .sphere(0.5f, {0, 0, 2.75f}, {kLampPost, 0, 0, 0})
        .box({-0.25f, -0.25f, 0}, {0.25f, 0.25f, 2.5f}, {kLampPost, 0, 0, 0})
        .vertex({-0.5f, -0.5f, 0})
        .vertex({0.5f, -0.5f, 0})
        .vertex({0.5f, 0.5f, 0})
        .vertex({-0.5f, 0.5f, 0})
        .face(0, 1, 2, {kPavement, 0, 0, 80})
        .face(0, 2, 3, {kPavement, 0, 0, 80});

    gta::ColEntry road('2', "gta_road");
    road.bounds({-10, -4, 0}, {10, 4, 0.5f}, {0, 0, 0.25f}, 10.8f)
        .vertex(-1280, -512, 0)
        .vertex(1280, -512, 0)
        .vertex(1280, 512, 0)
        .vertex(-1280, 512, 0)
        .vertex(0, 0, 64)
        .face(0, 1, 4, kTarmac, 120)
        .face(1, 2, 4, kTarmac, 120)
        .face(2, 3, 4, kPavement, 100)
        .face(3, 0, 4, kGrass, 90)
        .faceGroup({-10, -4, 0}, {10, 4, 0.5f}, 0, 3);

    gta::ColEntry house('3', "gta_house");
    house.bounds({-4, -4, 0}, {4, 4, 6}, {0, 0, 3}, 6.4f)
        .sphere({0, 0, 5}, 1.5f, {kWoodSolid, 0, 0, 0})
        .box({-4, -4, 0}, {4, 4, 4}, {kWoodSolid, 1, 0, 0})
        .vertex(-512, -512, 512)
        .vertex(512, -512, 512)
        .vertex(0, 0, 768)
        .face(0, 1, 2, kGlass, 60)
        .shadowVertex(-512, -512, 0)
        .shadowVertex(512, -512, 0)
        .shadowVertex(0, 512, 0)
        .shadowFace(0, 1, 2, kWoodSolid, 30);

    return ByteBuilder().append(lampPost.bytes()).append(road.bytes()).append(house.bytes()).str();
}

// A bridge with face groups and a kiosk whose number no definition names.
std::vector<stories::Model> storiesModels(unsigned firstNumber) {
    stories::Model bridge;
    bridge.number = firstNumber;
    bridge.bounds = boundsOf({-20, -3, 0}, {20, 3, 2});
    bridge.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1}, 2}, surface(kTarmac, 1)}};
    bridge.vertices = {fixPoint(-2560, -384, 256), fixPoint(2560, -384, 256), fixPoint(2560, 384, 256), fixPoint(-2560, 384, 256)};
    // Faces refer to vertices by byte offset: index × 6.
    bridge.faces = {ColFaceData{0, 6, 12, kTarmac, 110}, ColFaceData{0, 12, 18, kPavement, 90}};
    bridge.faceGroups = {FaceGroup{{-20, -3, 0}, {20, 3, 2}, 0, 1}};

    stories::Model kiosk;
    kiosk.number = firstNumber + 1;
    kiosk.bounds = boundsOf({-1, -1, 0}, {1, 1, 2.5f});
    kiosk.boxes = {ColObject<Box>{Box{{-1, -1, 0}, {1, 1, 2.5f}}, surface(kWoodSolid, 2)}};
    return {bridge, kiosk};
}

std::string storiesDefinitions(unsigned firstNumber, const char* bridgeName) {
    return "# objects of the sample map\nobjs\n" + std::to_string(firstNumber) + ", " + bridgeName +
           ", generic, 1, 150, 0\nend\n2dfx\n" + std::to_string(firstNumber + 1) +
           ", kiosk_light_effect, 0, 0, 0\nend\n";
}

// A school gate in a version "3" entry and a bench in a version "L" entry.
std::string bullyArchive() {
    bully::Model gate;
    gate.number = 500;
    gate.bounds = boundsOf({-3, -0.5f, 0}, {3, 0.5f, 3});
    gate.spheres = {ColObject<Sphere>{Sphere{{0, 0, 2.5f}, 0.5f}, surface(3, 0, 4, 1)}};
    gate.boxes = {ColObject<Box>{Box{{-3, -0.5f, 0}, {3, 0.5f, 3}}, surface(7, 1, 0, 2)}};
    gate.vertices = {fixPoint(-384, -64, 0), fixPoint(384, -64, 0), fixPoint(0, 64, 384)};
    gate.faces = {ColFaceData{0, 1, 2, 7, 50}};

    bully::Model bench;
    bench.version = 'L';
    bench.number = 501;
    bench.bounds = boundsOf({-1, -0.25f, 0}, {1, 0.25f, 0.5f});
    bench.vertices = {fixPoint(-128, -32, 0), fixPoint(128, -32, 0), fixPoint(128, 32, 64), fixPoint(-128, 32, 64)};
    bench.faces = {ColFaceData{0, 1, 2, 12, 40}, ColFaceData{0, 2, 3, 12, 40}};
    return bully::archive({gate, bench}).str();
}

// A cell with lines and a sphere, and a door.
std::string manhuntFile() {
    manhunt::Model cell;
    cell.name = "asylum_cell";
    cell.center = {0, 0, 1.5f};
    cell.radius = 3;
    cell.cornerA = {-2, -2, 3};
    cell.cornerB = {2, 2, 0};
    cell.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1}, 0.75f}, surface(4, 0, 0, 9)}};
    cell.lines = {Line{{0, 0, 0}, {0, 0, 3}}};
    cell.vertices = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    cell.faces = {Face<std::uint32_t>{0, 1, 2}, Face<std::uint32_t>{0, 2, 3}};

    manhunt::Model door;
    door.name = "door";
    door.center = {0, 0, 1};
    door.radius = 1.25f;
    door.cornerA = {-0.5f, -0.1f, 2};
    door.cornerB = {0.5f, 0.1f, 0};
    door.vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 2}};
    door.faces = {Face<std::uint32_t>{0, 1, 2}};
    return manhunt::file({cell, door}).str();
}

}  // namespace

std::vector<SampleFile> sampleFiles() {
    return {
        {"vc_dictionary.txt", vcDictionary()},
        {"bully_dictionary.txt", bullyDictionary()},
        {"gta/mixed.col", gtaArchive()},
        {"lcs/city.col2", stories::file(storiesModels(1000), stories::Layout::lcs).str()},
        {"lcs/city.ide", storiesDefinitions(1000, "lcs_bridge")},
        {"vcs/city.col2", stories::file(storiesModels(2000), stories::Layout::vcs).str()},
        {"vcs/city.ide", storiesDefinitions(2000, "vcs_bridge")},
        {"bully/school.col", bullyArchive()},
        {"bully/school.ide", "objs\n500, school_gate, gate_tex, 1, 100, 0\n501, bench, bench_tex, 1, 80, 0\nend\n"},
        {"manhunt/asylum.col", manhuntFile()},
    };
}
