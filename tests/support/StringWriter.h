#pragma once

#include "core/TextFiles.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// Collects everything printed through it; it overrides vprint alone, as the least a writer can.
class StringWriter : public TextWriter {
public:
    void vprint(const char* format, std::va_list arguments) override {
        std::va_list again;
        va_copy(again, arguments);
        const int length = std::vsnprintf(nullptr, 0, format, arguments);
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        va_end(again);
        text.append(buffer.data(), static_cast<std::size_t>(length));
    }

    std::string text;
};
