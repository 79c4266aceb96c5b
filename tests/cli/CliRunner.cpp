#include "cli/CliRunner.h"

#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace {

std::string quoted(const std::string& argument) { return "\"" + argument + "\""; }

#ifdef _WIN32
// The command line in UTF-16: the system code page holds few of the letters of a file name.
std::wstring widened(const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
    wide.pop_back();
    return wide;
}
#endif

}  // namespace

CommandResult runCommand(const std::string& commandLine, const std::string& workingDirectory) {
    const TempDir streams;
    std::string command = commandLine + " > " + quoted(streams.file("out")) + " 2> " + quoted(streams.file("err"));
#ifdef _WIN32
    // cmd.exe strips the outer quotes of a line that starts with one.
    command = "cd /d " + quoted(workingDirectory) + " && " + command;
    const int status = _wsystem(widened("\"" + command + "\"").c_str());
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
    // Absolute with its drive on Windows: the command runs on the working directory's drive.
    std::vector<std::string> words{std::filesystem::absolute(std::filesystem::u8path(ZORCOL_BINARY)).u8string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runCommand(words, workingDirectory);
}
