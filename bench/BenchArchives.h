#pragma once

#include "support/BullyFixtures.h"
#include "support/GtaFixtures.h"
#include "support/ManhuntFixtures.h"
#include "support/StoriesFixtures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Large archives of every input format, with models shaped like those of real levels: a
// terrain mesh of 24 to 988 faces on three materials and four light levels, one to four
// spheres, one to three boxes, face groups of at most 50 faces on meshes of more than 80,
// and on every fourth model a small shadow mesh (GTA only). They are written model by model,
// so making one takes the memory of one model, whatever its size.
namespace bench_archives {

enum class Format { gta, lcs, vcs, bully, manhunt };

// One model, in the terms every format shares.
struct Model {
    unsigned number = 0;
    std::string name;
    ColBounds bounds;
    std::vector<Vertex> vertices;  // on the 1/128 grid, inside what COL2 holds
    std::vector<ColFace> faces;
    std::vector<FaceGroup> faceGroups;
    std::vector<ColObject<Sphere>> spheres;
    std::vector<ColObject<Box>> boxes;
    std::vector<Vertex> shadowVertices;
    std::vector<ColFace> shadowFaces;
};

// A fixed scramble of the model number, so that sizes vary without a random generator.
inline unsigned scrambled(unsigned i, unsigned salt) {
    std::uint32_t x = i * 2654435761u + salt * 40503u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return x;
}

inline Model model(unsigned i) {
    Model m;
    m.number = i;
    m.name = "building" + std::to_string(i);
    const int width = 4 + static_cast<int>(scrambled(i, 1) % 23), depth = 3 + static_cast<int>(scrambled(i, 2) % 17);
    const float halfWidth = static_cast<float>(width), halfDepth = static_cast<float>(depth);
    m.bounds = ColBounds{{-halfWidth, -halfDepth, 0}, {halfWidth, halfDepth, 6}, {0, 0, 3}, halfWidth + halfDepth};
    // A cell is 2 units wide; heights are steps of 0.75.
    for (int y = 0; y <= depth; ++y)
        for (int x = 0; x <= width; ++x)
            m.vertices.push_back(Vertex{static_cast<float>(2 * x - width), static_cast<float>(2 * y - depth),
                                        static_cast<float>((x * 7 + y * 3 + static_cast<int>(i)) % 5) * 0.75f});
    for (int y = 0; y < depth; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto corner = static_cast<std::uint32_t>(y * (width + 1) + x);
            const auto next = corner + static_cast<std::uint32_t>(width) + 1;
            const ColSurface surface{static_cast<std::uint8_t>(1 + (x + y) % 3), 0, 0,
                                     static_cast<std::uint8_t>((x * 37 + y * 11) % 4 * 40)};
            m.faces.push_back(ColFace{corner, corner + 1, next + 1, surface});
            m.faces.push_back(ColFace{corner, next + 1, next, surface});
        }
    }
    const auto faceCount = static_cast<unsigned>(m.faces.size());
    if (faceCount > 80) {
        for (unsigned start = 0; start < faceCount; start += 50) {
            const unsigned end = std::min(start + 50, faceCount) - 1;
            FaceGroup group;
            group.min = group.max = m.vertices[m.faces[start].a];
            for (unsigned f = start; f <= end; ++f) {
                for (const std::uint32_t index : {m.faces[f].a, m.faces[f].b, m.faces[f].c}) {
                    const Vertex& v = m.vertices[index];
                    group.min = Vertex{std::min(group.min.x, v.x), std::min(group.min.y, v.y), std::min(group.min.z, v.z)};
                    group.max = Vertex{std::max(group.max.x, v.x), std::max(group.max.y, v.y), std::max(group.max.z, v.z)};
                }
            }
            group.startFace = static_cast<std::uint16_t>(start);
            group.endFace = static_cast<std::uint16_t>(end);
            m.faceGroups.push_back(group);
        }
    }
    const unsigned sphereCount = 1 + scrambled(i, 3) % 4, boxCount = 1 + scrambled(i, 4) % 3;
    for (unsigned k = 0; k < sphereCount; ++k)
        m.spheres.push_back(ColObject<Sphere>{Sphere{{static_cast<float>(k) - 1.5f, 0, 4}, 0.75f},
                                              ColSurface{static_cast<std::uint8_t>(4 + k), 0, 0, 0}});
    for (unsigned k = 0; k < boxCount; ++k)
        m.boxes.push_back(ColObject<Box>{Box{{-1.0f - k, -1, 0}, {1.0f + k, 1, 3}},
                                         ColSurface{static_cast<std::uint8_t>(8 + k), 0, 0, 0}});
    if (i % 4 == 0) {
        m.shadowVertices = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, {0, 0, 1}};
        for (std::uint32_t k = 0; k < 4; ++k) m.shadowFaces.push_back(ColFace{k, (k + 1) % 4, 4, ColSurface{1, 0, 0, 20}});
    }
    return m;
}

