#pragma once

#include "app/ConversionRun.h"

#include <functional>
#include <string>

// The file name of a model's own archive: its name and ".col". Characters that can not be in
// a file name on every system, bytes that are not text, "%" itself, and what would make a
// device name or an ending dot or space are written as "%" and two hex digits; an empty name
// is "%". escaped tells whether any was.
std::string modelFileName(const std::string& modelName, bool& escaped);

// Where split writes a model (its place among the input's models, from 0): the path, or why
// it may not be written.
struct SplitTarget {
    std::string path;
    std::string refusal;
};
using SplitTargetOf = std::function<SplitTarget(const CollisionModel& model, unsigned index)>;
// A model that was not written, and why.
using SplitRefusal = std::function<void(unsigned index, const std::string& refusal)>;

// Converts every model of request's input that request.models picks into an archive of its
// own at the path that targetOf gives, each put in place whole (through request.outputs, which
// the caller puts in place at the end, when it is given); a model refused there is
// handed to refused and the next one goes on. Tallies in result what the outputs leave out
// and the models written; throws ZorString when the input fails.
void splitFile(const ConversionRequest& request, DictionarySource& dictionaries, const SplitTargetOf& targetOf,
               const SplitRefusal& refused, ConversionResult& result);
