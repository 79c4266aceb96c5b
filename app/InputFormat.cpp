#include "app/InputFormat.h"

#include "col/GTAColFileReader.h"
#include "readers/BullyColFileReader.h"
#include "readers/MHColFileReader.h"
#include "readers/StoriesColFileReader.h"

#include <cctype>

namespace {

const InputFormatInfo kFormats[kInputFormatCount] = {
    {"GTA", "*.col", false, 0},
    {"LCS", "*col2", true, 0},
    {"VCS", "*col2", true, 0},
    {"Bully", "*.col", false, 1},
    {"Manhunt", "*.col", false, -1},
};

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

const InputFormatInfo& formatInfo(InputFormat format) { return kFormats[static_cast<unsigned>(format)]; }

bool parseInputFormat(const std::string& text, InputFormat& format) {
    const std::string wanted = lowerCase(text);
    for (unsigned i = 0; i < kInputFormatCount; ++i) {
        if (lowerCase(kFormats[i].label) == wanted) {
            format = static_cast<InputFormat>(i);
            return true;
        }
    }
    return false;
}

std::unique_ptr<ColFileReader> createReader(InputFormat format, const char* inputPath) {
    switch (format) {
        case InputFormat::gta: return std::make_unique<GTAColFileReader>(inputPath);
        case InputFormat::lcs: return std::make_unique<StoriesColFileReader>(inputPath, 1);
        case InputFormat::vcs: return std::make_unique<StoriesColFileReader>(inputPath, 0);
        case InputFormat::bully: return std::make_unique<BullyColFileReader>(inputPath);
        case InputFormat::manhunt: return std::make_unique<MHColFileReader>(inputPath);
    }
    return nullptr;
}
