#pragma once

#include "col/ColFileReader.h"
#include "col/CountedSection.h"
#include "col/FormatRecognition.h"
#include "readers/ColNameDictionary.h"
#include "readers/StoriesRecords.h"

#include <vector>

// One model of the index: its number and the file offset of its header.
struct StoriesIndexEntry {
    unsigned modelNumber = 0;
    unsigned headerOffset = 0;
};
static_assert(sizeof(StoriesIndexEntry) == 8);

// The two games keep the counts and offsets of a model header at different places.
enum class StoriesLayout { lcs, vcs };

// Reads the collision files of the Stories games ("2loc" files). LCS and VCS share
// one layout apart from where a model header keeps its counts and offsets.
class StoriesColFileReader : public ColFileReader {
public:
    StoriesColFileReader(ReadableBinaryData& input, StoriesLayout layout, ColNameDictionary names = {});
    // Names come from the definition file beside the input.
    StoriesColFileReader(const char* path, StoriesLayout layout);

    bool readModel(CollisionModel& model) override;
    SurfaceNumbering surfaceNumbering() const override { return SurfaceNumbering::gta3vc; }
    std::optional<unsigned> modelNumber() const override { return lastModelNumber; }

    // A Stories file starts with "2loc" and an index; with the layout of its game, every
    // counted section of the first model headers lies inside the file after the index.
    static Recognition recognise(FilePrefix& prefix, StoriesLayout layout);

private:
    void readIndex();
    bool headersFit(FilePrefix& prefix) const;

    ColNameDictionary names;
    StoriesLayout layout;
    unsigned nextEntry = 0;
    std::vector<StoriesIndexEntry> index;
    std::optional<unsigned> lastModelNumber;

    // The faces of a model, read into it as a ModelSection reads, their vertex offsets
    // turned into indices; loading tells how many vertices they use.
    class FaceSection {
    public:
        explicit FaceSection(ZorContainer<ColFace>& target) : target(target) {}
        void load(ReadableBinaryData& in);
        void fillIfNotLoaded(const ReadableBinaryData& stream);
        void reset();

        unsigned position = 0;
        unsigned count = 0;
        // One more than the highest index after a load, else 0.
        unsigned vertexCount = 0;

    private:
        ZorContainer<ColFace>& target;
        bool loaded = false;
    };

    // The sections of the model being read, into the model itself.
    ModelSection<StoriesColGeometry<Sphere>, ColObject<Sphere>> spheres{next.spheres};
    ModelSection<StoriesColGeometry<PaddedBox>, ColObject<Box>> boxes{next.boxes};
    FaceSection faces{next.faces};
    ModelSection<FaceGroup, FaceGroup> faceGroups{next.faceGroups};
};
