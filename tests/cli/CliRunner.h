#pragma once

#include <string>
#include <vector>

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line in the working directory and collects its exit status and
// both output streams ("\r" removed, for Windows line ends).
CommandResult runCommand(const std::string& command, const std::string& workingDirectory);

// The same for a program and its arguments, each quoted.
CommandResult runCommand(const std::vector<std::string>& words, const std::string& workingDirectory);

// The same for the real zorcol binary and its arguments.
CommandResult runZorcol(const std::vector<std::string>& arguments, const std::string& workingDirectory);
