#include "app/InputFormat.h"

#include "app/MaterialDictionaries.h"
#include "col/GTAColFileReader.h"
#include "core/Platform.h"
#include "core/StreamWindow.h"
#include "core/TextLists.h"
#include "dff/DffColFileReader.h"
#include "img/ImageArchive.h"
#include "readers/BullyColFileReader.h"
#include "readers/MHColFileReader.h"
#include "readers/StoriesColFileReader.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The definition file beside the input names numbered models; without an input path there is none.
ColNameDictionary namesBeside(const char* inputPath) {
    return inputPath != nullptr ? ColNameDictionary(inputPath, false) : ColNameDictionary();
}

template <StoriesLayout layout>
std::unique_ptr<ColFileReader> openStories(ReadableBinaryData& input, const char* inputPath) {
    return std::make_unique<StoriesColFileReader>(input, layout, namesBeside(inputPath));
}

template <StoriesLayout layout>
Recognition recogniseStories(FilePrefix& prefix) {
    return StoriesColFileReader::recognise(prefix, layout);
}

const InputFormatInfo kFormats[kInputFormatCount] = {
    {InputFormat::gta, "gta", "GTA", "*.col", false, kVcToSa,
     [](ReadableBinaryData& input, const char*) -> std::unique_ptr<ColFileReader> {
         return std::make_unique<GTAColFileReader>(input);
     },
     GTAColFileReader::recognise},
    {InputFormat::lcs, "lcs", "LCS", "*col2", true, kVcToSa, openStories<StoriesLayout::lcs>,
     recogniseStories<StoriesLayout::lcs>},
    {InputFormat::vcs, "vcs", "VCS", "*col2", true, kVcToSa, openStories<StoriesLayout::vcs>,
     recogniseStories<StoriesLayout::vcs>},
    {InputFormat::bully, "bully", "Bully", "*.col", false, kBullyToSa,
     [](ReadableBinaryData& input, const char* inputPath) -> std::unique_ptr<ColFileReader> {
         return std::make_unique<BullyColFileReader>(input, namesBeside(inputPath));
     },
     BullyColFileReader::recognise},
    {InputFormat::manhunt, "manhunt", "Manhunt", "*.col", false, kNoDictionary,
     [](ReadableBinaryData& input, const char*) -> std::unique_ptr<ColFileReader> {
         return std::make_unique<MHColFileReader>(input);
     },
     MHColFileReader::recognise},
    // Its entries are GTA entries, whose numbers the entry's version tells; a DFF never
    // has the name of its output.
    {InputFormat::dff, "dff", "DFF", "*.dff", true, kVcToSa,
     [](ReadableBinaryData& input, const char* inputPath) -> std::unique_ptr<ColFileReader> {
         return std::make_unique<DffColFileReader>(input, inputPath != nullptr ? inputPath : "");
     },
     DffColFileReader::recognise},
};

}  // namespace

const InputFormatInfo& formatInfo(InputFormat format) { return kFormats[static_cast<unsigned>(format)]; }

const InputFormatInfo* inputFormats() { return kFormats; }

bool parseInputFormat(const std::string& text, InputFormat& format) {
    const std::string wanted = asciiLowerCase(text);
    for (const InputFormatInfo& info : kFormats) {
        if (info.name == wanted) {
            format = info.format;
            return true;
        }
    }
    return false;
}

InputSource::InputSource(std::shared_ptr<img::ImageArchive> archive, const std::string& archivePath,
                         std::size_t entryIndex)
    : path(archivePath + "/" + archive->entries()[entryIndex].name), archive(std::move(archive)), entryIndex(entryIndex) {}

std::string InputSource::namedLike() const {
    if (!archive) return path;
    const fs::path beside = fs::u8path(archive->files().data).parent_path();
    return (beside / fs::u8path(archive->entries()[entryIndex].name)).u8string();
}

InputBytes::InputBytes(const InputSource& source) {
    if (!source.archive) {
        file = std::make_unique<ReadableBinaryFile>(source.path.c_str());
        return;
    }
    const img::ImageEntry& entry = source.archive->entries()[source.entryIndex];
    window.emplace(source.archive->dataFile(), entry.offset, entry.size);
}

std::vector<std::string> InputSource::files() const {
    if (!archive) return {path};
    return {archive->files().data, archive->files().directory};
}

std::uint64_t InputSource::byteCount() const {
    if (archive) return archive->entries()[entryIndex].size;
    platform::FileStatus status;
    return platform::queryFileStatus(path.c_str(), status) ? status.size : 0;
}

InputFile::InputFile(InputFormat format, const InputSource& source)
    : inputFormat(format), inputPath(source.path), source(source), bytes(source) {
    modelReader = formatInfo(format).openReader(bytes.stream(), source.namedLike().c_str());
}
