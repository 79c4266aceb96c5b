#pragma once

#include <cstdint>
#include <map>

// Maps surface-material numbers of the input game to those of the output.
class ColMaterialDictionary {
public:
    // Without a path the dictionary is empty; otherwise it is read from the text file at path.
    explicit ColMaterialDictionary(const char* path = nullptr);

    // True with the mapped value when key is in the dictionary.
    bool lookup(std::uint8_t key, std::uint8_t& value) const;
    unsigned count() const { return static_cast<unsigned>(entries.size()); }
    // The first definition of a key wins.
    void add(std::uint8_t key, std::uint8_t value) { entries.emplace(key, value); }

private:
    std::map<std::uint8_t, std::uint8_t> entries;
};
