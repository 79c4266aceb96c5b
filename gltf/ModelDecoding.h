#pragma once

#include "col/CollisionModel.h"
#include "gltf/GltfDocument.h"
#include "gltf/GltfImport.h"
#include "gltf/SceneWalk.h"

#include <string>
#include <vector>

// Builds the collision model of a model node: its mesh's triangles, the spheres, boxes and
// shadow mesh of its children, and its bounds; reading the bytes of accessors as they are
// needed. Storage for those bytes is kept from one model to the next.
class ModelDecoder {
public:
    ModelDecoder(const GltfDocument& document, BufferBytes& bytes) : document(document), bytes(bytes) {}

    // Builds the model into target (moved in whole, so a failure leaves it as it was).
    void build(const ModelNode& entry, CollisionModel& target, GltfImportReport& report);

private:
    // A mesh as one node draws it.
    struct MeshSource {
        const GltfNode* node;
        Matrix world;
        std::string shown;
    };

    // Where the elements of an accessor lie, checked against its view and buffer.
    struct Elements {
        const GltfBuffer* buffer = nullptr;
        std::uint64_t start = 0;
        std::uint64_t stride = 0;
        std::uint64_t count = 0;
        std::uint64_t elementSize = 0;
        std::uint32_t componentType = 0;
    };

    // The extent of a shape's mesh in the world, on glTF's axes.
    struct Extent {
        double low[3];
        double high[3];
        bool empty = true;
    };

    // The outcome of reading a sphere or box from its node.
    enum class Shape { read, notEven, rotated };

    template <typename Records>
    const Records& referred(const std::vector<Records>& records, std::int32_t index, const char* kind,
                            const std::string& shown) const;
    Elements elementsOf(std::int32_t accessor, bool positions, const std::string& shown) const;
    // The bytes of every element, from the first one's start.
    const unsigned char* read(const Elements& elements, ReadRole role);

    ColSurface surfaceOf(std::int32_t material, std::uint64_t uses, GltfImportReport& report);
    void readTriangles(const std::vector<MeshSource>& sources, ZorContainer<Vertex>& vertices,
                       ZorContainer<ColFace>& faces, GltfImportReport& report);
    void readParts(const ModelNode& entry, const std::string& shownModel, CollisionModel& model,
                   GltfImportReport& report);
    // Calls visit with every position of the node's mesh in the world.
    template <typename Visit>
    void forEachMeshPoint(const GltfNode& node, const Matrix& world, const std::string& shown, Visit visit);
    Extent meshExtent(const GltfNode& node, const Matrix& world, const std::string& shown);
    Shape sphereOf(const GltfNode& node, const Matrix& world, const std::string& shown, Sphere& sphere);
    Shape boxOf(const GltfNode& node, const Matrix& world, const std::string& shown, bool corners, Box& box);

    const GltfDocument& document;
    BufferBytes& bytes;
    // The bytes last read for each role.
    std::vector<unsigned char> scratch[kReadRoles];
    // The surface of each material, once its name is read.
    struct Surface {
        bool read = false;
        ColSurface surface;
    };
    std::vector<Surface> surfaces;
};
