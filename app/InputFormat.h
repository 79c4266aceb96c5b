#pragma once

#include "col/ColFileReader.h"
#include "col/FormatRecognition.h"

#include "core/BinaryFiles.h"
#include "core/StreamWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace img {
class ImageArchive;
}

// The input formats; the window offers the first kWindowFormatCount, in this order.
enum class InputFormat : unsigned { gta = 0, lcs = 1, vcs = 2, bully = 3, manhunt = 4, dff = 5 };

constexpr unsigned kInputFormatCount = 6;
// The window converts collision files; models with collision inside are for the command line.
constexpr unsigned kWindowFormatCount = 5;

// Everything the front ends know of a format, in one place.
struct InputFormatInfo {
    InputFormat format;
    const char* name;      // on the command line
    const char* label;     // in the window and in messages
    const char* wildcard;  // what the file dialog offers
    // Stories inputs end in "col2", so their output cannot replace them in their own directory.
    bool outputMayShareInputDirectory;
    // The material dictionary (DictionaryIndex) of COL2 and COL3 output, used with "material
    // convertion"; kNoDictionary: never mapped.
    int dictionaryIndex;
    // The reader on input; with inputPath, numbered models take their names from the
    // definition file beside it.
    std::unique_ptr<ColFileReader> (*openReader)(ReadableBinaryData& input, const char* inputPath);
    // Whether the first bytes of a file are of this format.
    Recognition (*recognise)(FilePrefix& prefix);
};

const InputFormatInfo& formatInfo(InputFormat format);
// Every format, in the order of InputFormat.
const InputFormatInfo* inputFormats();

// By name, without regard to letter case: "gta", "lcs", "vcs", "bully", "manhunt", "dff".
bool parseInputFormat(const std::string& text, InputFormat& format);

// Where an input's bytes are: a file, or an entry of an image archive, read where it lies.
struct InputSource {
    InputSource() = default;
    // A file.
    InputSource(std::string path) : path(std::move(path)) {}
    InputSource(const char* path) : path(path) {}
    // The entry at entryIndex of archive, named ARCHIVE/ENTRY.
    InputSource(std::shared_ptr<img::ImageArchive> archive, const std::string& archivePath, std::size_t entryIndex);

    // The file that holds the same bytes when it lies loose: the path, or the entry's name
    // beside the archive. The output is named after it, and numbered models take their names
    // from the definition file beside it.
    std::string namedLike() const;
    // The files the bytes are read from: the file, or the archive's files.
    std::vector<std::string> files() const;
    // How many bytes there are: the file's size (0 when it can not be told), or the entry's.
    std::uint64_t byteCount() const;

    // As messages name the input: the file's path, or ARCHIVE/ENTRY.
    std::string path;
    // Null for a file.
    std::shared_ptr<img::ImageArchive> archive;
    std::size_t entryIndex = 0;
};

// The bytes of an input, open: the file, or a window on the entry in the archive's data file.
class InputBytes {
public:
    explicit InputBytes(const InputSource& source);

    ReadableBinaryData& stream() { return window ? static_cast<ReadableBinaryData&>(*window) : *file; }

private:
    std::unique_ptr<ReadableBinaryFile> file;
    std::optional<StreamWindow> window;
};

// An input and the reader of its format on it; numbered models take their names from the
// definition file beside the file that holds the same bytes (InputSource::namedLike).
class InputFile {
public:
    InputFile(InputFormat format, const InputSource& source);

    InputFormat format() const { return inputFormat; }
    const std::string& path() const { return inputPath; }
    ReadableBinaryData& file() { return bytes.stream(); }
    ColFileReader& reader() { return *modelReader; }

private:
    InputFormat inputFormat;
    std::string inputPath;
    // Keeps an archive open while its entry is read.
    InputSource source;
    InputBytes bytes;
    std::unique_ptr<ColFileReader> modelReader;
};
