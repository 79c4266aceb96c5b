#include "core/Platform.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

fs::path toPath(const char* utf8) {
    return fs::u8path(utf8);
}

#ifdef _WIN32
std::wstring widen(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length) - 1);
    return wide;
}
#endif

}  // namespace

namespace platform {

bool queryFileStatus(const char* path, FileStatus& status) {
#ifdef _WIN32
    struct _stat64 info;
    if (_wstat64(widen(path).c_str(), &info) != 0) return false;
    status.isDirectory = (info.st_mode & _S_IFDIR) != 0;
#else
    struct stat info;
    if (stat(path, &info) != 0) return false;
    status.isDirectory = S_ISDIR(info.st_mode);
#endif
    status.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::FILE* openFile(const char* path, const char* mode) {
    FileStatus status;
    if (queryFileStatus(path, status) && status.isDirectory) return nullptr;
#ifdef _WIN32
    return _wfopen(widen(path).c_str(), widen(mode).c_str());
#else
    return std::fopen(path, mode);
#endif
}

bool seekFile(std::FILE* stream, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(stream, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool skipInFile(std::FILE* stream, std::uint64_t count) {
#ifdef _WIN32
    return _fseeki64(stream, static_cast<__int64>(count), SEEK_CUR) == 0;
#else
    return fseeko(stream, static_cast<off_t>(count), SEEK_CUR) == 0;
#endif
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool sameFile(const char* first, const char* second) {
    std::error_code error;
    return fs::equivalent(toPath(first), toPath(second), error);
}

}  // namespace platform
