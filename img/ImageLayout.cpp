#include "img/ImageLayout.h"

#include "core/EscapedText.h"
#include "core/ZorString.h"
#include "img/Messages.h"

#include <algorithm>
#include <numeric>

namespace img {

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string entryNameKey(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), folded);
    return key;
}

bool isPortableFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:*?\"<>|") != std::string::npos)
        return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    const std::string stem = entryNameKey(name.substr(0, name.find('.')));
    for (const char* device : {"con", "prn", "aux", "nul"})
        if (stem == device) return false;
    const bool numberedDevice = stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
                                stem[3] >= '1' && stem[3] <= '9';
    return !numberedDevice;
}

bool isTextName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

void checkEntryName(const std::string& name) {
    const std::string shown = escapedText(name.c_str());
    if (!isTextName(name)) throw ZorString(msg::kImgNameNotText, 160, shown.c_str());
    if (name.size() > kLongestName)
        throw ZorString(msg::kImgNameTooLong, 128, shown.c_str(), static_cast<unsigned>(name.size()));
}

void checkEntrySize(const std::string& name, std::uint64_t byteCount, ImageVersion version) {
    if (version == ImageVersion::two && sectorsFor(byteCount) > kVersion2MostSectors)
        throw ZorString(msg::kImgEntryTooLarge, 192, escapedText(name.c_str()).c_str(),
                        static_cast<unsigned long long>(byteCount));
}

std::vector<std::uint32_t> firstOfSameName(std::size_t count,
                                           const std::function<const std::string&(std::size_t)>& nameAt) {
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
        const std::string &first = nameAt(a), &second = nameAt(b);
        return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                            [](char x, char y) { return folded(x) < folded(y); });
    };
    // Names in order, letter case ignored, each run of the same name in the order given.
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<std::uint32_t> first(count);
    for (std::size_t i = 0; i < count; ++i)
        first[order[i]] = i > 0 && sameEntryName(nameAt(order[i]), nameAt(order[i - 1])) ? first[order[i - 1]] : order[i];
    return first;
}

std::pair<std::size_t, std::size_t> firstRepeatedName(const std::vector<std::string>& names) {
    const std::vector<std::uint32_t> first =
        firstOfSameName(names.size(), [&](std::size_t i) -> const std::string& { return names[i]; });
    for (std::size_t i = 0; i < names.size(); ++i)
        if (first[i] != i) return {first[i], i};
    return {names.size(), names.size()};
}

bool sameEntryName(const std::string& first, const std::string& second) {
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (folded(first[i]) != folded(second[i])) return false;
    return true;
}

bool nameMatches(const std::string& pattern, const std::string& name) {
    // Greedy matching that goes back to the last "*" on a mismatch: linear in practice,
    // never exponential.
    std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace img
