#include "cli/ImageCommands.h"

#include "app/ArchiveEntries.h"
#include "app/FormatDetection.h"
#include "app/Messages.h"
#include "cli/Commands.h"
#include "cli/Messages.h"
#include "core/Interrupts.h"
#include "core/TextLists.h"
#include "img/ArchiveEdits.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using img::ImageArchive;
using img::ImageEntry;

void report(const std::string& input, const std::string& text) {
    std::fprintf(stderr, msg::kInputProblem, input.c_str(), text.c_str());
}

void warn(const std::string& input, const std::string& text) {
    std::fprintf(stderr, msg::kInputWarning, input.c_str(), text.c_str());
}

// Runs step; a ZorString it throws is reported for path. False when it failed.
template <typename Step>
bool reported(const std::string& path, Step&& step) {
    try {
        step();
        return true;
    } catch (const ZorString& error) {
        std::fflush(stdout);
        report(path, error.text());
    } catch (const std::exception&) {
        std::fflush(stdout);
        report(path, msg::kUnexpectedError);
    }
    return false;
}

// Which output an interruption names: the archive that a command changes, or the file of
// the entry that an extraction was writing.
enum class LeftOutput { archive, entryFile };

// Runs a command that writes outputs, in which an interrupt stops it: the output being written
// is left as it was and named (output, or the entry's file that the interruption names), and
// the status that the interrupt asks for comes back.
template <typename Command>
int interruptible(const std::string& output, LeftOutput named, Command&& command) {
    catchInterrupts();
    try {
        return command();
    } catch (const Interruption& stop) {
        std::fflush(stdout);
        const std::string& left = named == LeftOutput::entryFile && !stop.output.empty() ? stop.output : output;
        std::fprintf(stderr, "%s\n", ZorString(msg::kInterrupted, 128, left.c_str()).text());
        return stop.exitStatus;
    }
}

// Opens an archive, saying what the opening finished of an interrupted update and which
// entries can not be read.
std::unique_ptr<ImageArchive> openArchive(const std::string& path) {
    auto archive = std::make_unique<ImageArchive>(path);
    if (!archive->finishedUpdate().empty()) report(path, archive->finishedUpdate());
    for (const std::string& problem : archive->problems()) warn(path, problem);
    return archive;
}

// The format column: the formats the content of a collision entry shows.
std::optional<std::string> formatOf(ImageArchive& archive, const ImageEntry& entry) {
    if (!isCollisionEntryName(entry.name)) return std::nullopt;
    const std::vector<InputFormat> formats = entryFormats(archive, entry);
    return formats.empty() ? std::string(msg::kImgUnknownFormat) : joinedNames(formats);
}

std::string jsonText(const nlohmann::ordered_json& value) {
    // Paths are the user's bytes; ones that are not UTF-8 are shown with replacement characters.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void printTable(ImageArchive& archive, const std::string& path) {
    std::printf(msg::kImgListHeader, path.c_str(), static_cast<unsigned>(archive.version()),
                countedText(archive.entries().size(), msg::kEntryNoun, msg::kEntriesNoun).c_str(), "name", "size",
                "offset", "format");
    for (const ImageEntry& entry : archive.entries()) {
        const std::optional<std::string> format = formatOf(archive, entry);
        std::printf(msg::kImgListRow, entry.name.c_str(), entry.size, entry.offset,
                    format ? format->c_str() : msg::kImgNotCollision);
    }
}

nlohmann::ordered_json describe(ImageArchive& archive, const std::string& path) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const ImageEntry& entry : archive.entries()) {
        const std::optional<std::string> format = formatOf(archive, entry);
        entries.push_back({{"name", entry.name},
                           {"offset", entry.offset},
                           {"size", entry.size},
                           {"format", format ? nlohmann::ordered_json(*format) : nlohmann::ordered_json()}});
    }
    nlohmann::ordered_json described{
        {"archive", path}, {"version", static_cast<unsigned>(archive.version())}, {"entries", entries}};
    if (!archive.problems().empty()) described["warnings"] = archive.problems();
    return described;
}

}  // namespace

int runImgList(const std::vector<std::string>& archives, bool json) {
    int status = kExitSuccess;
    for (const std::string& path : archives) {
        nlohmann::ordered_json described;
        const bool listed = reported(path, [&] {
            auto archive = openArchive(path);
            if (json)
                described = describe(*archive, path);
            else
                printTable(*archive, path);
        });
        if (!listed) {
            status = kExitFailure;
            if (!json) continue;
            described = {{"archive", path}, {"version", nullptr}, {"entries", nlohmann::ordered_json::array()}};
        }
        // One object a line: one archive gives one JSON object, several give JSON Lines.
        if (json) std::printf("%s\n", jsonText(described).c_str());
        std::fflush(stdout);
    }
    return status;
}

int runImgExtract(const std::string& outputDirectory, const std::string& archivePath,
                  const std::vector<std::string>& names) {
    OutputDirectory directory;
    if (const int status = directory.prepare(outputDirectory); status != kExitSuccess) return status;
    return interruptible(outputDirectory, LeftOutput::entryFile, [&] {
        bool complete = true;
        const bool extracted = reported(archivePath, [&] {
            auto archive = openArchive(archivePath);
            // Entries that can not be read are not extracted when everything is asked for.
            complete = names.empty() ? archive->problems().empty() : true;
            for (const std::string& problem : img::extractEntries(*archive, outputDirectory, names)) {
                report(archivePath, problem);
                complete = false;
            }
        });
        return extracted && complete ? kExitSuccess : kExitFailure;
    });
}

int runImgBuild(unsigned version, const std::string& output, const std::vector<std::string>& files) {
    return interruptible(output, LeftOutput::archive, [&] {
        const bool built = reported(output, [&] {
            img::buildArchive(version == 1 ? img::ImageVersion::one : img::ImageVersion::two, output, files);
        });
        return built ? kExitSuccess : kExitFailure;
    });
}

int runImgAdd(const std::string& archive, const std::vector<std::string>& files) {
    return interruptible(archive, LeftOutput::archive, [&] {
        const bool added = reported(archive, [&] {
            const std::string finished = img::addToArchive(archive, files);
            if (!finished.empty()) report(archive, finished);
        });
        return added ? kExitSuccess : kExitFailure;
    });
}

int runImgRemove(const std::string& archive, const std::vector<std::string>& names) {
    return interruptible(archive, LeftOutput::archive, [&] {
        const bool removed = reported(archive, [&] {
            const std::string finished = img::removeFromArchive(archive, names);
            if (!finished.empty()) report(archive, finished);
        });
        return removed ? kExitSuccess : kExitFailure;
    });
}
