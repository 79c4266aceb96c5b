#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The names met in a run, letter case ignored (as the games look names up), each with the
// number it was first met with: a few bytes a name, in one block of the names' bytes and an
// open-addressed table of their hashes, so that a run of many models holds them in little
// memory and finds a repeat in one probe. The hashes are seeded anew for every table, so that
// no input can make its names collide.
class NameTable {
public:
    NameTable();

    // The number of the name met before that is name, letter case ignored; none when name is
    // new, which is then kept with number.
    std::optional<std::uint32_t> add(std::string_view name, std::uint32_t number);

private:
    struct Slot {
        std::uint64_t hash = 0;
        // Where the name lies in bytes, plus one; 0: the slot is free.
        std::size_t place = 0;
        std::uint32_t number = 0;
    };

    std::uint64_t hashOf(std::string_view name) const;
    bool sameName(const Slot& slot, std::string_view name) const;
    void grow();

    std::uint64_t seed;
    std::vector<Slot> slots;
    std::size_t used = 0;
    // Each name as its length (four bytes) and its bytes in lower case.
    std::vector<char> bytes;
};
