/*
 * Walks the scene depth first and sorts its nodes into models and nodes left out, composing world
 * matrices on the way down. A stack of pending visits replaces recursion, so deep nesting does not
 * use up the call stack. Children named as parts are marked as reached but not walked; the others
 * are pushed with their parent's world matrix. Results are appended as the walk goes, so an
 * exception can leave both lists partly filled.
 */
#include "gltf/SceneWalk.h"

#include "core/EscapedText.h"
#include "core/ZorString.h"
#include "gltf/Messages.h"
#include "gltf/SceneConvention.h"

// Decoding first makes a name that already holds escapes show the same as one with the raw bytes.
std::string shownNodeName(const GltfDocument& document, const GltfNode& node) {
    return escapedText(modelNameOfNode(document.text(node.name)).c_str());
}

void findModels(const GltfDocument& document, std::vector<ModelNode>& models, std::vector<std::string>& leftOut) {
    const std::vector<GltfNode>& nodes = document.nodes;
    std::vector<std::int32_t> roots;
    if (!document.scenes.empty()) {
        const std::int64_t chosen = document.defaultScene;
        const std::size_t scene = chosen >= 0 && static_cast<std::size_t>(chosen) < document.scenes.size()
                                      ? static_cast<std::size_t>(chosen)
                                      : 0;
        const PoolRange list = document.scenes[scene];
        roots.assign(document.indices.begin() + list.at, document.indices.begin() + list.at + list.count);
        // A negative index becomes a huge unsigned one, so a single comparison refuses both ends.
        for (const std::int32_t root : roots)
            if (static_cast<std::size_t>(root) >= nodes.size()) throw ZorString(msg::kGltfBadSceneNode, 80, root);
    } else {
        // Without a scene, the nodes that are nobody's child.
        std::vector<char> isChild(nodes.size());
        // Bad child indices are passed over here; the walk refuses them when it visits their
        // parent.
        for (const GltfNode& node : nodes)
            for (std::uint32_t i = 0; i < node.children.count; ++i) {
                const std::int32_t child = document.indices[node.children.at + i];
                if (static_cast<std::size_t>(child) < nodes.size()) isChild[static_cast<std::size_t>(child)] = 1;
            }
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (!isChild[i]) roots.push_back(static_cast<std::int32_t>(i));
    }

    std::vector<char> reached(nodes.size());
    // Needs an index already checked against nodes. It also ends loops: a node that is its own
    // descendant throws on the second arrival.
    const auto reach = [&](std::int32_t index) {
        const auto at = static_cast<std::size_t>(index);
        if (reached[at]) throw ZorString(msg::kGltfNodeTwice, 160, shownNodeName(document, nodes[at]).c_str());
        reached[at] = 1;
    };
    struct Visit {
        std::int32_t node;
        bool root;
        Matrix parent;
    };
    std::vector<Visit> pending;
    // Pushed in reverse, so that the first root is popped first.
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) pending.push_back(Visit{*root, true, kIdentity});
    std::vector<std::int32_t> others;
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        reach(visit.node);
        const GltfNode& node = nodes[static_cast<std::size_t>(visit.node)];
        const Matrix world = product(visit.parent, localMatrix(document, node));
        bool carries = node.mesh >= 0;
        others.clear();
        for (std::uint32_t i = 0; i < node.children.count; ++i) {
            const std::int32_t child = document.indices[node.children.at + i];
            if (static_cast<std::size_t>(child) >= nodes.size())
                throw ZorString(msg::kGltfBadReference, 160, shownNodeName(document, node).c_str(), msg::kGltfNodeKind,
                                static_cast<int>(child));
            const ScenePart part = scenePartNamed(document.text(nodes[static_cast<std::size_t>(child)].name));
            if (part == ScenePart::none) {
                others.push_back(child);
                continue;
            }
            // The part is not pushed, so its own mesh or children never make another model.
            reach(child);
            if (part == ScenePart::sphere || part == ScenePart::box || part == ScenePart::shadow) carries = true;
        }
        const bool cameraOrLight = node.camera || node.light;
        // A root with just a "bounds" child is a model, the same node deeper down is left out. A
        // mesh makes even a camera node a model.
        if (carries || (visit.root && others.empty() && !cameraOrLight)) {
            models.push_back(ModelNode{visit.node, world});
        } else if (others.empty() || cameraOrLight) {
            leftOut.push_back(modelNameOfNode(document.text(node.name)));
        }
        // Done for models and cameras too, so models nested below them are still found.
        for (auto child = others.rbegin(); child != others.rend(); ++child)
            pending.push_back(Visit{*child, false, world});
    }
}
