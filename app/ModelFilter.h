#pragma once

#include "col/ModelSource.h"

#include <string>
#include <unordered_map>
#include <vector>

// Model names for a message: the first few of them, and how many there are in all.
struct NameSample {
    std::vector<std::string> first;
    unsigned total = 0;

    void add(const char* name);
};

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

// What happens to a model whose name an earlier model of the run has (letter case ignored).
enum class RepeatedNames {
    keep,
    // The input fails, naming both inputs.
    refuse,
    // The name gets "_2", "_3", ... : the first that no model has.
    suffix,
    // The model is left out.
    keepFirst,
};

// The names of the models of a run, as it writes them: it remembers every name written.
class ModelNaming {
public:
    explicit ModelNaming(RepeatedNames repeats) : repeats(repeats) {}

    // Names model, of the input at inputPath, as the run says; false: it is left out. A model
    // renamed is added to renamed (by its new name), one left out to leftOut. Throws ZorString
    // where a repeated name is refused.
    bool name(CollisionModel& model, const std::string& inputPath, NameSample& renamed, NameSample& leftOut);

private:
    RepeatedNames repeats;
    // Per name written, letter case folded: the input it came from.
    std::unordered_map<std::string, std::string> written;
};

// Which models of its inputs a run uses, and how it names them; null: every model, named as it is.
struct ModelChoice {
    ModelFilter* filter = nullptr;
    ModelNaming* naming = nullptr;
};

// The models of source that choice picks, one at a time, named as it says.
class PickedModels : public ModelSource {
public:
    PickedModels(ModelSource& source, ModelChoice choice = ModelChoice(), std::string inputPath = std::string())
        : source(source), choice(choice), inputPath(std::move(inputPath)) {}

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

    // The models renamed, by their new names, and those left out for their names.
    NameSample renamed;
    NameSample leftOut;

private:
    ModelSource& source;
    ModelChoice choice;
    std::string inputPath;
    unsigned readCount = 0;
};
