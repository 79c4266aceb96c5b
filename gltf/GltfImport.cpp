#include "app/GltfImport.h"

#include "app/Messages.h"
#include "col/GTAColFileWriter.h"
#include "core/BinaryFiles.h"
#include "core/EscapedText.h"
#include "core/Messages.h"
#include "core/Platform.h"
#include "core/TextLists.h"

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>

// tinygltf reads the whole file into its own objects, which take far more memory than the
// JSON they come from; a JSON pass that allocates nothing estimates them first, so that a
// small file of many empty objects is refused instead of read. The scene is walked once
// to find the nodes that carry collision; each model is then built from its node on demand.

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// JSON nested deeper than this is refused: tinygltf copies extras and extensions recursively.
constexpr unsigned kDeepestNesting = 64;
// What a file may make tinygltf take: this many bytes per byte of JSON, and a floor so that
// small files are never refused. The estimate for our own exports is 22 to 28 per byte, of
// which tinygltf takes about 20; files of nothing but empty objects take up to the estimate.
constexpr std::uint64_t kMemoryPerJsonByte = 48;
constexpr std::uint64_t kMemoryFloor = 64ull << 20;

// Numbers that a 3D editor's single-precision transforms leave near zero or near equal.
constexpr double kTolerance = 1e-5;

// The JSON pass.

