#pragma once

#include "col/ColFileReader.h"
#include "readers/ColNameDictionary.h"

// Reads Bully collision archives: GTA archive framing around numbered models whose
// geometry has padded boxes and packed vertices and faces.
class BullyColFileReader : public ColArchiveReader, public ColNameDictionary {
public:
    explicit BullyColFileReader(const char* path);

protected:
    void readEntry(CollisionModel& model, ReadableBinaryData& entry, char version) override;
};
