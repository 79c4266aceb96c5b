#pragma once

#include "col/CollisionModel.h"
#include "col/GTAColFileReader.h"
#include "support/ModelComparison.h"
#include "support/StringWriter.h"
#include "support/TestSupport.h"
#include "core/TextFiles.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Byte images of records, so that whole containers compare at once (of a ZorContainer: in
// support/ModelComparison.h).
template <typename T>
std::string bytesOfAll(std::initializer_list<T> records) {
    return std::string(reinterpret_cast<const char*>(records.begin()), sizeof(T) * records.size());
}
template <typename T>
std::string bytesOfAll(const std::vector<T>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), sizeof(T) * records.size());
}
template <typename T>
std::string bytesOf(const T& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof(T));
}

inline ColSurface surface(unsigned material, unsigned flag, unsigned brightness, unsigned light) {
    return ColSurface{static_cast<std::uint8_t>(material), static_cast<std::uint8_t>(flag),
                      static_cast<std::uint8_t>(brightness), static_cast<std::uint8_t>(light)};
}

