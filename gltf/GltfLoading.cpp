#include "gltf/GltfDocument.h"

#include "core/Platform.h"
#include "core/StreamWindow.h"
#include "gltf/Messages.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>

// The JSON is read once, as it streams from the file, by nlohmann-json's event parser; each
// value the import needs goes straight into a compact record, everything else is passed
// over. So the memory a file takes is that of its records, which the parse keeps within a
// budget, never a tree of its JSON.

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// JSON nested deeper than this is refused.
constexpr unsigned kDeepestNesting = 64;
// The records may take this many bytes per byte of JSON, and the floor in any case. An
// export's records take less than a byte per byte; nothing but empty objects, up to ten.
constexpr std::uint64_t kRecordBytesPerJsonByte = 4;
constexpr std::uint64_t kRecordFloor = 16ull << 20;
// The JSON is handed to the parser in pieces of this size.
constexpr unsigned kPiece = 1 << 16;

std::uint32_t u32At(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The bytes of a stream, piece by piece through view(), as the parser's input iterator.
class StreamCharacters {
public:
    explicit StreamCharacters(ReadableBinaryData& in) : in(in) { next(); }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        explicit Iterator(StreamCharacters* source = nullptr) : source(source) {}
        const char& operator*() const { return *source->at; }
        Iterator& operator++() {
            if (++source->at == source->last) source->next();
            return *this;
        }
        // Only a comparison with the end is ever made.
        bool operator==(const Iterator&) const { return source == nullptr || source->at == source->last; }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        StreamCharacters* source;
    };

    Iterator begin() { return Iterator(this); }
    Iterator end() { return Iterator(); }

private:
    void next() {
        const unsigned count = std::min(in.remaining(), kPiece);
        at = last = nullptr;
        if (count == 0) return;
        const unsigned char* bytes = in.view(count);
        if (bytes == nullptr) {
            piece.resize(count);
            in.read(piece.data(), count);
            bytes = reinterpret_cast<const unsigned char*>(piece.data());
        }
        at = reinterpret_cast<const char*>(bytes);
        last = at + count;
    }

    ReadableBinaryData& in;
    std::vector<char> piece;
    const char* at = nullptr;
    // Just past the piece's last character.
    const char* last = nullptr;
};

// What the top-level arrays that the import reads hold.
enum class Kind : std::uint8_t { scenes, nodes, meshes, accessors, bufferViews, buffers, materials, cameras, none };

struct KindName {
    const char* array;
    const char* element;
};
const KindName kKinds[] = {{"scenes", "scene"},
                           {"nodes", "node"},
                           {"meshes", "mesh"},
                           {"accessors", "accessor"},
                           {"bufferViews", "buffer view"},
                           {"buffers", "buffer"},
                           {"materials", "material"},
                           {"cameras", "camera"}};

// Where the parser stands: the containers it is in.
enum class Where : std::uint8_t {
    passedOver,  // nothing in it is read
    root,
    asset,
    topArray,
    element,
    primitives,
    primitive,
    attributes,
    nodeExtensions,
    indexList,
    numberList,
};

// The value that the key just read names.
enum class Field : std::uint8_t {
    none,
    asset,
    defaultScene,
    topArray,
    version,
    sceneNodes,
    nodeName,
    nodeMesh,
    nodeCamera,
    nodeChildren,
    nodeTranslation,
    nodeRotation,
    nodeScale,
    nodeMatrix,
    nodeExtensions,
    light,
    meshPrimitives,
    attributes,
    indices,
    material,
    mode,
    positions,
    bufferView,
    byteOffset,
    componentType,
    count,
    type,
    sparse,
    buffer,
    byteLength,
    byteStride,
    uri,
    materialName,
};

struct KeyField {
    const char* key;
    Field field;
};

// The fields of each element, by the kind of its array.
const KeyField kSceneFields[] = {{"nodes", Field::sceneNodes}};
const KeyField kNodeFields[] = {{"name", Field::nodeName},
                                {"mesh", Field::nodeMesh},
                                {"camera", Field::nodeCamera},
                                {"children", Field::nodeChildren},
                                {"translation", Field::nodeTranslation},
                                {"rotation", Field::nodeRotation},
                                {"scale", Field::nodeScale},
                                {"matrix", Field::nodeMatrix},
                                {"extensions", Field::nodeExtensions}};
