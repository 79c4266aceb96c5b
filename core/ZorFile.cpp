#include "core/ZorFile.h"

#include "core/Containers.h"
#include "core/Messages.h"
#include "core/Platform.h"

#include <cerrno>

namespace {

const StringArray& directionNames() {
    static const StringArray names{"reading", "writing"};
    return names;
}

const StringArray& kindNames() {
    static const StringArray names{"text", "binary"};
    return names;
}

}  // namespace

ZorString withSystemReason(const ZorString& message, int error) {
    if (error == 0) return message;
    return ZorString(msg::kSystemReason, 160, message.text(), platform::errorText(error).c_str());
}

std::map<std::FILE*, signed char>& ZorFile::registry() {
    static std::map<std::FILE*, signed char> holders;
    return holders;
}

ZorFile::ZorFile(const char* path, FileDirection direction, FileKind kind) {
    // The text kind's letter is the nul character, which ends the mode after the direction.
    const ZorString mode("%c%c", 3, direction == FileDirection::reading ? 'r' : 'w',
                         kind == FileKind::binary ? 'b' : '\0');
    platform::FileStatus status;
    if (platform::queryFileStatus(path, status) && status.isDirectory) throw ZorString(msg::kIsDirectory, 128, path);
    errno = 0;
    stream = platform::openFile(path, mode.text());
    if (stream == nullptr)
        throw withSystemReason(ZorString(msg::kFileOpen, 128, path, kindNames()[static_cast<unsigned>(kind)].text(),
                                         directionNames()[static_cast<unsigned>(direction)].text()),
                               errno);
    registry()[stream] = 1;
}

ZorFile::ZorFile(std::FILE* existing) : stream(existing) { registry(); }

ZorFile::~ZorFile() {
    auto& holders = registry();
    auto holder = holders.try_emplace(stream, 0).first;
    if (--holder->second == 0) {
        holders.erase(holder);
        std::fclose(stream);
    }
}
