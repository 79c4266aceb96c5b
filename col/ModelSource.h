#pragma once

#include "col/CollisionModel.h"

// Whose numbers the surface materials of a model are: they differ between the games.
enum class SurfaceNumbering { gta3vc, sanAndreas, bully, manhunt };
constexpr unsigned kSurfaceNumberingCount = 4;

// Where a conversion takes its models from, one at a time: a game's file, a scene, an entry
// embedded in another file. ModelWriter is its counterpart on the output side.
class ModelSource {
public:
    virtual ~ModelSource() = default;

    // True when model now holds the next model; false when none is left (model unchanged).
    virtual bool readModel(CollisionModel& model) = 0;
    // The numbering of the materials of the model read last.
    virtual SurfaceNumbering surfaceNumbering() const = 0;
};
