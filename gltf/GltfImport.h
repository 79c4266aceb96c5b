#pragma once

#include "app/ConversionRun.h"
#include "app/OutputVersion.h"
#include "col/CollisionModel.h"
#include "col/ModelSource.h"
#include "core/BinaryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// What an import read as something other than the file says, for the warnings.
struct GltfImportReport {
    // Names of the materials that name no surface (their faces, spheres and boxes got surface 0).
    std::set<std::string> otherMaterials;
    // Faces, spheres and boxes that have no material (and got surface 0).
    unsigned long long withoutMaterial = 0;
    // Nodes without children that carry no collision, in scene order.
    std::vector<std::string> nodesLeftOut;
    // Models whose face groups the scene draws; they are not read, so the models have none.
    std::vector<std::string> faceGroupsNotRead;
};

// A glTF file (.glb or .gltf, told apart by content), read whole with tinygltf, and the
// nodes of its scene that carry collision, each of which is one model (the scene is
// described in the README under "The glTF scene"). A file that can not be read as glTF is
// refused with a ZorString naming it; models are built one at a time by readModel.
class GltfFile {
public:
    // Buffers in other files are looked for beside path, and only there.
    explicit GltfFile(const std::string& path);
    // glTF bytes in memory, named name in messages; a buffer in another file is missing.
    GltfFile(const void* bytes, std::size_t size, const std::string& name);
    ~GltfFile();
    GltfFile(const GltfFile&) = delete;
    GltfFile& operator=(const GltfFile&) = delete;

    // The nodes that carry collision, in scene order: each node before its children.
    unsigned modelCount() const;
    // Builds model number index into model (moved in whole, so a failure leaves it as it
    // was). A node that can not be a model is refused with a ZorString naming it. Notes in
    // report what was read as surface 0. Bounds are left zero.
    void readModel(unsigned index, CollisionModel& model, GltfImportReport& report) const;
    // Nodes without children that carry no collision.
    const std::vector<std::string>& nodesLeftOut() const;

private:
    class Document;
    std::unique_ptr<Document> document;
};

// Hands out the models of a GltfFile one at a time, as a reader of a game's file does.
class GltfModelReader : public ModelSource {
public:
    explicit GltfModelReader(const GltfFile& file);

    bool readModel(CollisionModel& model) override;
    // The numbers of the materials are taken as they are; no dictionary maps them.
    SurfaceNumbering surfaceNumbering() const override { return SurfaceNumbering::sanAndreas; }

    const GltfImportReport& report() const { return notes; }

private:
    const GltfFile& file;
    unsigned nextNode = 0;
    GltfImportReport notes;
};

// The surface that a material name gives: "surface N", then any of " flag F",
// " brightness B" and " light L" (each at most once, numbers 0 to 255, words in any letter
// case), and perhaps a suffix ".NNN" that a 3D editor adds to a repeated name. False for
// any other name.
bool surfaceFromMaterialName(const std::string& name, ColSurface& surface);

// The model name that a node name gives: "\xNN" (two hex digits, not 00) is that byte,
// "\\" one backslash; the reverse of escapedText.
std::string modelNameOfNode(const std::string& nodeName);

struct ImportRequest {
    std::string inputPath;
    std::string outputDirectory;
    OutputVersion version = OutputVersion::col2;
};

struct ImportResult {
    ConversionResult conversion;
    GltfImportReport import;
};

// Imports one glTF file into one archive of the requested version, named like the input
// with the extension "col", through the writers and the loss report of a conversion. The
// archive is assembled in memory and written once every model is in it, so an input that
// fails leaves no output (and an older file of that name as it was). Bounds are computed
// from the geometry. Throws ZorString with the text to show; result tells how far it got.
void importFile(const ImportRequest& request, ImportResult& result);

// What the import read as surface 0 or left out, one line per kind; the loss report of the
// conversion (lossWarnings) comes before them.
std::vector<std::string> importWarnings(const GltfImportReport& report);
