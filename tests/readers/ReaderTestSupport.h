/*
 * Turns collision model records into short strings and collects what a reader delivers, so that
 * reader tests can compare whole containers or error messages in one expectation. The describe
 * overloads build on each other, from vertex and surface up to faces and bounds, and describeAll
 * picks the matching overload for each record. readAll drives a reader to its end, and readError
 * runs construction and readAll together to capture the error text.
 */
#pragma once

#include "col/ColFileReader.h"
#include "support/TestSupport.h"

#include <sstream>
#include <string>
#include <vector>

// Compact text forms of model records, so one expectation shows a whole container.

inline std::string describe(const Vertex& v) {
    // Default stream formatting prints whole floats without a decimal point and keeps six
    // significant digits, so 1.0f appears as "1" and expected texts must be written that way.
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

inline std::string describe(const ColSurface& s) {
    std::ostringstream out;
    // The conversion to unsigned makes the values print as numbers; a field of type unsigned char
    // would otherwise be written as a character.
    out << '[' << unsigned{s.material} << ' ' << unsigned{s.flag} << ' ' << unsigned{s.brightness} << ' '
        << unsigned{s.light} << ']';
    return out.str();
}

inline std::string describe(const ColObject<Sphere>& s) {
    std::ostringstream out;
    out << describe(s.shape.center) << " r" << s.shape.radius << ' ' << describe(s.surface);
    return out.str();
}

inline std::string describe(const ColObject<Box>& b) {
    return describe(b.shape.min) + ' ' + describe(b.shape.max) + ' ' + describe(b.surface);
}

inline std::string describe(const ColFace& f) {
    std::ostringstream out;
    out << f.a << ' ' << f.b << ' ' << f.c << ' ' << describe(f.surface);
    return out.str();
}

inline std::string describe(const FaceGroup& g) {
    std::ostringstream out;
    out << describe(g.min) << ' ' << describe(g.max) << ' ' << g.startFace << '-' << g.endFace;
    return out.str();
}

inline std::string describe(const Line& l) { return describe(l.start) + ' ' + describe(l.end); }

inline std::string describe(const ColBounds& b) {
    std::ostringstream out;
    out << "min " << describe(b.min) << " max " << describe(b.max) << " center " << describe(b.center) << " r"
        << b.radius;
    return out.str();
}

// The records of a container, separated by "; ".
template <typename Container>
std::string describeAll(const Container& records) {
    std::string text;
    // The separator is left out while the text is still empty, so an empty container gives an
    // empty string and a single record has no "; ".
    for (const auto& record : records) text += (text.empty() ? "" : "; ") + describe(record);
    return text;
}

// Every model the reader delivers, until it returns false.
inline std::vector<CollisionModel> readAll(ColFileReader& reader) {
    std::vector<CollisionModel> models;
    // One model is handed to every call, and push_back stores a copy before the next call
    // overwrites it.
    CollisionModel model;
    while (reader.readModel(model)) models.push_back(model);
    return models;
}

inline std::vector<std::string> namesOf(const std::vector<CollisionModel>& models) {
    std::vector<std::string> names;
    for (const CollisionModel& model : models) names.emplace_back(model.name.text());
    return names;
}

// The text of the error that constructing the reader or reading every model throws.
template <typename Reader, typename... Arguments>
std::string readError(const std::string& path, Arguments... arguments) {
    // An error from the constructor and one from a later read give the same kind of result, so a
    // caller cannot tell from the text alone which step threw.
    return thrownText([&] {
        Reader reader(path.c_str(), arguments...);
        readAll(reader);
    });
}
