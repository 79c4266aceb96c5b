#include "app/ModelFilter.h"

#include "app/Messages.h"
#include "core/EscapedText.h"
#include "core/TextLists.h"
#include "img/ImageLayout.h"
#include "readers/Messages.h"

namespace {

template <typename Patterns>
bool anyMatches(Patterns& patterns, const std::string& name, const std::string& numberedName) {
    bool matched = false;
    for (auto& pattern : patterns) {
        if (!img::nameMatches(pattern.text, name) &&
            (numberedName.empty() || !img::nameMatches(pattern.text, numberedName)))
            continue;
        pattern.matched = true;
        matched = true;
    }
    return matched;
}

}  // namespace

ModelFilter::ModelFilter(std::vector<std::string> onlyPatterns, std::vector<std::string> excludePatterns) {
    for (std::string& text : onlyPatterns) only.push_back(Pattern{std::move(text)});
    for (std::string& text : excludePatterns) exclude.push_back(Pattern{std::move(text)});
}

bool ModelFilter::picks(const CollisionModel& model, const ModelSource& source) {
    if (picksEvery()) return true;
    const std::string name = model.name.text();
    const std::optional<unsigned> number = source.modelNumber();
    const std::string numberedName = number ? ZorString(msg::kNumberedModel, 32, *number).text() : std::string();
    // Every pattern is tried, so that each one that matches a model is known to.
    const bool included = only.empty() || anyMatches(only, name, numberedName);
    const bool excluded = anyMatches(exclude, name, numberedName);
    return included && !excluded;
}

std::vector<std::string> ModelFilter::unmatchedWarnings() const {
    std::vector<std::string> warnings;
    for (const auto& [patterns, option] : {std::pair(&only, "--only"), std::pair(&exclude, "--exclude")})
        for (const Pattern& pattern : *patterns)
            if (!pattern.matched)
                warnings.push_back(ZorString(msg::kPatternMatchedNothing, 160, option, pattern.text.c_str()).text());
    return warnings;
}

void NameSample::add(const char* name) {
    if (first.size() < kNamesShown) first.push_back(name);
    ++total;
}

bool ModelNaming::name(CollisionModel& model, const std::string& inputPath, NameSample& renamed,
                       NameSample& leftOut) {
    const std::string name = model.name.text();
    const auto [earlier, fresh] = written.emplace(asciiLowerCase(name), inputPath);
    if (fresh || repeats == RepeatedNames::keep) return true;
    if (repeats == RepeatedNames::refuse)
        throw ZorString(msg::kRepeatedModelName, 256, escapedText(name.c_str()).c_str(), earlier->second.c_str());
    if (repeats == RepeatedNames::keepFirst) {
        leftOut.add(name.c_str());
        return false;
    }
    for (unsigned suffix = 2;; ++suffix) {
        const std::string candidate = name + "_" + std::to_string(suffix);
        if (!written.emplace(asciiLowerCase(candidate), inputPath).second) continue;
        model.name = candidate.c_str();
        renamed.add(candidate.c_str());
        return true;
    }
}

bool PickedModels::readModel(CollisionModel& model) {
    while (source.readModel(model)) {
        ++readCount;
        if (choice.filter != nullptr && !choice.filter->picks(model, source)) continue;
        if (choice.naming == nullptr || choice.naming->name(model, inputPath, renamed, leftOut)) return true;
    }
    return false;
}
