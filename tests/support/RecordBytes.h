#pragma once

#include "col/Records.h"
#include "support/ByteBuilder.h"

#include <vector>

// Byte forms of the records that several game formats share, written field by field.
// A fixed-point vector in units of 1/128.
inline FixPoint128 fixPoint(int x, int y, int z) {
    FixPoint128 v;
    v.value[0] = static_cast<std::int16_t>(x);
    v.value[1] = static_cast<std::int16_t>(y);
    v.value[2] = static_cast<std::int16_t>(z);
    return v;
}

namespace record_bytes {

inline void vertex(ByteBuilder& out, const Vertex& v) { out.vec3(v.x, v.y, v.z); }

inline void fixVertex(ByteBuilder& out, const FixPoint128& v) { out.i16(v.value[0]).i16(v.value[1]).i16(v.value[2]); }

inline void surface(ByteBuilder& out, const ColSurface& s) {
    out.u8(s.material).u8(s.flag).u8(s.brightness).u8(s.light);
}

// Centre, radius, surface: 20 bytes.
inline void sphere(ByteBuilder& out, const ColObject<Sphere>& s) {
    vertex(out, s.shape.center);
    out.f32(s.shape.radius);
    surface(out, s.surface);
}

inline void line(ByteBuilder& out, const Line& l) {
    vertex(out, l.start);
    vertex(out, l.end);
}

// Minimum and maximum corner, each followed by a filler word.
inline void paddedBox(ByteBuilder& out, const Box& b) {
    vertex(out, b.min);
    out.u32(0);
    vertex(out, b.max);
    out.u32(0);
}

// Three 16-bit vertex references, material, light: 8 bytes.
inline void packedFace(ByteBuilder& out, const ColFaceData& f) {
    out.u16(f.a).u16(f.b).u16(f.c).u8(f.material).u8(f.light);
}

// A record count, the records, and two filler bytes when the records end off a four-byte boundary.
template <typename Record, typename Write>
void countedSection(ByteBuilder& out, const std::vector<Record>& records, Write write) {
    out.u32(static_cast<std::uint32_t>(records.size()));
    const std::size_t start = out.size();
    for (const Record& r : records) write(out, r);
    if ((out.size() - start) % 4 != 0) out.zeros(2);
}

}  // namespace record_bytes
