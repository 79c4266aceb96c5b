/*
 * Starts the zorcol binary as a child process, waits until a given condition holds and then sends
 * it signals while it is stopped, so that a test can see how a run ends when interrupted at a
 * chosen point. signalWhen() does this once and fills in the outcome; signalWhenDirectoryHolds()
 * repeats it with a count of directory entries as the condition. The code is compiled on Linux
 * only and uses calls such as posix_spawn_file_actions_addchdir_np.
 */
#ifdef __linux__

#include "cli/SignalledRun.h"

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool signalWhen(const std::vector<std::string>& arguments, const std::string& directory,
                const std::function<bool()>& reached, const std::vector<int>& signals, SignalledOutcome& outcome) {
    const std::string err = (fs::path(directory) / ".zorcol-test-err").string();
    // Made absolute because the child changes directory before the program is started, and a
    // relative path would be looked up there.
    std::vector<std::string> words{fs::absolute(ZORCOL_BINARY).string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start zorcol");

    int status = 0;
    bool hit = false;
    // waitpid() gives 0 only while the child runs. Once it has ended, reached() is not asked
    // again, status is already final and hit stays false.
    while (!hit && waitpid(child, &status, WNOHANG) == 0) {
        hit = reached();
        if (!hit) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (hit) {
        // Stopped first, so that the signals are pending together when SIGCONT lets the child go
        // on.
        kill(child, SIGSTOP);
        waitpid(child, &status, WUNTRACED);
        for (const int signal : signals) kill(child, signal);
        kill(child, SIGCONT);
        waitpid(child, &status, 0);
    }
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.err = readFile(err);
    fs::remove(err);
    return hit;
}

bool signalWhenDirectoryHolds(const std::vector<std::string>& arguments, const std::string& directory,
                              const std::string& output, std::size_t names, const std::vector<int>& signals,
                              SignalledOutcome& outcome) {
    const fs::path out(output);
    const auto held = [&] {
        std::error_code error;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(out, error), fs::directory_iterator()));
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Emptied for each attempt, else files left by the one before would satisfy the count at
        // once.
        fs::remove_all(out);
        fs::create_directories(out);
        if (signalWhen(arguments, directory, [&] { return held() >= names; }, signals, outcome)) return true;
    }
    return false;
}

unsigned long long sizeOfFileStartingWith(const std::string& directory, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        const auto size = entry.file_size(error);
        // One more than the size, so that an empty file gives 1 and 0 can mean that no such file
        // was found.
        return error ? 0 : size + 1;
    }
    return 0;
}

#endif
