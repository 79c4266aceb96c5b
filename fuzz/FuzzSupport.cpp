#include "fuzz/FuzzSupport.h"

#include "app/ConversionRun.h"
#include "app/FormatDetection.h"
#include "app/ModelFilter.h"
#include "gltf/GltfImport.h"
#include "col/ColMaterialDictionary.h"
#include "core/StreamWindow.h"
#include "gltf/GltfExport.h"
#include "app/OutputVersion.h"
#include "app/RunInputs.h"
#include "img/ImageArchiveWriter.h"
#include "img/ImageDirectory.h"
#include "app/ProblemReport.h"
#include "col/ModelCheck.h"
#include "core/BinaryBuffer.h"
#include "dff/DffColFileReader.h"
#include "readers/ColNameDictionary.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One new directory per process, reused by every run, removed at exit.
class FuzzDirectory {
public:
    FuzzDirectory() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (unsigned serial = 0;; ++serial) {
            root = fs::temp_directory_path() / ("zorcol-fuzz-" + std::to_string(stamp) + "-" + std::to_string(serial));
            if (fs::create_directory(root)) return;
        }
    }
    ~FuzzDirectory() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string file(const char* name) const { return (root / name).string(); }

private:
    fs::path root;
};

const FuzzDirectory& directory() {
    static const FuzzDirectory instance;
    return instance;
}

// The old file is removed first: some file systems flush a file that is truncated and rewritten.
void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::remove(path.c_str());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || (size != 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

// Maps every material number, so that mapping touches every surface of every model.
const ColMaterialDictionary& mapping() {
    static const ColMaterialDictionary dictionary = [] {
        ColMaterialDictionary result;
        for (unsigned material = 0; material < 256; ++material)
            result.add(static_cast<std::uint8_t>(material), static_cast<std::uint8_t>(255 - material));
        return result;
    }();
    return dictionary;
}

// Takes what the writers write and forgets it.
class DiscardingOutput : public WritableBinaryData {
public:
    void write(const void*, unsigned) override {}
};

DiscardingOutput& nowhere() {
    static DiscardingOutput output;
    return output;
}

// Writes every model in every archive version and into a glTF scene; an output that refuses
// a model leaves the others be.
class EveryOutputWriter : public ModelWriter {
public:
    EveryOutputWriter() {
        for (unsigned i = 0; i < kOutputVersionCount; ++i) writers[i] = outputVersions()[i].openWriter(nowhere());
        writers[kOutputVersionCount] = std::make_unique<GltfFileWriter>(nowhere());
    }

    void writeModel(const CollisionModel& model) override {
        for (const auto& writer : writers) {
            try {
                writer->writeModel(model);
            } catch (const ZorString&) {
            }
        }
    }
    LeftOut leftOut(const CollisionModel& model) const override {
        for (const auto& writer : writers) writer->leftOut(model);
        return LeftOut();
    }
    void finish() override {
        for (const auto& writer : writers) writer->finish();
    }
    const char* versionName() const override { return "every output"; }

private:
    std::unique_ptr<ModelWriter> writers[kOutputVersionCount + 1];
};

// Hands on the models of a source, each checked as zorcol check checks it, and its problems
// put into words, before anything changes it.
class CheckingSource : public ModelSource {
public:
    explicit CheckingSource(ModelSource& source) : source(source) {}

    bool readModel(CollisionModel& model) override {
        if (!source.readModel(model)) return false;
        checker.check(model, source, problems);
        for (const Problem& problem : problems) reportOf(problem);
        return true;
    }
    SurfaceNumbering surfaceNumbering() const override { return source.surfaceNumbering(); }
    bool versionHasLight() const override { return source.versionHasLight(); }

private:
    ModelSource& source;
    ModelChecker checker;
    std::vector<Problem> problems;
};

// The conversion of fuzzReader: every model checked, then converted with every material
// mapped, bounds recomputed and face groups built, into every output; then the bytes after
// the last model.
void convertEverywhere(ColFileReader& reader, ReadableBinaryData& input) {
    EveryOutputWriter writer;
    ModelChanges changes;
    for (const ColMaterialDictionary*& dictionary : changes.dictionaries) dictionary = &mapping();
    changes.weld = true;
    changes.precision = VertexPrecision::fixedPoint;
    changes.dropDegenerateFaces = true;
    changes.bounds = BoundsRule::compute;
    changes.faceGroups = FaceGroupsRule::rebuild;
    ConversionResult result;
    CheckingSource checked(reader);
    convertModels(checked, writer, changes, result);
    reportOf(unreadBytesProblem(findNonZeroBytes(input, reader.endOfModels())));
    writer.finish();
}

}  // namespace