inline gta::V3 v3(const Vertex& v) { return gta::V3{v.x, v.y, v.z}; }
inline gta::Surface surface(const ColSurface& s) { return gta::Surface{s.material, s.flag, s.brightness, s.light}; }
inline int fixed(float value) { return static_cast<int>(value * 128); }
inline FixPoint128 fixVertex(const Vertex& v) { return fixPoint(fixed(v.x), fixed(v.y), fixed(v.z)); }

// A COL3 entry, as San Andreas' files hold them.
inline ByteBuilder gtaEntry(const Model& m) {
    gta::ColEntry entry('3', m.name);
    entry.bounds(v3(m.bounds.min), v3(m.bounds.max), v3(m.bounds.center), m.bounds.radius);
    for (const auto& s : m.spheres) entry.sphere(v3(s.shape.center), s.shape.radius, surface(s.surface));
    for (const auto& b : m.boxes) entry.box(v3(b.shape.min), v3(b.shape.max), surface(b.surface));
    for (const Vertex& v : m.vertices) entry.vertex(fixed(v.x), fixed(v.y), fixed(v.z));
    for (const FaceGroup& g : m.faceGroups) entry.faceGroup(v3(g.min), v3(g.max), g.startFace, g.endFace);
    for (const ColFace& f : m.faces) entry.face(f.a, f.b, f.c, f.surface.material, f.surface.light);
    for (const Vertex& v : m.shadowVertices) entry.shadowVertex(fixed(v.x), fixed(v.y), fixed(v.z));
    for (const ColFace& f : m.shadowFaces) entry.shadowFace(f.a, f.b, f.c, f.surface.material, f.surface.light);
    return entry.bytes();
}

inline ColFaceData packedFace(const ColFace& f, std::uint32_t indexStep) {
    return ColFaceData{static_cast<std::uint16_t>(f.a * indexStep), static_cast<std::uint16_t>(f.b * indexStep),
                       static_cast<std::uint16_t>(f.c * indexStep), f.surface.material, f.surface.light};
}

inline stories::Model storiesModel(const Model& m) {
    stories::Model s;
    s.number = m.number;
    s.bounds = m.bounds;
    s.spheres = m.spheres;
    s.boxes = m.boxes;
    // Stories faces name their vertices by byte offset.
    for (const ColFace& f : m.faces) s.faces.push_back(packedFace(f, 6));
    s.faceGroups = m.faceGroups;
    for (const Vertex& v : m.vertices) s.vertices.push_back(fixVertex(v));
    return s;
}

inline unsigned storiesBlockSize(const stories::Model& s) {
    using namespace stories;
    return static_cast<unsigned>(96 + kSphereSize * s.spheres.size() + kBoxSize * s.boxes.size() +
                                 kFaceSize * s.faces.size() + kFaceGroupSize * s.faceGroups.size() +
                                 kVertexSize * s.vertices.size());
}

inline ByteBuilder bullyEntry(const Model& m) {
    bully::Model b;
    b.number = m.number;
    b.bounds = m.bounds;
    b.spheres = m.spheres;
    b.boxes = m.boxes;
    for (const Vertex& v : m.vertices) b.vertices.push_back(fixVertex(v));
    for (const ColFace& f : m.faces) b.faces.push_back(packedFace(f, 1));
    return bully::entry(b);
}

inline ByteBuilder manhuntModel(const Model& m) {
    manhunt::Model h;
    h.name = m.name;
    h.center = m.bounds.center;
    h.radius = m.bounds.radius;
    h.cornerA = Vertex{m.bounds.min.x, m.bounds.min.y, m.bounds.max.z};
    h.cornerB = Vertex{m.bounds.max.x, m.bounds.max.y, m.bounds.min.z};
    h.spheres = m.spheres;
    h.vertices = m.vertices;
    for (const ColFace& f : m.faces) h.faces.push_back(Face<std::uint32_t>{f.a, f.b, f.c});
    ByteBuilder bytes;
    manhunt::name(bytes, h.name);
    manhunt::body(bytes, h);
    return bytes;
}

// Bytes one model takes in format; Stories counts its index entry too.
inline unsigned modelSize(Format format, unsigned i) {
    const Model m = model(i);
    switch (format) {
        case Format::gta: return static_cast<unsigned>(gtaEntry(m).size());
        case Format::lcs:
        case Format::vcs: return storiesBlockSize(storiesModel(m)) + 8;
        case Format::bully: return static_cast<unsigned>(bullyEntry(m).size());
        case Format::manhunt: return static_cast<unsigned>(manhuntModel(m).size());
    }
    return 0;
}

inline bool put(std::FILE* out, const ByteBuilder& bytes) {
    return std::fwrite(bytes.data().data(), 1, bytes.size(), out) == bytes.size();
}

// The number of models whose archive holds at least minimumBytes.
inline unsigned modelCountFor(Format format, std::uint64_t minimumBytes) {
    std::uint64_t total = format == Format::lcs || format == Format::vcs ? 40 : format == Format::manhunt ? 4 : 0;
    unsigned count = 0;
    while (total < minimumBytes) total += modelSize(format, count++);
    return count;
}

