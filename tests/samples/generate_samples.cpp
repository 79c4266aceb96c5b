// Writes the bundled samples into the directory given on the command line.
#include "samples/SampleFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_samples DIRECTORY\n");
        return 2;
    }
    for (const SampleFile& sample : sampleFiles()) {
        const std::filesystem::path target = std::filesystem::path(argv[1]) / sample.path;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", target.string().c_str());
            return 1;
        }
    }
    return 0;
}
