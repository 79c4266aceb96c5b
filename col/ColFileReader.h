#pragma once

#include "col/CollisionModel.h"
#include "core/BinaryFiles.h"

// Hands out the models of one input file, one per call.
class ColFileReader {
public:
    explicit ColFileReader(const char* path) : file(path) {}
    virtual ~ColFileReader() = default;

    // True when model now holds the next model; false when none is left (model unchanged).
    virtual bool readModel(CollisionModel& model) = 0;

protected:
    ReadableBinaryFile file;
};

// Walks a file of back-to-back entries: "COL", a version character, the size of the
// rest, then the rest, which readEntry decodes from memory.
class ColArchiveReader : public ColFileReader {
public:
    using ColFileReader::ColFileReader;

    bool readModel(CollisionModel& model) override;

protected:
    // entry holds the bytes after the size field; position 0 is entry offset 8.
    virtual void readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) = 0;
};
