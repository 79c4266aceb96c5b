#pragma once

#include "core/BinaryBuffer.h"
#include "core/BinaryStreams.h"
#include "core/ZorString.h"
#include "support/ByteBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The text of the ZorString that action throws, or a marker when it throws none.
template <typename Action>
std::string thrownText(Action&& action) {
    try {
        action();
    } catch (const ZorString& error) {
        return error.text();
    }
    return "(nothing thrown)";
}

// Text output as written on every platform: some turn each line end into "\r\n".
inline std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// A plain 12-byte record laid out like a vertex.
struct Rec12 {
    float x, y, z;
};
static_assert(sizeof(Rec12) == 12, "three packed floats");

// A fresh heap buffer holding bytes, positioned at its start.
inline std::unique_ptr<BinaryBuffer> bufferOf(const ByteBuilder& bytes) {
    auto buffer = std::make_unique<BinaryBuffer>(static_cast<unsigned>(bytes.size()));
    if (bytes.size() != 0) std::memcpy(buffer->data(), bytes.data().data(), bytes.size());
    return buffer;
}

// Collects what is written and counts the transfers.
class ByteSink : public WritableBinaryData {
public:
    void write(const void* source, unsigned count) override {
        const auto* bytes = static_cast<const std::uint8_t*>(source);
        written.insert(written.end(), bytes, bytes + count);
        ++transfers;
    }

    std::vector<std::uint8_t> written;
    unsigned transfers = 0;
};
