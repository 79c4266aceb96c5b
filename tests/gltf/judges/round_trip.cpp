// The archives and the judgement of a round trip through a 3D editor:
//
//   round_trip districts DIRECTORY      writes three real-like archives (models without
//                                       geometry, double-sided walls) into DIRECTORY
//   round_trip compare BEFORE AFTER     compares the models of two archives: AFTER (COL3) must
//                                       hold what BEFORE holds, but for face groups and lines,
//                                       with BEFORE's vertices at the nearest step of 1/128
//
// compare prints the counts of both and exits 1 on any difference: other models or names,
// faces at other places (faces are compared as their three positions and surface), spheres
// and boxes, a shadow mesh, bounds other than stated (BEFORE's own where they hold its
// geometry, computed where they do not), or more vertices than BEFORE. Numbers may differ by
// what single-precision transforms leave off.
#include "col/GTAColFileReader.h"
#include "col/ModelGeometry.h"
#include "support/ModelComparison.h"
#include "support/RealisticArchives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Counts {
    unsigned long long models = 0, vertices = 0, faces = 0, spheres = 0, boxes = 0, shadowFaces = 0,
                       withoutGeometry = 0;

    void add(const CollisionModel& model) {
        ++models;
        vertices += model.vertices.count();
        faces += model.faces.count();
        spheres += model.spheres.count();
        boxes += model.boxes.count();
        shadowFaces += model.shadow ? model.shadow->faces.count() : 0;
        if (model.vertices.count() + model.spheres.count() + model.boxes.count() == 0) ++withoutGeometry;
    }

    void print(const char* label, const char* path) const {
        std::printf(
            "%s %s: %llu models (%llu without geometry), %llu vertices, %llu faces, %llu spheres, %llu boxes, "
            "%llu shadow faces\n",
            label, path, models, withoutGeometry, vertices, faces, spheres, boxes, shadowFaces);
    }
};

class Judge {
public:
    bool near(double a, double b) const { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); }

    void differs(const std::string& what) {
        if (++differences <= 20) std::printf("  differs: %s\n", what.c_str());
    }

    void point(const Vertex& a, const Vertex& b, const std::string& what) {
        if (!near(a.x, b.x) || !near(a.y, b.y) || !near(a.z, b.z))
            differs(what + " (" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.z) +
                    ") where (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.z) +
                    ") was");
    }

    void model(const CollisionModel& after, const CollisionModel& before) {
        const std::string name = before.name.text();
        if (std::string(after.name.text()) != name) differs("model " + name + " comes back as " + after.name.text());
        if (facesByPosition(after.vertices, after.faces) != facesByPosition(before.vertices, before.faces))
            differs(name + ": faces (" + std::to_string(after.faces.count()) + " of " +
                    std::to_string(before.faces.count()) + ")");
        if (after.vertices.count() > before.vertices.count()) differs(name + ": more vertices");
        if ((after.shadow != nullptr) != (before.shadow != nullptr) ||
            (before.shadow && facesByPosition(after.shadow->vertices, after.shadow->faces) !=
                                  facesByPosition(before.shadow->vertices, before.shadow->faces)))
            differs(name + ": shadow mesh");
        if (after.spheres.count() != before.spheres.count() || after.boxes.count() != before.boxes.count()) {
            differs(name + ": spheres or boxes");
            return;
        }
        for (unsigned i = 0; i < before.spheres.count(); ++i) {
            const std::string what = name + " sphere " + std::to_string(i);
            point(after.spheres[i].shape.center, before.spheres[i].shape.center, what);
            if (!near(after.spheres[i].shape.radius, before.spheres[i].shape.radius)) differs(what + " radius");
            if (std::memcmp(&after.spheres[i].surface, &before.spheres[i].surface, 4) != 0) differs(what + " surface");
        }
        for (unsigned i = 0; i < before.boxes.count(); ++i) {
            const std::string what = name + " box " + std::to_string(i);
            const Box& a = after.boxes[i].shape;
            const Box b = orderedBox(before.boxes[i].shape);
            point(a.min, b.min, what);
            point(a.max, b.max, what);
            if (std::memcmp(&after.boxes[i].surface, &before.boxes[i].surface, 4) != 0) differs(what + " surface");
        }
        CollisionModel stated = before;
        if (!boundsEnclose(stated, 1.0 / 128)) recomputeBounds(stated);
        point(after.bounds.min, stated.bounds.min, name + " bounds min");
        point(after.bounds.max, stated.bounds.max, name + " bounds max");
        point(after.bounds.center, stated.bounds.center, name + " bounds centre");
        if (!near(after.bounds.radius, stated.bounds.radius)) differs(name + " bounds radius");
    }

    unsigned differences = 0;
};

int compare(const char* beforePath, const char* afterPath) {
    std::vector<CollisionModel> before = readModels(beforePath);
    // An import into COL3 takes vertices between two steps to the nearer one (a no-op for
    // BEFORE of COL2 or COL3).
    for (CollisionModel& model : before) roundToFixedPointSteps(model);
    const std::vector<CollisionModel> after = readModels(afterPath);
    Counts beforeCounts, afterCounts;
    for (const CollisionModel& model : before) beforeCounts.add(model);
    for (const CollisionModel& model : after) afterCounts.add(model);
    beforeCounts.print("before", beforePath);
    afterCounts.print("after ", afterPath);
    Judge judge;
    if (before.size() != after.size()) judge.differs("the number of models");
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) judge.model(after[i], before[i]);
    if (afterCounts.vertices > beforeCounts.vertices) judge.differs("more vertices in all");
    return judge.differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "districts") {
            for (const realistic::District& district : realistic::kDistricts)
                realistic::writeDistrictArchive(
                    (std::filesystem::u8path(argv[2]) / (std::string(district.name) + ".col")).u8string(), district);
            return 0;
        }
        if (argc == 4 && std::string(argv[1]) == "compare") return compare(argv[2], argv[3]);
    } catch (const ZorString& error) {
        std::fprintf(stderr, "round_trip: %s\n", error.text());
        return 1;
    }
    std::fprintf(stderr, "usage: round_trip districts DIRECTORY | round_trip compare BEFORE AFTER\n");
    return 2;
}