// What tinygltf will take for a JSON text: its JSON tree, then the objects it makes of it.
// The sizes are generous estimates of the tree's nodes and of the library's objects.
class LoadCost : public nlohmann::json_sax<Json> {
public:
    explicit LoadCost(std::uint64_t budget) : budget(budget) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    // In the tree, in tinygltf's object, and a data URI once more as the bytes it decodes to.
    bool string(string_t& text) override { return value(3 * std::uint64_t{text.size()}); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        Frame& frame = frames.back();
        frame.key = Key::other;
        if (name == "extras" || name == "extensions") frame.key = Key::extras;
        if (frame.place == Place::root) {
            for (std::size_t i = 0; i < kTopArrays.size(); ++i)
                if (name == kTopArrays[i].name) frame.key = static_cast<Key>(i);
        } else if (frame.place == Place::topElement && name == kTopArrays[frame.kind].nested) {
            frame.key = Key::nested;
        }
        return add(name.size() > 15 ? name.size() + 1 : 0);
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool isObject = false;
    bool tooDeep = false;
    bool tooLarge = false;

private:
    enum class Place { root, topArray, topElement, nestedArray, other };
    // A key of a top-level array is its index in kTopArrays.
    enum class Key : unsigned { other = 100, extras, nested };

    struct TopArray {
        const char* name;
        std::size_t objectSize;
        // The array inside each element that holds objects of their own, and their size.
        const char* nested;
        std::size_t nestedSize;
    };
    static constexpr std::array<TopArray, 13> kTopArrays = {{
        {"accessors", sizeof(tinygltf::Accessor), "", 0},
        {"animations", sizeof(tinygltf::Animation), "channels", sizeof(tinygltf::AnimationChannel)},
        {"buffers", sizeof(tinygltf::Buffer), "", 0},
        {"bufferViews", sizeof(tinygltf::BufferView), "", 0},
        {"cameras", sizeof(tinygltf::Camera), "", 0},
        {"images", sizeof(tinygltf::Image), "", 0},
        {"materials", sizeof(tinygltf::Material), "", 0},
        {"meshes", sizeof(tinygltf::Mesh), "primitives", sizeof(tinygltf::Primitive)},
        {"nodes", sizeof(tinygltf::Node), "", 0},
        {"samplers", sizeof(tinygltf::Sampler), "", 0},
        {"scenes", sizeof(tinygltf::Scene), "", 0},
        {"skins", sizeof(tinygltf::Skin), "", 0},
        {"textures", sizeof(tinygltf::Texture), "", 0},
    }};

    // A tree value, its slot in an object (a map node and the key) or an array, its copy in
    // tinygltf's objects; a container's own allocation.
    static constexpr std::uint64_t kTreeValue = 16, kMemberSlot = 80, kElementSlot = 16, kCopy = 32;
    static constexpr std::uint64_t kContainer = 64;
    // tinygltf's arrays of objects grow by doubling: up to twice the room of what they hold.
    static constexpr std::uint64_t kGrowth = 2;
    // Extras and extensions become tinygltf values (and lights, the largest object made of them).
    static constexpr std::uint64_t kExtrasValue = sizeof(tinygltf::Value) + 64;
    static constexpr std::uint64_t kExtrasObject = sizeof(tinygltf::Light);

    struct Frame {
        bool object;
        Place place;
        std::size_t kind;  // of topArray, topElement and nestedArray
        bool extras;
        Key key = Key::other;
    };

    bool add(std::uint64_t bytes) {
        used += bytes;
        if (used > budget) tooLarge = true;
        return !tooLarge;
    }

    // The cost of the next value where it stands; a container also gets its frame.
    bool value(std::uint64_t extra = 0, bool container = false, bool object = false) {
        std::uint64_t bytes = kTreeValue + kCopy + extra + (container ? kContainer : 0);
        Frame next{object, Place::other, 0, false};
        if (frames.empty()) {
            isObject = object;
            next.place = Place::root;
        } else {
            const Frame& frame = frames.back();
            bytes += frame.object ? kMemberSlot : kElementSlot;
            next.extras = frame.extras || (frame.object && frame.key == Key::extras);
            next.kind = frame.kind;
            if (frame.place == Place::root && frame.key < Key::other) {
                next.place = Place::topArray;
                next.kind = static_cast<std::size_t>(frame.key);
            } else if (frame.place == Place::topArray && object) {
                next.place = Place::topElement;
                bytes += kGrowth * kTopArrays[frame.kind].objectSize;
            } else if (frame.place == Place::topElement && frame.key == Key::nested) {
                next.place = Place::nestedArray;
            } else if (frame.place == Place::nestedArray && object) {
                bytes += kGrowth * kTopArrays[frame.kind].nestedSize;
            }
            if (next.extras) bytes += kExtrasValue + (object ? kExtrasObject : 0);
        }
        if (!add(bytes)) return false;
        if (container) {
            if (frames.size() >= kDeepestNesting) {
                tooDeep = true;
                return false;
            }
            frames.push_back(next);
        }
        return true;
    }

    bool open(bool object) { return value(0, true, object); }

    bool close() {
        frames.pop_back();
        return true;
    }

    std::uint64_t budget;
    std::uint64_t used = 0;
    std::vector<Frame> frames;
};

// Files that buffers refer to.

struct BufferFiles {
    // Where buffer files are looked for: the glTF file's directory, "." for the current one.
    std::string directory;
    // False for bytes in memory, which refer to no file.
    bool allowed = false;
    // The first buffer file looked for and not found, as the glTF file names it.
    std::string missing;
};

// tinygltf tries the file's directory, then the current directory; only the first counts.
bool bufferFileExists(const std::string& path, void* user) {
    auto& files = *static_cast<BufferFiles*>(user);
    const std::string& directory = files.directory;
    const bool inDirectory = !directory.empty() && path.compare(0, directory.size(), directory) == 0;
    std::error_code error;
    if (files.allowed && inDirectory && fs::is_regular_file(fs::u8path(path), error)) return true;
    if (files.missing.empty()) {
        std::string named = path;
        if (inDirectory)
            named = path.substr(std::min(path.size(), directory.size() + (directory.back() == '/' ? 0 : 1)));
        files.missing = named;
    }
    return false;
}

std::string unexpandedPath(const std::string& path, void*) { return path; }

// Through the platform layer, which opens UTF-8 names on every system.
bool readBufferFile(std::vector<unsigned char>* bytes, std::string* error, const std::string& path, void*) {
    try {
        ReadableBinaryFile file(path.c_str());
        bytes->resize(file.streamSize());
        if (!bytes->empty()) file.read(bytes->data(), file.streamSize());
        return true;
    } catch (const ZorString& failure) {
        *error = failure.text();
        return false;
    }
}

bool writeNoFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Images are never needed.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// tinygltf's reason, first line only.
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::uint32_t u32At(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Transforms: column-major 4 x 4, as glTF writes them, in doubles.

using Matrix = std::array<double, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix result{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    return result;
}

// The node's matrix, or translation × rotation × scale; arrays of the wrong length count
// as absent. Without a rotation the product is formed exactly.
Matrix localMatrix(const tinygltf::Node& node) {
    Matrix m = kIdentity;
    if (node.matrix.size() == 16) {
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    if (node.rotation.size() == 4) {
        const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        // One column per line.
        m = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
             2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
             2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
             0,                       0,                       0,                       1};
    }
    if (node.scale.size() == 3)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row) m[column * 4 + row] *= node.scale[column];
    if (node.translation.size() == 3)
        for (int row = 0; row < 3; ++row) m[12 + row] = node.translation[row];
    return m;
}

bool isFinite(const Matrix& m) {
    return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

double determinant3(const Matrix& m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// glTF is Y-up, the games Z-up: glTF (x, y, z) is game (x, -z, y), the reverse of the export's
// turn. Adding zero makes a negative zero positive: a coordinate of 0 stays 0, not -0.
Vertex zUp(double x, double y, double z) {
    return Vertex{static_cast<float>(x) + 0.0f, static_cast<float>(-z) + 0.0f, static_cast<float>(y) + 0.0f};
}

Vertex transformed(const Matrix& m, const float p[3]) {
    double world[3];
    for (int row = 0; row < 3; ++row) world[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    return zUp(world[0], world[1], world[2]);
}

// Names.

enum class Part { none, sphere, box, shadow, drawnOnly };

bool allDigits(const std::string& text, std::size_t from, std::size_t to) {
    return from < to &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// name is kind, then " K" (K a number) when numbered, then perhaps ".NNN", which an editor
// adds to a name that repeats ("sphere 0.001").
bool namedAs(const std::string& name, const char* kind, bool numbered) {
    const std::size_t length = std::strlen(kind);
    if (name.compare(0, length, kind) != 0) return false;
    std::size_t at = length;
    if (numbered) {
        if (name.size() <= at || name[at] != ' ') return false;
        const std::size_t digits = std::min(name.find('.', at), name.size());
        if (!allDigits(name, at + 1, digits)) return false;
        at = digits;
    }
    return at == name.size() || (name[at] == '.' && allDigits(name, at + 1, name.size()));
}

Part partNamed(const std::string& name) {
    if (namedAs(name, "sphere", true)) return Part::sphere;
    if (namedAs(name, "box", true)) return Part::box;
    if (namedAs(name, "shadow", false)) return Part::shadow;
    if (namedAs(name, "lines", false) || namedAs(name, "bounds", false) || namedAs(name, "face groups", false))
        return Part::drawnOnly;
    return Part::none;
}

// K of "sphere K" and "box K", which orders them.
unsigned long long partNumber(const std::string& name) {
    unsigned long long number = 0;
    std::size_t i = name.find(' ') + 1;
    for (unsigned digits = 0; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && digits < 18;
         ++i, ++digits)
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    return number;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool readByteNumber(const std::string& text, unsigned& value) {
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 255;
}

bool sameWord(const std::string& word, const char* expected) {
    if (word.size() != std::strlen(expected)) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != expected[i]) return false;
    return true;
}

// At most this many names in a warning, then how many more there are.
constexpr std::size_t kNamesShown = 8;

template <typename Names>
std::string quotedNames(const Names& names) {
    std::vector<std::string> shown;
    for (const std::string& name : names) {
        if (shown.size() == kNamesShown) break;
        shown.push_back("\"" + escapedText(name.c_str()) + "\"");
    }
    if (names.size() > kNamesShown)
        shown.push_back(ZorString(msg::kGltfMoreNames, 32, names.size() - kNamesShown).text());
    return listedText(shown, "and");
}

const char* modeText(int mode, std::string& unknown) {
    switch (mode) {
        case TINYGLTF_MODE_POINTS:
            return msg::kGltfPoints;
        case TINYGLTF_MODE_LINE:
            return msg::kGltfLines;
        case TINYGLTF_MODE_LINE_LOOP:
            return msg::kGltfLineLoop;
        case TINYGLTF_MODE_LINE_STRIP:
            return msg::kGltfLineStrip;
        default:
            unknown = ZorString(msg::kGltfUnknownMode, 32, mode).text();
            return unknown.c_str();
    }
}

// Sums and products of numbers from the file, which may be anything: they stop at the largest.
std::uint64_t addCapped(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
std::uint64_t multiplyCapped(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                       : a * b;
}

// A mesh as one node draws it.
struct MeshSource {
    const tinygltf::Node* node;
    Matrix world;
    std::string shown;
};

// The nodes that carry collision: one model each.
struct ModelNode {
    int node;
    Matrix world;
};

}  // namespace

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
        if (dot != std::string::npos && dot + 1 < last.size() &&
            std::all_of(last.begin() + static_cast<std::ptrdiff_t>(dot) + 1, last.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            last.erase(dot);
    }
    if (words.size() < 2 || words.size() % 2 != 0 || !sameWord(words[0], "surface")) return false;
    static const char* const kKeys[4] = {"surface", "flag", "brightness", "light"};
    ColSurface read;
    std::uint8_t* const fields[4] = {&read.material, &read.flag, &read.brightness, &read.light};
    bool seen[4] = {};
    for (std::size_t i = 0; i < words.size(); i += 2) {
        int key = -1;
        for (int k = 0; k < 4; ++k)
            if (sameWord(words[i], kKeys[k])) key = k;
        unsigned number = 0;
        if (key < 0 || seen[key] || (key == 0) != (i == 0) || !readByteNumber(words[i + 1], number)) return false;
        seen[key] = true;
        *fields[key] = static_cast<std::uint8_t>(number);
    }
    surface = read;
    return true;
}

std::string modelNameOfNode(const std::string& nodeName) {
    std::string name;
    for (std::size_t i = 0; i < nodeName.size(); ++i) {
        if (nodeName[i] == '\\' && i + 1 < nodeName.size() && nodeName[i + 1] == '\\') {
            name += '\\';
            ++i;
        } else if (nodeName[i] == '\\' && i + 3 < nodeName.size() && nodeName[i + 1] == 'x' &&
                   hexValue(nodeName[i + 2]) >= 0 && hexValue(nodeName[i + 3]) >= 0 &&
                   (hexValue(nodeName[i + 2]) | hexValue(nodeName[i + 3])) != 0) {
            name += static_cast<char>(hexValue(nodeName[i + 2]) * 16 + hexValue(nodeName[i + 3]));
            i += 3;
        } else {
            name += nodeName[i];
        }
    }
    return name;
}

class GltfFile::Document {
public:
    Document(const unsigned char* bytes, std::size_t size, const std::string& name, BufferFiles files);

    unsigned modelCount() const { return static_cast<unsigned>(models.size()); }
    void build(unsigned index, CollisionModel& target, GltfImportReport& report) const;
    const std::vector<std::string>& leftOut() const { return nodesLeftOut; }

private:
    void load(const unsigned char* bytes, std::size_t size, const std::string& name, BufferFiles& files);
    void findModels();

    // The name of a node as messages show it: the model name it gives, escaped.
    static std::string shownName(const tinygltf::Node& node) { return escapedText(modelNameOfNode(node.name).c_str()); }

    template <typename Records>
    const Records& referred(const std::vector<Records>& records, int index, const char* kind,
                            const std::string& shown) const {
        if (index < 0 || static_cast<std::size_t>(index) >= records.size())
            throw ZorString(msg::kGltfBadReference, 160, shown.c_str(), kind, index);
        return records[static_cast<std::size_t>(index)];
    }

    // The bytes of the elements of an accessor, checked against its view and buffer.
    struct Elements {
        const unsigned char* first = nullptr;
        std::uint64_t stride = 0;
        std::uint64_t count = 0;
        int componentType = 0;
    };
    Elements elementsOf(int accessorIndex, bool positions, const std::string& shown) const;

    ColSurface surfaceOf(int material, std::uint64_t uses, GltfImportReport& report) const;
    void readTriangles(const std::vector<MeshSource>& sources, ZorContainer<Vertex>& vertices,
                       ZorContainer<ColFace>& faces, GltfImportReport& report) const;
    void readShapes(const ModelNode& entry, const std::string& shownModel, CollisionModel& model,
                    GltfImportReport& report) const;

    tinygltf::Model gltf;
    // The JSON and every buffer: what a model can not take more faces and vertices than.
    std::uint64_t inputBytes = 0;
    std::vector<ModelNode> models;
    std::vector<std::string> nodesLeftOut;
};

GltfFile::Document::Document(const unsigned char* bytes, std::size_t size, const std::string& name, BufferFiles files) {
    load(bytes, size, name, files);
    findModels();
}

void GltfFile::Document::load(const unsigned char* bytes, std::size_t size, const std::string& name,
                              BufferFiles& files) {
    if (size > std::numeric_limits<unsigned>::max()) throw ZorString(msg::kFileTooLarge, 160, name.c_str());
    const bool binary = size >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
    // A binary file's JSON chunk, when its frame holds it; tinygltf refuses any other frame.
    const unsigned char* json = bytes;
    std::uint64_t jsonSize = size;
    if (binary) {
        jsonSize = 0;
        if (size >= 20 && std::memcmp(bytes + 16, "JSON", 4) == 0 && 20 + std::uint64_t{u32At(bytes + 12)} <= size) {
            json = bytes + 20;
            jsonSize = u32At(bytes + 12);
        }
    }
    if (!binary || jsonSize != 0) {
        LoadCost cost(kMemoryPerJsonByte * jsonSize + kMemoryFloor);
        const bool parsed = Json::sax_parse(json, json + jsonSize, &cost);
        if (cost.tooDeep) throw ZorString(msg::kGltfTooDeep, 160, name.c_str(), kDeepestNesting);
        if (cost.tooLarge)
            throw ZorString(msg::kGltfTooManyObjects, 160, name.c_str(),
                            static_cast<unsigned long long>((kMemoryPerJsonByte * jsonSize + kMemoryFloor) >> 20));
        if (!parsed || !cost.isObject) throw ZorString(msg::kGltfNotGltf, 160, name.c_str());
    }

    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    loader.SetFsCallbacks(tinygltf::FsCallbacks{bufferFileExists, unexpandedPath, readBufferFile, writeNoFile, &files});
    std::string error, warning;
    const bool loaded =
        binary
            ? loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes, static_cast<unsigned>(size), files.directory)
            : loader.LoadASCIIFromString(&gltf, &error, &warning, reinterpret_cast<const char*>(bytes),
                                         static_cast<unsigned>(size), files.directory);
    if (!loaded && !files.missing.empty())
        throw ZorString(msg::kGltfBufferMissing, 160, name.c_str(), files.missing.c_str());
    if (!loaded) throw ZorString(msg::kGltfInvalid, 160, name.c_str(), firstLine(error).c_str());
    inputBytes = jsonSize;
    for (const tinygltf::Buffer& buffer : gltf.buffers) inputBytes += buffer.data.size();
}

// Each node that carries collision (faces, or a child that is a sphere, box or shadow) is a
// model; its children named as parts belong to it. Every other node is walked through.
void GltfFile::Document::findModels() {
    const std::vector<tinygltf::Node>& nodes = gltf.nodes;
    std::vector<int> roots;
    if (!gltf.scenes.empty()) {
        const int scene = gltf.defaultScene >= 0 && static_cast<std::size_t>(gltf.defaultScene) < gltf.scenes.size()
                              ? gltf.defaultScene
                              : 0;
        roots = gltf.scenes[static_cast<std::size_t>(scene)].nodes;
        for (const int root : roots)
            if (root < 0 || static_cast<std::size_t>(root) >= nodes.size())
                throw ZorString(msg::kGltfBadSceneNode, 80, root);
    } else {
        // Without a scene, the nodes that are nobody's child.
        std::vector<char> isChild(nodes.size());
        for (const tinygltf::Node& node : nodes)
            for (const int child : node.children)
                if (child >= 0 && static_cast<std::size_t>(child) < nodes.size())
                    isChild[static_cast<std::size_t>(child)] = 1;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
    }

    std::vector<char> reached(nodes.size());
    const auto reach = [&](int index) {
        if (reached[static_cast<std::size_t>(index)])
            throw ZorString(msg::kGltfNodeTwice, 160, shownName(nodes[static_cast<std::size_t>(index)]).c_str());
        reached[static_cast<std::size_t>(index)] = 1;
    };
    struct Visit {
        int node;
        Matrix parent;
    };
    std::vector<Visit> pending;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) pending.push_back(Visit{*root, kIdentity});
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        reach(visit.node);
        const tinygltf::Node& node = nodes[static_cast<std::size_t>(visit.node)];
        const Matrix world = product(visit.parent, localMatrix(node));
        bool carries = node.mesh >= 0;
        std::vector<int> others;
        for (const int child : node.children) {
            const tinygltf::Node& childNode = referred(nodes, child, msg::kGltfNodeKind, shownName(node));
            const Part part = partNamed(childNode.name);
            if (part == Part::none) {
                others.push_back(child);
                continue;
            }
            reach(child);
            if (part != Part::drawnOnly) carries = true;
        }
        if (carries) models.push_back(ModelNode{visit.node, world});
        // A leaf, or a node of drawn parts only.
        if (!carries && others.empty()) nodesLeftOut.push_back(modelNameOfNode(node.name));
        for (auto child = others.rbegin(); child != others.rend(); ++child) pending.push_back(Visit{*child, world});
    }
}

GltfFile::Document::Elements GltfFile::Document::elementsOf(int accessorIndex, bool positions,
                                                            const std::string& shown) const {
    const tinygltf::Accessor& accessor = referred(gltf.accessors, accessorIndex, msg::kGltfAccessorKind, shown);
    const int component = accessor.componentType;
    const bool fits =
        positions ? accessor.type == TINYGLTF_TYPE_VEC3 && component == TINYGLTF_COMPONENT_TYPE_FLOAT
                  : accessor.type == TINYGLTF_TYPE_SCALAR && (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                                              component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                                                              component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    const std::uint64_t elementSize =
        positions
            ? 12
            : static_cast<std::uint64_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(component)));
    if (!fits)
        throw ZorString(msg::kGltfAccessorType, 160, shown.c_str(), accessorIndex,
                        positions ? msg::kGltfPositionsType : msg::kGltfIndicesType);
    if (accessor.sparse.isSparse || accessor.bufferView < 0)
        throw ZorString(msg::kGltfUnreadableAccessor, 160, shown.c_str(), accessorIndex);
    const tinygltf::BufferView& view = referred(gltf.bufferViews, accessor.bufferView, msg::kGltfBufferViewKind, shown);
    const tinygltf::Buffer& buffer = referred(gltf.buffers, view.buffer, msg::kGltfBufferKind, shown);

    Elements elements;
    elements.stride = view.byteStride != 0 ? view.byteStride : elementSize;
    if (elements.stride < elementSize)
        throw ZorString(msg::kGltfAccessorType, 160, shown.c_str(), accessorIndex,
                        positions ? msg::kGltfPositionsType : msg::kGltfIndicesType);
    elements.count = accessor.count;
    elements.componentType = component;
    // The bytes from the view's start to the end of the last element (to the first, when none).
    const std::uint64_t needed =
        elements.count == 0 ? accessor.byteOffset
                            : addCapped(accessor.byteOffset,
                                        addCapped(multiplyCapped(elements.stride, elements.count - 1), elementSize));
    if (needed > view.byteLength)
        throw ZorString(msg::kGltfAccessorOutsideView, 160, shown.c_str(), accessorIndex,
                        static_cast<unsigned long long>(needed), static_cast<unsigned long long>(view.byteLength));
    const std::uint64_t viewEnd = addCapped(view.byteOffset, view.byteLength);
    if (viewEnd > buffer.data.size())
        throw ZorString(msg::kGltfViewOutsideBuffer, 160, shown.c_str(), accessor.bufferView,
                        static_cast<unsigned long long>(viewEnd), view.buffer,
                        static_cast<unsigned long long>(buffer.data.size()));
    elements.first = buffer.data.data() + view.byteOffset + accessor.byteOffset;
    return elements;
}

ColSurface GltfFile::Document::surfaceOf(int material, std::uint64_t uses, GltfImportReport& report) const {
    ColSurface surface;
    if (material < 0) {
        report.withoutMaterial += uses;
        return surface;
    }
    const std::string& name = gltf.materials[static_cast<std::size_t>(material)].name;
    if (!surfaceFromMaterialName(name, surface)) report.otherMaterials.insert(name);
    return surface;
}

// The triangles of the meshes of sources, on their positions in world space turned Z-up.
// Primitives that share a position accessor in one node share its vertices, so a model
// written by the export keeps its vertex order.
void GltfFile::Document::readTriangles(const std::vector<MeshSource>& sources, ZorContainer<Vertex>& vertices,
                                       ZorContainer<ColFace>& faces, GltfImportReport& report) const {
    struct Use {
        const MeshSource* source;
        const tinygltf::Primitive* primitive;
        std::uint64_t base;
        std::uint64_t vertexCount;
        std::uint64_t faceCount;
    };
    std::vector<Use> uses;
    // Position accessors in the order they are first used, with their source.
    std::vector<std::pair<const MeshSource*, int>> positionAccessors;
    std::map<std::pair<const MeshSource*, int>, std::uint64_t> bases;
    std::uint64_t vertexCount = 0, faceCount = 0;
    for (const MeshSource& source : sources) {
        const tinygltf::Mesh& mesh = referred(gltf.meshes, source.node->mesh, msg::kGltfMeshKind, source.shown);
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            const auto position = primitive.attributes.find("POSITION");
            // Without positions nothing is drawn.
            if (position == primitive.attributes.end()) continue;
            const int mode = primitive.mode;
            if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                mode != TINYGLTF_MODE_TRIANGLE_FAN) {
                std::string unknown;
                throw ZorString(msg::kGltfNotTriangles, 160, source.shown.c_str(), modeText(mode, unknown));
            }
            const Elements points = elementsOf(position->second, true, source.shown);
            const auto key = std::make_pair(&source, position->second);
            auto found = bases.find(key);
            if (found == bases.end()) {
                found = bases.emplace(key, vertexCount).first;
                positionAccessors.push_back(key);
                vertexCount = addCapped(vertexCount, points.count);
            }
            const std::uint64_t corners =
                primitive.indices >= 0 ? elementsOf(primitive.indices, false, source.shown).count : points.count;
            const std::uint64_t triangles =
                mode == TINYGLTF_MODE_TRIANGLES ? corners / 3 : (corners >= 3 ? corners - 2 : 0);
            if (primitive.material >= 0)
                referred(gltf.materials, primitive.material, msg::kGltfMaterialKind, source.shown);
            uses.push_back(Use{&source, &primitive, found->second, points.count, triangles});
            faceCount = addCapped(faceCount, triangles);
        }
    }
    // Elements the file holds are at least 12 bytes a vertex and 3 a face; more can only come
    // from accessors used again and again, and would take memory the file does not account for.
    const std::string& shown = sources.front().shown;
    const std::uint64_t largest = std::numeric_limits<unsigned>::max();
    if (vertexCount > std::min(largest, inputBytes / 12))
        throw ZorString(msg::kGltfTooMany, 160, shown.c_str(), static_cast<unsigned long long>(vertexCount),
                        msg::kGltfVertices);
    if (faceCount > std::min(largest, inputBytes / 3))
        throw ZorString(msg::kGltfTooMany, 160, shown.c_str(), static_cast<unsigned long long>(faceCount),
                        msg::kGltfFaces);

    vertices.create(static_cast<unsigned>(vertexCount), nullptr);
    for (const auto& key : positionAccessors) {
        const Elements points = elementsOf(key.second, true, key.first->shown);
        Vertex* target = vertices.data() + bases.at(key);
        for (std::uint64_t i = 0; i < points.count; ++i) {
            float p[3];
            std::memcpy(p, points.first + i * points.stride, sizeof p);
            target[i] = transformed(key.first->world, p);
        }
    }

    faces.create(static_cast<unsigned>(faceCount), nullptr);
    ColFace* next = faces.data();
    for (const Use& use : uses) {
        const tinygltf::Primitive& primitive = *use.primitive;
        Elements corners;
        if (primitive.indices >= 0) corners = elementsOf(primitive.indices, false, use.source->shown);
        const auto corner = [&](std::uint64_t i) -> std::uint64_t {
            if (primitive.indices < 0) return i;
            const unsigned char* at = corners.first + i * corners.stride;
            std::uint64_t index = 0;
            if (corners.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                index = at[0];
            } else if (corners.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t value;
                std::memcpy(&value, at, 2);
                index = value;
            } else {
                std::uint32_t value;
                std::memcpy(&value, at, 4);
                index = value;
            }
            if (index >= use.vertexCount)
                throw ZorString(msg::kGltfIndexOutOfRange, 160, use.source->shown.c_str(),
                                static_cast<unsigned long long>(index),
                                static_cast<unsigned long long>(use.vertexCount));
            return use.base + index;
        };
        // A mirroring transform turns the faces over; swapping two corners turns them back.
        const bool mirrored = determinant3(use.source->world) < 0;
        const ColSurface surface = surfaceOf(primitive.material, use.faceCount, report);
        for (std::uint64_t t = 0; t < use.faceCount; ++t) {
            std::uint64_t a, b, c;
            if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
                a = corner(3 * t), b = corner(3 * t + 1), c = corner(3 * t + 2);
            } else if (primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                a = corner(t), b = corner(t + 1 + t % 2), c = corner(t + 2 - t % 2);
            } else {
                a = corner(t + 1), b = corner(t + 2), c = corner(0);
            }
            if (mirrored) std::swap(b, c);
            *next++ = ColFace{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                              static_cast<std::uint32_t>(c), surface};
        }
    }
}

