#include "col/ColContainers.h"

void printRecord(TextWriter& writer, const Vertex& vertex) {
    writer.print("%g, %g, %g", vertex.x, vertex.y, vertex.z);
    writer.print("\n");
}

void printRecord(TextWriter& writer, const Line& line) {
    writer.print("%g, %g, %g", line.start.x, line.start.y, line.start.z);
    writer.print(", ");
    writer.print("%g, %g, %g", line.end.x, line.end.y, line.end.z);
    writer.print("\n");
}

namespace {

void printSurfaceLine(TextWriter& writer, const ColSurface& surface) {
    writer.printLine("%u, %u, %u, %u", surface.material, surface.flag, surface.brightness, surface.light);
}

}  // namespace

void printRecord(TextWriter& writer, const ColFace& face) {
    writer.print("%u, %u, %u", face.a, face.b, face.c);
    writer.print(", ");
    printSurfaceLine(writer, face.surface);
}

void printRecord(TextWriter& writer, const ColObject<Box>& box) {
    const Box& shape = box.shape;
    writer.print("%g, %g, %g", shape.min.x, shape.min.y, shape.min.z);
    writer.print(", ");
    writer.print("%g, %g, %g", shape.max.x, shape.max.y, shape.max.z);
    writer.print(", ");
    printSurfaceLine(writer, box.surface);
}

void printRecord(TextWriter& writer, const ColObject<Sphere>& sphere) {
    const Sphere& shape = sphere.shape;
    writer.print("%g, %g, %g", shape.center.x, shape.center.y, shape.center.z);
    writer.print(", %g", shape.radius);
    writer.print(", ");
    printSurfaceLine(writer, sphere.surface);
}

void printRecord(TextWriter& writer, const FaceGroup& group) {
    writer.print("%g, %g, %g", group.min.x, group.min.y, group.min.z);
    writer.print(", ");
    writer.print("%g, %g, %g", group.max.x, group.max.y, group.max.z);
    writer.printLine(", %u, %u", group.startFace, group.endFace);
}

void ColFaceDataContainer::load(ReadableBinaryData& in) {
    DataContainer<ColFaceData>::load(in);
    for (ColFaceData& face : *this) {
        face.a /= 6;
        face.b /= 6;
        face.c /= 6;
        for (const std::uint16_t index : {face.a, face.b, face.c})
            if (index > vertexCount) vertexCount = index;
    }
    ++vertexCount;
}
