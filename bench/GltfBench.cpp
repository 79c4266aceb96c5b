// Export and import throughput of binary glTF, for a large archive of tiny models and one of
// models shaped like real ones, beside the floor of only reading the same archive; and the
// memory of one export and one import, each measured in a child process against a floor
// measured in the same run. Both may take less than twice the size of the glTF file:
// memory_per_file_byte < 2. The import's throughput counts the bytes of the .glb.
#include "support/GltfMemory.h"
#include "support/LargeArchives.h"
#include "support/RealisticArchives.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <tuple>

namespace {

const TempDir& workDirectory() {
    static const TempDir dir;
    return dir;
}

enum class Models { tiny, realistic };

// The archive of modelCount models, made once.
std::string archive(Models models, unsigned modelCount) {
    const std::string input = workDirectory().file(std::string(models == Models::tiny ? "tiny-" : "realistic-") +
                                                   std::to_string(modelCount) + ".col");
    if (std::filesystem::exists(input)) return input;
    if (models == Models::tiny)
        large::writeArchive(large::Format::gta, input, modelCount);
    else
        realistic::writeGtaArchive(input, modelCount);
    return input;
}

// The archive's export, made once.
std::string scene(Models models, unsigned modelCount) {
    const std::string input = archive(models, modelCount);
    const std::string output = input + ".glb";
    if (std::filesystem::exists(output)) return output;
    GltfExport exporter;
    InputFile opened(InputFormat::gta, input);
    exportModels(opened.reader(), exporter);
    exporter.write(output.c_str());
    return output;
}

void counters(benchmark::State& state, const GltfMemory& memory, double inputBytes) {
    state.counters["models"] = static_cast<double>(state.range(0));
    state.counters["input_MiB"] = inputBytes / (1 << 20);
    state.counters["glb_MiB"] = static_cast<double>(memory.fileBytes) / (1 << 20);
    state.counters["floor_rss_MiB"] = static_cast<double>(memory.floorKibibytes) / 1024;
    state.counters["peak_rss_MiB"] = static_cast<double>(memory.peakKibibytes) / 1024;
    state.counters["memory_per_file_byte"] = memory.measured() ? memory.ratio() : -1;
}

void readArchive(benchmark::State& state, Models models) {
    const std::string input = archive(models, static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        CollisionModel model;
        InputFile opened(InputFormat::gta, input);
        while (opened.reader().readModel(model)) benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(input)));
}

void exportArchive(benchmark::State& state, Models models) {
    const unsigned modelCount = static_cast<unsigned>(state.range(0));
    const std::string input = archive(models, modelCount);
    const std::string output = input + ".exported.glb";
    for (auto _ : state) {
        GltfExport exporter;
        InputFile opened(InputFormat::gta, input);
        exportModels(opened.reader(), exporter);
        exporter.write(output.c_str());
    }
    const auto inputBytes = static_cast<std::int64_t>(std::filesystem::file_size(input));
    state.SetBytesProcessed(state.iterations() * inputBytes);
    counters(state, measureGltfExport(InputFormat::gta, input, output), static_cast<double>(inputBytes));
}

void importScene(benchmark::State& state, Models models) {
    const std::string input = scene(models, static_cast<unsigned>(state.range(0)));
    const std::string output = workDirectory().file("imported");
    std::filesystem::create_directories(output);
    for (auto _ : state) {
        ImportResult result;
        importFile(ImportRequest{input, output}, result);
    }
    const auto inputBytes = static_cast<std::int64_t>(std::filesystem::file_size(input));
    state.SetBytesProcessed(state.iterations() * inputBytes);
    counters(state, measureGltfImport(input, output), static_cast<double>(inputBytes));
}

const bool registered = [] {
    for (const auto& [name, models, count] : {std::tuple{"tiny", Models::tiny, 100000},
                                              std::tuple{"realistic", Models::realistic, 20000}}) {
        benchmark::RegisterBenchmark((std::string("read_models/") + name).c_str(), readArchive, models)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("export_glb/") + name).c_str(), exportArchive, models)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("import_glb/") + name).c_str(), importScene, models)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
