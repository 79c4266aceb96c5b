#pragma once

// Models compared across files: read whole, their records as bytes, faces in an order of
// their own.
#include "col/GTAColFileReader.h"

#include <algorithm>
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
