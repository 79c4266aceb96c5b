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
    // The version of the entry read last ("COLL", "COL2", ...) where the source's format has
    // versions of its own; null where it has one layout.
    virtual const char* modelVersion() const { return nullptr; }
    // Where reading stands in the input: after the model read last, where its entry ends; 0
    // for a source that reads no stream.
    virtual unsigned inputPosition() const { return 0; }
};
