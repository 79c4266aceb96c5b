#include "col/GTAColFileReader.h"

#include "col/ColDataHeader.h"
#include "col/ColGeometryBlock.h"
#include "col/Conversions.h"
#include "col/CountedSection.h"
#include "col/Messages.h"
#include "col/ShadowData.h"
#include "core/Endian.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned kNameFieldSize = 24;


}  // namespace

Recognition GTAColFileReader::recognise(FilePrefix& prefix) {
    constexpr unsigned kFirstName = 8;
    if (prefix.count() < kFirstName + kNameFieldSize) return Recognition::no;
    const unsigned char* bytes = prefix.data();
    if (std::memcmp(bytes, "COL", 3) != 0 || std::strchr("L234", bytes[3]) == nullptr || bytes[3] == 0)
        return Recognition::no;
    if (!isTextName(bytes + kFirstName, kNameFieldSize)) return Recognition::no;
    prefix.rewind();
    GTAColFileReader reader(prefix);
    return trialRead(reader, ModelNames::inFile);
}

void GTAColFileReader::readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) {
    char name[kNameFieldSize + 1] = {};
    entry.read(name, kNameFieldSize);
    if (version == 'L')
        readVersion1(model, entry, name);
    else
        readVersion2To4(model, entry, name, version);
    numbering = version == 'L' ? SurfaceNumbering::gta3vc : SurfaceNumbering::sanAndreas;
    entryVersion = version;
}

const char* GTAColFileReader::modelVersion() const {
    switch (entryVersion) {
        case 'L':
            return "COLL";
        case '2':
            return "COL2";
        case '3':
            return "COL3";
        default:
            return "COL4";
    }
}

void GTAColFileReader::readVersion1(CollisionModel& model, ReadableBinaryData& entry, const char* name) {
    ReverseOrderBounds bounds;
    entry.read(&bounds, sizeof bounds);
    ColGeometryBlock<ColGeometry<ReverseOrderSphere>, Line, ColGeometry<Box>, Vertex, ColFace>::loadInto(
        entry, GeometrySection::lines, next);

    CollisionModel& result = next;
    result.name = name;
    result.bounds = ColBounds{bounds.min, bounds.max, bounds.center, bounds.radius};
    result.faceGroups.clear();
    dropShadow();
    handOver(model);
}

void GTAColFileReader::readVersion2To4(CollisionModel& model, ReadableBinaryData& entry, const char* name,
                                       char version) {
    if (version != '2' && version != '3' && version != '4') throw ZorString(msg::kUnsupportedVersion);
    ColDataHeader header(version);
    header.load(entry);

    // Offsets count from the entry-size field, four bytes before the stream's start.
    spheres.reset();
    boxes.reset();
    vertices.reset();
    faceGroups.reset();
    faces.reset();
    if (header.flags & kColHasGeometry) {
        if (header.sphereCount != 0) {
            spheres.position = header.sphereOffset - 4;
            spheres.count = header.sphereCount;
        }
        if (header.boxCount != 0) {
            boxes.position = header.boxOffset - 4;
            boxes.count = header.boxCount;
        }
        if (header.faceCount != 0) {
            vertices.position = header.vertexOffset - 4;
            faces.position = header.faceOffset - 4;
            faces.count = header.faceCount;
            // The vertex count is not stored: the vertices fill the space up to what follows them.
            if (header.flags & kColHasFaceGroups)
                faceGroups.position = header.faceOffset - 8;
            else
                vertices.count = (header.faceOffset - header.vertexOffset) / 6;
        }
    }
    if (faceGroups.position != 0) {
        // The face-group count lies directly before the faces, the groups before it.
        entry.seek(faceGroups.position);
        faceGroups.count = entry.readUInt32();
        faceGroups.position -= 28 * faceGroups.count;
        vertices.count = (faceGroups.position - vertices.position) / 6;
    }

    // Each section at its position, in this order; a position of 0 means none.
    const auto loadAt = [&entry](auto& section) {
        if (section.position == 0) return;
        if (section.position != entry.tell()) entry.seek(section.position);
        section.load(entry);
    };
    loadAt(spheres);
    loadAt(boxes);
    loadAt(vertices);
    loadAt(faceGroups);
    loadAt(faces);
    spheres.fillIfNotLoaded(entry);
    boxes.fillIfNotLoaded(entry);
    vertices.fillIfNotLoaded(entry);
    faceGroups.fillIfNotLoaded(entry);
    faces.fillIfNotLoaded(entry);

    // The shadow mesh directly follows the last section read, or the header.
    const bool hasShadow = version > '2' && (header.flags & kColHasShadow);
    if (hasShadow) {
        const unsigned shadowVertexCount = (header.shadowFaceOffset - header.shadowVertexOffset) / 6;
        entry.requireReadable(ShadowData::sizeFor(shadowVertexCount, header.shadowFaceCount));
        shadow.vertices.resizeForOverwrite(shadowVertexCount);
        shadow.faces.resizeForOverwrite(header.shadowFaceCount);
        shadow.load(entry);
    }

    next.name = name;
    next.bounds = header.bounds;
    next.lines.clear();
    if (hasShadow) {
        ShadowMesh& mesh = shadowToFill();
        convertRecords(shadow.vertices, mesh.vertices);
        convertRecords(shadow.faces, mesh.faces);
    } else {
        dropShadow();
    }
    handOver(model);
}
