#pragma once

#include "col/CollisionModel.h"

#include <cstdint>
#include <vector>

// How exactly an output keeps vertex positions: as floats (COLL), or in steps of 1/128,
// truncated toward zero (COL2 and COL3).
enum class VertexPrecision { floats, fixedPoint };

// What welding did to a model.
struct WeldResult {
    // Vertices merged into another at the same position.
    unsigned long long merged = 0;
    // Faces that had three different vertices and have fewer after merging: kept, or dropped.
    unsigned long long degenerate = 0;
    unsigned long long dropped = 0;
};

// Merges the vertices of a model's mesh, and those of its shadow mesh, that the output would
// store at the same position: each takes the place of the first vertex at its position, and
// vertices keep their order otherwise. Faces that merging leaves with fewer than three
// different vertices are dropped when asked for (face groups shrink with them); faces that
// had fewer before are kept as they are. A face whose vertex does not exist keeps it.
// Its storage is kept from one model to the next.
class VertexWelder {
public:
    WeldResult weld(CollisionModel& model, VertexPrecision precision, bool dropDegenerate);

private:
    void weldMesh(ZorContainer<Vertex>& vertices, ZorContainer<ColFace>& faces, ZorContainer<FaceGroup>* groups,
                  VertexPrecision precision, bool dropDegenerate, WeldResult& result);

    // Open addressing: the new index of a vertex per slot, or kEmpty.
    std::vector<std::uint32_t> table;
    // Per old vertex, its new index.
    std::vector<std::uint32_t> remap;
    // Per face, how many faces before it are kept.
    std::vector<std::uint32_t> keptBefore;
};
