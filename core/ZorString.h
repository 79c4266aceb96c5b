#pragma once

#include <cstdio>
#include <cstdarg>

#if defined(__clang__)
#define ZOR_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#elif defined(__GNUC__)
#define ZOR_PRINTF(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define ZOR_PRINTF(formatIndex, firstArgument)
#endif

static_assert(sizeof(unsigned) == 4, "sizes, counts and offsets are unsigned 32-bit values");

// Owned nul-terminated text; also the one exception type, thrown by value.
// The empty text never holds a buffer.
class ZorString {
public:
    ZorString(const char* text = nullptr);
    // printf-style; capacityHint only sizes the first formatting attempt.
    ZorString(const char* format, int capacityHint, ...) ZOR_PRINTF(2, 4);
    ZorString(const ZorString& other);
    ZorString(ZorString&& other) noexcept;
    ZorString& operator=(const ZorString& other);
    ZorString& operator=(ZorString&& other) noexcept;
    ZorString& operator=(const char* text);
    ~ZorString();

    const char* text() const { return buffer ? buffer : ""; }
    bool isEmpty() const { return buffer == nullptr; }

    // Replaces the text by an uninitialised buffer of n + 1 bytes; the caller
    // writes the characters and the terminator.
    char* reserve(unsigned n);

    // Scans the text with a scanf format of N conversions into the N
    // destinations; afterwards the string holds what follows the last value.
    template <typename... Destinations>
    void readValues(const char* format, Destinations*... destinations);

private:
    static char* copyText(const char* text);
    void requireText() const;
    void keepRestFrom(int consumed, int converted, unsigned wanted);
    static ZorString withConsumedCount(const char* format);

    char* buffer = nullptr;
};

template <typename... Destinations>
void ZorString::readValues(const char* format, Destinations*... destinations) {
    static_assert(sizeof...(Destinations) > 0, "readValues needs at least one destination");
    requireText();
    int consumed = -1;
    const ZorString fullFormat = withConsumedCount(format);
    const int converted = std::sscanf(buffer, fullFormat.text(), destinations..., &consumed);
    keepRestFrom(consumed, converted, static_cast<unsigned>(sizeof...(Destinations)));
}
