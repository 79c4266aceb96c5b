#pragma once

#include <bitset>
#include <string>
#include <vector>

// Items joined for a sentence: "a", "a or b", "a, b or c" with the conjunction "or".
std::string listedText(const std::vector<std::string>& items, const char* conjunction);

// The numbers set in numbers, joined for a sentence: "3", "3 and 7", "3, 7 and 12".
std::string listedNumbers(const std::bitset<256>& numbers);

// text with the letters A to Z in lower case, every other byte as it is: names of models,
// files and options compare so without regard to letter case, whatever the locale.
std::string lowerCase(std::string text);

// A count and its noun, one or many as the count asks: "1 model", "0 models", "2 models".
std::string countedText(unsigned long long count, const char* one, const char* many);
