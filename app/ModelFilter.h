#pragma once

#include "col/ModelSource.h"

#include <string>
#include <vector>

// Which models of a run are used, by name: those that match a pattern of "only" (every model
// when there is none) and no pattern of "exclude". Patterns ignore letter case; "*" stands for
// any characters, "?" for one. A numbered model matches by the name its definition file gives
// it and by "model" and its number. The filter remembers which patterns matched, over all the
// inputs of a run.
class ModelFilter {
public:
    ModelFilter() = default;
    ModelFilter(std::vector<std::string> only, std::vector<std::string> exclude);

    // Whether model, just read by source, is used.
    bool picks(const CollisionModel& model, const ModelSource& source);
    // Whether every model is used.
    bool picksEvery() const { return only.empty() && exclude.empty(); }
    // One warning per pattern that matched no model so far.
    std::vector<std::string> unmatchedWarnings() const;

private:
    struct Pattern {
        std::string text;
        bool matched = false;
    };
    std::vector<Pattern> only;
    std::vector<Pattern> exclude;
};

// The models of source that filter picks, one at a time. Without a filter, every model.
class PickedModels : public ModelSource {
public:
    PickedModels(ModelSource& source, ModelFilter* filter) : source(source), filter(filter) {}

    bool readModel(CollisionModel& model) override;
    SurfaceNumbering surfaceNumbering() const override { return source.surfaceNumbering(); }
    const char* modelVersion() const override { return source.modelVersion(); }
    bool versionHasLight() const override { return source.versionHasLight(); }
    unsigned inputPosition() const override { return source.inputPosition(); }
    std::optional<unsigned> modelNumber() const override { return source.modelNumber(); }

    // The models read from source, picked or not.
    unsigned modelsRead() const { return readCount; }
    // The place of the model read last among the models of source, from 0.
    unsigned lastIndex() const { return readCount - 1; }

private:
    ModelSource& source;
    ModelFilter* filter;
    unsigned readCount = 0;
};
