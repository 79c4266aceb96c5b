#pragma once

#include "col/Records.h"
#include "readers/SphereBoxBounds.h"

#include <cstdint>

// Stories keeps 16-byte aligned spheres and boxes: the shape, then a 16-byte surface
// block of which only the material and the flag mean something.
template <typename Shape>
struct StoriesColGeometry {
    Shape shape;
    std::uint8_t material = 0;
    std::uint8_t flag = 0;
    std::uint8_t unused[14] = {};
};
static_assert(sizeof(StoriesColGeometry<Sphere>) == 32);
static_assert(sizeof(StoriesColGeometry<PaddedBox>) == 48);

// The 96-byte model header. The bounds are common to both games; the counts and
// offsets sit in layoutFields at places that depend on the game.
struct StoriesModelHeader {
    SphereBoxBounds bounds;
    std::uint8_t layoutFields[48] = {};
};
static_assert(sizeof(StoriesModelHeader) == 96);

ColObject<Sphere> toModelRecord(const StoriesColGeometry<Sphere>& sphere);
ColObject<Box> toModelRecord(const StoriesColGeometry<PaddedBox>& box);
