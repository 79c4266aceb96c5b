#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with its contents.
// Names and paths are UTF-8, as in the code under test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::string file(const std::string& name) const { return (root / std::filesystem::u8path(name)).u8string(); }
    // Writes bytes to name inside the directory and returns the file's path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Other names of the directory name inside this one that the platform resolves to it:
    // a symbolic link beside it; on Windows, which compares names without regard to letter
    // case and takes either separator, its path in upper case and with "/" separators.
    std::vector<std::string> aliases(const std::string& name) const;

private:
    std::filesystem::path root;
};

std::string readFile(const std::string& path);

// name in directory as the platform joins them, as the program's messages show it.
inline std::string joinedPath(const std::string& directory, const std::string& name) {
    return (std::filesystem::path(directory) / name).string();
}
