#include "col/ModelDump.h"

#include "ColTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string printed(const PrintableColContainerIF& container, const char* label) {
    StringWriter writer;
    container.print(label, writer);
    return writer.text;
}

}  // namespace

TEST(PrintableColContainer, EmptyContainerPrintsNothing) {
    EXPECT_EQ(printed(PrintableColContainer<Vertex>(), "Vertex"), "");
    EXPECT_EQ(printed(ColObjectContainer<ColFace>(), "Face"), "");
}

TEST(PrintableColContainer, EveryRecordKindHasItsLine) {
    EXPECT_EQ(printed(PrintableColContainer<Vertex>{{0.5f, -2, 1e20f}}, "Vertex"), "\n1, Vertex\n0.5, -2, 1e+20\n");
    EXPECT_EQ(printed(PrintableColContainer<Vertex>{{1, 2, 3}, {0.1f, 0, 0}}, "ShadVertex"),
              "\n2, ShadVertex\n1, 2, 3\n0.1, 0, 0\n");
    EXPECT_EQ(printed(ColObjectContainer<ColObject<Sphere>>{{{{1, 2, 3}, 4}, surface(9, 1, 0, 255)}}, "Sphere"),
              "\n1, Sphere\n1, 2, 3, 4, 9, 1, 0, 255\n");
    EXPECT_EQ(printed(ColObjectContainer<ColFace>{{0, 1, 2, surface(5, 0, 0, 200)}}, "Face"),
              "\n1, Face\n0, 1, 2, 5, 0, 0, 200\n");
    const ColObjectContainer<ColObject<Box>> box{{{{-1, -2, -3}, {1.5f, 2, 3e-5f}}, surface(1, 2, 3, 4)}};
    EXPECT_EQ(printed(box, "Box"), "\n1, Box\n-1, -2, -3, 1.5, 2, 3e-05, 1, 2, 3, 4\n");
    EXPECT_EQ(printed(PrintableColContainer<FaceGroup>{{{0, 0, 0}, {1, 1, 1}, 3, 65535}}, "FaceGroup"),
              "\n1, FaceGroup\n0, 0, 0, 1, 1, 1, 3, 65535\n");
    EXPECT_EQ(printed(PrintableColContainer<Line>{{{0, 0, 0}, {1, 1, 4294967296.0f}}}, "Line"),
              "\n1, Line\n0, 0, 0, 1, 1, 4.29497e+09\n");
}

TEST(ModelDump, PrintsTheModelThenItsContainersInOrder) {
    CollisionModel model;
    model.name = "dumped";
    model.bounds = ColBounds{{-1, -2, -3}, {1, 2, 3}, {0, 0, 0.5f}, 4.25f};
    model.spheres = ColObjectContainer<ColObject<Sphere>>{{{{1, 2, 3}, 4}, surface(9, 1, 0, 255)}};
    model.boxes = ColObjectContainer<ColObject<Box>>{{{{0, 0, 0}, {1, 1, 1}}, surface(1, 2, 3, 4)}};
    model.faces = ColObjectContainer<ColFace>{{0, 1, 0, surface(5, 0, 0, 200)}};
    model.vertices = PrintableColContainer<Vertex>{{0, 0, 0}, {1, 0, 0}};
    model.faceGroups = PrintableColContainer<FaceGroup>{{{0, 0, 0}, {1, 0, 0}, 0, 0}};
    model.lines = PrintableColContainer<Line>{{{0, 0, 0}, {0, 0, 1}}};
    model.shadow = std::make_unique<ShadowMesh>();
    model.shadow->vertices = PrintableColContainer<Vertex>{{0.25f, 0, 0}};
    model.shadow->faces = PrintableColContainer<ColFace>{{0, 0, 0, surface(1, 0, 0, 2)}};

    StringWriter writer;
    printModel(model, 7, writer);
    EXPECT_EQ(writer.text,
              "model 7: dumped\n"
              "bounds: -1, -2, -3, 1, 2, 3, 0, 0, 0.5, 4.25\n"
              "\n2, Vertex\n0, 0, 0\n1, 0, 0\n"
              "\n1, Face\n0, 1, 0, 5, 0, 0, 200\n"
              "\n1, Sphere\n1, 2, 3, 4, 9, 1, 0, 255\n"
              "\n1, Box\n0, 0, 0, 1, 1, 1, 1, 2, 3, 4\n"
              "\n1, FaceGroup\n0, 0, 0, 1, 0, 0, 0, 0\n"
              "\n1, Line\n0, 0, 0, 0, 0, 1\n"
              "\n1, ShadVertex\n0.25, 0, 0\n"
              "\n1, ShadFace\n0, 0, 0, 1, 0, 0, 2\n");

    StringWriter bare;
    printModel(CollisionModel(), 0, bare);
    EXPECT_EQ(bare.text, "model 0: \nbounds: 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n");
}
