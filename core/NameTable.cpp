#include "core/NameTable.h"

#include <chrono>
#include <cstring>

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

NameTable::NameTable()
    : seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) |
           reinterpret_cast<std::uintptr_t>(this)),
      slots(kFirstSlots) {}

std::uint64_t NameTable::hashOf(std::string_view name) const {
    // FNV-1a over the folded bytes from a seeded start, then mixed so that every bit counts
    // for the table's mask.
    std::uint64_t hash = 14695981039346656037ull ^ seed;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(folded(c))) * 1099511628211ull;
    hash ^= hash >> 32;
    hash *= 0xd6e8feb86659fd93ull;
    return hash ^ (hash >> 32);
}

bool NameTable::sameName(const Slot& slot, std::string_view name) const {
    const char* kept = bytes.data() + slot.place - 1;
    std::uint32_t length = 0;
    std::memcpy(&length, kept, sizeof length);
    if (length != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (kept[sizeof length + i] != folded(name[i])) return false;
    return true;
}

std::optional<std::uint32_t> NameTable::add(std::string_view name, std::uint32_t number) {
    const std::uint64_t hash = hashOf(name);
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    for (; slots[at].place != 0; at = (at + 1) & mask)
        if (slots[at].hash == hash && sameName(slots[at], name)) return slots[at].number;
    const auto length = static_cast<std::uint32_t>(name.size());
    slots[at] = Slot{hash, bytes.size() + 1, number};
    bytes.insert(bytes.end(), reinterpret_cast<const char*>(&length), reinterpret_cast<const char*>(&length) + sizeof length);
    for (const char c : name) bytes.push_back(folded(c));
    // At most half full, so that a probe ends soon.
    if (++used * 2 > slots.size()) grow();
    return std::nullopt;
}

void NameTable::grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.place == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].place != 0) at = (at + 1) & mask;
        slots[at] = slot;
    }
}
