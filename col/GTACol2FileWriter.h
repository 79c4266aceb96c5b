#pragma once

#include "col/CollisionModel.h"
#include "core/BinaryFiles.h"

// Appends models to a GTA collision archive.
class GTAColFileWriter {
public:
    // Creates the file at path, or empties it.
    explicit GTAColFileWriter(const char* path) : file(path) {}
    virtual ~GTAColFileWriter() = default;

    virtual void writeModel(const CollisionModel& model) = 0;

protected:
    WritableBinaryFile file;
};

// Writes every model as one "COL2" entry. A model that the COL2 layout cannot hold is
// refused before any byte of its entry is written.
class GTACol2FileWriter : public GTAColFileWriter {
public:
    using GTAColFileWriter::GTAColFileWriter;

    void writeModel(const CollisionModel& model) override;

    // The face-group count that precedes the faces; absent when there are no face groups.
    class FaceGroupCount : public SerializableData {
    public:
        explicit FaceGroupCount(unsigned groupCount) : count(groupCount) {}
        void load(ReadableBinaryData&) override {}
        void store(WritableBinaryData& out) override;
        unsigned size() override { return count != 0 ? 4 : 0; }

        unsigned count;
    };

private:
    void writeEntry(const char* name, PtrArray<SerializableData>& parts);
};
