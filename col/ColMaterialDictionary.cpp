#include "col/ColMaterialDictionary.h"

#include "core/TextFiles.h"

ColMaterialDictionary::ColMaterialDictionary(const char* path) {
    if (path == nullptr) return;
    ReadableTextFile file(path, 256);
    ZorString line;
    while (file.readLine(line)) {
        if (line.isEmpty() || line.text()[0] == '#') continue;
        unsigned key = 0;
        unsigned value = 0;
        // Text after the second number is a remark; numbers count modulo 256.
        line.readValues("%u = %u", &key, &value);
        add(static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(value));
    }
}

bool ColMaterialDictionary::lookup(std::uint8_t key, std::uint8_t& value) const {
    const auto entry = entries.find(key);
    if (entry == entries.end()) return false;
    value = entry->second;
    return true;
}
