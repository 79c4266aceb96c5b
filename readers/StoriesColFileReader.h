#pragma once

#include "col/ColFileReader.h"
#include "readers/ColNameDictionary.h"

#include <vector>

// One model of the index: its number and the file offset of its header.
struct StoriesIndexEntry {
    unsigned modelNumber = 0;
    unsigned headerOffset = 0;
};
static_assert(sizeof(StoriesIndexEntry) == 8);

// Reads the collision files of the Stories games ("2loc" files). LCS and VCS share
// one layout apart from where a model header keeps its counts and offsets.
class StoriesColFileReader : public ColFileReader, public ColNameDictionary {
public:
    StoriesColFileReader(const char* path, unsigned char lcsLayout);

    bool readModel(CollisionModel& model) override;

private:
    unsigned char lcsLayout;
    unsigned nextEntry = 0;
    std::vector<StoriesIndexEntry> index;
};
