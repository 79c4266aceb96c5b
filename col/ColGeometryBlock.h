#pragma once

#include "col/Messages.h"
#include "core/Serialization.h"

enum class GeometrySection : unsigned { spheres, lines, boxes, vertices, faces };

// Five count-prefixed sections (spheres, lines, boxes, vertices, faces), one of which
// the format does not allow to hold records. A section whose bytes are not a multiple
// of four is followed by two filler bytes.
template <typename S, typename L, typename B, typename V, typename F>
struct ColGeometryBlock {
    void load(ReadableBinaryData& in, GeometrySection unsupported) {
        SerializableContainer* const sections[] = {&spheres, &lines, &boxes, &vertices, &faces};
        for (unsigned position = 0; position < 5; ++position) {
            SerializableContainer& section = *sections[position];
            section.loadWithCount(in);
            if (position == static_cast<unsigned>(unsupported) && section.size() != 0)
                throw ZorString(msg::kNotSupported);
            if (section.size() % 4 != 0) in.skip(2);
        }
    }

    DataContainer<S> spheres;
    DataContainer<L> lines;
    DataContainer<B> boxes;
    DataContainer<V> vertices;
    DataContainer<F> faces;
};
