#include "app/ModelFilter.h"

#include "app/Messages.h"
#include "col/GTAColFileWriter.h"
#include "core/EscapedText.h"
#include "core/TextFiles.h"
#include "core/TextLists.h"
#include "img/ImageLayout.h"
#include "readers/Messages.h"

#include <sstream>

namespace {

// "model" and the number of a numbered model, which it is also known by; else empty.
std::string numberedName(const ModelSource& source) {
    const std::optional<unsigned> number = source.modelNumber();
    return number ? ZorString(msg::kNumberedModel, 32, *number).text() : std::string();
}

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
    const std::string number = numberedName(source);
    // Every pattern is tried, so that each one that matches a model is known to.
    const bool included = only.empty() || anyMatches(only, name, number);
    const bool excluded = anyMatches(exclude, name, number);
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

std::string ModelRenames::add(const std::string& oldName, const std::string& newName) {
    if (oldName.empty() || newName.empty()) return ZorString(msg::kRenameEmpty, 128, oldName.c_str(), newName.c_str()).text();
    if (newName.size() > GTAColFileWriter::kLongestName)
        return ZorString(msg::kRenameTooLong, 128, newName.c_str(), static_cast<unsigned>(newName.size()),
                         GTAColFileWriter::kLongestName)
            .text();
    if (!renamings.emplace(asciiLowerCase(oldName), Renaming{oldName, newName}).second)
        return ZorString(msg::kRenamedTwice, 128, oldName.c_str()).text();
    return std::string();
}

std::string ModelRenames::addAssignment(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return ZorString(msg::kRenameWithoutEquals, 128, text.c_str()).text();
    return add(text.substr(0, equals), text.substr(equals + 1));
}

std::string ModelRenames::addFile(const std::string& path) {
    try {
        ReadableTextFile file(path.c_str(), 256);
        ZorString line;
        for (unsigned number = 1; file.readLine(line); ++number) {
            if (line.isEmpty() || line.text()[0] == '#') continue;
            std::istringstream words(line.text());
            std::string oldName, newName, more;
            std::string problem;
            if (!(words >> oldName >> newName) || (words >> more))
                problem = ZorString(msg::kRenameLine, 128, line.text()).text();
            else
                problem = add(oldName, newName);
            if (!problem.empty()) return ZorString(msg::kRenameFileLine, 256, path.c_str(), number, problem.c_str()).text();
        }
    } catch (const ZorString& error) {
        return ZorString(msg::kRenameFileUnread, 256, path.c_str(), error.text()).text();
    }
    return std::string();
}

void ModelRenames::rename(CollisionModel& model, const ModelSource& source) {
    if (renamings.empty()) return;
    auto found = renamings.find(asciiLowerCase(model.name.text()));
    if (found == renamings.end()) {
        const std::string number = numberedName(source);
        if (number.empty()) return;
        found = renamings.find(number);
        if (found == renamings.end()) return;
    }
    found->second.matched = true;
    model.name = found->second.newName.c_str();
}

std::vector<std::string> ModelRenames::unmatchedWarnings() const {
    std::vector<std::string> warnings;
    for (const auto& entry : renamings)
        if (!entry.second.matched)
            warnings.push_back(ZorString(msg::kPatternMatchedNothing, 160, "--rename", entry.second.oldName.c_str()).text());
    return warnings;
}

bool ModelNaming::name(CollisionModel& model, const ModelSource& source, const std::string& inputPath,
                       NameSample& renamed, NameSample& leftOut) {
    renames.rename(model, source);
    if (repeats == RepeatedNames::keep) return true;
    const std::string name = model.name.text();
    const std::uint32_t input = inputNumber(inputPath);
    const std::optional<std::uint32_t> earlier = written.add(name, input);
    if (!earlier) return true;
    if (repeats == RepeatedNames::refuse)
        throw ZorString(msg::kRepeatedModelName, 256, escapedText(name.c_str()).c_str(), inputs[*earlier].c_str());
    if (repeats == RepeatedNames::keepFirst) {
        leftOut.add(name.c_str());
        return false;
    }
    for (unsigned suffix = 2;; ++suffix) {
        const std::string candidate = name + "_" + std::to_string(suffix);
        if (written.add(candidate, input)) continue;
        model.name = candidate.c_str();
        renamed.add(candidate.c_str());
        return true;
    }
}

std::uint32_t ModelNaming::inputNumber(const std::string& inputPath) {
    if (inputs.empty() || inputs.back() != inputPath) inputs.push_back(inputPath);
    return static_cast<std::uint32_t>(inputs.size() - 1);
}

bool PickedModels::readModel(CollisionModel& model) {
    while (source.readModel(model)) {
        ++readCount;
        if (choice.filter != nullptr && !choice.filter->picks(model, source)) continue;
        if (choice.naming == nullptr || choice.naming->name(model, source, inputPath, renamed, leftOut)) return true;
    }
    return false;
}
