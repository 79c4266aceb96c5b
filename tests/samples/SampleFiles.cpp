#include "samples/SampleFiles.h"

#include "support/BullyFixtures.h"
#include "support/DffFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ManhuntFixtures.h"
#include "support/StoriesFixtures.h"

#include <cstdio>
#include <string>

namespace {

// Surface numbers of the games of the first two eras.
enum VcSurface : std::uint8_t {
    kDefault, kTarmac, kGrass, kGravel, kMudDry, kPavement, kCar, kGlass, kTransparentCloth, kGarageDoor, kCarPanel,
    kThickMetalPlate, kScaffoldPole, kLampPost, kFireHydrant, kGirder, kMetalChainFence, kPed, kSand, kWater,
    kWoodCrates, kWoodBench, kWoodSolid, kRubber, kPlastic, kHedge, kSteepCliff, kContainer, kNewsVendor, kWheelbase,
    kCardboardBox, kTransparentStone, kMetalGate, kSandBeach, kConcreteBeach
};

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

// Every San Andreas surface to the III/VC surface that behaves most alike: the same name where the
// older games have it, else the nearest of its family. Rock that can be walked on is PAVEMENT, since
// STEEP_CLIFF pushes people off; floors without a counterpart are DEFAULT; procedural P_ surfaces go by
// the ground they cover (the seabed is SAND, riverbeds WATER, forest floor MUD_DRY).
struct SaSurface {
    unsigned number;
    const char* name;
    VcSurface vc;
};

const SaSurface kSaToVc[] = {
    {0, "DEFAULT", kDefault},
    {1, "TARMAC", kTarmac},
    {2, "TARMAC_FUCKED", kTarmac},
    {3, "TARMAC_REALLYFUCKED", kTarmac},
    {4, "PAVEMENT", kPavement},
    {5, "PAVEMENT_FUCKED", kPavement},
    {6, "GRAVEL", kGravel},
    {7, "FUCKED_CONCRETE", kPavement},
    {8, "PAINTED_GROUND", kTarmac},
    {9, "GRASS_SHORT_LUSH", kGrass},
    {10, "GRASS_MEDIUM_LUSH", kGrass},
    {11, "GRASS_LONG_LUSH", kGrass},
    {12, "GRASS_SHORT_DRY", kGrass},
    {13, "GRASS_MEDIUM_DRY", kGrass},
    {14, "GRASS_LONG_DRY", kGrass},
    {15, "GOLFGRASS_ROUGH", kGrass},
    {16, "GOLFGRASS_SMOOTH", kGrass},
    {17, "STEEP_SLIDYGRASS", kSteepCliff},
    {18, "STEEP_CLIFF", kSteepCliff},
    {19, "FLOWERBED", kGrass},
    {20, "MEADOW", kGrass},
    {21, "WASTEGROUND", kMudDry},
    {22, "WOODLANDGROUND", kMudDry},
    {23, "VEGETATION", kHedge},
    {24, "MUD_WET", kMudDry},
    {25, "MUD_DRY", kMudDry},
    {26, "DIRT", kMudDry},
    {27, "DIRTTRACK", kMudDry},
    {28, "SAND_DEEP", kSand},
    {29, "SAND_MEDIUM", kSand},
    {30, "SAND_COMPACT", kSand},
    {31, "SAND_ARID", kSand},
    {32, "SAND_MORE", kSand},
    {33, "SAND_BEACH", kSandBeach},
    {34, "CONCRETE_BEACH", kConcreteBeach},
    {35, "ROCK_DRY", kPavement},
    {36, "ROCK_WET", kPavement},
    {37, "ROCK_CLIFF", kSteepCliff},
    {38, "WATER_RIVERBED", kWater},
    {39, "WATER_SHALLOW", kWater},
    {40, "CORNFIELD", kGrass},
    {41, "HEDGE", kHedge},
    {42, "WOOD_CRATES", kWoodCrates},
    {43, "WOOD_SOLID", kWoodSolid},
    {44, "WOOD_THIN", kWoodBench},
    {45, "GLASS", kGlass},
    {46, "GLASS_WINDOWS_LARGE", kGlass},
    {47, "GLASS_WINDOWS_SMALL", kGlass},
    {48, "EMPTY1", kDefault},
    {49, "EMPTY2", kDefault},
    {50, "GARAGE_DOOR", kGarageDoor},
    {51, "THICK_METAL_PLATE", kThickMetalPlate},
    {52, "SCAFFOLD_POLE", kScaffoldPole},
    {53, "LAMP_POST", kLampPost},
    {54, "METAL_GATE", kMetalGate},
    {55, "METAL_CHAIN_FENCE", kMetalChainFence},
    {56, "GIRDER", kGirder},
    {57, "FIRE_HYDRANT", kFireHydrant},
    {58, "CONTAINER", kContainer},
    {59, "NEWS_VENDOR", kNewsVendor},
    {60, "WHEELBASE", kWheelbase},
    {61, "CARDBOARDBOX", kCardboardBox},
    {62, "PED", kPed},
    {63, "CAR", kCar},
    {64, "CAR_PANEL", kCarPanel},
    {65, "CAR_MOVINGCOMPONENT", kCarPanel},
    {66, "TRANSPARENT_CLOTH", kTransparentCloth},
    {67, "RUBBER", kRubber},
    {68, "PLASTIC", kPlastic},
    {69, "TRANSPARENT_STONE", kTransparentStone},
    {70, "WOOD_BENCH", kWoodBench},
    {71, "CARPET", kDefault},
    {72, "FLOORBOARD", kWoodSolid},
    {73, "STAIRSWOOD", kWoodSolid},
    {74, "P_SAND", kSand},
    {75, "P_SAND_DENSE", kSand},
    {76, "P_SAND_ARID", kSand},
    {77, "P_SAND_COMPACT", kSand},
    {78, "P_SAND_ROCKY", kSand},
    {79, "P_SANDBEACH", kSandBeach},
    {80, "P_GRASS_SHORT", kGrass},
    {81, "P_GRASS_MEADOW", kGrass},
    {82, "P_GRASS_DRY", kGrass},
    {83, "P_WOODLAND", kMudDry},
    {84, "P_WOODDENSE", kMudDry},
    {85, "P_ROADSIDE", kGravel},
    {86, "P_ROADSIDEDES", kSand},
    {87, "P_FLOWERBED", kGrass},
    {88, "P_WASTEGROUND", kMudDry},
    {89, "P_CONCRETE", kPavement},
    {90, "P_OFFICEDESK", kWoodSolid},
    {91, "P_711SHELF1", kThickMetalPlate},
    {92, "P_711SHELF2", kThickMetalPlate},
    {93, "P_711SHELF3", kThickMetalPlate},
    {94, "P_RESTUARANTTABLE", kWoodSolid},
    {95, "P_BARTABLE", kWoodSolid},
    {96, "P_UNDERWATERLUSH", kSand},
    {97, "P_UNDERWATERBARREN", kSand},
    {98, "P_UNDERWATERCORAL", kSand},
    {99, "P_UNDERWATERDEEP", kSand},
    {100, "P_RIVERBED", kWater},
    {101, "P_RUBBLE", kGravel},
    {102, "P_BEDROOMFLOOR", kDefault},
    {103, "P_KIRCHENFLOOR", kDefault},
    {104, "P_LIVINGRMFLOOR", kDefault},
    {105, "P_CORRIDORFLOOR", kDefault},
    {106, "P_711FLOOR", kDefault},
    {107, "P_FASTFOODFLOOR", kDefault},
    {108, "P_SKANKYFLOOR", kDefault},
    {109, "P_MOUNTAIN", kPavement},
    {110, "P_MARSH", kMudDry},
    {111, "P_BUSHY", kGrass},
    {112, "P_BUSHYMIX", kGrass},
    {113, "P_BUSHYDRY", kGrass},
    {114, "P_BUSHYMID", kGrass},
    {115, "P_GRASSWEEFLOWERS", kGrass},
    {116, "P_GRASSDRYTALL", kGrass},
    {117, "P_GRASSLUSHTALL", kGrass},
    {118, "P_GRASSGRNMIX", kGrass},
    {119, "P_GRASSBRNMIX", kGrass},
    {120, "P_GRASSLOW", kGrass},
    {121, "P_GRASSROCKY", kGrass},
    {122, "P_GRASSSMALLTREES", kGrass},
    {123, "P_DIRTROCKY", kMudDry},
    {124, "P_DIRTWEEDS", kMudDry},
    {125, "P_GRASSWEEDS", kGrass},
    {126, "P_RIVEREDGE", kMudDry},
    {127, "P_POOLSIDE", kPavement},
    {128, "P_FORESTSTUMPS", kMudDry},
    {129, "P_FORESTSTICKS", kMudDry},
    {130, "P_FORRESTLEAVES", kMudDry},
    {131, "P_DESERTROCKS", kPavement},
    {132, "P_FORRESTDRY", kMudDry},
    {133, "P_SPARSEFLOWERS", kGrass},
    {134, "P_BUILDINGSITE", kGravel},
    {135, "P_DOCKLANDS", kPavement},
    {136, "P_INDUSTRIAL", kPavement},
    {137, "P_INDUSTJETTY", kPavement},
    {138, "P_CONCRETELITTER", kPavement},
    {139, "P_ALLEYRUBISH", kPavement},
    {140, "P_JUNKYARDPILES", kGravel},
    {141, "P_JUNKYARDGRND", kMudDry},
    {142, "P_DUMP", kMudDry},
    {143, "P_CACTUSDENSE", kSand},
    {144, "P_AIRPORTGRND", kTarmac},
    {145, "P_CORNFIELD", kGrass},
    {146, "P_GRASSLIGHT", kGrass},
    {147, "P_GRASSLIGHTER", kGrass},
    {148, "P_GRASSLIGHTER2", kGrass},
    {149, "P_GRASSMID1", kGrass},
    {150, "P_GRASSMID2", kGrass},
    {151, "P_GRASSDARK", kGrass},
    {152, "P_GRASSDARK2", kGrass},
    {153, "P_GRASSDIRTMIX", kGrass},
    {154, "P_RIVERBEDSTONE", kWater},
    {155, "P_RIVERBEDSHALLOW", kWater},
    {156, "P_RIVERBEDWEEDS", kWater},
    {157, "P_SEAWEED", kSand},
    {158, "DOOR", kGarageDoor},
    {159, "PLASTICBARRIER", kPlastic},
    {160, "PARKGRASS", kGrass},
    {161, "STAIRSSTONE", kPavement},
    {162, "STAIRSMETAL", kThickMetalPlate},
    {163, "STAIRSCARPET", kDefault},
    {164, "FLOORMETAL", kThickMetalPlate},
    {165, "FLOORCONCRETE", kPavement},
    {166, "BIN_BAG", kPlastic},
    {167, "THIN_METAL_SHEET", kCarPanel},
    {168, "METAL_BARREL", kContainer},
    {169, "PLASTIC_CONE", kPlastic},
    {170, "PLASTIC_DUMPSTER", kPlastic},
    {171, "METAL_DUMPSTER", kContainer},
    {172, "WOOD_PICKET_FENCE", kWoodBench},
    {173, "WOOD_SLATTED_FENCE", kWoodBench},
    {174, "WOOD_RANCH_FENCE", kWoodSolid},
    {175, "UNBREAKABLE_GLASS", kGlass},
    {176, "HAY_BALE", kGrass},
    {177, "GORE", kPed},
    {178, "RAILTRACK", kGravel},
};

std::string saToVcDictionary() {
    std::string text =
        "# Material dictionary for San Andreas numbering (GTA COL2, COL3 and COL4 input) written as COLL:\n"
        "# San Andreas surface number = III/VC surface number. Text after the second number is a remark.\n"
        "# Each surface maps to the III/VC surface that behaves most alike: the same name where there is one,\n"
        "# else its family (grass kinds to GRASS, sand to SAND, procedural P_ surfaces to their ground).\n";
    for (const SaSurface& line : kSaToVc) {
        char row[96];
        std::snprintf(row, sizeof row, "%u = %u  # %s -> %s\n", line.number, unsigned{line.vc}, line.name,
                      kVcToSa[line.vc].vcName);  // kVcToSa lists the VC surfaces in order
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
// Vice City keeps the collision of every vehicle in one archive, each model named like the
// vehicle's DFF; a body of boxes and spheres, and a mesh where the shape needs one.
std::string vehicleArchive() {
    gta::CollEntry sedan("sedan");
    sedan.bounds(3.1f, {0, 0, 0.2f}, {-1.1f, -2.6f, -0.7f}, {1.1f, 2.6f, 1.1f})
        .sphere(0.7f, {0, 1.8f, -0.1f}, {kCarPanel, 0, 0, 0})
        .sphere(0.7f, {0, -1.8f, -0.1f}, {kCarPanel, 0, 0, 0})
        .box({-1.1f, -2.4f, -0.5f}, {1.1f, 2.4f, 0.4f}, {kCar, 0, 0, 0})
        .vertex({-0.8f, -0.6f, 0.4f})
        .vertex({0.8f, -0.6f, 0.4f})
        .vertex({0.8f, 0.8f, 0.4f})
        .vertex({-0.8f, 0.8f, 0.4f})
        .vertex({0, 0, 1.1f})
        .face(0, 1, 4, {kGlass, 0, 0, 0})
        .face(1, 2, 4, {kCar, 0, 0, 0})
        .face(2, 3, 4, {kGlass, 0, 0, 0})
        .face(3, 0, 4, {kCar, 0, 0, 0});
    gta::CollEntry coupe("coupe");
    coupe.bounds(2.9f, {0, 0, 0.1f}, {-1, -2.4f, -0.6f}, {1, 2.4f, 0.8f})
        .sphere(0.6f, {0, 1.7f, -0.1f}, {kCarPanel, 0, 0, 0})
        .sphere(0.6f, {0, -1.7f, -0.1f}, {kCarPanel, 0, 0, 0})
        .box({-1, -2.2f, -0.5f}, {1, 2.2f, 0.3f}, {kCar, 0, 0, 0});
    gta::CollEntry taxi("taxi");
    taxi.bounds(3.2f, {0, 0, 0.3f}, {-1.1f, -2.7f, -0.7f}, {1.1f, 2.7f, 1.3f})
        .box({-1.1f, -2.5f, -0.5f}, {1.1f, 2.5f, 0.5f}, {kCar, 0, 0, 0})
        .box({-0.3f, -0.2f, 1.1f}, {0.3f, 0.2f, 1.3f}, {kPlastic, 0, 0, 0});
    return ByteBuilder().append(sedan.bytes()).append(coupe.bytes()).append(taxi.bytes()).str();
}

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
        {"sa_to_vc_dictionary.txt", saToVcDictionary()},
        {"gta/mixed.col", gtaArchive()},
        {"lcs/city.col2", stories::file(storiesModels(1000), stories::Layout::lcs).str()},
        {"lcs/city.ide", storiesDefinitions(1000, "lcs_bridge")},
        {"vcs/city.col2", stories::file(storiesModels(2000), stories::Layout::vcs).str()},
        {"vcs/city.ide", storiesDefinitions(2000, "vcs_bridge")},
        {"bully/school.col", bullyArchive()},
        {"bully/school.ide", "objs\n500, school_gate, gate_tex, 1, 100, 0\n501, bench, bench_tex, 1, 80, 0\nend\n"},
        {"manhunt/asylum.col", manhuntFile()},
        {"dff/vehicles.col", vehicleArchive()},
        {"dff/sedan.dff", dff::viceCityVehicle().str()},
        {"dff/coupe.dff", dff::viceCityVehicle().str()},
        {"dff/taxi.dff", dff::viceCityVehicle().str()},
    };
}
