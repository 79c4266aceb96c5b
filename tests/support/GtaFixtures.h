#pragma once

#include "support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Builders of GTA collision archive entries, so that a fixture reads like the entry layout:
// "COL" + version character, the u32 size of the rest, the 24-byte name, then the body.
namespace gta {

struct V3 {
    float x = 0, y = 0, z = 0;
};

struct Surface {
    unsigned material = 0, flag = 0, brightness = 0, light = 0;
};

inline ByteBuilder& put(ByteBuilder& bytes, const V3& v) { return bytes.vec3(v.x, v.y, v.z); }
inline ByteBuilder& put(ByteBuilder& bytes, const Surface& s) {
    return bytes.u8(s.material).u8(s.flag).u8(s.brightness).u8(s.light);
}

// A whole entry whose size field holds size.
inline ByteBuilder entry(char version, const ByteBuilder& rest, std::uint32_t size) {
    ByteBuilder bytes;
    bytes.chars("COL").u8(static_cast<unsigned char>(version)).u32(size).append(rest);
    return bytes;
}
inline ByteBuilder entry(char version, const ByteBuilder& rest) {
    return entry(version, rest, static_cast<std::uint32_t>(rest.size()));
}

// Records behind a count.
struct Section {
    std::uint32_t count = 0;
    ByteBuilder records;

    ByteBuilder& add() {
        ++count;
        return records;
    }
};

// A version-1 ("COLL") entry: bounds as radius, center, min, max, then five count-prefixed
// sections. The counts are public so that a test can falsify them.
class CollEntry {
public:
    explicit CollEntry(std::string modelName) : name(std::move(modelName)) {}

    CollEntry& bounds(float boundRadius, V3 boundCenter, V3 boundMin, V3 boundMax) {
        radius = boundRadius;
        center = boundCenter;
        min = boundMin;
        max = boundMax;
        return *this;
    }
    CollEntry& sphere(float sphereRadius, V3 sphereCenter, Surface surface = {}) {
        put(spheres.add().f32(sphereRadius), sphereCenter);
        put(spheres.records, surface);
        return *this;
    }
    CollEntry& line(V3 start, V3 end) {
        put(put(lines.add(), start), end);
        return *this;
    }
    CollEntry& box(V3 boxMin, V3 boxMax, Surface surface = {}) {
        put(put(put(boxes.add(), boxMin), boxMax), surface);
        return *this;
    }
    CollEntry& vertex(V3 v) {
        put(vertices.add(), v);
        return *this;
    }
    CollEntry& face(unsigned a, unsigned b, unsigned c, Surface surface = {}) {
        put(faces.add().u32(a).u32(b).u32(c), surface);
        return *this;
    }

    // The bytes after the size field.
    ByteBuilder rest() const {
        ByteBuilder bytes;
        bytes.name(name, 24).f32(radius);
        put(put(put(bytes, center), min), max);
        for (const Section* section : {&spheres, &lines, &boxes, &vertices, &faces})
            bytes.u32(section->count).append(section->records);
        return bytes;
    }
    ByteBuilder bytes() const { return entry('L', rest()); }

    std::string name;
    float radius = 0;
    V3 center, min, max;
    Section spheres, lines, boxes, vertices, faces;
};

// Every number of a version 2, 3 or 4 entry that a hostile file may get wrong: the entry
// size, the header and the face-group count in front of the faces.
struct ColFields {
    std::uint32_t entrySize = 0;
    V3 min, max, center;
    float radius = 0;
    std::uint16_t sphereCount = 0, boxCount = 0, faceCount = 0;
    std::uint8_t spareCount = 0, pad = 0;
    std::uint32_t flags = 0;
    std::uint32_t sphereOffset = 0, boxOffset = 0, spareOffset = 0, vertexOffset = 0, faceOffset = 0,
                  spareOffset2 = 0;
    std::uint32_t shadowFaceCount = 0, shadowVertexOffset = 0, shadowFaceOffset = 0;  // versions 3 and 4
    std::uint32_t version4Extra = 0;                                                   // version 4
    std::uint32_t faceGroupCount = 0;
};

// A version 2, 3 or 4 entry. The sections follow the header back to back: spheres, boxes,
// vertices (2 filler bytes after an odd count), face groups and their count, faces, then
// for versions 3 and 4 the shadow vertices (likewise padded) and shadow faces. Offsets count
// from the size field, so the first byte after the header is designated by 104 (version 2),
// 116 (version 3) or 120 (version 4).
class ColEntry {
public:
    ColEntry(char versionCharacter, std::string modelName) : version(versionCharacter), name(std::move(modelName)) {}

