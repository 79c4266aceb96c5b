#include "samples/SampleFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// The checked-in samples are exactly what the generator makes (scripts/generate-samples).
TEST(Samples, MatchTheGenerator) {
    for (const SampleFile& sample : sampleFiles())
        EXPECT_TRUE(readFile(std::string(ZORCOL_SAMPLES_DIR "/") + sample.path) == sample.bytes)
            << sample.path << " differs from what scripts/generate-samples makes";
}
