#include "gltf/GltfExport.h"

#include "col/GTAColFileReader.h"
#include "core/EscapedText.h"
#include "gltf/SceneConvention.h"
#include "support/GtaFixtures.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

template <typename T>
void fill(ZorContainer<T>& records, std::initializer_list<T> items) {
    records.create(static_cast<unsigned>(items.size()), items.begin());
}

ColFace face(std::uint32_t a, std::uint32_t b, std::uint32_t c, ColSurface surface) {
    return ColFace{a, b, c, surface};
}

std::vector<std::uint8_t> bytesOf(const GltfExport& exporter) {
    ByteSink sink;
    exporter.write(sink);
    return sink.written;
}

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The written file as tinygltf's loader reads it: an independent check of the container,
// the JSON and every index in it.
tinygltf::Model load(const std::vector<std::uint8_t>& bytes) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model scene;
    std::string error, warning;
    const bool loaded = loader.LoadBinaryFromMemory(&scene, &error, &warning, bytes.data(),
                                                    static_cast<unsigned>(bytes.size()));
    EXPECT_TRUE(loaded) << error;
    EXPECT_EQ(warning, "");
    return scene;
}

const unsigned char* elementAt(const tinygltf::Model& scene, int accessorIndex, std::size_t element) {
    const tinygltf::Accessor& accessor = scene.accessors.at(static_cast<std::size_t>(accessorIndex));
    const tinygltf::BufferView& view = scene.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
    const std::size_t size = static_cast<std::size_t>(accessor.ByteStride(view));
    const std::size_t at = view.byteOffset + accessor.byteOffset + element * size;
    EXPECT_LE(at + size, view.byteOffset + view.byteLength);
    return scene.buffers.at(static_cast<std::size_t>(view.buffer)).data.data() + at;
}

std::vector<std::array<float, 3>> positions(const tinygltf::Model& scene, int accessorIndex) {
    std::vector<std::array<float, 3>> result(scene.accessors.at(static_cast<std::size_t>(accessorIndex)).count);
    for (std::size_t i = 0; i < result.size(); ++i) std::memcpy(&result[i], elementAt(scene, accessorIndex, i), 12);
    return result;
}

std::vector<std::uint32_t> indices(const tinygltf::Model& scene, int accessorIndex) {
    const tinygltf::Accessor& accessor = scene.accessors.at(static_cast<std::size_t>(accessorIndex));
    std::vector<std::uint32_t> result;
    for (std::size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* at = elementAt(scene, accessorIndex, i);
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t value;
            std::memcpy(&value, at, 2);
            result.push_back(value);
        } else {
            std::uint32_t value;
            std::memcpy(&value, at, 4);
            result.push_back(value);
        }
    }
    return result;
}

const tinygltf::Node& node(const tinygltf::Model& scene, int index) {
    return scene.nodes.at(static_cast<std::size_t>(index));
}

// The child of parent with the given name.
const tinygltf::Node& child(const tinygltf::Model& scene, const tinygltf::Node& parent, const std::string& name) {
    for (const int index : parent.children)
        if (node(scene, index).name == name) return node(scene, index);
    ADD_FAILURE() << parent.name << " has no child " << name;
    static const tinygltf::Node none;
    return none;
}

std::vector<std::string> childNames(const tinygltf::Model& scene, const tinygltf::Node& parent) {
    std::vector<std::string> names;
    for (const int index : parent.children) names.push_back(node(scene, index).name);
    return names;
}

const tinygltf::Mesh& meshOf(const tinygltf::Model& scene, const tinygltf::Node& n) {
    return scene.meshes.at(static_cast<std::size_t>(n.mesh));
}

std::string materialName(const tinygltf::Model& scene, const tinygltf::Primitive& primitive) {
    return scene.materials.at(static_cast<std::size_t>(primitive.material)).name;
}

