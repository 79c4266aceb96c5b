#pragma once

#include "core/BinaryStreams.h"
#include "core/Interrupts.h"

#include <cstdint>
#include <cstdio>
#include <string>

// An output file that appears whole or not at all. Its bytes go to a temporary file beside
// it, ".NAME.zorcol-tmp-PID" in the output's directory, and commit() puts that in place of
// the output's name in one step: the bytes on the disk first (fsync), then the rename, then
// the directory's entry. Until then a file of the output's name stays as it was, whatever
// happens to the program; without commit() the temporary file is removed with the object,
// and a second interrupt removes it too (Interrupts.h).
class AtomicOutputFile : public RewritableBinaryData {
public:
    // Creates the temporary file; a failure names the output, with the system's reason.
    // shownPath names the output in messages where path is only a step on its way to
    // another name (by default path itself).
    explicit AtomicOutputFile(std::string path, std::string shownPath = {});
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // Appends after everything written so far.
    void write(const void* buffer, unsigned count) override;
    // Writes at offset, also where bytes were written before (a directory written after
    // the entries it lists); write goes on appending after the end.
    void writeAt(std::uint64_t offset, const void* buffer, unsigned count) override;
    // The bytes written so far: where write appends.
    std::uint64_t size() const { return end; }

    // False once a write failed: the file does not hold what was written, and is not put in place.
    bool intact() const { return !failed; }
    // Puts the file in place of the output's name. An interrupt that came before keeps the
    // older file: then Interruption is thrown and the temporary file goes.
    void commit();
    // Puts the file in place whatever interrupt came: for the second file of a change of two
    // files whose first is already in place, which an interrupt must not leave half done.
    void commitDespiteInterrupt();
    // From now on commit does not force the bytes to the disk: for many small outputs of one
    // run (an extraction), which the caller syncs at once with platform::syncFileSystemOf. A
    // kill or an interrupt still leaves no part of a file under its name.
    void leaveSyncToCaller() { syncOnCommit = false; }

    const std::string& path() const { return outputPath; }
    const std::string& temporaryPath() const { return temporary; }

private:
    // Writes at the stream's position, which moves on by count.
    void writeHere(const void* buffer, unsigned count);
    void moveTo(std::uint64_t offset);
    void putInPlace(bool stopOnInterrupt);

    std::string outputPath;
    std::string shownPath;
    std::string temporary;
    std::FILE* stream = nullptr;
    std::uint64_t end = 0;
    std::uint64_t position = 0;
    bool failed = false;
    bool committed = false;
    bool syncOnCommit = true;
    RemovedOnInterrupt removal;
};
