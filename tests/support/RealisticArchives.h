#pragma once

#include "support/GtaFixtures.h"
#include "support/LargeArchives.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

// GTA archives of models shaped like real ones, written model by model: a terrain mesh of
// 24 to 270 faces on three materials with four light levels, three spheres, two boxes, two
// face groups, and a small shadow mesh on every fourth model.
namespace realistic {

inline ByteBuilder gtaModel(unsigned i) {
    const int width = 4 + static_cast<int>(i % 12), depth = 3 + static_cast<int>(i % 7);
    // Vertex units are 1/128: a cell is 2 units wide.
    const int cell = 256;
    gta::ColEntry entry('3', "building" + std::to_string(i));
    const float halfWidth = width, halfDepth = depth;
    entry.bounds({-halfWidth, -halfDepth, 0}, {halfWidth, halfDepth, 6}, {0, 0, 3}, halfWidth + halfDepth);
    for (int y = 0; y <= depth; ++y)
        for (int x = 0; x <= width; ++x)
            entry.vertex((2 * x - width) * cell / 2, (2 * y - depth) * cell / 2, (x * 7 + y * 3 + static_cast<int>(i)) % 5 * 96);
    for (int y = 0; y < depth; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned corner = static_cast<unsigned>(y * (width + 1) + x);
            const unsigned next = corner + static_cast<unsigned>(width) + 1;
            const unsigned material = 1 + static_cast<unsigned>(x + y) % 3;
            const unsigned light = static_cast<unsigned>(x * 37 + y * 11) % 4 * 40;
            entry.face(corner, corner + 1, next + 1, material, light).face(corner, next + 1, next, material, light);
        }
    }
    entry.faceGroup({-halfWidth, -halfDepth, 0}, {0, halfDepth, 6}, 0, static_cast<unsigned>(width * depth) - 1)
        .faceGroup({0, -halfDepth, 0}, {halfWidth, halfDepth, 6}, static_cast<unsigned>(width * depth),
                   static_cast<unsigned>(2 * width * depth) - 1);
    for (int k = 0; k < 3; ++k) entry.sphere({k - 1.0f, 0, 4}, 0.75f, {static_cast<unsigned>(4 + k), 0, 0, 0});
    entry.box({-1, -1, 0}, {1, 1, 3}, {6, 0, 0, 0}).box({-halfWidth, -0.5f, 0}, {halfWidth, 0.5f, 1}, {7, 0, 0, 0});
    if (i % 4 == 0)
        entry.shadowVertex(-256, -256, 0).shadowVertex(256, -256, 0).shadowVertex(0, 256, 0).shadowFace(0, 1, 2, 1, 20);
    return entry.bytes();
}

inline void writeGtaArchive(const std::string& path, unsigned modelCount) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (unsigned i = 0; i < modelCount; ++i) large::put(out, gtaModel(i));
}

// Archives of a city district, shaped like the game's own: each building a terrain plot,
// walls and fences that are double-sided (every wall face and its back on the same three
// vertices), spheres, boxes and bounds that hold it all, loosely; every lodEvery-th entry
// is the building's low-detail model ("LOD" and its name), which has bounds and nothing else.
struct District {
    const char* name;
    unsigned buildings;
    unsigned lodEvery;
    // Wall segments of each building; the larger, the more faces (and face groups from 80 on).
    unsigned wallSegments;
};