const KeyField kMeshFields[] = {{"primitives", Field::meshPrimitives}};
const KeyField kAccessorFields[] = {{"bufferView", Field::bufferView},
                                    {"byteOffset", Field::byteOffset},
                                    {"componentType", Field::componentType},
                                    {"count", Field::count},
                                    {"type", Field::type},
                                    {"sparse", Field::sparse}};
const KeyField kViewFields[] = {{"buffer", Field::buffer},
                                {"byteOffset", Field::byteOffset},
                                {"byteLength", Field::byteLength},
                                {"byteStride", Field::byteStride}};
const KeyField kBufferFields[] = {{"byteLength", Field::byteLength}, {"uri", Field::uri}};
const KeyField kMaterialFields[] = {{"name", Field::materialName}};
const KeyField kPrimitiveFields[] = {{"attributes", Field::attributes},
                                     {"indices", Field::indices},
                                     {"material", Field::material},
                                     {"mode", Field::mode}};

template <std::size_t N>
Field fieldNamed(const KeyField (&fields)[N], const std::string& key) {
    for (const KeyField& entry : fields)
        if (key == entry.key) return entry.field;
    return Field::none;
}

AccessorType accessorType(const std::string& name) {
    static const char* const kNames[] = {"SCALAR", "VEC2", "VEC3", "VEC4", "MAT2", "MAT3", "MAT4"};
    for (unsigned i = 0; i < 7; ++i)
        if (name == kNames[i]) return static_cast<AccessorType>(i + 1);
    return AccessorType::unknown;
}

// What the value of a field must be.
enum class Expect : std::uint8_t { index, size, text, object, array, objects, indices, numbers };

Expect expected(Field field) {
    switch (field) {
        case Field::nodeName:
        case Field::materialName:
        case Field::type:
        case Field::uri:
        case Field::version: return Expect::text;
        case Field::byteOffset:
        case Field::componentType:
        case Field::count:
        case Field::byteLength:
        case Field::byteStride:
        case Field::mode: return Expect::size;
        case Field::asset:
        case Field::nodeExtensions:
        case Field::light:
        case Field::sparse:
        case Field::attributes: return Expect::object;
        case Field::topArray:
        case Field::meshPrimitives: return Expect::objects;
        case Field::sceneNodes:
        case Field::nodeChildren: return Expect::indices;
        case Field::nodeTranslation:
        case Field::nodeRotation:
        case Field::nodeScale:
        case Field::nodeMatrix: return Expect::numbers;
        default: return Expect::index;
    }
}

unsigned numberCount(Field field) { return field == Field::nodeMatrix ? 16 : field == Field::nodeRotation ? 4 : 3; }

// Where a transform part lies among the node's numbers while it is read, and its bit.
unsigned numberOffset(Field field) {
    return field == Field::nodeTranslation ? 0 : field == Field::nodeRotation ? 3 : field == Field::nodeScale ? 7 : 10;
}

TransformPart transformPart(Field field) {
    return field == Field::nodeTranslation ? kTranslation
           : field == Field::nodeRotation  ? kRotation
           : field == Field::nodeScale     ? kScale
                                           : kMatrix;
}

std::string expectationText(Field field) {
    switch (expected(field)) {
        case Expect::index: return msg::kGltfAnIndex;
        case Expect::size: return msg::kGltfASize;
        case Expect::text: return msg::kGltfAText;
        case Expect::object: return msg::kGltfAnObject;
        case Expect::array: return msg::kGltfAnArray;
        case Expect::objects: return msg::kGltfObjects;
        case Expect::indices: return msg::kGltfIndices;
        case Expect::numbers: return ZorString(msg::kGltfNumbers, 64, numberCount(field)).text();
    }
    return std::string();
}

