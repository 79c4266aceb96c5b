#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Little-endian byte builder for test fixtures, so each test shows its bytes.
class ByteBuilder {
public:
    ByteBuilder& u8(unsigned value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    ByteBuilder& u16(unsigned value) { return u8(value).u8(value >> 8); }
    ByteBuilder& i16(int value) { return u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
    ByteBuilder& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    ByteBuilder& f32(float value) {
        std::uint32_t raw;
        std::memcpy(&raw, &value, sizeof raw);
        return u32(raw);
    }
    ByteBuilder& vec3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    // The characters of text without a terminator.
    ByteBuilder& chars(const std::string& text) {
        for (const char c : text) u8(static_cast<unsigned char>(c));
        return *this;
    }
    ByteBuilder& fourcc(const char* code) { return chars(std::string(code, 4)); }
    // text in a zero-filled field of width bytes (cut when longer).
    ByteBuilder& name(const std::string& text, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) u8(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
        return *this;
    }
    ByteBuilder& zeros(std::size_t count) {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    ByteBuilder& append(const ByteBuilder& other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }

    // A mark for a u32 field that is filled in later.
    std::size_t mark() const { return bytes.size(); }
    ByteBuilder& patchU32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return *this;
    }

    std::size_t size() const { return bytes.size(); }
    const std::vector<std::uint8_t>& data() const { return bytes; }
    std::string str() const { return std::string(bytes.begin(), bytes.end()); }

private:
    std::vector<std::uint8_t> bytes;
};
