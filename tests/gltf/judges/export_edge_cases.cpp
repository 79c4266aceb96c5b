// Writes binary glTF files of models that the bundled samples do not have, for the glTF
// validator: more vertices than 16-bit indices can number, a name with bytes outside
// printable ASCII, a degenerate face, an inverted box, a sphere of radius 0, a model with
// nothing but spheres, a model with nothing at all, and an export of no model.
#include "gltf/GltfExport.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

template <typename T>
void fill(ZorContainer<T>& records, std::initializer_list<T> items) {
    records.create(static_cast<unsigned>(items.size()), items.begin());
}

CollisionModel terrain() {
    CollisionModel model;
    model.name = "terrain \xC3\xA9\\\x01";
    model.bounds = ColBounds{{-300, -300, 0}, {300, 300, 20}, {0, 0, 10}, 425};
    const unsigned side = 270;  // 72900 vertices
    model.vertices.create(side * side, nullptr);
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x)
            model.vertices[y * side + x] = Vertex{x * 2.0f - 270, y * 2.0f - 270, static_cast<float>((x * y) % 20)};
    const unsigned quads = (side - 1) * (side - 1);
    model.faces.create(2 * quads + 1, nullptr);
    unsigned f = 0;
    for (unsigned y = 0; y + 1 < side; ++y) {
        for (unsigned x = 0; x + 1 < side; ++x) {
            const unsigned a = y * side + x, b = a + 1, c = a + side + 1, d = a + side;
            const ColSurface surface{static_cast<std::uint8_t>((x / 30 + y / 30) % 6), 0, 0,
                                     static_cast<std::uint8_t>(x % 3 * 50)};
            model.faces[f++] = ColFace{a, b, c, surface};
            model.faces[f++] = ColFace{a, c, d, surface};
        }
    }
    model.faces[f] = ColFace{5, 5, 6, ColSurface{9, 0, 0, 0}};
    fill(model.boxes, {ColObject<Box>{Box{{2, 2, 2}, {-2, -2, 0}}, ColSurface{3, 0, 0, 0}}});
    fill(model.spheres, {ColObject<Sphere>{Sphere{{0, 0, 5}, 0}, ColSurface{4, 0, 0, 0}}});
    return model;
}

CollisionModel onlySpheres() {
    CollisionModel model;
    model.name = "buoys";
    fill(model.spheres, {ColObject<Sphere>{Sphere{{0, 0, 0}, 1}, ColSurface{19, 0, 0, 0}},
                         ColObject<Sphere>{Sphere{{3, 0, 0}, 1}, ColSurface{19, 0, 0, 0}}});
    return model;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_edge_cases OUTPUT_DIRECTORY\n");
        return 2;
    }
    try {
        const std::filesystem::path directory = std::filesystem::u8path(argv[1]);
        std::filesystem::create_directories(directory);
        GltfExport exporter;
        CollisionModel nothing;
        nothing.name = "nothing";
        for (const CollisionModel& model : {terrain(), onlySpheres(), nothing}) exporter.addModel(model);
        exporter.write((directory / "edge-cases.glb").u8string().c_str());
        GltfExport().write((directory / "no-model.glb").u8string().c_str());
    } catch (const ZorString& error) {
        std::fprintf(stderr, "%s\n", error.text());
        return 1;
    }
    return 0;
}