int fuzzReader(InputFormat format, FuzzInput input, const std::uint8_t* data, std::size_t size) {
    const FuzzDirectory& dir = directory();
    // The collision bytes are read from memory; the definition file lies beside this path.
    const std::string inputPath = dir.file("input.col2");
    const std::string definitionsPath = dir.file("input.ide");
    std::remove(definitionsPath.c_str());
    if (input == FuzzInput::withDefinitions) {
        const std::size_t lengthBytes = size < 2 ? size : 2;
        std::size_t length = 0;
        for (std::size_t i = 0; i < lengthBytes; ++i) length |= std::size_t{data[i]} << (8 * i);
        data += lengthBytes;
        size -= lengthBytes;
        if (length > size) length = size;
        if (length != 0) writeBytes(definitionsPath, data, length);
        data += length;
        size -= length;
    }

    FilePrefix collision(data, static_cast<unsigned>(size));
    try {
        const std::unique_ptr<ColFileReader> reader = formatInfo(format).openReader(collision, inputPath.c_str());
        convertEverywhere(*reader, collision);
    } catch (const ZorString&) {
    }
    return 0;
}

int fuzzArchiveInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = directory().file("input.img");
    writeBytes(path, data, size);
    try {
        for (const RunInput& input : expandInputs({path}, std::nullopt).inputs) {
            if (!input.format) continue;
            try {
                InputFile opened(*input.format, input.source);
                convertEverywhere(opened.reader(), opened.file());
            } catch (const ZorString&) {
            }
        }
    } catch (const ZorString&) {
    }
    return 0;
}

int fuzzDff(const std::uint8_t* data, std::size_t size) {
    fuzzReader(InputFormat::dff, FuzzInput::collisionOnly, data, size);
    BinaryView dff(data, static_cast<unsigned>(size));
    try {
        rw::ExtensionPlace place;
        if (!DffColFileReader::locateCollision(dff, place)) return 0;
        const unsigned char entry[] = {'C', 'O', 'L', '3', 0, 0, 0, 0};
        rw::writeWithExtensionChild(dff, nowhere(), place, kCollisionChunk, entry, sizeof entry);
        if (place.hasChild) rw::writeWithoutExtensionChild(dff, nowhere(), place);
    } catch (const ZorString&) {
    }
    return 0;
}

int fuzzImport(const std::uint8_t* data, std::size_t size) {
    try {
        GltfFile file(data, size, "input.gltf");
        GltfModelReader reader(file);
        EveryOutputWriter writer;
        ModelChanges changes;
        changes.roundToFixedPointSteps = true;
        changes.weld = true;
        changes.precision = VertexPrecision::fixedPoint;
        changes.bounds = BoundsRule::computeWhereTheyDoNotHold;
        changes.faceGroups = FaceGroupsRule::buildWhereMissing;
        ConversionResult result;
        CheckingSource checked(reader);
        convertModels(checked, writer, changes, result);
        writer.finish();
        importWarnings(reader.report());
        changeWarnings(result.changes);
    } catch (const ZorString&) {
    }
    return 0;
}

