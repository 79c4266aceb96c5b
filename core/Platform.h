#pragma once

#include <cstdint>
#include <cstdio>

// The only place that talks to the operating system's file functions.
// Paths are UTF-8 everywhere; on Windows they are opened through the wide-character calls.
namespace platform {

struct FileStatus {
    std::uint64_t size = 0;
    bool isDirectory = false;
};

// The file-status query: false when the path names nothing that can be queried.
bool queryFileStatus(const char* path, FileStatus& status);

// fopen with a UTF-8 path; refuses directories, which some platforms open as streams.
std::FILE* openFile(const char* path, const char* mode);

bool seekFile(std::FILE* stream, std::uint64_t offset);
bool skipInFile(std::FILE* stream, std::uint64_t count);

// True when stream is an interactive terminal.
bool isTerminal(std::FILE* stream);

// True when both paths name one existing file or directory (links, letter case and
// different spellings included).
bool sameFile(const char* first, const char* second);

}  // namespace platform
