#include "col/GTAColFileReader.h"
#include "gltf/GltfExport.h"
#include "gltf/GltfImport.h"
#include "support/PeakMemory.h"
#include "support/RealisticArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The import keeps what it reads of the JSON in compact records and reads a model's bytes
// from the file when it builds the model: it takes less than the file's size beside one
// model. A small file of empty objects, which would make a great many records, is refused
// before they take much more than the file.
TEST(GltfImportMemory, StaysBelowTwiceTheFileSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#else
    const TempDir dir;
    const std::string archive = dir.file("realistic.col"), scene = dir.file("realistic.glb");
    realistic::writeGtaArchive(archive, 3000);
    {
        GltfExport exporter;
        GTAColFileReader reader(archive.c_str());
        exportModels(reader, exporter);
        exporter.write(scene.c_str());
    }
    std::string empty = "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{}";
    for (int i = 0; i < 2000000; ++i) empty += ",{}";
    const std::string hostile = dir.write("empty.gltf", empty + "]}");

    const long floor = peakKibibytesOf([] {});
    const long imported = peakKibibytesOf([&] {
        GltfFile file(scene);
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
    EXPECT_LT((imported - floor) * 1024.0, 2 * sceneBytes) << imported - floor << " KiB";
    EXPECT_LT((refused - floor) * 1024.0, 16 * hostileBytes) << refused - floor << " KiB";
#endif
}

}  // namespace
