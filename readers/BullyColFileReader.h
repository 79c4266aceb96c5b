#pragma once

#include "col/ColFileReader.h"
#include "col/FormatRecognition.h"
#include "readers/ColNameDictionary.h"

// Reads Bully collision archives: GTA archive framing around numbered models whose
// geometry has padded boxes and packed vertices and faces.
class BullyColFileReader : public ColArchiveReader {
public:
    explicit BullyColFileReader(ReadableBinaryData& input, ColNameDictionary names = {});
    // Names come from the definition file beside the input.
    explicit BullyColFileReader(const char* path);

    // A Bully archive has the GTA framing; its entries start with a small version and
    // flags (except version "L" entries) and a text name field, often empty.
    static Recognition recognise(FilePrefix& prefix);
    SurfaceNumbering surfaceNumbering() const override { return SurfaceNumbering::bully; }
    std::optional<unsigned> modelNumber() const override { return lastModelNumber; }

protected:
    void readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) override;

private:
    ColNameDictionary names;
    std::optional<unsigned> lastModelNumber;
};
