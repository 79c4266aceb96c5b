#pragma once

#include "col/ColFileReader.h"

// Reads Manhunt collision files: a model count, then named models back to back with
// full-precision vertices and faces without surfaces.
class MHColFileReader : public ColFileReader {
public:
    explicit MHColFileReader(const char* path);

    bool readModel(CollisionModel& model) override;

private:
    unsigned modelCount = 0;
    unsigned modelsRead = 0;
};
