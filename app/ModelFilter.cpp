#include "app/ModelFilter.h"

#include "app/Messages.h"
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

bool PickedModels::readModel(CollisionModel& model) {
    while (source.readModel(model)) {
        ++readCount;
        if (filter == nullptr || filter->picks(model, source)) return true;
    }
    return false;
}
