#pragma once

#include "col/Records.h"

#include <cstdint>

// Model bounds as the Stories and Bully games keep them: the bounding sphere first, then
// the bounding box with a filler word after each corner.
struct SphereBoxBounds {
    Vertex center;
    float radius = 0;
    Vertex min;
    std::uint32_t unused1 = 0;
    Vertex max;
    std::uint32_t unused2 = 0;

    ColBounds toColBounds() const { return ColBounds{min, max, center, radius}; }
};
static_assert(sizeof(SphereBoxBounds) == 48);
