#include "app/ConversionRun.h"
#include "support/LargeArchives.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Conversion keeps one model in memory at a time: 5 times the models may not take noticeably
// more memory (the Stories index, 8 bytes a model, is the one thing that grows). Both counts
// are large enough to fill the two batches of gathered writes.
TEST(Streaming, MemoryDoesNotGrowWithTheModelCount) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#else
    const struct {
        large::Format format;
        InputFormat input;
    } formats[] = {{large::Format::gta, InputFormat::gta},         {large::Format::lcs, InputFormat::lcs},
                   {large::Format::vcs, InputFormat::vcs},         {large::Format::bully, InputFormat::bully},
                   {large::Format::manhunt, InputFormat::manhunt}};
    const TempDir dir;
    for (const auto& f : formats) {
        long peaks[2] = {};
        const unsigned counts[2] = {50000, 250000};
        for (int i = 0; i < 2; ++i) {
            const std::string input = dir.file("input" + std::to_string(i));
            large::writeArchive(f.format, input, counts[i]);
            peaks[i] = peakKibibytesOf([&] {
                ConversionResult result;
                MaterialDictionaries none;
                convertFile({f.input, input, dir.path().string(), false}, none, result);
            });
            if (peaks[i] < 0) GTEST_SKIP() << "no peak memory on this platform";
        }
        EXPECT_LT(peaks[1], peaks[0] + 4096) << "format " << static_cast<int>(f.input) << ": " << peaks[0]
                                             << " KiB for 50000 models, " << peaks[1] << " KiB for 250000";
    }
#endif
}

}  // namespace
