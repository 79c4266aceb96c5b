#include "col/VertexWelding.h"

#include "col/Conversions.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

using Key = std::array<std::uint32_t, 4>;

std::uint32_t floatBits(float value) {
    // Adding zero makes a negative zero positive: both are one position.
    const float positive = value + 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &positive, sizeof bits);
    return bits;
}

// The position as the output stores it; a position that fixed point can not hold keeps its
// floats (the writer refuses it anyway).
Key keyOf(const Vertex& v, VertexPrecision precision) {
    if (precision == VertexPrecision::fixedPoint && fitsFixPoint128(v.x) && fitsFixPoint128(v.y) &&
        fitsFixPoint128(v.z)) {
        const FixPoint128 fixed = toCol2Record(v);
        return Key{static_cast<std::uint32_t>(fixed.value[0]), static_cast<std::uint32_t>(fixed.value[1]),
                   static_cast<std::uint32_t>(fixed.value[2]), 0};
    }
    return Key{floatBits(v.x), floatBits(v.y), floatBits(v.z), 1};
}

std::size_t hashOf(const Key& key) {
    std::uint64_t h = (key[0] | std::uint64_t{key[1]} << 32) * 0x9E3779B97F4A7C15ull;
    h ^= (key[2] | std::uint64_t{key[3]} << 32) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

bool degenerate(std::uint32_t a, std::uint32_t b, std::uint32_t c) { return a == b || b == c || a == c; }

}  // namespace

WeldResult VertexWelder::weld(CollisionModel& model, VertexPrecision precision, bool dropDegenerate) {
    WeldResult result;
    weldMesh(model.vertices, model.faces, &model.faceGroups, precision, dropDegenerate, result);
    if (model.shadow) weldMesh(model.shadow->vertices, model.shadow->faces, nullptr, precision, dropDegenerate, result);
    return result;
}

void VertexWelder::weldMesh(ZorContainer<Vertex>& vertices, ZorContainer<ColFace>& faces,
                            ZorContainer<FaceGroup>* groups, VertexPrecision precision, bool dropDegenerate,
                            WeldResult& result) {
    const unsigned count = vertices.count();
    if (count == 0) return;
    std::size_t slots = 16;
    while (slots < 2 * std::size_t{count}) slots *= 2;
    table.assign(slots, kEmpty);
    remap.resize(count);
    // Each vertex moves down to its new index, in place: that is never above its old one.
    Vertex* v = vertices.data();
    unsigned kept = 0;
    for (unsigned i = 0; i < count; ++i) {
        const Key key = keyOf(v[i], precision);
        std::size_t slot = hashOf(key) & (slots - 1);
        while (table[slot] != kEmpty && keyOf(v[table[slot]], precision) != key) slot = (slot + 1) & (slots - 1);
        if (table[slot] == kEmpty) {
            table[slot] = kept;
            v[kept] = v[i];
            ++kept;
        }
        remap[i] = table[slot];
    }
    if (kept == count) return;
    result.merged += count - kept;
    // Shrinking keeps the first vertices.
    vertices.resizeForOverwrite(kept);

    const unsigned faceCount = faces.count();
    keptBefore.resize(std::size_t{faceCount} + 1);
    ColFace* f = faces.data();
    unsigned keptFaces = 0;
    for (unsigned i = 0; i < faceCount; ++i) {
        keptBefore[i] = keptFaces;
        ColFace face = f[i];
        const bool wasDegenerate = degenerate(face.a, face.b, face.c);
        for (std::uint32_t* corner : {&face.a, &face.b, &face.c})
            if (*corner < count) *corner = remap[*corner];
        const bool becameDegenerate = !wasDegenerate && degenerate(face.a, face.b, face.c);
        if (becameDegenerate) ++result.degenerate;
        if (becameDegenerate && dropDegenerate) {
            ++result.dropped;
            continue;
        }
        f[keptFaces++] = face;
    }
    keptBefore[faceCount] = keptFaces;
    if (keptFaces == faceCount) return;
    faces.resizeForOverwrite(keptFaces);
    if (groups == nullptr) return;
    // Each group keeps the faces of its range that are left; a group left without any goes.
    FaceGroup* g = groups->data();
    unsigned keptGroups = 0;
    for (unsigned i = 0; i < groups->count(); ++i) {
        FaceGroup group = g[i];
        const unsigned end = std::min<unsigned>(group.endFace, faceCount - 1) + 1;
        if (group.startFace >= end) {
            g[keptGroups++] = group;
            continue;
        }
        const std::uint32_t first = keptBefore[group.startFace], last = keptBefore[end];
        if (first == last) continue;
        group.startFace = static_cast<std::uint16_t>(first);
        group.endFace = static_cast<std::uint16_t>(last - 1);
        g[keptGroups++] = group;
    }
    groups->resizeForOverwrite(keptGroups);
}
