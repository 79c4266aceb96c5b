#pragma once

#include "core/ZorString.h"

#include <cstdio>
#include <map>

enum class FileDirection : unsigned { reading = 0, writing = 1 };
enum class FileKind : unsigned { text = 0, binary = 1 };

// message followed by the system's text for error (an errno), when there is one.
ZorString withSystemReason(const ZorString& message, int error);

// An open standard I/O stream. A process-wide registry counts the holders of each
// stream, so a stream is closed only by its last holder and the standard streams,
// which nobody opened, never.
class ZorFile {
public:
    // A directory is refused by name, without an attempt to open it.
    ZorFile(const char* path, FileDirection direction, FileKind kind);
    ZorFile(const ZorFile&) = delete;
    ZorFile& operator=(const ZorFile&) = delete;
    virtual ~ZorFile();

protected:
    // Takes a stream that is already open, without registering it.
    explicit ZorFile(std::FILE* existing);
    static std::map<std::FILE*, signed char>& registry();

    std::FILE* stream = nullptr;
};
