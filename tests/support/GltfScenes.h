#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

// glTF scenes written by hand, as JSON, for the import's tests.
namespace gltf_scene {

using Json = nlohmann::json;

inline std::string base64(const std::string& data) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t chunk = 0;
        for (std::size_t k = 0; k < 3; ++k) chunk = chunk << 8 | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) text += k <= n ? digits[(chunk >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

inline std::string dataUri(const std::string& data) { return "data:application/octet-stream;base64," + base64(data); }

// Four positions (bytes 0-47) and six 16-bit indices (48-59) of a quad, then the six
// points of an octahedron around 0 at 1 (60-131) and the eight corners of a cube from -1 to
// 1 (132-227).
inline std::string wallData() {
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const float octahedron[18] = {1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1};
    float cube[24];
    for (int i = 0; i < 24; ++i) cube[i] = (i / 3 >> i % 3) & 1 ? 1.0f : -1.0f;
    std::string data(reinterpret_cast<const char*>(positions), sizeof positions);
    data.append(reinterpret_cast<const char*>(indices), sizeof indices);
    data.append(reinterpret_cast<const char*>(octahedron), sizeof octahedron);
    data.append(reinterpret_cast<const char*>(cube), sizeof cube);
    return data;
}

// Buffer 0 holds wallData(); node "wall" draws its quad on material "surface 4", with a
// sphere (the octahedron, mesh 1) and a box (the cube, mesh 2) on "surface 7 light 80",
// moved and scaled, and a shadow that draws the wall's mesh again.
inline Json wall() {
    const auto shape = [](int positions) {
        return Json{{"primitives", Json::array({{{"attributes", {{"POSITION", positions}}}, {"material", 1}}})}};
    };
    const auto accessor = [](int view, int count, const char* type, int component) {
        return Json{{"bufferView", view}, {"componentType", component}, {"count", count}, {"type", type}};
    };
    const auto view = [](int offset, int length) {
        return Json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    };
    return Json{
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", Json::array({{{"nodes", {0}}}})},
        {"nodes", Json::array({
                      {{"name", "wall"}, {"mesh", 0}, {"children", {1, 2, 3}}},
                      {{"name", "sphere 0"}, {"mesh", 1}, {"translation", {1, 2, 3}}, {"scale", {0.5, 0.5, 0.5}}},
                      {{"name", "box 0"}, {"mesh", 2}, {"translation", {1, 1, 1}}, {"scale", {1, 2, 3}}},
                      {{"name", "shadow"}, {"mesh", 0}},
                  })},
        {"meshes",
         Json::array({
             {{"primitives", Json::array({{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}})}},
             shape(2),
             shape(3),
         })},
        {"materials", Json::array({{{"name", "surface 4"}}, {{"name", "surface 7 light 80"}}})},
        {"accessors", Json::array({accessor(0, 4, "VEC3", 5126), accessor(1, 6, "SCALAR", 5123),
                                   accessor(2, 6, "VEC3", 5126), accessor(3, 8, "VEC3", 5126)})},
        {"bufferViews", Json::array({view(0, 48), view(48, 12), view(60, 72), view(132, 96)})},
        {"buffers", Json::array({{{"byteLength", 228}, {"uri", dataUri(wallData())}}})},
    };
}

// A second buffer of 1200 zero bytes, seen through buffer view 4.
inline void addZeros(Json& scene) {
    scene["buffers"].push_back({{"byteLength", 1200}, {"uri", dataUri(std::string(1200, '\0'))}});
    scene["bufferViews"].push_back({{"buffer", 1}, {"byteLength", 1200}});
}

// A binary glTF file: its JSON chunk (padded with spaces) and, when not empty, its binary chunk.
inline std::string glb(const std::string& json, const std::string& binary) {
    const auto u32 = [](std::size_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    std::string padded = json;
    padded.resize((padded.size() + 3) / 4 * 4, ' ');
    std::string out = "glTF" + u32(2) + u32(12 + 8 + padded.size() + (binary.empty() ? 0 : 8 + binary.size())) +
                      u32(padded.size()) + "JSON" + padded;
    if (!binary.empty()) out += u32(binary.size()) + std::string("BIN\0", 4) + binary;
    return out;
}

}  // namespace gltf_scene
