#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Bytes appended in blocks that never move, so growing never copies what is held. Blocks
// start small, so that a small store stays small, and double up to 1 MiB.
class ByteStore {
public:
    std::uint64_t size() const { return total; }

    void append(const void* source, std::size_t count);
    void append(const std::string& text) { append(text.data(), text.size()); }
    // Zeroes up to the next multiple of four.
    void align4();
    // Keeps the first newSize bytes.
    void truncate(std::uint64_t newSize);

    // Calls visit(bytes, count) for each block that holds bytes, in order.
    template <typename Visit>
    void forEachBlock(Visit visit) const {
        for (const Block& block : blocks)
            if (block.used != 0) visit(block.data.get(), block.used);
    }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t capacity;
        std::size_t used;
    };

    void addBlock();

    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = 1 << 20;

    std::vector<Block> blocks;
    std::uint64_t total = 0;
};
