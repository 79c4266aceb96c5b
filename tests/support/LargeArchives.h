#pragma once

#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ManhuntFixtures.h"
#include "support/StoriesFixtures.h"

#include <fstream>
#include <string>

// Archives of many small models, written model by model so that making them takes no
// more memory than one model. Every model has a sphere, a box, four vertices and two faces.
namespace large {

enum class Format { gta, lcs, vcs, bully, manhunt };

inline void put(std::ofstream& out, const ByteBuilder& bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data().data()), static_cast<std::streamsize>(bytes.size()));
}

inline ByteBuilder gtaModel(unsigned i) {
    return gta::ColEntry('3', "model" + std::to_string(i))
        .bounds({-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 1.5f)
        .sphere({0, 0, 1}, 0.5f, {1, 0, 0, 0})
        .box({-1, -1, 0}, {1, 1, 2}, {2, 0, 0, 0})
        .vertex(-128, -128, 0)
        .vertex(128, -128, 0)
        .vertex(128, 128, 0)
        .vertex(-128, 128, 0)
        .face(0, 1, 2, 3, 100)
        .face(0, 2, 3, 3, 100)
        .bytes();
}

inline stories::Model storiesModel(unsigned i) {
    stories::Model m;
    m.number = i;
    m.bounds = ColBounds{{-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 1.5f};
    m.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1}, 0.5f}, ColSurface{1, 0, 0, 0}}};
    m.boxes = {ColObject<Box>{Box{{-1, -1, 0}, {1, 1, 2}}, ColSurface{2, 0, 0, 0}}};
    m.faces = {ColFaceData{0, 6, 12, 3, 100}, ColFaceData{0, 12, 18, 3, 100}};
    m.vertices = {fixPoint(-128, -128, 0), fixPoint(128, -128, 0), fixPoint(128, 128, 0), fixPoint(-128, 128, 0)};
    return m;
}

inline bully::Model bullyModel(unsigned i) {
    bully::Model m;
    m.number = i;
    m.bounds = ColBounds{{-1, -1, 0}, {1, 1, 2}, {0, 0, 1}, 1.5f};
    m.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1}, 0.5f}, ColSurface{1, 0, 0, 0}}};
    m.boxes = {ColObject<Box>{Box{{-1, -1, 0}, {1, 1, 2}}, ColSurface{2, 0, 0, 0}}};
    m.vertices = {fixPoint(-128, -128, 0), fixPoint(128, -128, 0), fixPoint(128, 128, 0), fixPoint(-128, 128, 0)};
    m.faces = {ColFaceData{0, 1, 2, 3, 100}, ColFaceData{0, 2, 3, 3, 100}};
    return m;
}

inline manhunt::Model manhuntModel(unsigned i) {
    manhunt::Model m;
    m.name = "model" + std::to_string(i);
    m.center = {0, 0, 1};
    m.radius = 1.5f;
    m.cornerA = {-1, -1, 2};
    m.cornerB = {1, 1, 0};
    m.spheres = {ColObject<Sphere>{Sphere{{0, 0, 1}, 0.5f}, ColSurface{1, 0, 0, 0}}};
    m.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    m.faces = {Face<std::uint32_t>{0, 1, 2}, Face<std::uint32_t>{0, 2, 3}};
    return m;
}

// Writes an archive of modelCount models to path.
inline void writeArchive(Format format, const std::string& path, unsigned modelCount) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    switch (format) {
        case Format::gta:
            for (unsigned i = 0; i < modelCount; ++i) put(out, gtaModel(i));
            break;
        case Format::bully:
            for (unsigned i = 0; i < modelCount; ++i) put(out, bully::entry(bullyModel(i)));
            break;
        case Format::manhunt:
            put(out, ByteBuilder().u32(modelCount));
            for (unsigned i = 0; i < modelCount; ++i) {
                ByteBuilder model;
                const manhunt::Model m = manhuntModel(i);
                manhunt::name(model, m.name);
                manhunt::body(model, m);
                put(out, model);
            }
            break;
        case Format::lcs:
        case Format::vcs: {
            const stories::Layout layout = format == Format::lcs ? stories::Layout::lcs : stories::Layout::vcs;
            // Every model block has the same size, so the index can be written first.
            ByteBuilder sample;
            stories::modelBlockAt(sample, storiesModel(0), layout, 0);
            const unsigned blockSize = static_cast<unsigned>(sample.size());
            const unsigned firstBlock = 32 + 8 * (modelCount + 1);
            ByteBuilder head;
            stories::fileHeader(head);
            for (unsigned i = 0; i < modelCount; ++i) stories::indexEntry(head, i, firstBlock + i * blockSize);
            stories::indexEnd(head);
            put(out, head);
            for (unsigned i = 0; i < modelCount; ++i) {
                ByteBuilder block;
                stories::modelBlockAt(block, storiesModel(i), layout, firstBlock + i * blockSize);
                put(out, block);
            }
            break;
        }
    }
}

}  // namespace large