int fuzzDictionaries(const std::uint8_t* data, std::size_t size) {
    const std::string path = directory().file("dictionary.txt");
    writeBytes(path, data, size);
    try {
        const ColMaterialDictionary materials(path.c_str());
    } catch (const ZorString&) {
    }
    try {
        const ColNameDictionary names(path.c_str(), true);
    } catch (const ZorString&) {
    }
    // A file of renamings says what is wrong in it, or takes every line.
    ModelRenames().addFile(path);
    return 0;
}

namespace {

// An archive in memory, written at any offset.
class MemoryArchive : public RewritableBinaryData {
public:
    void write(const void* buffer, unsigned count) override {
        const auto* first = static_cast<const unsigned char*>(buffer);
        bytes.insert(bytes.end(), first, first + count);
    }
    void writeAt(std::uint64_t offset, const void* buffer, unsigned count) override {
        std::memcpy(bytes.data() + offset, buffer, count);
    }
    std::vector<unsigned char> bytes;
};

// A found fault of the writer or the reader: the fuzzer keeps the input.
[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void requireSameEntries(const img::ImageDirectory& read, const img::ImageDirectory& original) {
    if (!read.problems.empty() || read.entries.size() != original.entries.size()) fault("entries lost in rewriting");
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        if (read.entries[i].name != original.entries[i].name || read.entries[i].size != original.entries[i].size)
            fault("an entry changed in rewriting");
}

}  // namespace

int fuzzImageDirectory(img::ImageVersion version, const std::uint8_t* data, std::size_t size) {
    using img::ImageVersion;
    // A version-1 .img of zeros, small enough that entries overlapping in it stay small.
    std::vector<unsigned char> zeros;
    if (version == ImageVersion::one) {
        if (size < 4) return 0;
        std::uint32_t dataSize = 0;
        std::memcpy(&dataSize, data, 4);
        zeros.resize(std::min<std::uint32_t>(dataSize, 1 << 16));
        data += 4;
        size -= 4;
    }
    BinaryView file(data, static_cast<unsigned>(size));
    BinaryView zeroFile(zeros.data(), static_cast<unsigned>(zeros.size()));
    img::ImageDirectory directory;
    try {
        directory = version == ImageVersion::one ? img::readVersion1Directory(file, zeroFile.streamSize())
                                                 : img::readVersion2Directory(file);
    } catch (const ZorString&) {
        return 0;
    }
    ReadableBinaryData& entries = version == ImageVersion::one ? static_cast<ReadableBinaryData&>(zeroFile) : file;
    for (const ImageVersion written : {ImageVersion::one, ImageVersion::two}) {
        MemoryArchive archive, directoryFile;
        try {
            img::ImageArchiveWriter writer(written, archive, &directoryFile,
                                           static_cast<unsigned>(directory.entries.size()));
            for (const img::ImageEntry& entry : directory.entries) {
                StreamWindow bytes(entries, entry.offset, entry.size);
                writer.addEntry(entry.name, bytes);
            }
            writer.finish();
        } catch (const ZorString&) {
            // An entry that the version can not hold.
            continue;
        }
        BinaryView again(archive.bytes.data(), static_cast<unsigned>(archive.bytes.size()));
        BinaryView againDirectory(directoryFile.bytes.data(), static_cast<unsigned>(directoryFile.bytes.size()));
        requireSameEntries(written == ImageVersion::one ? img::readVersion1Directory(againDirectory, again.streamSize())
                                                        : img::readVersion2Directory(again),
                           directory);
    }
    return 0;
}

int fuzzDetection(const std::uint8_t* data, std::size_t size) {
    FilePrefix prefix(data, static_cast<unsigned>(size));
    detectFormats(prefix);
    return 0;
}

std::string joinDefinitions(const std::string& definitions, const std::string& collision) {
    const std::size_t length = definitions.size();
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} + definitions + collision;
}