// Triangles per material name of a node's mesh.
std::map<std::string, std::size_t> trianglesPerSurface(const tinygltf::Model& scene, const tinygltf::Node& n) {
    std::map<std::string, std::size_t> triangles;
    for (const tinygltf::Primitive& primitive : meshOf(scene, n).primitives) {
        EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
        triangles[materialName(scene, primitive)] += scene.accessors.at(primitive.indices).count / 3;
    }
    return triangles;
}

const std::vector<double>& colourOf(const tinygltf::Model& scene, const std::string& material) {
    for (const tinygltf::Material& m : scene.materials)
        if (m.name == material) return m.pbrMetallicRoughness.baseColorFactor;
    ADD_FAILURE() << "no material " << material;
    static const std::vector<double> none;
    return none;
}

// A tower: faces on two surfaces, not grouped by surface, two spheres, a box, a shadow
// mesh, a line, a face group and bounds.
CollisionModel tower() {
    CollisionModel model;
    model.name = "tower";
    model.bounds = ColBounds{{-1, -2, -3}, {4, 5, 6}, {1.5f, 1.5f, 1.5f}, 7};
    fill(model.vertices, {Vertex{1, 2, 3}, Vertex{4, 5, 6}, Vertex{-1, -2, -3}, Vertex{0.1f, 0.2f, 0.3f}});
    const ColSurface lit{5, 0, 0, 80}, glass{7, 0, 0, 0};
    fill(model.faces, {face(0, 1, 2, lit), face(1, 2, 3, glass), face(0, 2, 3, lit)});
    fill(model.spheres, {ColObject<Sphere>{Sphere{{1, 2, 3}, 0.5f}, glass},
                         ColObject<Sphere>{Sphere{{-1, 0, 2}, 2}, ColSurface{9, 1, 2, 3}}});
    fill(model.boxes, {ColObject<Box>{Box{{0.1f, 0.2f, 0.3f}, {1.1f, 2.2f, 3.3f}}, ColSurface{5, 0, 0, 0}}});
    fill(model.lines, {Line{{0, 0, 0}, {0, 0, 3}}});
    fill(model.faceGroups, {FaceGroup{{-1, -2, -3}, {1, 2, 3}, 0, 2}});
    model.shadow = std::make_unique<ShadowMesh>();
    fill(model.shadow->vertices, {Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0, 1, 0}});
    fill(model.shadow->faces, {face(0, 1, 2, glass)});
    return model;
}

// A model with one triangle and one sphere of the given surface.
CollisionModel small(const char* name, ColSurface surface) {
    CollisionModel model;
    model.name = name;
    fill(model.vertices, {Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0, 1, 0}});
    fill(model.faces, {face(0, 1, 2, surface)});
    fill(model.spheres, {ColObject<Sphere>{Sphere{{0, 0, 1}, 1}, surface}});
    return model;
}