// Spheres and boxes from their nodes' transforms, the shadow mesh from the shadow nodes.
void GltfFile::Document::readShapes(const ModelNode& entry, const std::string& shownModel, CollisionModel& model,
                                    GltfImportReport& report) const {
    const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(entry.node)];
    struct Shape {
        unsigned long long number;
        Matrix world;
        const tinygltf::Node* node;
        std::string shown;
    };
    std::vector<Shape> spheres, boxes;
    std::vector<MeshSource> shadows;
    for (const int child : node.children) {
        const tinygltf::Node& part = gltf.nodes[static_cast<std::size_t>(child)];
        const Part kind = partNamed(part.name);
        // Face groups are only drawn: the model gets none, which a warning tells.
        if (kind == Part::drawnOnly && namedAs(part.name, "face groups", false) && !part.children.empty())
            report.faceGroupsNotRead.push_back(modelNameOfNode(node.name));
        if (kind != Part::sphere && kind != Part::box && kind != Part::shadow) continue;
        const std::string shown = shownModel + "/" + escapedText(part.name.c_str());
        const Matrix world = product(entry.world, localMatrix(part));
        if (!isFinite(world)) throw ZorString(msg::kGltfNotFiniteTransform, 160, shown.c_str());
        if (kind == Part::shadow) {
            if (part.mesh >= 0) shadows.push_back(MeshSource{&part, world, shown});
            continue;
        }
        (kind == Part::sphere ? spheres : boxes).push_back(Shape{partNumber(part.name), world, &part, shown});
    }
    const auto byNumber = [](const Shape& a, const Shape& b) { return a.number < b.number; };
    std::stable_sort(spheres.begin(), spheres.end(), byNumber);
    std::stable_sort(boxes.begin(), boxes.end(), byNumber);

    // The material of the first primitive of the shape's mesh (a unit sphere or cube).
    const auto shapeSurface = [&](const Shape& shape) {
        int material = -1;
        if (shape.node->mesh >= 0) {
            const tinygltf::Mesh& mesh = referred(gltf.meshes, shape.node->mesh, msg::kGltfMeshKind, shape.shown);
            if (!mesh.primitives.empty()) material = mesh.primitives[0].material;
            if (material >= 0) referred(gltf.materials, material, msg::kGltfMaterialKind, shape.shown);
        }
        return surfaceOf(material, 1, report);
    };

    model.spheres.create(static_cast<unsigned>(spheres.size()), nullptr);
    for (std::size_t i = 0; i < spheres.size(); ++i) {
        const Matrix& m = spheres[i].world;
        // The unit sphere scaled evenly, perhaps turned: three columns of one length, at right angles.
        double length[3];
        for (int column = 0; column < 3; ++column)
            length[column] = std::sqrt(m[column * 4] * m[column * 4] + m[column * 4 + 1] * m[column * 4 + 1] +
                                       m[column * 4 + 2] * m[column * 4 + 2]);
        const double largest = std::max({length[0], length[1], length[2]});
        bool even = true;
        for (int a = 0; a < 3; ++a) {
            even = even && std::fabs(length[a] - largest) <= kTolerance * largest;
            for (int b = a + 1; b < 3; ++b) {
                const double dot = m[a * 4] * m[b * 4] + m[a * 4 + 1] * m[b * 4 + 1] + m[a * 4 + 2] * m[b * 4 + 2];
                even = even && std::fabs(dot) <= kTolerance * largest * largest;
            }
        }
        if (!even) throw ZorString(msg::kGltfUnevenSphere, 160, spheres[i].shown.c_str());
        // A plain scale is taken as it is, its sign too, as the export writes a radius.
        const bool plainScale =
            m[1] == 0 && m[2] == 0 && m[4] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0 && m[0] == m[5] && m[5] == m[10];
        const double radius = plainScale ? m[0] : (length[0] + length[1] + length[2]) / 3;
        model.spheres[static_cast<unsigned>(i)] =
            ColObject<Sphere>{Sphere{zUp(m[12], m[13], m[14]), static_cast<float>(radius)}, shapeSurface(spheres[i])};
    }

    model.boxes.create(static_cast<unsigned>(boxes.size()), nullptr);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Matrix& m = boxes[i].world;
        // The unit cube scaled along the axes (perhaps swapping them): each column of the
        // matrix lies on one axis, and no two on the same. Half the size along each axis; a
        // negative scale of the box's own node makes it inverted (min above max), as the
        // export writes such a box, whatever turns and mirrors lie above it.
        const tinygltf::Node& own = *boxes[i].node;
        double half[3] = {0, 0, 0};
        bool axisTaken[3] = {};
        for (int column = 0; column < 3; ++column) {
            const double* c = &m[column * 4];
            const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            int axis = -1;
            for (int row = 0; row < 3; ++row) {
                if (std::fabs(c[row]) <= kTolerance * length) continue;
                if (axis >= 0) throw ZorString(msg::kGltfRotatedBox, 160, boxes[i].shown.c_str());
                axis = row;
            }
            if (axis < 0) continue;
            if (axisTaken[axis]) throw ZorString(msg::kGltfRotatedBox, 160, boxes[i].shown.c_str());
            axisTaken[axis] = true;
            const bool inverted = own.matrix.size() != 16 && own.scale.size() == 3 && own.scale[column] < 0;
            half[axis] = inverted ? -std::fabs(c[axis]) : std::fabs(c[axis]);
        }
        const double centre[3] = {m[12], m[13], m[14]};
        const Vertex low = zUp(centre[0] - half[0], centre[1] - half[1], centre[2] + half[2]);
        const Vertex high = zUp(centre[0] + half[0], centre[1] + half[1], centre[2] - half[2]);
        model.boxes[static_cast<unsigned>(i)] = ColObject<Box>{Box{low, high}, shapeSurface(boxes[i])};
    }

    if (!shadows.empty()) {
        auto shadow = std::make_unique<ShadowMesh>();
        readTriangles(shadows, shadow->vertices, shadow->faces, report);
        if (shadow->vertices.count() != 0 || shadow->faces.count() != 0) model.shadow = std::move(shadow);
    }
}

