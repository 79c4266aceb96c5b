#pragma once

#include "core/BinaryBuffer.h"
#include "core/BinaryStreams.h"

class ReadableBinaryFile;

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the import reads of a glTF file, in compact records: the nodes, meshes, accessors,
// buffer views, buffers and materials that its JSON describes, with names and lists kept in
// shared pools. The bytes of the buffers are not held: BufferBytes reads them where they lie
// (the binary chunk of a .glb, a file beside a .gltf), but for data URIs, decoded here.

// A stretch of one of the document's pools.
struct PoolRange {
    std::uint32_t at = 0;
    std::uint32_t count = 0;
};

// Which parts of a transform a node gives; the numbers follow one another in the document's
// pool in this order: translation (3), rotation (4), scale (3), matrix (16).
enum TransformPart : std::uint8_t { kTranslation = 1, kRotation = 2, kScale = 4, kMatrix = 8 };

struct GltfNode {
    PoolRange name;
    std::int32_t mesh = -1;
    bool camera = false;
    bool light = false;
    std::uint8_t transformParts = 0;
    std::uint32_t transformAt = 0;
    PoolRange children;
};

struct GltfPrimitive {
    std::int32_t positions = -1;
    std::int32_t indices = -1;
    std::int32_t material = -1;
    std::uint32_t mode = 4;
};

struct GltfMesh {
    PoolRange primitives;
};

// Element types by their number of components: SCALAR is 1, VEC3 3; others are told apart.
enum class AccessorType : std::uint8_t { unknown, scalar, vec2, vec3, vec4, mat2, mat3, mat4 };

struct GltfAccessor {
    std::int32_t bufferView = -1;
    std::uint32_t componentType = 0;
    std::uint64_t byteOffset = 0;
    std::uint64_t count = 0;
    AccessorType type = AccessorType::unknown;
    bool sparse = false;
};

struct GltfBufferView {
    std::int32_t buffer = -1;
    std::uint32_t byteStride = 0;
    std::uint64_t byteOffset = 0;
    std::uint64_t byteLength = 0;
};

// Where a buffer's bytes lie.
enum class BufferOrigin : std::uint8_t { binaryChunk, embedded, file };

struct GltfBuffer {
    std::uint64_t byteLength = 0;
    BufferOrigin origin = BufferOrigin::binaryChunk;
    // Where its bytes start: in the input (the binary chunk) or in the embedded pool.
    std::uint64_t offset = 0;
    // The bytes there are from offset on.
    std::uint64_t available = 0;
    // A file's name as the URI gives it, and its path.
    std::string name;
    std::string path;
};

struct GltfDocument {
    std::vector<GltfNode> nodes;
    std::vector<GltfMesh> meshes;
    std::vector<GltfPrimitive> primitives;
    std::vector<GltfAccessor> accessors;
    std::vector<GltfBufferView> views;
    std::vector<GltfBuffer> buffers;
    // Material names.
    std::vector<PoolRange> materials;
    // The root nodes of each scene.
    std::vector<PoolRange> scenes;
    std::int64_t defaultScene = -1;

    // The pools: texts, indices (children and scene roots), transform numbers, decoded data URIs.
    std::string texts;
    std::vector<std::int32_t> indices;
    std::vector<double> numbers;
    std::vector<unsigned char> embedded;

    // The bytes of the JSON and the lengths of all buffers: what a model can not take more
    // faces and vertices from than.
    std::uint64_t inputBytes = 0;

    std::string text(PoolRange range) const { return texts.substr(range.at, range.count); }
};

// Which accessors a read is for. Each reads on from where it was in a file, with a
// read-ahead of its own: a file holds the positions of meshes, their indices and the meshes
// that spheres and boxes share in places of their own.
enum class ReadRole : unsigned { positions, indices, shapes };
constexpr unsigned kReadRoles = 3;

// Reads the bytes of the document's buffers where they lie: the input itself (its binary
// chunk), the embedded pool, or files beside the input.
class BufferBytes {
public:
    // The input is the file at inputPath, or else the bytes in memory (kept by the caller).
    BufferBytes(const GltfDocument& document, std::string inputPath, const std::vector<unsigned char>& bytes);
    ~BufferBytes();

    // Makes target the count bytes of buffer from offset on, which the buffer holds (the
    // caller checks).
    void read(const GltfBuffer& buffer, std::uint64_t offset, std::uint64_t count, ReadRole role,
              std::vector<unsigned char>& target);

private:
    // An open stream per role, on the input or on a buffer file (by its path).
    struct Open {
        std::unique_ptr<ReadableBinaryFile> file;
        ReadableBinaryData* stream = nullptr;
        std::string path;
    };

    const GltfDocument& document;
    std::string inputPath;
    // The input when it lies in memory; each read seeks, so every role shares it.
    BinaryView inputBytes;
    Open open[kReadRoles];
};

// Loads the document of the glTF file in input (a .glb or a .gltf, told apart by its
// content), named name in messages; buffer files are looked for in bufferDirectory, or
// nowhere when it is empty. Refuses, with a ZorString naming the file, what is not glTF or
// not valid glTF, and a file whose records would take far more memory than its size.
void loadGltfDocument(ReadableBinaryData& input, const std::string& name, const std::string& bufferDirectory,
                      GltfDocument& document);
