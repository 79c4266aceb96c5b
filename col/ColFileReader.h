#pragma once

#include "col/ModelSource.h"
#include "core/BinaryBuffer.h"
#include "core/BinaryFiles.h"

#include <memory>

// Hands out the models of one input stream, one per call. The input is a stream the caller
// opened (a file, a stretch of one, or bytes in memory); the path constructors open the file
// themselves.
class ColFileReader : public ModelSource {
public:
    explicit ColFileReader(ReadableBinaryData& input) : input(input) {}
    explicit ColFileReader(const char* path);

    // Once readModel has returned false: the position where the models end. Formats that
    // place their models anywhere in the file end at its end.
    virtual unsigned endOfModels() const { return input.streamSize(); }
    unsigned inputPosition() const override { return input.tell(); }

private:
    std::unique_ptr<ReadableBinaryFile> ownedFile;

protected:
    // Hands the model decoded into next to the caller, whose former model becomes the next
    // one to decode into. Decoding into containers that already hold storage allocates
    // only when a model is larger than the two before it; a failed decode leaves the
    // caller's model as it was.
    void handOver(CollisionModel& model) { model.swap(next); }
    // next without a shadow mesh, or with one to fill; a shadow mesh taken away is kept
    // for the next model that has one.
    void dropShadow();
    ShadowMesh& shadowToFill();

    ReadableBinaryData& input;
    CollisionModel next;

private:
    std::unique_ptr<ShadowMesh> spareShadow;
};

// Walks a file of back-to-back entries: "COL", a version character, the size of the
// rest, then the rest, which readEntry decodes from memory. The archive ends at the end
// of the file or at the first header that does not start with "COL" and a version.
class ColArchiveReader : public ColFileReader {
public:
    using ColFileReader::ColFileReader;

    bool readModel(CollisionModel& model) override;
    unsigned endOfModels() const override { return archiveEnd; }

protected:
    // entry holds the bytes after the size field; position 0 is entry offset 8.
    virtual void readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) = 0;

private:
    unsigned archiveEnd = 0;
    // A copy of the current entry, where the input cannot show it in place; kept from one entry to the next.
    BinaryBuffer entry{0};
};
