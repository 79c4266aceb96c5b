#pragma once

#include "col/CollisionModel.h"
#include "col/ModelSource.h"
#include "col/ModelWriter.h"
#include "core/BinaryStreams.h"

#include <cstdint>
#include <memory>
#include <string>

// What an export holds, and what of the models it could not carry.
struct GltfExportReport {
    unsigned models = 0;
    // Vertices of a model or shadow mesh that has no faces: no primitive carries them.
    unsigned droppedVertices = 0;
    // Models whose faces the file holds grouped by surface, in another order than the model's.
    unsigned regroupedModels = 0;
};

// Collects collision models into one binary glTF scene (the layout is described in the
// README under "The glTF scene") and writes it as a .glb file.
//
// Each addModel copies what it needs, so the caller can reuse the model for the next one.
// The file is built in memory: its JSON as compact text, its binary chunk as bytes, both
// about as large as they will be in the file.
class GltfExport {
public:
    // A binary glTF file counts its length in 32 bits.
    static constexpr std::uint64_t kLargestFile = 0xFFFFFFFFu;

    // write() will never produce more than largestFile bytes.
    explicit GltfExport(std::uint64_t largestFile = kLargestFile);
    ~GltfExport();
    GltfExport(const GltfExport&) = delete;
    GltfExport& operator=(const GltfExport&) = delete;

    // Adds the model as the next root node. A model that cannot be written (a face whose
    // vertex index is out of range, a number that is not finite, a file grown too large)
    // is refused with a ZorString naming it, and nothing of it is added.
    void addModel(const CollisionModel& model);

    // The number of bytes write() produces.
    std::uint64_t fileSize() const;
    void write(WritableBinaryData& out) const;
    // Writes the file at path whole, in place of an older one.
    void write(const char* path) const;

    const GltfExportReport& report() const;

private:
    class Scene;
    std::unique_ptr<Scene> scene;
};

// The models of a conversion as one binary glTF file, written once every model is known.
class GltfFileWriter : public ModelWriter {
public:
    explicit GltfFileWriter(WritableBinaryData& output) : output(output) {}

    void writeModel(const CollisionModel& model) override;
    LeftOut leftOut(const CollisionModel&) const override { return lastLeftOut; }
    void finish() override { exporter.write(output); }
    const char* versionName() const override { return "glTF"; }

private:
    WritableBinaryData& output;
    GltfExport exporter;
    // What the model added last did not carry.
    LeftOut lastLeftOut;
};

// Adds every model of source to exporter, one at a time; returns their number.
unsigned exportModels(ModelSource& source, GltfExport& exporter);
