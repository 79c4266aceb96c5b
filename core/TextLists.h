#pragma once

#include <bitset>
#include <string>
#include <vector>

// Items joined for a sentence: "a", "a or b", "a, b or c" with the conjunction "or".
std::string listedText(const std::vector<std::string>& items, const char* conjunction);

// The numbers set in numbers, joined for a sentence: "3", "3 and 7", "3, 7 and 12".
std::string listedNumbers(const std::bitset<256>& numbers);

// A count and its noun, one or many as the count asks: "1 model", "0 models", "2 models".
std::string countedText(unsigned long long count, const char* one, const char* many);

// text with the letters A to Z in lower case, every other byte as it is: names of models,
// files and options compare so without regard to letter case, whatever the locale.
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