    ColEntry& bounds(V3 boundMin, V3 boundMax, V3 boundCenter, float boundRadius) {
        min = boundMin;
        max = boundMax;
        center = boundCenter;
        radius = boundRadius;
        return *this;
    }
    ColEntry& sphere(V3 sphereCenter, float sphereRadius, Surface surface = {}) {
        put(put(spheres.add(), sphereCenter).f32(sphereRadius), surface);
        return *this;
    }
    ColEntry& box(V3 boxMin, V3 boxMax, Surface surface = {}) {
        put(put(put(boxes.add(), boxMin), boxMax), surface);
        return *this;
    }
    // Components in units of 1/128.
    ColEntry& vertex(int x, int y, int z) {
        vertices.add().i16(x).i16(y).i16(z);
        return *this;
    }
    ColEntry& face(unsigned a, unsigned b, unsigned c, unsigned material = 0, unsigned light = 0) {
        faces.add().u16(a).u16(b).u16(c).u8(material).u8(light);
        return *this;
    }
    ColEntry& faceGroup(V3 groupMin, V3 groupMax, unsigned startFace, unsigned endFace) {
        put(put(faceGroups.add(), groupMin), groupMax).u16(startFace).u16(endFace);
        return *this;
    }
    ColEntry& shadowVertex(int x, int y, int z) {
        shadowVertices.add().i16(x).i16(y).i16(z);
        return *this;
    }
    ColEntry& shadowFace(unsigned a, unsigned b, unsigned c, unsigned material = 0, unsigned light = 0) {
        shadowFaces.add().u16(a).u16(b).u16(c).u8(material).u8(light);
        return *this;
    }

    // The fields that describe the sections added so far. Vertex and face offsets are set
    // only with faces, the face-group flag only with faces as well.
    ColFields fields() const {
        ColFields f;
        f.min = min;
        f.max = max;
        f.center = center;
        f.radius = radius;
        f.sphereCount = static_cast<std::uint16_t>(spheres.count);
        f.boxCount = static_cast<std::uint16_t>(boxes.count);
        f.faceCount = static_cast<std::uint16_t>(faces.count);
        f.faceGroupCount = faceGroups.count;
        std::uint32_t position = 28 + headerSize();
        if (spheres.count != 0) f.sphereOffset = position;
        position += spheres.records.size();
        if (boxes.count != 0) f.boxOffset = position;
        position += boxes.records.size();
        const std::uint32_t vertexPosition = position;
        position += paddedSize(vertices) + faceGroups.records.size() + (faceGroups.count != 0 ? 4 : 0);
        if (faces.count != 0) {
            f.vertexOffset = vertexPosition;
            f.faceOffset = position;
            f.flags = faceGroups.count != 0 ? 10 : 2;
        } else if (spheres.count != 0 || boxes.count != 0) {
            f.flags = 2;
        }
        position += faces.records.size();
        if (hasShadow()) {
            f.flags |= 16;
            f.shadowFaceCount = shadowFaces.count;
            f.shadowVertexOffset = position;
            f.shadowFaceOffset = position + paddedSize(shadowVertices);
            position += paddedSize(shadowVertices) + shadowFaces.records.size();
        }
        f.entrySize = position - 4;
        return f;
    }

    ByteBuilder rest(const ColFields& f) const {
        ByteBuilder bytes;
        bytes.name(name, 24);
        put(put(put(bytes, f.min), f.max), f.center).f32(f.radius);
        bytes.u16(f.sphereCount).u16(f.boxCount).u16(f.faceCount).u8(f.spareCount).u8(f.pad).u32(f.flags);
        bytes.u32(f.sphereOffset).u32(f.boxOffset).u32(f.spareOffset).u32(f.vertexOffset).u32(f.faceOffset);
        bytes.u32(f.spareOffset2);
        if (version != '2') bytes.u32(f.shadowFaceCount).u32(f.shadowVertexOffset).u32(f.shadowFaceOffset);
        if (version == '4') bytes.u32(f.version4Extra);
        bytes.append(spheres.records).append(boxes.records);
        appendPadded(bytes, vertices);
        bytes.append(faceGroups.records);
        if (faceGroups.count != 0) bytes.u32(f.faceGroupCount);
        bytes.append(faces.records);
        if (hasShadow()) appendPadded(bytes, shadowVertices).append(shadowFaces.records);
        return bytes;
    }
    ByteBuilder rest() const { return rest(fields()); }

    // The entry with the given fields; the sections stay where fields() puts them.
    ByteBuilder bytes(const ColFields& f) const { return entry(version, rest(f), f.entrySize); }
    ByteBuilder bytes() const { return bytes(fields()); }

    std::uint32_t headerSize() const { return version == '2' ? 76 : version == '3' ? 88 : 92; }

    char version;
    std::string name;
    V3 min, max, center;
    float radius = 0;
    Section spheres, boxes, vertices, faceGroups, faces, shadowVertices, shadowFaces;

private:
    bool hasShadow() const { return version != '2' && (shadowVertices.count != 0 || shadowFaces.count != 0); }
    static std::uint32_t paddedSize(const Section& fixPointVertices) {
        return static_cast<std::uint32_t>(fixPointVertices.records.size()) + (fixPointVertices.count % 2 ? 2 : 0);
    }
    static ByteBuilder& appendPadded(ByteBuilder& bytes, const Section& fixPointVertices) {
        bytes.append(fixPointVertices.records);
        return fixPointVertices.count % 2 ? bytes.zeros(2) : bytes;
    }
};

// A COLL archive of empty models with these names, in order.
inline std::string namedModels(const std::vector<std::string>& names) {
    ByteBuilder archive;
    for (const std::string& name : names) archive.append(CollEntry(name).bytes());
    return archive.str();
}

}  // namespace gta