TEST(GltfExport, WritesEachModelAsARootNodeWithItsCollision) {
    GltfExport exporter;
    exporter.addModel(tower());
    exporter.addModel(small("lamp\x01\\post", ColSurface{7, 0, 0, 0}));
    const tinygltf::Model scene = load(bytesOf(exporter));

    ASSERT_EQ(scene.scenes.size(), 1u);
    ASSERT_EQ(scene.scenes[0].nodes.size(), 2u);
    const tinygltf::Node& model = node(scene, scene.scenes[0].nodes[0]);
    EXPECT_EQ(model.name, "tower");
    EXPECT_EQ(node(scene, scene.scenes[0].nodes[1]).name, "lamp\\x01\\\\post");
    EXPECT_EQ(childNames(scene, model), (std::vector<std::string>{"sphere 0", "sphere 1", "box 0", "shadow", "lines",
                                                                  "bounds", "bounds sphere", "face groups"}));
    for (const int index : scene.scenes[0].nodes) {
        EXPECT_TRUE(node(scene, index).rotation.empty());
        EXPECT_TRUE(node(scene, index).translation.empty());
    }

    // The faces, one primitive per surface, on the model's own vertices turned Y-up.
    EXPECT_EQ(trianglesPerSurface(scene, model),
              (std::map<std::string, std::size_t>{{"surface 5 light 80", 2}, {"surface 7", 1}}));
    const tinygltf::Primitive& lit = meshOf(scene, model).primitives[0];
    EXPECT_EQ(indices(scene, lit.indices), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    const CollisionModel source = tower();
    std::vector<std::array<float, 3>> expected;
    for (const Vertex& v : source.vertices) expected.push_back(yUp(v));
    EXPECT_EQ(positions(scene, lit.attributes.at("POSITION")), expected);
    EXPECT_EQ(positions(scene, lit.attributes.at("POSITION"))[0], (std::array<float, 3>{1, 3, -2}));

    // Spheres: a unit sphere moved to the centre and scaled by the radius.
    const tinygltf::Node& sphere0 = child(scene, model, "sphere 0");
    EXPECT_EQ(sphere0.translation, (std::vector<double>{1, 3, -2}));
    EXPECT_EQ(sphere0.scale, (std::vector<double>{0.5, 0.5, 0.5}));
    EXPECT_EQ(materialName(scene, meshOf(scene, sphere0).primitives[0]), "surface 7");
    const tinygltf::Node& sphere1 = child(scene, model, "sphere 1");
    EXPECT_EQ(sphere1.translation, (std::vector<double>{-1, 2, -0.0}));
    EXPECT_EQ(sphere1.scale, (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(materialName(scene, meshOf(scene, sphere1).primitives[0]), "surface 9 flag 1 brightness 2 light 3");
    // On the unit sphere, none of its points farther than 1, those on the axes exactly at 1:
    // the radius is the scale, also measured from the points.
    unsigned onAxes = 0;
    for (const std::array<float, 3>& p :
         positions(scene, meshOf(scene, sphere0).primitives[0].attributes.at("POSITION"))) {
        const double length = std::sqrt(double{p[0]} * p[0] + double{p[1]} * p[1] + double{p[2]} * p[2]);
        EXPECT_NEAR(length, 1.0, 1e-6);
        EXPECT_LE(length, 1.0);
        for (const float c : p) onAxes += std::fabs(c) == 1.0f;
    }
    EXPECT_EQ(onAxes, 6u);

    // A box: a cube from -1 to 1, moved to the box's centre and scaled by half its size;
    // translation ∓ scale gives back the very floats of min and max.
    const tinygltf::Node& box = child(scene, model, "box 0");
    const Box& b = source.boxes[0].shape;
    const float mins[3] = {b.min.x, b.min.z, -b.max.y}, maxes[3] = {b.max.x, b.max.z, -b.min.y};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(static_cast<float>(box.translation[axis] - box.scale[axis]), mins[axis]) << axis;
        EXPECT_EQ(static_cast<float>(box.translation[axis] + box.scale[axis]), maxes[axis]) << axis;
    }
    const tinygltf::Primitive& cube = meshOf(scene, box).primitives[0];
    EXPECT_EQ(materialName(scene, cube), "surface 5");
    EXPECT_EQ(scene.accessors.at(cube.indices).count, 36u);
    for (const std::array<float, 3>& p : positions(scene, cube.attributes.at("POSITION")))
        for (const float c : p) EXPECT_EQ(std::fabs(c), 1.0f);

    EXPECT_EQ(trianglesPerSurface(scene, child(scene, model, "shadow")),
              (std::map<std::string, std::size_t>{{"surface 7", 1}}));

    const tinygltf::Primitive& lines = meshOf(scene, child(scene, model, "lines")).primitives[0];
    EXPECT_EQ(lines.mode, TINYGLTF_MODE_LINE);
    EXPECT_EQ(positions(scene, lines.attributes.at("POSITION")),
              (std::vector<std::array<float, 3>>{{0, 0, -0.0f}, {0, 3, -0.0f}}));

    // Bounds and face groups are the edges of a unit cube, moved and scaled like a box; the
    // bounds sphere three circles around the axes, moved and scaled like a sphere. Both
    // bounds also carry triangles without area along their lines, which editors keep.
    const tinygltf::Node& bounds = child(scene, model, "bounds");
    ASSERT_EQ(meshOf(scene, bounds).primitives.size(), 2u);
    EXPECT_EQ(meshOf(scene, bounds).primitives[0].mode, TINYGLTF_MODE_LINE);
    EXPECT_EQ(scene.accessors.at(meshOf(scene, bounds).primitives[0].indices).count, 24u);
    EXPECT_EQ(bounds.translation, (std::vector<double>{1.5, 1.5, -1.5}));
    EXPECT_EQ(bounds.scale, (std::vector<double>{2.5, 4.5, 3.5}));
    const tinygltf::Node& boundsSphere = child(scene, model, "bounds sphere");
    EXPECT_EQ(boundsSphere.translation, (std::vector<double>{1.5, 1.5, -1.5}));
    EXPECT_EQ(boundsSphere.scale, (std::vector<double>{7, 7, 7}));
    for (const tinygltf::Node* outline : {&bounds, &boundsSphere}) {
        const tinygltf::Primitive& lines = meshOf(scene, *outline).primitives[0];
        const tinygltf::Primitive& flat = meshOf(scene, *outline).primitives[1];
        EXPECT_EQ(lines.mode, TINYGLTF_MODE_LINE);
        EXPECT_EQ(flat.mode, TINYGLTF_MODE_TRIANGLES);
        const std::vector<std::array<float, 3>> points = positions(scene, flat.attributes.at("POSITION"));
        const std::vector<std::uint32_t> corners = indices(scene, flat.indices);
        EXPECT_EQ(corners.size(), scene.accessors.at(lines.indices).count / 2 * 3) << outline->name;
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            const auto& a = points.at(corners[i]);
            const auto& b = points.at(corners[i + 1]);
            const auto& c = points.at(corners[i + 2]);
            const double u[3] = {double{b[0]} - a[0], double{b[1]} - a[1], double{b[2]} - a[2]};
            const double v[3] = {double{c[0]} - a[0], double{c[1]} - a[1], double{c[2]} - a[2]};
            const double area = std::fabs(u[1] * v[2] - u[2] * v[1]) + std::fabs(u[2] * v[0] - u[0] * v[2]) +
                                std::fabs(u[0] * v[1] - u[1] * v[0]);
            EXPECT_LT(area, 1e-6) << outline->name << " triangle " << i / 3;
        }
        // They span -1 to 1 on every axis, and no farther.
        for (int axis = 0; axis < 3; ++axis) {
            const auto [low, high] =
                std::minmax_element(points.begin(), points.end(), [axis](const auto& p, const auto& q) {
                    return p[static_cast<std::size_t>(axis)] < q[static_cast<std::size_t>(axis)];
                });
            EXPECT_EQ((*low)[static_cast<std::size_t>(axis)], -1.0f) << outline->name;
            EXPECT_EQ((*high)[static_cast<std::size_t>(axis)], 1.0f) << outline->name;
        }
    }
    const tinygltf::Node& groups = child(scene, model, "face groups");
    EXPECT_EQ(groups.mesh, -1);
    const tinygltf::Node& group = child(scene, groups, "face group 0");
    EXPECT_EQ(meshOf(scene, group).primitives.size(), 1u);
    EXPECT_EQ(meshOf(scene, group).primitives[0].mode, TINYGLTF_MODE_LINE);
    EXPECT_EQ(group.translation, (std::vector<double>{0, 0, -0.0}));
    EXPECT_EQ(group.scale, (std::vector<double>{1, 3, 2}));

    // What both models have on surface 7 shares the material and the sphere mesh.
    const tinygltf::Node& lamp = node(scene, scene.scenes[0].nodes[1]);
    EXPECT_EQ(meshOf(scene, lamp).primitives[0].material, meshOf(scene, model).primitives[1].material);
    EXPECT_EQ(child(scene, lamp, "sphere 0").mesh, sphere0.mesh);

    EXPECT_EQ(exporter.report().models, 2u);
    EXPECT_EQ(exporter.report().regroupedModels, 1u);
    EXPECT_EQ(exporter.report().droppedVertices, 0u);
}

TEST(GltfExport, ColoursDependOnTheMaterialNumberOnlyAndTellEveryNumberApart) {
    CollisionModel model;
    model.name = "palette";
    fill(model.vertices, {Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0, 1, 0}});
    model.faces.create(256 + 2, nullptr);
    for (unsigned material = 0; material < 256; ++material)
        model.faces[material] = face(0, 1, 2, ColSurface{static_cast<std::uint8_t>(material), 0, 0, 0});
    model.faces[256] = face(0, 1, 2, ColSurface{5, 1, 0, 0});
    model.faces[257] = face(0, 1, 2, ColSurface{5, 0, 0, 200});
    GltfExport exporter;
    exporter.addModel(model);
    const tinygltf::Model scene = load(bytesOf(exporter));

    ASSERT_EQ(scene.materials.size(), 258u);
    EXPECT_EQ(colourOf(scene, "surface 5 flag 1"), colourOf(scene, "surface 5"));
    EXPECT_EQ(colourOf(scene, "surface 5 light 200"), colourOf(scene, "surface 5"));
    double closest = 1;
    for (unsigned a = 0; a < 256; ++a) {
        const std::vector<double>& first = colourOf(scene, "surface " + std::to_string(a));
        ASSERT_EQ(first.size(), 4u);
        EXPECT_EQ(first[3], 1.0);
        for (unsigned b = a + 1; b < 256; ++b) {
            const std::vector<double>& second = colourOf(scene, "surface " + std::to_string(b));
            closest = std::min(closest, std::fabs(first[0] - second[0]) + std::fabs(first[1] - second[1]) +
                                            std::fabs(first[2] - second[2]));
        }
    }
    EXPECT_GT(closest, 0.01) << "two material numbers get nearly the same colour";
}