void GltfFile::Document::build(unsigned index, CollisionModel& target, GltfImportReport& report) const {
    const ModelNode& entry = models.at(index);
    const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(entry.node)];
    const std::string name = modelNameOfNode(node.name);
    const std::string shown = escapedText(name.c_str());
    if (name.size() > GTAColFileWriter::kLongestName)
        throw ZorString(msg::kGltfNameTooLong, 160, shown.c_str(), static_cast<unsigned>(name.size()));
    if (!isFinite(entry.world)) throw ZorString(msg::kGltfNotFiniteTransform, 160, shown.c_str());
    CollisionModel model;
    model.name = name.c_str();
    if (node.mesh >= 0) readTriangles({MeshSource{&node, entry.world, shown}}, model.vertices, model.faces, report);
    readShapes(entry, shown, model, report);
    target = std::move(model);
}

namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
    ReadableBinaryFile file(path.c_str());
    std::vector<unsigned char> bytes(file.streamSize());
    if (!bytes.empty()) file.read(bytes.data(), file.streamSize());
    return bytes;
}

BufferFiles besideFile(const std::string& path) {
    BufferFiles files;
    files.directory = fs::u8path(path).parent_path().u8string();
    if (files.directory.empty()) files.directory = ".";
    files.allowed = true;
    return files;
}

}  // namespace

