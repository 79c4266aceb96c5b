#pragma once

#include <string>
#include <vector>

// Items joined for a sentence: "a", "a or b", "a, b or c" with the conjunction "or".
std::string listedText(const std::vector<std::string>& items, const char* conjunction);

// A count and its noun, one or many as the count asks: "1 model", "0 models", "2 models".
std::string countedText(unsigned long long count, const char* one, const char* many);
