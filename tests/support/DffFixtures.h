#pragma once

#include "support/ByteBuilder.h"
#include "support/GtaFixtures.h"

#include <cstdint>
#include <vector>

// Builders of RenderWare DFF files, so that a fixture reads like the chunk layout: each chunk
// a u32 type, the u32 size of its body and a u32 library id, then the body.
namespace dff {

// RenderWare 3.6.0.3, as San Andreas writes it; Vice City's files are 3.4.0.3.
constexpr std::uint32_t kSanAndreasId = 0x1803FFFF;
constexpr std::uint32_t kViceCityId = 0x0C02FFFF;

constexpr std::uint32_t kStruct = 0x01, kExtension = 0x03, kFrameList = 0x0E, kClump = 0x10, kAtomic = 0x14,
                        kGeometryList = 0x1A, kUvAnimationDictionary = 0x2B, kFrameName = 0x0253F2FE,
                        kCollision = 0x0253F2FA, kMultiplayerCollision = 0x0253F2FF;

inline ByteBuilder chunk(std::uint32_t type, const ByteBuilder& body, std::uint32_t libraryId = kSanAndreasId) {
    ByteBuilder bytes;
    bytes.u32(type).u32(static_cast<std::uint32_t>(body.size())).u32(libraryId).append(body);
    return bytes;
}

// A container: its children back to back.
inline ByteBuilder container(std::uint32_t type, const std::vector<ByteBuilder>& children,
                             std::uint32_t libraryId = kSanAndreasId) {
    ByteBuilder body;
    for (const ByteBuilder& child : children) body.append(child);
    return chunk(type, body, libraryId);
}

// A clump of one frame named name and no geometry or atomic: its struct (no atomics, lights
// or cameras), frame list and geometry list, then more children, then its extension holding
// plugins; without an extension when withExtension is false.
struct Clump {
    std::vector<ByteBuilder> moreChildren;
    std::vector<ByteBuilder> plugins;
    bool withExtension = true;
    std::uint32_t libraryId = kSanAndreasId;

    ByteBuilder bytes() const {
        const std::uint32_t id = libraryId;
        ByteBuilder frame;
        frame.u32(1);
        for (int i = 0; i < 9; ++i) frame.f32(i % 4 == 0 ? 1.0f : 0.0f);  // rotation
        frame.vec3(0, 0, 0).u32(0xFFFFFFFF).u32(0);                         // position, parent, flags
        std::vector<ByteBuilder> children = {
            chunk(kStruct, ByteBuilder().u32(0).u32(0).u32(0), id),
            container(kFrameList,
                      {chunk(kStruct, frame, id),
                       container(kExtension, {chunk(kFrameName, ByteBuilder().chars("chassis"), id)}, id)},
                      id),
            container(kGeometryList, {chunk(kStruct, ByteBuilder().u32(0), id)}, id),
        };
        children.insert(children.end(), moreChildren.begin(), moreChildren.end());
        if (withExtension) children.push_back(container(kExtension, plugins, id));
        return container(kClump, children, id);
    }
};

// A collision chunk holding entry (a whole archive entry).
inline ByteBuilder collisionChunk(const ByteBuilder& entry, std::uint32_t type = kCollision,
                                  std::uint32_t libraryId = kSanAndreasId) {
    return chunk(type, entry, libraryId);
}

// A Vice City vehicle model without collision.
inline ByteBuilder viceCityVehicle() {
    Clump clump;
    clump.libraryId = kViceCityId;
    return clump.bytes();
}

// Vice City's vehicles.col: one model per vehicle, named like the vehicle's DFF. The banshee's
// face has flag and brightness bytes, which COL2 and COL3 leave out, and material 9.
inline ByteBuilder viceCityVehicleCollision() {
    return ByteBuilder()
        .append(gta::CollEntry("infernus")
                    .bounds(3, {0, 0, 0.5f}, {-1, -2.5f, 0}, {1, 2.5f, 1.2f})
                    .sphere(1, {0, 1, 0.5f}, {2, 0, 0, 0})
                    .sphere(1, {0, -1, 0.5f}, {2, 0, 0, 0})
                    .bytes())
        .append(gta::CollEntry("banshee")
                    .bounds(3, {0, 0, 0.5f}, {-1, -2, 0}, {1, 2, 1})
                    .box({-1, -2, 0}, {1, 2, 1}, {9, 0, 0, 0})
                    .vertex({-1, -2, 0})
                    .vertex({1, -2, 0})
                    .vertex({0, 2, 1})
                    .face(0, 1, 2, {9, 1, 7, 80})
                    .bytes())
        .append(gta::CollEntry("cheetah").bounds(2, {0, 0, 0}, {-1, -1, 0}, {1, 1, 1}).sphere(1, {0, 0, 0.5f}).bytes());
}

}  // namespace dff
