#pragma once

#include "app/InputFormat.h"

#include <functional>
#include <string>
#include <vector>

// A model whose name matched a search.
struct FoundModel {
    std::string path;   // the file, or ARCHIVE/ENTRY
    unsigned index;     // its place among the models of the input, from 0
    std::string name;   // as the input names it (numbered models: by their .ide name)
    InputFormat format;
};

// What a search reports as it goes.
struct SearchReport {
    std::function<void(const FoundModel& model)> found;
    // An input that can not be searched, and why.
    std::function<void(const std::string& path, const std::string& text)> problem;
};

// Searches paths for models whose names match pattern as ModelFilter matches them: files, image archives (their collision entries, read in place) and
// directories, searched recursively in name order. A file in a directory that is not collision
// is passed over; one named in paths is a problem. One input is open at a time.
void findModels(const std::string& pattern, const std::vector<std::string>& paths, const SearchReport& report);
