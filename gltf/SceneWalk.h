#pragma once

#include "gltf/GltfDocument.h"
#include "gltf/Transforms.h"

#include <string>
#include <vector>

// A node that is one model, with its transform in the world.
struct ModelNode {
    std::int32_t node;
    Matrix world;
};

// The models of the document's scene, in scene order (each node before its children), and
// the nodes left out. A node that carries collision (a mesh, or a child that is a sphere,
// box or shadow) is a model, and its children named as parts belong to it; so is a root
// node that holds nothing but drawn parts, or nothing, unless it is a camera or a light: a
// model without geometry. Every other node is walked through to its children; one that
// has none, a camera or a light, is left out. A node that the scene reaches twice, or a
// reference to a node the file does not have, is refused.
void findModels(const GltfDocument& document, std::vector<ModelNode>& models, std::vector<std::string>& leftOut);

// The name of a node as messages show it: the model name it gives, escaped.
std::string shownNodeName(const GltfDocument& document, const GltfNode& node);
