#pragma once

#include "col/ModelCheck.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A number of a problem, under the key that a report for programs gives it: a count or
// position, a coordinate or distance, a word, or a list of numbers.
struct ProblemValue {
    const char* key;
    std::variant<std::uint64_t, float, std::string, std::vector<unsigned>> value;
};

// A problem as the front ends show it: the name of its check, its words and its numbers.
struct ProblemReport {
    const char* check;
    std::string message;
    std::vector<ProblemValue> values;
};

ProblemReport reportOf(const Problem& problem);

// The bytes after the last model that were not read, as a problem of the input.
Problem unreadBytesProblem(const NonZeroBytes& unread);
