/*
 * Turns parts, model names, surfaces and points into the form a glTF scene holds, and back. One
 * table of part names serves both directions, so a part name that is written is also recognised.
 * The readers accept more than the writers make: a numeric suffix, and for surfaces also other
 * letter cases and extra spaces. Nothing is kept between calls. scenePartNumber does not check its
 * name, so scenePartNamed has to come first.
 */
#include "gltf/SceneConvention.h"

#include "core/EscapedText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

struct PartName {
    ScenePart part;
    const char* name;
    bool numbered;
};

// The order of the entries does not matter, as namedAs matches whole names: "bounds sphere" is not
// taken for "bounds", because a space follows the kind there.
const PartName kPartNames[] = {
    {ScenePart::sphere, "sphere", true},           {ScenePart::box, "box", true},
    {ScenePart::shadow, "shadow", false},          {ScenePart::lines, "lines", false},
    {ScenePart::bounds, "bounds", false},          {ScenePart::boundsSphere, "bounds sphere", false},
    {ScenePart::faceGroups, "face groups", false}, {ScenePart::faceGroup, "face group", true},
};

// An empty range is refused, which rules out both "sphere " and "box 2.".
bool allDigits(const std::string& text, std::size_t from, std::size_t to) {
    return from < to &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// name is kind, then " K" (K a number) when numbered, then perhaps ".NNN".
bool namedAs(const std::string& name, const char* kind, bool numbered) {
    const std::size_t length = std::strlen(kind);
    if (name.compare(0, length, kind) != 0) return false;
    std::size_t at = length;
    if (numbered) {
        if (name.size() <= at || name[at] != ' ') return false;
        // Without a dot find gives npos, which min turns into the length. In "sphere 12.001" the
        // number is at 7 and 8, and the dot at 9 starts the suffix.
        const std::size_t digits = std::min(name.find('.', at), name.size());
        if (!allDigits(name, at + 1, digits)) return false;
        at = digits;
    }
    return at == name.size() || (name[at] == '.' && allDigits(name, at + 1, name.size()));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool readByteNumber(const std::string& text, unsigned& value) {
    // Three digits at most keep value below 1000 until the range check: "007" gives 7, "256" is
    // refused.
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 255;
}

// Only word is folded, so expected must be in lower case.
bool sameWord(const std::string& word, const char* expected) {
    if (word.size() != std::strlen(expected)) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != expected[i]) return false;
    return true;
}

}  // namespace

std::string scenePartName(ScenePart part, unsigned number) {
    for (const PartName& entry : kPartNames)
        if (entry.part == part) return entry.numbered ? entry.name + (" " + std::to_string(number)) : entry.name;
    return std::string();
}

ScenePart scenePartNamed(const std::string& name) {
    for (const PartName& entry : kPartNames)
        if (namedAs(name, entry.name, entry.numbered)) return entry.part;
    return ScenePart::none;
}

// Reads at most 18 digits, which fit in 64 bits; "sphere 0" and "sphere 0.001" both give 0. So
// does "face group 3", whose first space is followed by a letter.
unsigned long long scenePartNumber(const std::string& name) {
    unsigned long long number = 0;
    std::size_t i = name.find(' ') + 1;
    for (unsigned digits = 0; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && digits < 18;
         ++i, ++digits)
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    return number;
}

std::string nodeNameOfModel(const char* modelName) { return escapedText(modelName); }

std::string modelNameOfNode(const std::string& nodeName) {
    std::string name;
    for (std::size_t i = 0; i < nodeName.size(); ++i) {
        // Tested before "\x", so that the second backslash of a pair can not begin an escape:
        // \\x41 gives \x41, not \A.
        if (nodeName[i] == '\\' && i + 1 < nodeName.size() && nodeName[i + 1] == '\\') {
            name += '\\';
            ++i;
        } else if (nodeName[i] == '\\' && i + 3 < nodeName.size() && nodeName[i + 1] == 'x' &&
                   hexValue(nodeName[i + 2]) >= 0 && hexValue(nodeName[i + 3]) >= 0 &&
                   (hexValue(nodeName[i + 2]) | hexValue(nodeName[i + 3])) != 0) {
            // "\x41" gives 4 * 16 + 1 = 65, an "A". "\x00" stays as text, since a zero byte would
            // end the name wherever it is used as a C string.
            name += static_cast<char>(hexValue(nodeName[i + 2]) * 16 + hexValue(nodeName[i + 3]));
            i += 3;
        } else {
            name += nodeName[i];
        }
    }
    return name;
}

std::string surfaceMaterialName(const ColSurface& surface) {
    std::string name = "surface " + std::to_string(surface.material);
    if (surface.flag != 0) name += " flag " + std::to_string(surface.flag);
    if (surface.brightness != 0) name += " brightness " + std::to_string(surface.brightness);
    if (surface.light != 0) name += " light " + std::to_string(surface.light);
    return name;
}

// Works on pairs of a key and a number; surface is assigned only once every pair has passed, so a
// refused name leaves it as it was.
bool surfaceFromMaterialName(const std::string& name, ColSurface& surface) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < name.size();) {
        if (name[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(name.find(' ', at), name.size());
        words.push_back(name.substr(at, end - at));
        at = end;
    }
    // An editor's ".001" after the last number.
    if (!words.empty()) {
        std::string& last = words.back();
        const std::size_t dot = last.find('.');
        if (dot != std::string::npos && allDigits(last, dot + 1, last.size())) last.erase(dot);
    }
    if (words.size() < 2 || words.size() % 2 != 0 || !sameWord(words[0], "surface")) return false;
    static const char* const kKeys[4] = {"surface", "flag", "brightness", "light"};
    ColSurface read;
    // In the order of kKeys, so one index finds the key, its field and its seen mark. A field that
    // the name leaves out keeps the value of a new ColSurface.
    std::uint8_t* const fields[4] = {&read.material, &read.flag, &read.brightness, &read.light};
    bool seen[4] = {};
    for (std::size_t i = 0; i < words.size(); i += 2) {
        int key = -1;
        for (int k = 0; k < 4; ++k)
            if (sameWord(words[i], kKeys[k])) key = k;
        unsigned number = 0;
        // key < 0 is tested first, as seen[-1] would lie outside the array. Comparing key with i
        // lets "surface" stand in front and nowhere else.
        if (key < 0 || seen[key] || (key == 0) != (i == 0) || !readByteNumber(words[i + 1], number)) return false;
        seen[key] = true;
        *fields[key] = static_cast<std::uint8_t>(number);
    }
    surface = read;
    return true;
}

// Game (1, 2, 3) becomes (1, 3, -2), which zUp turns back into (1, 2, 3).
std::array<float, 3> yUp(const Vertex& v) { return {v.x, v.z, -v.y}; }

// Adding zero makes a negative zero positive.
Vertex zUp(double x, double y, double z) {
    // The zero is added after narrowing to float, so a tiny negative double that rounds to -0
    // comes out as 0 too.
    return Vertex{static_cast<float>(x) + 0.0f, static_cast<float>(-z) + 0.0f, static_cast<float>(y) + 0.0f};
}
