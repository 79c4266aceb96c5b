#pragma once

#include <string>
#include <vector>

// Items joined for a sentence: "a", "a or b", "a, b or c" with the conjunction "or".
std::string listedText(const std::vector<std::string>& items, const char* conjunction);

// A count and its noun, one or many as the count asks: "1 model", "0 models", "2 models".
std::string countedText(unsigned long long count, const char* one, const char* many);

// text with the ASCII letters in lower case; other bytes as they are.
std::string asciiLowerCase(std::string text);

// The texts offered that are closest to a wanted one: fewest letters inserted, removed or
// changed (letter case ignored), the earlier offered first among equals. Keeps only those.
class ClosestTexts {
public:
    ClosestTexts(std::string wanted, std::size_t kept) : wanted(asciiLowerCase(std::move(wanted))), kept(kept) {}

    void offer(const std::string& text);
    // Closest first.
    std::vector<std::string> closest() const;

private:
    struct Candidate {
        std::size_t distance;
        std::string text;
    };
    std::string wanted;
    std::size_t kept;
    std::vector<Candidate> candidates;
};
