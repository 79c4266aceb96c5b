#include "app/GltfExport.h"
#include "app/GltfImport.h"
#include "app/InputFormat.h"
#include "support/PeakMemory.h"
#include "support/RealisticArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// tinygltf holds the whole file in objects several times its size; the import holds them
// and one model. A small file of empty objects, which tinygltf would make into hundreds of
// megabytes, is refused before it is read.
TEST(GltfImportMemory, StaysWithinAFewTimesTheFileSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#else
    const TempDir dir;
    const std::string archive = dir.file("realistic.col"), scene = dir.file("realistic.glb");
    realistic::writeGtaArchive(archive, 1500);
    {
        GltfExport exporter;
        InputFile opened(InputFormat::gta, archive);
        exportModels(opened.reader(), exporter);
        exporter.write(scene.c_str());
    }
    std::string empty = "{\"asset\":{\"version\":\"2.0\"},\"materials\":[{}";
    for (int i = 0; i < 300000; ++i) empty += ",{}";
    const std::string hostile = dir.write("empty.gltf", empty + "]}");

    const long floor = peakKibibytesOf([] {});
    const long imported = peakKibibytesOf([&] {
        const GltfFile file(scene);
        GltfModelReader reader(file);
        CollisionModel model;
        while (reader.readModel(model)) {
        }
    });
    const long refused = peakKibibytesOf([&] {
        try {
            const GltfFile file(hostile);
        } catch (const ZorString&) {
            return;
        }
        throw 1;
    });
    if (floor < 0 || imported < 0) GTEST_SKIP() << "no peak memory on this platform";
    ASSERT_GE(refused, 0) << "the file of empty objects was read";
    const double sceneBytes = static_cast<double>(std::filesystem::file_size(scene));
    const double hostileBytes = static_cast<double>(empty.size());
    EXPECT_LT((imported - floor) * 1024.0, 16 * sceneBytes) << imported - floor << " KiB";
    EXPECT_LT((refused - floor) * 1024.0, 4 * hostileBytes) << refused - floor << " KiB";
#endif
}

}  // namespace
