#pragma once

#include <string>
#include <vector>

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the real zorcol binary with arguments in the working directory and collects its
// exit status and both output streams ("\r" removed, for Windows line ends).
CommandResult runZorcol(const std::vector<std::string>& arguments, const std::string& workingDirectory);
