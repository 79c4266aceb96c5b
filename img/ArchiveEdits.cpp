#include "img/ArchiveEdits.h"

#include "core/EscapedText.h"
#include "core/Interrupts.h"
#include "core/Messages.h"
#include "core/Platform.h"
#include "img/ArchiveOutput.h"
#include "img/ImageArchiveWriter.h"
#include "img/Messages.h"

#include <filesystem>
#include <limits>
#include <memory>

namespace fs = std::filesystem;

namespace img {

namespace {

// One entry of the archive to write: an entry of the old archive, or a new one.
struct PlannedEntry {
    std::string name;
    const ImageEntry* kept = nullptr;
    const NewEntry* added = nullptr;
};

// The size of a file to add; refuses what can not be read, as opening it would.
std::uint64_t readableFileSize(const std::string& path) {
    platform::FileStatus status;
    if (!platform::queryFileStatus(path.c_str(), status) || status.isDirectory)
        throw ZorString(msg::kFileOpen, 128, path.c_str(), "binary", "reading");
    if (status.size > std::numeric_limits<unsigned>::max()) throw ZorString(msg::kFileTooLarge, 128, path.c_str());
    return status.size;
}

// Refuses, before anything is written, names an archive can not hold and names given twice.
void checkNames(const std::vector<NewEntry>& entries) {
    std::vector<std::string> names;
    for (const NewEntry& entry : entries) {
        checkEntryName(entry.name);
        names.push_back(entry.name);
    }
    const auto repeated = firstRepeatedName(names);
    if (repeated.second != names.size())
        throw ZorString(msg::kImgNameRepeated, 128, escapedText(names[repeated.first].c_str()).c_str(),
                        escapedText(names[repeated.second].c_str()).c_str());
}

std::vector<NewEntry> fileEntries(const std::vector<std::string>& files, ImageVersion version) {
    std::vector<NewEntry> entries;
    for (const std::string& file : files) entries.push_back(fileEntry(file, version));
    return entries;
}

void writeEntries(ArchiveOutput& output, ImageVersion version, const std::vector<PlannedEntry>& planned,
                  ImageArchive* old) {
    ImageArchiveWriter writer(version, output.data(), output.directory(), static_cast<unsigned>(planned.size()));
    for (const PlannedEntry& entry : planned) {
        stopIfInterrupted();
        if (entry.kept != nullptr) {
            StreamWindow bytes = old->entryStream(*entry.kept);
            writer.addEntry(entry.name, bytes);
        } else {
            entry.added->write(writer.beginEntry(entry.name));
            writer.endEntry();
        }
    }
    writer.finish();
}

// The patterns of a command, and which of them matched a name yet.
class NamePatterns {
public:
    explicit NamePatterns(const std::vector<std::string>& patterns) : patterns(patterns), matched(patterns.size()) {}

    // Whether name matches one of the patterns (all names do when there are none).
    bool match(const std::string& name) {
        bool any = patterns.empty();
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (!nameMatches(patterns[i], name)) continue;
            matched[i] = true;
            any = true;
        }
        return any;
    }
    // A text for each pattern that matched no name.
    std::vector<std::string> unmatched() const {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < patterns.size(); ++i)
            if (!matched[i]) texts.push_back(ZorString(msg::kImgNoMatch, 128, escapedText(patterns[i].c_str()).c_str()).text());
        return texts;
    }

private:
    const std::vector<std::string>& patterns;
    std::vector<bool> matched;
};

// An archive that is rewritten must be read whole: an entry that can not be read would be lost.
void requireReadable(const ImageArchive& archive, const std::string& path) {
    if (!archive.problems().empty())
        throw ZorString(msg::kImgUnreadable, 256, path.c_str(), archive.problems().front().c_str());
}

// Writes planned as the new content of archive and puts it in place of the old.
std::string rewrite(std::unique_ptr<ImageArchive> archive, const std::vector<PlannedEntry>& planned) {
    const ArchivePaths paths = archive->files();
    ArchiveOutput output(paths.version, paths.data, paths.directory);
    writeEntries(output, paths.version, planned, archive.get());
    const std::string finished = archive->finishedUpdate();
    // The old files are closed first: some systems do not replace a file that is open.
    archive.reset();
    output.commit();
    return finished;
}

bool isArchiveFile(const ArchivePaths& files, const std::string& name, const std::string& output) {
    for (const std::string& file : {files.data, files.directory})
        if (sameEntryName(entryNameOf(file), name) && platform::sameFile(output.c_str(), file.c_str())) return true;
    return false;
}

}  // namespace

std::string entryNameOf(const std::string& path) { return fs::u8path(path).filename().u8string(); }

NewEntry fileEntry(const std::string& path, ImageVersion version) {
    NewEntry entry{entryNameOf(path), [path](WritableBinaryData& out) {
                       ReadableBinaryFile file(path.c_str());
                       std::vector<unsigned char> buffer;
                       copyStream(file, out, buffer);
                   }};
    checkEntryName(entry.name);
    checkEntrySize(entry.name, readableFileSize(path), version);
    return entry;
}