TEST(GltfExport, UsesThirtyTwoBitIndicesOnlyWhereSixteenBitsCannotNumberTheVertices) {
    for (const unsigned vertexCount : {0xFFFFu, 0x10000u}) {
        CollisionModel model;
        model.name = "terrain";
        model.vertices.create(vertexCount, nullptr);
        for (unsigned i = 0; i < vertexCount; ++i) model.vertices[i] = Vertex{static_cast<float>(i), 0, 0};
        const std::uint32_t last = vertexCount - 1;
        fill(model.faces, {face(last, 0, last - 1, ColSurface{1, 0, 0, 0})});
        GltfExport exporter;
        exporter.addModel(model);
        const tinygltf::Model scene = load(bytesOf(exporter));
        const tinygltf::Primitive& primitive = scene.meshes.at(0).primitives.at(0);
        EXPECT_EQ(scene.accessors.at(primitive.indices).componentType,
                  vertexCount > 0xFFFF ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        EXPECT_EQ(indices(scene, primitive.indices), (std::vector<std::uint32_t>{last, 0, last - 1}));
        EXPECT_EQ(positions(scene, primitive.attributes.at("POSITION"))[last][0], static_cast<float>(last));
    }
}

// A model without geometry is a root node with its bounds, nothing else: vertices without
// faces are not written, but counted.
TEST(GltfExport, WritesAModelWithoutGeometryAsItsBoundsAndCountsVerticesNoFaceCarries) {
    CollisionModel bare;
    bare.name = "LODbare";
    fill(bare.vertices, {Vertex{1, 1, 1}, Vertex{2, 2, 2}});
    bare.shadow = std::make_unique<ShadowMesh>();
    fill(bare.shadow->vertices, {Vertex{1, 1, 1}});
    bare.bounds = ColBounds{{-20, -16, 0}, {20, 16, 12}, {0, 0, 6}, 22.09f};
    GltfExport exporter;
    exporter.addModel(bare);
    const tinygltf::Model scene = load(bytesOf(exporter));

    ASSERT_EQ(scene.scenes.at(0).nodes.size(), 1u);
    const tinygltf::Node& root = node(scene, scene.scenes[0].nodes[0]);
    EXPECT_EQ(root.name, "LODbare");
    EXPECT_EQ(root.mesh, -1);
    EXPECT_EQ(childNames(scene, root), (std::vector<std::string>{"bounds", "bounds sphere"}));
    EXPECT_EQ(child(scene, root, "bounds sphere").scale, (std::vector<double>{22.09, 22.09, 22.09}));
    EXPECT_EQ(child(scene, root, "bounds sphere").translation, (std::vector<double>{0, 6, -0.0}));
    EXPECT_EQ(exporter.report().droppedVertices, 3u);

    // No model at all: still a file that a reader takes, without a scene.
    const tinygltf::Model empty = load(bytesOf(GltfExport()));
    EXPECT_TRUE(empty.nodes.empty());
    EXPECT_TRUE(empty.scenes.empty());
}

// An editor merges faces on the same three vertices into one; the export gives every face
// after the first on a set of three vertices (in any order) copies of its own.
TEST(GltfExport, GivesFacesOnVerticesThatAnotherFaceUsesTheirOwnCopies) {
    CollisionModel wall;
    wall.name = "wall";
    fill(wall.vertices, {Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{1, 0, 1}, Vertex{0, 0, 1}});
    const ColSurface front{4, 0, 0, 0}, back{5, 0, 0, 0};
    // A quad, its back, the first triangle once more, and a triangle that shares an edge only.
    fill(wall.faces, {face(0, 1, 2, front), face(0, 2, 3, front), face(2, 1, 0, back), face(3, 2, 0, back),
                      face(1, 2, 0, front), face(1, 3, 2, back)});
    wall.shadow = std::make_unique<ShadowMesh>();
    fill(wall.shadow->vertices, {Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0, 1, 0}});
    fill(wall.shadow->faces, {face(0, 1, 2, front), face(0, 2, 1, front)});
    GltfExport exporter;
    exporter.addModel(wall);
    const tinygltf::Model scene = load(bytesOf(exporter));
    const tinygltf::Node& root = node(scene, scene.scenes.at(0).nodes.at(0));

    for (const tinygltf::Node* mesh : {&root, &child(scene, root, "shadow")}) {
        const ZorContainer<Vertex>& ownVertices = mesh == &root ? wall.vertices : wall.shadow->vertices;
        const ZorContainer<ColFace>& ownFaces = mesh == &root ? wall.faces : wall.shadow->faces;
        const int position = meshOf(scene, *mesh).primitives.at(0).attributes.at("POSITION");
        const std::vector<std::array<float, 3>> points = positions(scene, position);
        std::set<std::vector<std::uint32_t>> vertexSets;
        std::multiset<std::vector<std::array<float, 3>>> drawn, expected;
        for (const tinygltf::Primitive& primitive : meshOf(scene, *mesh).primitives) {
            const std::vector<std::uint32_t> corners = indices(scene, primitive.indices);
            for (std::size_t i = 0; i < corners.size(); i += 3) {
                std::vector<std::uint32_t> set(corners.begin() + static_cast<long>(i),
                                               corners.begin() + static_cast<long>(i) + 3);
                drawn.insert({points.at(set[0]), points.at(set[1]), points.at(set[2])});
                std::sort(set.begin(), set.end());
                EXPECT_TRUE(vertexSets.insert(set).second) << mesh->name << ": two faces on one set of vertices";
            }
        }
        // The same faces at the same places, the copies after the model's own vertices.
        for (const ColFace& f : ownFaces)
            expected.insert({yUp(ownVertices[f.a]), yUp(ownVertices[f.b]), yUp(ownVertices[f.c])});
        EXPECT_EQ(drawn, expected) << mesh->name;
        for (unsigned i = 0; i < ownVertices.count(); ++i) EXPECT_EQ(points.at(i), yUp(ownVertices[i])) << mesh->name;
        EXPECT_EQ(points.size(), mesh == &root ? 4u + 3 * 3 : 3u + 3) << mesh->name;
    }
}

