#include "core/TextLists.h"

#include "core/EscapedText.h"
#include "core/Messages.h"
#include "core/ZorString.h"

std::string listedText(const std::vector<std::string>& items, const char* conjunction) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) text += i + 1 == items.size() ? std::string(" ") + conjunction + " " : ", ";
        text += items[i];
    }
    return text;
}

std::string quotedNames(const std::vector<std::string>& names, std::size_t total) {
    std::vector<std::string> shown;
    for (const std::string& name : names) {
        if (shown.size() == kNamesShown) break;
        shown.push_back("\"" + escapedText(name.c_str()) + "\"");
    }
    if (total > shown.size()) shown.push_back(ZorString(msg::kMoreNames, 32, total - shown.size()).text());
    return listedText(shown, "and");
}

std::string quotedNames(const std::vector<std::string>& names) { return quotedNames(names, names.size()); }

std::string quotedNames(const std::set<std::string>& names) {
    std::vector<std::string> first;
    for (const std::string& name : names) {
        if (first.size() == kNamesShown) break;
        first.push_back(name);
    }
    return quotedNames(first, names.size());
}

std::string countedText(unsigned long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
