#pragma once

// Models compared across files: read whole, their records as bytes, faces in an order of
// their own.
#include "col/GTAColFileReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

// Every model of a GTA archive, in order.
inline std::vector<CollisionModel> readModels(const std::string& path) {
    GTAColFileReader reader(path.c_str());
    std::vector<CollisionModel> models;
    CollisionModel model;
    while (reader.readModel(model)) models.push_back(model);
    return models;
}

// The byte image of a container's records, so that whole containers compare at once.
template <typename T>
std::string bytesOfAll(const ZorContainer<T>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), sizeof(T) * records.count());
}

// A box with its corners ordered, min below max on every axis: a box that an editor gives
// back is read as the box it shows, whichever corner the input named first.
inline Box orderedBox(const Box& box) {
    return Box{Vertex{std::min(box.min.x, box.max.x), std::min(box.min.y, box.max.y), std::min(box.min.z, box.max.z)},
               Vertex{std::max(box.min.x, box.max.x), std::max(box.min.y, box.max.y), std::max(box.min.z, box.max.z)}};
}

// Faces sorted: a glTF scene keeps a model's faces grouped by surface, not in the model's order.
inline std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> sortedFaces(
    const ZorContainer<ColFace>& faces) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> sorted;
    for (const ColFace& f : faces) {
        std::uint32_t surface;
        std::memcpy(&surface, &f.surface, 4);
        sorted.emplace_back(f.a, f.b, f.c, surface);
    }
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// A face as its three positions, turned so that the least comes first (which keeps its
// winding), and its surface: how faces compare when their vertices were numbered anew.
using PositionedFace = std::tuple<std::array<float, 3>, std::array<float, 3>, std::array<float, 3>, std::uint32_t>;

// The faces of a mesh as positioned faces, sorted. A face whose vertex does not exist has
// the position of the largest floats there.
inline std::vector<PositionedFace> facesByPosition(const ZorContainer<Vertex>& vertices,
                                                   const ZorContainer<ColFace>& faces) {
    const auto at = [&](std::uint32_t index) {
        if (index >= vertices.count()) return std::array<float, 3>{3e38f, 3e38f, 3e38f};
        const Vertex& v = vertices[index];
        return std::array<float, 3>{v.x, v.y, v.z};
    };
    std::vector<PositionedFace> result;
    for (const ColFace& f : faces) {
        std::array<std::array<float, 3>, 3> corners = {at(f.a), at(f.b), at(f.c)};
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        std::uint32_t surface;
        std::memcpy(&surface, &f.surface, 4);
        result.emplace_back(corners[0], corners[1], corners[2], surface);
    }
    std::sort(result.begin(), result.end());
    return result;
}