// Builds the document from the parser's events. A value that the import does not read is
// passed over whatever it holds; a value it reads must be of its kind, or the file is not
// valid glTF (invalid says why).
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    DocumentBuilder(GltfDocument& document, std::uint64_t budget) : document(document), budget(budget) {}

    bool null() override { return scalar(Value::other); }
    bool boolean(bool) override { return scalar(Value::other); }
    bool number_integer(number_integer_t value) override {
        numberValue = static_cast<double>(value);
        return scalar(Value::number);
    }
    bool number_unsigned(number_unsigned_t value) override {
        wholeValue = value;
        numberValue = static_cast<double>(value);
        return scalar(Value::whole);
    }
    bool number_float(number_float_t value, const string_t&) override {
        numberValue = value;
        return scalar(Value::number);
    }
    bool string(string_t& text) override {
        textValue = &text;
        return scalar(Value::text);
    }
    bool binary(binary_t&) override { return scalar(Value::other); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        Frame& frame = top();
        if (frame.where == Where::passedOver) return true;
        frame.key = name;
        pending = fieldFor(frame, name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool isObject = false;
    bool tooDeep = false;
    bool tooLarge = false;
    // Why the file is not valid glTF; empty while it is, as far as the parse went.
    std::string invalid;

private:
    enum class Value { whole, number, text, other };

    struct Frame {
        Where where = Where::passedOver;
        Kind kind = Kind::none;
        // For lists: the field they fill.
        Field field = Field::none;
        // For elements: the fields seen, one bit each.
        std::uint64_t seen = 0;
        // Of an element: its index; of an array: the elements so far.
        std::uint64_t index = 0;
        // The last key read in an object.
        std::string key;
    };

    Frame& top() { return frames[depth - 1]; }

    static std::uint64_t bit(Field field) { return std::uint64_t{1} << static_cast<unsigned>(field); }

    Field fieldFor(const Frame& frame, const std::string& key) {
        switch (frame.where) {
            case Where::root:
                if (key == "asset") return Field::asset;
                if (key == "scene") return Field::defaultScene;
                for (unsigned k = 0; k < static_cast<unsigned>(Kind::none); ++k)
                    if (key == kKinds[k].array) {
                        pendingKind = static_cast<Kind>(k);
                        return Field::topArray;
                    }
                return Field::none;
            case Where::asset: return key == "version" ? Field::version : Field::none;
            case Where::element:
                switch (frame.kind) {
                    case Kind::scenes: return fieldNamed(kSceneFields, key);
                    case Kind::nodes: return fieldNamed(kNodeFields, key);
                    case Kind::meshes: return fieldNamed(kMeshFields, key);
                    case Kind::accessors: return fieldNamed(kAccessorFields, key);
                    case Kind::bufferViews: return fieldNamed(kViewFields, key);
                    case Kind::buffers: return fieldNamed(kBufferFields, key);
                    case Kind::materials: return fieldNamed(kMaterialFields, key);
                    default: return Field::none;
                }
            case Where::primitive: return fieldNamed(kPrimitiveFields, key);
            case Where::attributes: return key == "POSITION" ? Field::positions : Field::none;
            case Where::nodeExtensions: return key == "KHR_lights_punctual" ? Field::light : Field::none;
            default: return Field::none;
        }
    }

    // The element that the innermost frames belong to, as messages name it.
    std::string location() const {
        for (std::size_t level = depth; level-- > 0;) {
            const Frame* frame = &frames[level];
            switch (frame->where) {
                case Where::root: return msg::kGltfTheFile;
                case Where::asset: return msg::kGltfTheAsset;
                case Where::primitive: {
                    const Frame* mesh = &frames[level - 2];
                    return ZorString(msg::kGltfPrimitive, 64, static_cast<unsigned long long>(mesh->index),
                                     static_cast<unsigned long long>(frame->index))
                        .text();
                }
                case Where::element:
                    return ZorString(msg::kGltfElement, 64, kKinds[static_cast<unsigned>(frame->kind)].element,
                                     static_cast<unsigned long long>(frame->index))
                        .text();
                default: break;
            }
        }
        return msg::kGltfTheFile;
    }

    // The value of the key last read in the innermost object is not what field needs.
    bool notOfKind(Field field) {
        const std::string at = location();
        const std::string what = expectationText(field);
        const std::string& key = objectFrame().key;
        invalid = ZorString(msg::kGltfNotOfKind, 160, at.c_str(), key.c_str(), what.c_str()).text();
        return false;
    }

    bool missing(const char* key) {
        invalid = ZorString(msg::kGltfMissing, 160, location().c_str(), key).text();
        return false;
    }

    // The innermost frame of an object: that of a list is the one below it.
    Frame& objectFrame() {
        Frame& innermost = top();
        const bool list = innermost.where == Where::indexList || innermost.where == Where::numberList ||
                          innermost.where == Where::topArray || innermost.where == Where::primitives;
        return list ? frames[depth - 2] : innermost;
    }

    bool grow(std::uint64_t bytes) {
        used += bytes;
        if (used > budget) tooLarge = true;
        return !tooLarge;
    }

    template <typename Records>
    bool addRecord(Records& records) {
        records.emplace_back();
        return grow(sizeof(records.back()));
    }

    bool push(Where where, Kind kind = Kind::none, Field field = Field::none, std::uint64_t index = 0) {
        if (depth == kDeepestNesting) {
            tooDeep = true;
            return false;
        }
        // The frames of a level are used again; their keys keep their storage.
        Frame& frame = frames[depth++];
        frame.seen = 0;
        frame.key.clear();
        frame.where = where;
        frame.kind = kind;
        frame.field = field;
        frame.index = index;
        return true;
    }

    bool open(bool object) {
        if (depth == 0) {
            isObject = object;
            return object && push(Where::root);
        }
        Frame& frame = top();
        switch (frame.where) {
            case Where::passedOver: return push(Where::passedOver);
            case Where::topArray:
            case Where::primitives:
                if (!object) return notOfKind(Field::topArray);
                return frame.where == Where::topArray ? openElement(frame) : openPrimitive(frame);
            case Where::indexList:
            case Where::numberList: return notOfKind(frame.field);
            default: break;
        }
        const Field field = pending;
        pending = Field::none;
        if (field == Field::none) return push(Where::passedOver);
        frame.seen |= bit(field);
        const Expect expect = expected(field);
        if (expect == Expect::object ? !object : object || expect < Expect::object) return notOfKind(field);
        switch (field) {
            case Field::asset: return push(Where::asset);
            case Field::nodeExtensions: return push(Where::nodeExtensions);
            case Field::attributes: return push(Where::attributes);
            case Field::light: document.nodes.back().light = true; return push(Where::passedOver);
            case Field::sparse: document.accessors.back().sparse = true; return push(Where::passedOver);
            case Field::topArray: return push(Where::topArray, pendingKind);
            case Field::meshPrimitives:
                document.meshes.back().primitives.at = static_cast<std::uint32_t>(document.primitives.size());
                return push(Where::primitives);
            case Field::sceneNodes:
            case Field::nodeChildren:
                listStart = static_cast<std::uint32_t>(document.indices.size());
                return push(Where::indexList, Kind::none, field);
            default: numbersRead = 0; return push(Where::numberList, Kind::none, field);
        }
    }

    bool openElement(Frame& array) {
        const std::uint64_t index = array.index++;
        bool added = true;
        switch (array.kind) {
            case Kind::scenes: added = addRecord(document.scenes); break;
            case Kind::nodes:
                added = addRecord(document.nodes);
                transformParts = 0;
                break;
            case Kind::meshes: added = addRecord(document.meshes); break;
            case Kind::accessors: added = addRecord(document.accessors); break;
            case Kind::bufferViews: added = addRecord(document.views); break;
            case Kind::buffers: added = addRecord(document.buffers); break;
            case Kind::materials: added = addRecord(document.materials); break;
            default: break;
        }
        return added && push(Where::element, array.kind, Field::none, index);
    }

    bool openPrimitive(Frame& array) {
        const std::uint64_t index = array.index++;
        return addRecord(document.primitives) && push(Where::primitive, Kind::none, Field::none, index);
    }

    bool close() {
        Frame& frame = top();
        const auto has = [&](Field field) { return (frame.seen & bit(field)) != 0; };
        bool complete = true;
        switch (frame.where) {
            case Where::root: complete = has(Field::asset) || missing("asset"); break;
            case Where::asset: complete = has(Field::version) || missing("version"); break;
            case Where::primitive: complete = has(Field::attributes) || missing("attributes"); break;
            case Where::element:
                switch (frame.kind) {
                    case Kind::nodes: complete = storeTransform(); break;
                    case Kind::meshes: complete = has(Field::meshPrimitives) || missing("primitives"); break;
                    case Kind::accessors:
                        complete = (has(Field::componentType) || missing("componentType")) &&
                                   (has(Field::count) || missing("count")) && (has(Field::type) || missing("type"));
                        break;
                    case Kind::bufferViews:
                        complete = (has(Field::buffer) || missing("buffer")) &&
                                   (has(Field::byteLength) || missing("byteLength"));
                        break;
                    case Kind::buffers: complete = has(Field::byteLength) || missing("byteLength"); break;
                    default: break;
                }
                break;
            case Where::primitives: {
                PoolRange& primitives = document.meshes.back().primitives;
                primitives.count = static_cast<std::uint32_t>(document.primitives.size()) - primitives.at;
                break;
            }
            case Where::indexList: {
                const PoolRange list{listStart, static_cast<std::uint32_t>(document.indices.size()) - listStart};
                (frame.field == Field::sceneNodes ? document.scenes.back() : document.nodes.back().children) = list;
                break;
            }
            case Where::numberList:
                if (numbersRead != numberCount(frame.field)) return notOfKind(frame.field);
                transformParts |= transformPart(frame.field);
                break;
            default: break;
        }
        --depth;
        return complete;
    }

    // The node's transform parts go into the pool in the order of TransformPart.
    bool storeTransform() {
        GltfNode& node = document.nodes.back();
        node.transformParts = transformParts;
        node.transformAt = static_cast<std::uint32_t>(document.numbers.size());
        static const Field kParts[4] = {Field::nodeTranslation, Field::nodeRotation, Field::nodeScale,
                                        Field::nodeMatrix};
        for (const Field part : kParts) {
            if ((transformParts & transformPart(part)) == 0) continue;
            if (!grow(sizeof(double) * numberCount(part))) return false;
            const double* first = transform + numberOffset(part);
            document.numbers.insert(document.numbers.end(), first, first + numberCount(part));
        }
        return true;
    }

    bool scalar(Value value) {
        if (depth == 0) return false;
        Frame& frame = top();
        switch (frame.where) {
            case Where::passedOver: return true;
            case Where::topArray:
            case Where::primitives: return notOfKind(Field::topArray);
            case Where::indexList:
                if (value != Value::whole ||
                    wholeValue > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                    return notOfKind(frame.field);
                document.indices.push_back(static_cast<std::int32_t>(wholeValue));
                return grow(sizeof(std::int32_t));
            case Where::numberList:
                if (value != Value::whole && value != Value::number) return notOfKind(frame.field);
                if (numbersRead < numberCount(frame.field))
                    transform[numberOffset(frame.field) + numbersRead] = numberValue;
                ++numbersRead;
                return true;
            default: break;
        }
        const Field field = pending;
        pending = Field::none;
        if (field == Field::none) return true;
        frame.seen |= bit(field);
        switch (expected(field)) {
            case Expect::text:
                if (value != Value::text) return notOfKind(field);
                return text(field, *textValue, frame.index);
            case Expect::index:
                if (value != Value::whole ||
                    wholeValue > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                    return notOfKind(field);
                break;
            case Expect::size:
                if (value != Value::whole) return notOfKind(field);
                break;
            default: return notOfKind(field);
        }
        const auto index = static_cast<std::int32_t>(wholeValue);
        const std::uint64_t size = wholeValue;
        const auto narrow = [](std::uint64_t value) {
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFF));
        };
        switch (field) {
            case Field::defaultScene: document.defaultScene = index; break;
            case Field::nodeMesh: document.nodes.back().mesh = index; break;
            case Field::nodeCamera: document.nodes.back().camera = true; break;
            case Field::indices: document.primitives.back().indices = index; break;
            case Field::material: document.primitives.back().material = index; break;
            case Field::mode: document.primitives.back().mode = narrow(size); break;
            case Field::positions: document.primitives.back().positions = index; break;
            case Field::bufferView: document.accessors.back().bufferView = index; break;
            case Field::componentType: document.accessors.back().componentType = narrow(size); break;
            case Field::count: document.accessors.back().count = size; break;
            case Field::buffer: document.views.back().buffer = index; break;
            case Field::byteStride: document.views.back().byteStride = narrow(size); break;
            case Field::byteOffset:
                (frame.kind == Kind::accessors ? document.accessors.back().byteOffset
                                               : document.views.back().byteOffset) = size;
                break;
            case Field::byteLength:
                (frame.kind == Kind::buffers ? document.buffers.back().byteLength : document.views.back().byteLength) =
                    size;
                break;
            default: break;
        }
        return true;
    }

    bool text(Field field, const std::string& value, std::uint64_t elementIndex) {
        switch (field) {
            case Field::nodeName: return keepText(value, document.nodes.back().name);
            case Field::materialName: return keepText(value, document.materials.back());
            case Field::type: document.accessors.back().type = accessorType(value); return true;
            case Field::uri: return bufferUri(value, elementIndex);
            default: return true;
        }
    }

    bool keepText(const std::string& value, PoolRange& range) {
        if (!grow(value.size())) return false;
        range = PoolRange{static_cast<std::uint32_t>(document.texts.size()), static_cast<std::uint32_t>(value.size())};
        document.texts += value;
        return true;
    }

    // A data URI is decoded at once; any other URI names a file, kept as its decoded name.
    bool bufferUri(const std::string& uri, std::uint64_t index) {
        GltfBuffer& buffer = document.buffers.back();
        if (uri.compare(0, 5, "data:") != 0) {
            buffer.origin = BufferOrigin::file;
            buffer.name = percentDecoded(uri);
            return grow(buffer.name.size());
        }
        static const char kBase64[] = ";base64,";
        const std::size_t comma = uri.find(',');
        const std::size_t marker = comma == std::string::npos ? comma : comma + 1 - (sizeof kBase64 - 1);
        buffer.origin = BufferOrigin::embedded;
        buffer.offset = document.embedded.size();
        if (comma == std::string::npos || comma + 1 < sizeof kBase64 - 1 ||
            uri.compare(marker, sizeof kBase64 - 1, kBase64) != 0 || !grow((uri.size() - comma) / 4 * 3) ||
            !decodeBase64(uri, comma + 1, document.embedded)) {
            if (invalid.empty() && !tooLarge)
                invalid =
                    ZorString(msg::kGltfDataUri, 80, static_cast<unsigned>(std::min<std::uint64_t>(index, 0xFFFFFFFF)))
                        .text();
            return false;
        }
        buffer.available = document.embedded.size() - buffer.offset;
        return true;
    }

    static std::string percentDecoded(const std::string& uri);
    static bool decodeBase64(const std::string& text, std::size_t from, std::vector<unsigned char>& out);

    GltfDocument& document;
    std::uint64_t budget;
    std::uint64_t used = 0;
    std::vector<Frame> frames = std::vector<Frame>(kDeepestNesting);
    std::size_t depth = 0;
    Field pending = Field::none;
    Kind pendingKind = Kind::none;
    // The value of the scalar event being handled.
    std::uint64_t wholeValue = 0;
    double numberValue = 0;
    const std::string* textValue = nullptr;
    // The list being read, and the transform of the node being read.
    std::uint32_t listStart = 0;
    unsigned numbersRead = 0;
    double transform[26] = {};
    std::uint8_t transformParts = 0;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DocumentBuilder::percentDecoded(const std::string& uri) {
    std::string name;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && hexDigit(uri[i + 1]) >= 0 && hexDigit(uri[i + 2]) >= 0) {
            name += static_cast<char>(hexDigit(uri[i + 1]) * 16 + hexDigit(uri[i + 2]));
            i += 2;
        } else {
            name += uri[i];
        }
    }
    return name;
}

