#pragma once

#include "app/InputFormat.h"
#include "core/Platform.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One input of a run: a file, or an entry of an image archive.
struct RunInput {
    InputSource source;
    // Found when an archive was opened (its entries are known by their content); a file's
    // format is found when the run comes to it.
    std::optional<InputFormat> format;
    // Why the input can not be read, found before the run (an archive that does not open, an
    // entry whose content fits more than one format); empty: none.
    std::string failure;
};

// What the opening of an archive among the inputs found besides its collision entries.
struct ArchiveNote {
    std::string path;
    // Entries that can not be read, one text each.
    std::vector<std::string> problems;
    // What the opening finished of an interrupted update; empty: nothing.
    std::string finishedUpdate;
    // Entries that are not collision, left out of the run.
    unsigned otherEntries = 0;
};

struct RunInputs {
    std::vector<RunInput> inputs;
    std::vector<ArchiveNote> archives;
};

// The inputs that paths stand for, in their order: a file stands for itself; an image
// archive (img::isArchivePath) for its entries whose content is collision of format (any
// format when none is given): entries that detection recognises, DFF entries only when they
// hold collision, and no entry that holds only zeros. Each entry is read in place.
RunInputs expandInputs(const std::vector<std::string>& paths, const std::optional<InputFormat>& format);

// The files that the inputs of a run read, each asked for its identity once, so that a run
// of many inputs tells in one query per output whether it would be written over one of them.
class ReadFiles {
public:
    explicit ReadFiles(const std::vector<RunInput>& inputs);

    // Whether the file at path is read by an input other than input (an archive's files: by
    // every input, its entries).
    bool readByOtherThan(const std::string& path, std::size_t input) const;
    // Whether the file at path is read by any input.
    bool isRead(const std::string& path) const { return readByOtherThan(path, kByEveryEntry); }

private:
    static constexpr std::size_t kByEveryEntry = static_cast<std::size_t>(-1);
    // In the order of the identities; a file can be read by more than one input.
    std::vector<std::pair<platform::FileIdentity, std::size_t>> files;
};

// The output path of an input.
using OutputPathOf = std::function<std::string(const InputSource& input)>;

// The rules of a run, checked before anything is written: for each input, why it may not be
// written (its output would replace the output of an earlier input, letter case ignored
// where the platform ignores it, or would overwrite a file that an input is read from);
// empty: it may.
std::vector<std::string> refusalsBeforeWriting(const std::vector<RunInput>& inputs, const OutputPathOf& outputPathOf);