// Writes an archive of modelCount models to out; false when a write fails.
inline bool writeArchive(Format format, std::FILE* out, unsigned modelCount) {
    switch (format) {
        case Format::gta:
            for (unsigned i = 0; i < modelCount; ++i)
                if (!put(out, gtaEntry(model(i)))) return false;
            return true;
        case Format::bully:
            for (unsigned i = 0; i < modelCount; ++i)
                if (!put(out, bullyEntry(model(i)))) return false;
            return true;
        case Format::manhunt:
            if (!put(out, ByteBuilder().u32(modelCount))) return false;
            for (unsigned i = 0; i < modelCount; ++i)
                if (!put(out, manhuntModel(model(i)))) return false;
            return true;
        case Format::lcs:
        case Format::vcs: {
            const stories::Layout layout = format == Format::lcs ? stories::Layout::lcs : stories::Layout::vcs;
            // The index comes first and names every block's offset: a first pass adds up the sizes.
            ByteBuilder head;
            stories::fileHeader(head);
            unsigned offset = 32 + 8 * (modelCount + 1);
            for (unsigned i = 0; i < modelCount; ++i) {
                stories::indexEntry(head, i, offset);
                offset += storiesBlockSize(storiesModel(model(i)));
            }
            stories::indexEnd(head);
            if (!put(out, head)) return false;
            offset = 32 + 8 * (modelCount + 1);
            for (unsigned i = 0; i < modelCount; ++i) {
                const stories::Model s = storiesModel(model(i));
                ByteBuilder block;
                stories::modelBlockAt(block, s, layout, offset);
                offset += static_cast<unsigned>(block.size());
                if (!put(out, block)) return false;
            }
            return true;
        }
    }
    return false;
}

// The shape of an image archive of version 2: entryCount entries, every collisionEvery-th
// (none when 0) a collision entry "modelN.col" of models GTA models, the others "fileN.dff"
// of sectors sectors each, or with varySizes of 1 to 2 * sectors - 1, as a game's models and
// textures vary.
struct ImageShape {
    unsigned entryCount = 0;
    unsigned sectors = 1;
    unsigned collisionEvery = 0;
    unsigned models = 1;
    bool varySizes = false;
};

// The models of collision entry i of an archive of shape: from model first on, count of them.
struct EntryModels {
    unsigned first = 0;
    unsigned count = 0;
};

// Writes an image archive of shape to out, and the collision entries' bytes (as the archive
// stores them, in whole sectors) one after the other to collisionBytes unless it is null;
// false when a write fails.
inline bool writeImageArchive(std::FILE* out, const ImageShape& shape, std::FILE* collisionBytes = nullptr) {
    const auto isCollision = [&shape](unsigned i) {
        return shape.collisionEvery != 0 && i % shape.collisionEvery == shape.collisionEvery / 2;
    };
    const auto sectorsOf = [](std::size_t bytes) { return static_cast<std::uint32_t>((bytes + 2047) / 2048); };
    const auto otherSectors = [&shape](unsigned i) {
        return shape.varySizes ? 1 + scrambled(i, 5) % (2 * shape.sectors - 1) : shape.sectors;
    };
    std::vector<EntryModels> models(shape.entryCount);
    for (unsigned i = 0, next = 0; i < shape.entryCount; ++i)
        if (isCollision(i)) {
            models[i] = EntryModels{next, shape.models};
            next += shape.models;
        }
    const auto collisionEntry = [&models](unsigned i) {
        std::string bytes;
        for (unsigned k = models[i].first; k < models[i].first + models[i].count; ++k) bytes += gtaEntry(model(k)).str();
        return bytes;
    };
    ByteBuilder directory;
    directory.fourcc("VER2").u32(shape.entryCount);
    std::uint32_t sector = sectorsOf(8 + 32ull * shape.entryCount);
    for (unsigned i = 0; i < shape.entryCount; ++i) {
        const std::uint32_t size = isCollision(i) ? sectorsOf(collisionEntry(i).size()) : otherSectors(i);
        directory.u32(sector).u16(static_cast<std::uint16_t>(size)).u16(0).name(
            (isCollision(i) ? "model" : "file") + std::to_string(i) + (isCollision(i) ? ".col" : ".dff"), 24);
        sector += size;
    }
    directory.zeros(sectorsOf(directory.size()) * 2048 - directory.size());
    if (!put(out, directory)) return false;
    std::string data;
    for (unsigned i = 0; i < shape.entryCount; ++i) {
        if (isCollision(i)) {
            data = collisionEntry(i);
        } else {
            data.assign(std::size_t{otherSectors(i)} * 2048, '\0');
            for (std::size_t at = 0; at < data.size(); at += 8) data[at] = static_cast<char>(scrambled(i, at));
        }
        data.resize(sectorsOf(data.size()) * 2048, '\0');
        if (std::fwrite(data.data(), 1, data.size(), out) != data.size()) return false;
        if (isCollision(i) && collisionBytes != nullptr &&
            std::fwrite(data.data(), 1, data.size(), collisionBytes) != data.size())
            return false;
    }
    return true;
}

}  // namespace bench_archives