GltfFile::GltfFile(const std::string& path) {
    // The file's bytes are dropped once tinygltf has made its objects of them.
    const std::vector<unsigned char> bytes = fileBytes(path);
    document = std::make_unique<Document>(bytes.data(), bytes.size(), path, besideFile(path));
}

GltfFile::GltfFile(const void* bytes, std::size_t size, const std::string& name)
    : document(std::make_unique<Document>(static_cast<const unsigned char*>(bytes), size, name, BufferFiles())) {}

GltfFile::~GltfFile() = default;

unsigned GltfFile::modelCount() const { return document->modelCount(); }

void GltfFile::readModel(unsigned index, CollisionModel& model, GltfImportReport& report) const {
    document->build(index, model, report);
}

const std::vector<std::string>& GltfFile::nodesLeftOut() const { return document->leftOut(); }

GltfModelReader::GltfModelReader(const GltfFile& file) : file(file) {}

bool GltfModelReader::readModel(CollisionModel& model) {
    if (nextNode >= file.modelCount()) return false;
    file.readModel(nextNode, model, notes);
    ++nextNode;
    return true;
}

void importFile(const ImportRequest& request, ImportResult& result) {
    result = ImportResult();
    ConversionResult& conversion = result.conversion;
    conversion.outputPath = outputPathFor(request.inputPath, request.outputDirectory);
    if (platform::sameFile(conversion.outputPath.c_str(), request.inputPath.c_str()))
        throw ZorString(msg::kOutputIsInput, 128, conversion.outputPath.c_str());
    conversion.step = ConversionStep::reading;
    const GltfFile file(request.inputPath);
    ModelChanges changes;
    changes.recomputeBounds = true;

    // The archive is held in memory until every model is in it (the scene is in memory
    // anyway), so that any refusal, the reader's or the writer's, comes before the output exists.
    GrowingBuffer archive;
    GltfModelReader reader(file);
    const std::unique_ptr<GTAColFileWriter> writer = versionInfo(request.version).openWriter(archive);
    convertModels(reader, *writer, changes, conversion);
    result.import = reader.report();
    result.import.nodesLeftOut = file.nodesLeftOut();
    conversion.step = ConversionStep::closing;
    writer->finish();
    DeferredBinaryFile output(conversion.outputPath);
    archive.writeTo(output);
    output.create();
    conversion.step = ConversionStep::finished;
}

std::vector<std::string> importWarnings(const GltfImportReport& report) {
    std::vector<std::string> lines;
    if (!report.otherMaterials.empty())
        lines.push_back(ZorString(msg::kGltfOtherMaterials, 256, quotedNames(report.otherMaterials).c_str()).text());
    if (report.withoutMaterial != 0)
        lines.push_back(ZorString(msg::kGltfWithoutMaterial, 128, report.withoutMaterial).text());
    if (!report.nodesLeftOut.empty())
        lines.push_back(ZorString(msg::kGltfNodesLeftOut, 256, quotedNames(report.nodesLeftOut).c_str()).text());
    if (!report.faceGroupsNotRead.empty())
        lines.push_back(
            ZorString(msg::kGltfFaceGroupsNotRead, 256, quotedNames(report.faceGroupsNotRead).c_str()).text());
    return lines;
}