void buildArchive(ImageVersion version, const std::string& outputPath, const std::vector<NewEntry>& entries) {
    std::string directoryPath = outputPath;
    if (version == ImageVersion::one) {
        directoryPath = withExtension(outputPath, ".dir");
        if (directoryPath == outputPath) throw ZorString(msg::kImgOutputIsDirectory, 128, outputPath.c_str());
        // An existing .dir of another letter case is the one to replace.
        const std::string existing = platform::findFileIgnoringCase(directoryPath);
        if (!existing.empty()) directoryPath = existing;
    }
    checkNames(entries);
    std::vector<PlannedEntry> planned;
    for (const NewEntry& entry : entries) planned.push_back(PlannedEntry{entry.name, nullptr, &entry});
    ArchiveOutput output(version, outputPath, directoryPath);
    writeEntries(output, version, planned, nullptr);
    output.commit();
}

void buildArchive(ImageVersion version, const std::string& outputPath, const std::vector<std::string>& files) {
    std::vector<std::string> outputs{outputPath};
    if (version == ImageVersion::one) outputs.push_back(withExtension(outputPath, ".dir"));
    for (const std::string& file : files)
        for (const std::string& output : outputs)
            if (platform::sameFile(output.c_str(), file.c_str()))
                throw ZorString(msg::kImgOutputIsInput, 128, output.c_str(), file.c_str());
    buildArchive(version, outputPath, fileEntries(files, version));
}

std::string addToArchive(const std::string& path, const std::vector<std::string>& files) {
    // The version decides which sizes are refused.
    const ImageVersion version = findArchive(path).version;
    return addToArchive(path, fileEntries(files, version));
}

std::string addToArchive(const std::string& path, const std::vector<NewEntry>& added) {
    checkNames(added);
    auto archive = std::make_unique<ImageArchive>(path);
    requireReadable(*archive, path);
    std::vector<PlannedEntry> planned;
    std::vector<bool> placed(added.size());
    for (const ImageEntry& entry : archive->entries()) {
        bool replaced = false;
        for (std::size_t i = 0; i < added.size() && !replaced; ++i) {
            if (!sameEntryName(added[i].name, entry.name)) continue;
            replaced = true;
            // Later entries of the same name go with the first.
            if (!placed[i]) planned.push_back(PlannedEntry{added[i].name, nullptr, &added[i]});
            placed[i] = true;
        }
        if (!replaced) planned.push_back(PlannedEntry{entry.name, &entry, nullptr});
    }
    for (std::size_t i = 0; i < added.size(); ++i)
        if (!placed[i]) planned.push_back(PlannedEntry{added[i].name, nullptr, &added[i]});
    return rewrite(std::move(archive), planned);
}

std::string removeFromArchive(const std::string& path, const std::vector<std::string>& patterns) {
    auto archive = std::make_unique<ImageArchive>(path);
    requireReadable(*archive, path);
    NamePatterns removed(patterns);
    std::vector<PlannedEntry> planned;
    for (const ImageEntry& entry : archive->entries())
        if (!removed.match(entry.name)) planned.push_back(PlannedEntry{entry.name, &entry, nullptr});
    const std::vector<std::string> unmatched = removed.unmatched();
    if (!unmatched.empty()) throw ZorString(unmatched.front().c_str());
    return rewrite(std::move(archive), planned);
}

std::vector<std::string> extractEntries(ImageArchive& archive, const std::string& directory,
                                        const std::vector<std::string>& patterns) {
    std::vector<std::string> problems;
    NamePatterns patternsMatched(patterns);
    const std::vector<ImageEntry>& entries = archive.entries();
    std::vector<std::uint32_t> wanted;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (patternsMatched.match(entries[i].name)) wanted.push_back(static_cast<std::uint32_t>(i));
    const std::vector<std::uint32_t> first =
        firstOfSameName(wanted.size(), [&](std::size_t i) -> const std::string& { return entries[wanted[i]].name; });
    std::vector<unsigned char> buffer;
    // The files go in place a batch at a time, with one wait for the disk for each batch: an
    // archive of thousands of small entries would otherwise wait for each of them.
    OutputBatch batch([&problems](const std::string&, const std::string& failure) { problems.push_back(failure); });
    try {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const ImageEntry& entry = entries[wanted[i]];
            const std::string shown = escapedText(entry.name.c_str());
            if (!isPortableFileName(entry.name)) {
                problems.push_back(ZorString(msg::kImgNotFileName, 128, shown.c_str()).text());
                continue;
            }
            if (first[i] != i) {
                problems.push_back(ZorString(msg::kImgRepeatedEntry, 128, shown.c_str()).text());
                continue;
            }
            const std::string output = (fs::u8path(directory) / fs::u8path(entry.name)).u8string();
            // Only an entry named like one of the archive's files can replace it (the file is
            // replaced by a rename, so another link to it stays as it was).
            if (isArchiveFile(archive.files(), entry.name, output)) {
                problems.push_back(ZorString(msg::kImgWouldOverwriteArchive, 128, shown.c_str()).text());
                continue;
            }
            if (interruptStatus() != 0) throw Interruption{interruptStatus(), output};
            auto file = std::make_unique<AtomicOutputFile>(output);
            StreamWindow bytes = archive.entryStream(entry);
            copyStream(bytes, *file, buffer);
            batch.add(std::move(file), output);
        }
    } catch (...) {
        // The files extracted before an interrupt or a failure stay.
        batch.putInPlace();
        throw;
    }
    batch.putInPlace();
    const std::vector<std::string> unmatched = patternsMatched.unmatched();
    problems.insert(problems.end(), unmatched.begin(), unmatched.end());
    return problems;
}

}  // namespace img
