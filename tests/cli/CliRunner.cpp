#include "cli/CliRunner.h"

#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

std::string quoted(const std::string& argument) { return "\"" + argument + "\""; }

}  // namespace

CommandResult runCommand(const std::string& commandLine, const std::string& workingDirectory) {
    const TempDir streams;
    std::string command = commandLine + " > " + quoted(streams.file("out")) + " 2> " + quoted(streams.file("err"));
#ifdef _WIN32
    // cmd.exe strips the outer quotes of a line that starts with one.
    command = "cd /d " + quoted(workingDirectory) + " && " + command;
    const int status = std::system(("\"" + command + "\"").c_str());
#else
    command = "cd " + quoted(workingDirectory) + " && " + command;
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    return CommandResult{status, withoutCarriageReturns(readFile(streams.file("out"))),
                         withoutCarriageReturns(readFile(streams.file("err")))};
}

CommandResult runCommand(const std::vector<std::string>& words, const std::string& workingDirectory) {
    std::string command;
    for (const std::string& word : words) command += (command.empty() ? "" : " ") + quoted(word);
    return runCommand(command, workingDirectory);
}

CommandResult runZorcol(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    std::vector<std::string> words{ZORCOL_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runCommand(words, workingDirectory);
}