TEST(GltfExport, FramesTheContainerAsBinaryGltfTwo) {
    GltfExport exporter;
    exporter.addModel(tower());
    const std::vector<std::uint8_t> bytes = bytesOf(exporter);
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(bytes.size(), exporter.fileSize());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "glTF");
    EXPECT_EQ(u32At(bytes, 4), 2u);
    EXPECT_EQ(u32At(bytes, 8), bytes.size());
    const std::uint32_t jsonLength = u32At(bytes, 12);
    EXPECT_EQ(jsonLength % 4, 0u);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "JSON");
    const std::string json(bytes.begin() + 20, bytes.begin() + 20 + jsonLength);
    EXPECT_EQ(json.substr(json.find_last_not_of(' ') + 1), std::string(json.size() - 1 - json.find_last_not_of(' '), ' '));
    EXPECT_EQ(json[json.find_last_not_of(' ')], '}');
    const std::size_t bin = 20 + jsonLength;
    const std::uint32_t binLength = u32At(bytes, bin);
    EXPECT_EQ(std::string(bytes.begin() + bin + 4, bytes.begin() + bin + 8), std::string("BIN\0", 4));
    EXPECT_EQ(binLength % 4, 0u);
    EXPECT_EQ(bin + 8 + binLength, bytes.size());
    EXPECT_EQ(load(bytes).buffers.at(0).data.size(), binLength);

    // The file written to a path holds the same bytes.
    const TempDir dir;
    const std::string path = dir.file("tower.glb");
    exporter.write(path.c_str());
    EXPECT_EQ(readFile(path), std::string(bytes.begin(), bytes.end()));
}

