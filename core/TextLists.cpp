#include "core/TextLists.h"

std::string listedText(const std::vector<std::string>& items, const char* conjunction) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) text += i + 1 == items.size() ? std::string(" ") + conjunction + " " : ", ";
        text += items[i];
    }
    return text;
}

std::string listedNumbers(const std::bitset<256>& numbers) {
    std::vector<std::string> set;
    for (unsigned n = 0; n < numbers.size(); ++n)
        if (numbers.test(n)) set.push_back(std::to_string(n));
    return listedText(set, "and");
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string countedText(unsigned long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
