#include "support/GltfMemory.h"
#include "support/LargeArchives.h"
#include "support/RealisticArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The file is built in memory, but the export may take less than twice the size of the
// file it writes: for tiny models, where the JSON is most of the file, and for models of a
// few hundred faces, where the binary chunk is.
TEST(GltfExportMemory, StaysBelowTwiceTheFileSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#else
    const TempDir dir;
    const std::string tiny = dir.file("tiny.col"), realistic = dir.file("realistic.col");
    large::writeArchive(large::Format::gta, tiny, 12000);
    realistic::writeGtaArchive(realistic, 1500);
    for (const std::string& input : {tiny, realistic}) {
        const GltfMemory memory = measureGltfExport(InputFormat::gta, input, input + ".glb");
        if (!memory.measured()) GTEST_SKIP() << "no peak memory on this platform";
        EXPECT_LT(memory.ratio(), 2.0) << input << ": " << memory.peakKibibytes - memory.floorKibibytes
                                       << " KiB for a file of " << memory.fileBytes / 1024 << " KiB";
    }
#endif
}

}  // namespace