// Coordinates in units of 1/128.
inline ByteBuilder districtBuilding(const District& district, unsigned i) {
    const int plot = 3 + static_cast<int>(i % 5), segments = static_cast<int>(district.wallSegments + i % 7);
    const int cell = 256, height = 3 * 128 + static_cast<int>(i % 4) * 64;
    gta::ColEntry entry('3', std::string(district.name) + std::to_string(i));
    // The plot, a grid of plot x plot cells on three materials.
    for (int y = 0; y <= plot; ++y)
        for (int x = 0; x <= plot; ++x)
            entry.vertex(x * cell, y * cell, (x * 5 + y * 3 + static_cast<int>(i)) % 3 * 16);
    for (int y = 0; y < plot; ++y)
        for (int x = 0; x < plot; ++x) {
            const unsigned corner = static_cast<unsigned>(y * (plot + 1) + x),
                           next = corner + static_cast<unsigned>(plot) + 1;
            const unsigned material = 1 + static_cast<unsigned>(x + y) % 3;
            entry.face(corner, corner + 1, next + 1, material, 40).face(corner, next + 1, next, material, 40);
        }
    // A wall from the plot's front edge on, winding back and forth every eight segments.
    const unsigned first = static_cast<unsigned>((plot + 1) * (plot + 1));
    int x = 0, y = -64, step = cell / 2, lowest = y, widest = 0;
    for (int k = 0; k <= segments; ++k) {
        entry.vertex(x, y, 0).vertex(x, y, height);
        lowest = std::min(lowest, y);
        widest = std::max(widest, x);
        if (k % 8 == 7) {
            y -= cell / 2;
            step = -step;
        } else {
            x += step;
        }
    }
    for (unsigned k = 0; k < static_cast<unsigned>(segments); ++k) {
        const unsigned a = first + 2 * k, b = a + 2, c = a + 3, d = a + 1;
        const unsigned material = k % 5 == 0 ? 13u : 8u;
        // The front and the back of one wall: the same three vertices, turned.
        entry.face(a, b, c, material, 120).face(a, c, d, material, 120);
        entry.face(a, c, b, material, 100).face(a, d, c, material, 100);
    }
    entry.sphere({1.0f, 1.0f, 1.0f}, 0.75f, {4, 0, 0, 0}).sphere({2.5f, 1.5f, 0.5f}, 0.5f, {5, 0, 0, 60});
    entry.box({0.5f, 0.5f, 0}, {1.5f, 2.0f, 2.25f}, {6, 0, 0, 0});
    // Bounds around it all with room to spare, as the game's files have them.
    const float west = 0, east = std::max(plot * 2.0f, static_cast<float>(widest) / 128);
    const float south = static_cast<float>(lowest) / 128 - 0.5f, north = plot * 2.0f + 0.5f;
    const float top = std::max(height / 128.0f, 2.25f) + 0.5f;
    const gta::V3 low{west - 0.5f, south, -0.5f}, high{east + 0.5f, north, top};
    const gta::V3 centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    const float radius =
        std::sqrt((high.x - centre.x) * (high.x - centre.x) + (high.y - centre.y) * (high.y - centre.y) +
                  (high.z - centre.z) * (high.z - centre.z)) +
        1;
    entry.bounds(low, high, centre, radius);
    // Larger meshes come with face groups, as the game's do: runs of 64 faces, each in a box
    // that holds them (the building's own).
    const unsigned faces = entry.faces.count;
    if (faces > 80)
        for (unsigned start = 0; start < faces; start += 64)
            entry.faceGroup(low, high, start, std::min(start + 64, faces) - 1);
    return entry.bytes();
}

// The low-detail model of building i: bounds only, far larger than the building's.
inline ByteBuilder districtLod(const District& district, unsigned i) {
    const float size = 10.0f + static_cast<float>(i % 9);
    return gta::ColEntry('3', "LOD" + std::string(district.name) + std::to_string(i))
        .bounds({-size, -size, -1}, {size, size, size / 2}, {0, 0, size / 4 - 0.5f}, size * 1.5f + 0.09f)
        .bytes();
}

inline void writeDistrictArchive(const std::string& path, const District& district) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (unsigned i = 0; i < district.buildings; ++i) {
        large::put(out, districtBuilding(district, i));
        if (district.lodEvery != 0 && i % district.lodEvery == 0) large::put(out, districtLod(district, i));
    }
}

// Three districts like those of the game's archives: one of many small buildings, one where
// half the models are LOD entries, one of a few buildings with long walls (face groups).
inline const District kDistricts[3] = {{"event", 55, 11, 12}, {"opg", 6, 1, 8}, {"stal", 4, 2, 700}};

}  // namespace realistic
