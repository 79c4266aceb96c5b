#include "core/ByteStore.h"

#include <algorithm>
#include <cstring>

void ByteStore::append(const void* source, std::size_t count) {
    const auto* bytes = static_cast<const char*>(source);
    while (count != 0) {
        if (blocks.empty() || blocks.back().used == blocks.back().capacity) addBlock();
        Block& block = blocks.back();
        const std::size_t part = std::min(count, block.capacity - block.used);
        std::memcpy(block.data.get() + block.used, bytes, part);
        block.used += part;
        total += part;
        bytes += part;
        count -= part;
    }
}

void ByteStore::align4() {
    static const char zeros[4] = {};
    append(zeros, static_cast<std::size_t>((4 - total % 4) % 4));
}

void ByteStore::truncate(std::uint64_t newSize) {
    while (!blocks.empty() && total - blocks.back().used >= newSize) {
        total -= blocks.back().used;
        blocks.pop_back();
    }
    if (!blocks.empty()) {
        const std::uint64_t cut = total - newSize;
        blocks.back().used -= static_cast<std::size_t>(cut);
        total = newSize;
    }
}

void ByteStore::addBlock() {
    const std::size_t capacity =
        blocks.empty() ? kFirstBlock : std::min<std::size_t>(blocks.back().capacity * 2, kLargestBlock);
    blocks.push_back(Block{std::unique_ptr<char[]>(new char[capacity]), capacity, 0});
}
