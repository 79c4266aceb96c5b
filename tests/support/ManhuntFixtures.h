#pragma once

#include "support/RecordBytes.h"

#include <string>
#include <vector>

// Manhunt collision files: a model count, then models back to back, each a name,
// a 40-byte header and five count-prefixed sections.
namespace manhunt {

struct Model {
    std::string name;
    Vertex center;
    float radius = 0;
    // The bounding box with the z of its corners exchanged.
    Vertex cornerA, cornerB;
    std::vector<ColObject<Sphere>> spheres;
    std::vector<Line> lines;
    std::vector<ColObject<ZRotatedBox>> boxes;
    std::vector<Vertex> vertices;
    std::vector<Face<std::uint32_t>> faces;
};

// The text, ended by a zero byte and filled with zeros to the next multiple of four.
inline void name(ByteBuilder& out, const std::string& text) { out.name(text, (text.size() / 4 + 1) * 4); }

// Header and geometry: everything of a model after its name.
inline void body(ByteBuilder& out, const Model& m) {
    using namespace record_bytes;
    vertex(out, m.center);
    out.f32(m.radius);
    vertex(out, m.cornerA);
    vertex(out, m.cornerB);
    countedSection(out, m.spheres, sphere);
    countedSection(out, m.lines, line);
    countedSection(out, m.boxes, [](ByteBuilder& o, const ColObject<ZRotatedBox>& b) {
        vertex(o, b.shape.cornerA);
        vertex(o, b.shape.cornerB);
        surface(o, b.surface);
    });
    countedSection(out, m.vertices, vertex);
    countedSection(out, m.faces, [](ByteBuilder& o, const Face<std::uint32_t>& f) { o.u32(f.a).u32(f.b).u32(f.c); });
}

inline ByteBuilder file(unsigned modelCount, const std::vector<Model>& models) {
    ByteBuilder out;
    out.u32(modelCount);
    for (const Model& m : models) {
        name(out, m.name);
        body(out, m);
    }
    return out;
}

inline ByteBuilder file(const std::vector<Model>& models) { return file(static_cast<unsigned>(models.size()), models); }

}  // namespace manhunt
