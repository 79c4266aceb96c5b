/*
 * Builds scratch files on disk for tests: the constructor claims a new directory, the other
 * members work beneath it, and the destructor deletes it. Failures throw, except during cleanup,
 * where they are dropped.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        root = fs::temp_directory_path() / ("zorcol-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        // False means the name already exists, so the loop retries with the next serial, say 1
        // after 0; other failures throw and end it.
        if (fs::create_directory(root)) return;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Restores owner access to the root first, since a directory left read-only could block
    // removal of its entries.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const fs::path target = root / fs::u8path(name);
    // Lets name contain subdirectories: "a/b.txt" creates "a" first.
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file " + target.u8string());
    return target.u8string();
}

std::vector<std::string> TempDir::aliases(const std::string& name) const {
    const std::string path = file(name);
#ifdef _WIN32
    std::string upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return {upper, slashed};
#else
    const std::string link = file("link-to-" + name);
    // Throws if the link exists, so call this once per name.
    fs::create_directory_symlink(fs::u8path(path), fs::u8path(link));
    return {link};
#endif
}

std::string readFile(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