struct Refusal {
    const char* what;
    void (*spoil)(CollisionModel&);
    const char* message;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const Refusal kRefusals[] = {
    {"face index", [](CollisionModel& m) { m.faces[2].c = 4; },
     "model \"tower\" has a face with vertex index 4, but only 4 vertices"},
    {"shadow face index", [](CollisionModel& m) { m.shadow->faces[0].a = 7; },
     "model \"tower\" has a face with vertex index 7, but only 3 vertices"},
    {"vertex", [](CollisionModel& m) { m.vertices[3].y = kNaN; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
    {"shadow vertex", [](CollisionModel& m) { m.shadow->vertices[1].z = -kInfinity; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
    {"sphere radius", [](CollisionModel& m) { m.spheres[1].shape.radius = kInfinity; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
    {"box", [](CollisionModel& m) { m.boxes[0].shape.max.x = kNaN; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
    {"line", [](CollisionModel& m) { m.lines[0].end.z = kNaN; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
    {"face group", [](CollisionModel& m) { m.faceGroups[0].min.x = kInfinity; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
    {"bounds", [](CollisionModel& m) { m.bounds.max.y = kNaN; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
    {"bounds sphere", [](CollisionModel& m) { m.bounds.radius = kInfinity; },
     "model \"tower\" has a number that is not finite, which glTF can not hold"},
};

// A refused model leaves the export as it was: the file is the one without it.
TEST(GltfExport, RefusesAModelItCannotWriteAndKeepsNothingOfIt) {
    GltfExport without;
    without.addModel(small("before", ColSurface{3, 0, 0, 0}));
    without.addModel(small("after", ColSurface{3, 0, 0, 0}));
    const std::vector<std::uint8_t> expected = bytesOf(without);
    for (const Refusal& refusal : kRefusals) {
        GltfExport exporter;
        exporter.addModel(small("before", ColSurface{3, 0, 0, 0}));
        CollisionModel spoilt = tower();
        refusal.spoil(spoilt);
        EXPECT_EQ(thrownText([&] { exporter.addModel(spoilt); }), refusal.message) << refusal.what;
        exporter.addModel(small("after", ColSurface{3, 0, 0, 0}));
        EXPECT_TRUE(bytesOf(exporter) == expected) << refusal.what;
        EXPECT_EQ(exporter.report().models, 2u) << refusal.what;
    }
}

// A model that would take the file past its limit is refused after it was built; what it
// had added (materials, shared meshes, accessors) goes again, and the export goes on.
TEST(GltfExport, RefusesAModelThatMakesTheFileTooLargeAndGoesOn) {
    CollisionModel heavy;
    heavy.name = "heavy";
    fill(heavy.vertices, {Vertex{0, 0, 0}, Vertex{1, 0, 0}, Vertex{0, 1, 0}});
    heavy.faces.create(600, nullptr);
    for (unsigned i = 0; i < 600; ++i)
        heavy.faces[i] = face(0, 1, 2, ColSurface{static_cast<std::uint8_t>(i), 0, 0, static_cast<std::uint8_t>(i / 256)});
    fill(heavy.spheres, {ColObject<Sphere>{Sphere{{0, 0, 0}, 1}, ColSurface{200, 0, 0, 0}}});
    fill(heavy.boxes, {ColObject<Box>{Box{{0, 0, 0}, {1, 1, 1}}, ColSurface{201, 0, 0, 0}}});

    GltfExport expected;
    expected.addModel(small("first", ColSurface{1, 0, 0, 0}));
    expected.addModel(small("second", ColSurface{2, 0, 0, 0}));

    GltfExport exporter(64 * 1024);
    exporter.addModel(small("first", ColSurface{1, 0, 0, 0}));
    EXPECT_EQ(thrownText([&] { exporter.addModel(heavy); }),
              "model \"heavy\" would make the glTF file larger than 65536 bytes");
    exporter.addModel(small("second", ColSurface{2, 0, 0, 0}));
    EXPECT_TRUE(bytesOf(exporter) == bytesOf(expected));

    // Refused before anything is built when the binary part alone does not fit.
    CollisionModel huge = small("huge", ColSurface{1, 0, 0, 0});
    huge.vertices.create(6000, nullptr);
    EXPECT_EQ(thrownText([&] { exporter.addModel(huge); }),
              "model \"huge\" would make the glTF file larger than 65536 bytes");
    EXPECT_TRUE(bytesOf(exporter) == bytesOf(expected));
}

TEST(GltfExport, NamesEscapeWhatIsNotPrintableAsciiAndTheBackslash) {
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"plain_name 12", "plain_name 12"},
        {"a\\b", "a\\\\b"},
        {"tab\there", "tab\\x09here"},
        {"\x7F~ ", "\\x7F~ "},
        {"caf\xC3\xA9", "caf\\xC3\\xA9"},
        {"\\x41", "\\\\x41"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(escapedText(c.name), c.escaped) << c.name;
}

TEST(GltfExport, MaterialNamesCarryEveryNonZeroByteOfTheSurface) {
    const struct {
        ColSurface surface;
        const char* name;
    } cases[] = {
        {{0, 0, 0, 0}, "surface 0"},
        {{12, 0, 0, 0}, "surface 12"},
        {{5, 0, 0, 80}, "surface 5 light 80"},
        {{5, 2, 0, 0}, "surface 5 flag 2"},
        {{0, 0, 7, 0}, "surface 0 brightness 7"},
        {{255, 255, 255, 255}, "surface 255 flag 255 brightness 255 light 255"},
    };
    for (const auto& c : cases) EXPECT_EQ(surfaceMaterialName(c.surface), c.name) << c.name;
}

TEST(GltfExport, ExportModelsAddsEveryModelOfAReaderInOrder) {
    const TempDir dir;
    ByteBuilder archive;
    for (const char* name : {"first", "second", "third"})
        archive.append(gta::ColEntry('3', name).vertex(0, 0, 0).vertex(128, 0, 0).vertex(0, 128, 0).face(0, 1, 2, 4).bytes());
    const std::string path = dir.write("models.col", archive.data());
    GTAColFileReader reader(path.c_str());
    GltfExport exporter;
    EXPECT_EQ(exportModels(reader, exporter), 3u);
    const tinygltf::Model scene = load(bytesOf(exporter));
    std::vector<std::string> names;
    for (const int index : scene.scenes.at(0).nodes) names.push_back(node(scene, index).name);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(positions(scene, scene.meshes.at(0).primitives.at(0).attributes.at("POSITION"))[2],
              (std::array<float, 3>{0, 0, -1}));
}

}  // namespace