bool DocumentBuilder::decodeBase64(const std::string& text, std::size_t from, std::vector<unsigned char>& out) {
    std::uint32_t bits = 0;
    unsigned count = 0;
    std::size_t end = text.size();
    while (end > from && text[end - 1] == '=' && text.size() - end < 2) --end;
    for (std::size_t i = from; i < end; ++i) {
        const char c = text[i];
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else
            return false;
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<unsigned char>(bits >> 16));
            out.push_back(static_cast<unsigned char>(bits >> 8));
            out.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1) return false;
    if (count >= 2) out.push_back(static_cast<unsigned char>(bits >> (count == 2 ? 4 : 10)));
    if (count == 3) out.push_back(static_cast<unsigned char>(bits >> 2));
    return true;
}

// Where a buffer file lies: a relative path that stays inside the glTF file's directory.
bool liesBeside(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void loadGltfDocument(ReadableBinaryData& input, const std::string& name, const std::string& bufferDirectory,
                      GltfDocument& document) {
    const unsigned size = input.streamSize();
    unsigned char header[20] = {};
    if (size >= 4) {
        input.seek(0);
        input.read(header, std::min(size, 20u));
    }
    const bool binary = size >= 4 && std::memcmp(header, "glTF", 4) == 0;
    const auto invalid = [&](const std::string& reason) {
        return ZorString(msg::kGltfInvalid, 160, name.c_str(), reason.c_str());
    };
    // The JSON: all of a text file, the first chunk of a binary one; then the binary chunk.
    unsigned jsonStart = 0, jsonLength = size, end = size;
    std::uint64_t binaryStart = 0, binaryLength = 0;
    bool hasBinaryChunk = false;
    if (binary) {
        if (size < 20) throw invalid(msg::kGltfBinaryHeaderShort);
        if (u32At(header + 4) != 2) throw invalid(ZorString(msg::kGltfBinaryVersion, 80, u32At(header + 4)).text());
        end = u32At(header + 8);
        if (end > size) throw invalid(ZorString(msg::kGltfBinaryLength, 80, end, size).text());
        if (std::memcmp(header + 16, "JSON", 4) != 0) throw invalid(msg::kGltfFirstChunk);
        jsonStart = 20;
        jsonLength = u32At(header + 12);
        if (jsonLength > end - 20) throw invalid(ZorString(msg::kGltfChunkPastEnd, 80, "JSON").text());
        const std::uint64_t next = (std::uint64_t{20} + jsonLength + 3) / 4 * 4;
        if (next + 8 <= end) {
            unsigned char chunk[8];
            input.seek(static_cast<unsigned>(next));
            input.read(chunk, 8);
            if (std::memcmp(chunk + 4, "BIN\0", 4) == 0) {
                hasBinaryChunk = true;
                binaryStart = next + 8;
                binaryLength = u32At(chunk);
                if (binaryLength > end - binaryStart)
                    throw invalid(ZorString(msg::kGltfChunkPastEnd, 80, "BIN").text());
            }
        }
    }

    const std::uint64_t budget = kRecordBytesPerJsonByte * std::uint64_t{jsonLength} + kRecordFloor;
    DocumentBuilder builder(document, budget);
    bool parsed = false;
    if (jsonLength != 0) {
        StreamWindow json(input, jsonStart, jsonLength);
        StreamCharacters characters(json);
        parsed = Json::sax_parse(characters.begin(), characters.end(), &builder);
    }
    if (builder.tooDeep) throw ZorString(msg::kGltfTooDeep, 160, name.c_str(), kDeepestNesting);
    if (builder.tooLarge)
        throw ZorString(msg::kGltfTooManyObjects, 160, name.c_str(), static_cast<unsigned long long>(budget >> 20));
    if (!builder.invalid.empty()) throw invalid(builder.invalid);
    if (!parsed || !builder.isObject) throw ZorString(msg::kGltfNotGltf, 160, name.c_str());

    document.inputBytes = jsonLength;
    for (std::size_t i = 0; i < document.buffers.size(); ++i) {
        GltfBuffer& buffer = document.buffers[i];
        const auto index = static_cast<unsigned>(i);
        if (buffer.origin == BufferOrigin::binaryChunk) {
            if (!binary || i != 0)
                throw invalid(ZorString(msg::kGltfMissing, 80, ("buffer " + std::to_string(i)).c_str(), "uri").text());
            buffer.offset = binaryStart;
            buffer.available = hasBinaryChunk ? binaryLength : 0;
        } else if (buffer.origin == BufferOrigin::file) {
            if (!liesBeside(buffer.name))
                throw ZorString(msg::kGltfBufferElsewhere, 160, name.c_str(), buffer.name.c_str());
            platform::FileStatus status;
            buffer.path = bufferDirectory.empty() ? std::string()
                                                  : (fs::u8path(bufferDirectory) / fs::u8path(buffer.name)).u8string();
            if (buffer.path.empty() || !platform::queryFileStatus(buffer.path.c_str(), status) || status.isDirectory)
                throw ZorString(msg::kGltfBufferMissing, 160, name.c_str(), buffer.name.c_str());
            buffer.available = status.size;
        }
        if (buffer.available < buffer.byteLength)
            throw invalid(ZorString(msg::kGltfBufferShort, 128, index,
                                    static_cast<unsigned long long>(buffer.available),
                                    static_cast<unsigned long long>(buffer.byteLength))
                              .text());
        document.inputBytes += buffer.byteLength;
    }
}
