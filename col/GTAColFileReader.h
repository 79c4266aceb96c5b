#pragma once

#include "col/ColFileReader.h"
#include "col/ColGeometryBlock.h"
#include "col/CountedSection.h"
#include "col/FormatRecognition.h"
#include "col/ShadowData.h"

// Reads GTA collision archives: entries of version "COLL", "COL2", "COL3" and "COL4".
class GTAColFileReader : public ColArchiveReader {
public:
    using ColArchiveReader::ColArchiveReader;

    // A GTA archive starts with an entry header of a known version and names its models
    // with text.
    static Recognition recognise(FilePrefix& prefix);

    // Version 1 entries are GTA III's and Vice City's; versions 2 to 4 San Andreas'.
    SurfaceNumbering surfaceNumbering() const override { return numbering; }
    const char* modelVersion() const override;
    // Version 1 entries keep four surface bytes, but light values came with version 2.
    bool versionHasLight() const override { return entryVersion != 'L'; }

protected:
    void readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) override;

private:
    void readVersion1(CollisionModel& model, ReadableBinaryData& entry, const char* name);
    void readVersion2To4(CollisionModel& model, ReadableBinaryData& entry, const char* name, char version);

    SurfaceNumbering numbering = SurfaceNumbering::sanAndreas;
    // The version character of the entry read last.
    char entryVersion = '2';

    // The sections of versions 2 to 4, read into the model being decoded.
    ModelSection<ColObject<Sphere>, ColObject<Sphere>> spheres{next.spheres};
    ModelSection<ColObject<Box>, ColObject<Box>> boxes{next.boxes};
    ModelSection<FixPoint128, Vertex> vertices{next.vertices};
    ModelSection<FaceGroup, FaceGroup> faceGroups{next.faceGroups};
    ModelSection<ColFaceData, ColFace> faces{next.faces};
    ShadowData shadow{0, 0};
};
