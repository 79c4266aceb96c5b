#include "col/FormatRecognition.h"

#include "col/ModelGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// No collision model is anywhere near this large; bytes of other kinds read as floats
// mostly are, or are not numbers at all.
constexpr float kLargestCoordinate = 1.0e5f;

bool isSane(float value) { return std::isfinite(value) && std::fabs(value) <= kLargestCoordinate; }
bool isSane(const Vertex& v) { return isSane(v.x) && isSane(v.y) && isSane(v.z); }

bool saneBounds(const ColBounds& b) {
    if (!isSane(b.min) || !isSane(b.max) || !isSane(b.center) || !isSane(b.radius) || b.radius < 0) return false;
    return b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z;
}

bool facesNameVertices(const ZorContainer<ColFace>& faces, unsigned vertexCount) {
    return findMissingVertices(faces, vertexCount).faces == 0;
}

}  // namespace

bool isTextName(const unsigned char* bytes, unsigned size) {
    for (unsigned i = 0; i < size && bytes[i] != 0; ++i)
        if (bytes[i] < 0x20 || bytes[i] == 0x7F) return false;
    return true;
}

bool looksLikeCollision(const CollisionModel& model, ModelNames names) {
    if (names == ModelNames::inFile) {
        const char* name = model.name.text();
        if (!isTextName(reinterpret_cast<const unsigned char*>(name), 0xFFFFFFFF)) return false;
    }
    if (!saneBounds(model.bounds)) return false;
    const auto sane = [](const Vertex& v) { return isSane(v); };
    if (!std::all_of(model.vertices.begin(), model.vertices.end(), sane)) return false;
    if (!facesNameVertices(model.faces, model.vertices.count())) return false;
    for (const ColObject<Sphere>& s : model.spheres)
        if (!isSane(s.shape.center) || !isSane(s.shape.radius) || s.shape.radius < 0) return false;
    for (const ColObject<Box>& b : model.boxes)
        if (!isSane(b.shape.min) || !isSane(b.shape.max)) return false;
    for (const Line& l : model.lines)
        if (!isSane(l.start) || !isSane(l.end)) return false;
    for (const FaceGroup& g : model.faceGroups)
        if (!isSane(g.min) || !isSane(g.max) || g.startFace > g.endFace || g.endFace >= model.faces.count())
            return false;
    if (model.shadow) {
        const ShadowMesh& shadow = *model.shadow;
        if (!std::all_of(shadow.vertices.begin(), shadow.vertices.end(), sane)) return false;
        if (!facesNameVertices(shadow.faces, shadow.vertices.count())) return false;
    }
    return true;
}

Recognition beyondPrefix(const FilePrefix& prefix) {
    return prefix.isWholeFile() ? Recognition::no : Recognition::framing;
}

Recognition trialRead(ColFileReader& reader, ModelNames names) {
    CollisionModel model;
    unsigned modelsRead = 0;
    try {
        while (modelsRead < kTrialModels) {
            if (!reader.readModel(model)) return Recognition::plausible;
            if (!looksLikeCollision(model, names)) return Recognition::no;
            ++modelsRead;
        }
    } catch (const ZorString&) {
        // The prefix ran out, or the file is damaged: judged by the models read before.
    }
    return modelsRead != 0 ? Recognition::plausible : Recognition::framing;
}
