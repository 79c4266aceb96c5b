#pragma once
// Runs of the real zorcol stopped by signals at chosen moments. Signals and process control
// are Linux's.
#ifdef __linux__

#include <functional>
#include <string>
#include <vector>

struct SignalledOutcome {
    int exitStatus = -1;
    int signal = 0;
    std::string err;
};

// Starts zorcol with arguments in directory (standard output discarded) and waits until
// reached() holds; then sends signals to it while it stands still (SIGSTOP), lets it go on and
// waits for its end. False when the run ended before that moment.
bool signalWhen(const std::vector<std::string>& arguments, const std::string& directory,
                const std::function<bool()>& reached, const std::vector<int>& signals, SignalledOutcome& outcome);

// Signals a run (in directory) that writes its files into output (a directory, made afresh
// before each attempt) once output holds at least names names, temporary ones included; once
// more, up to three attempts, where the run ended before that moment: the machine is shared.
bool signalWhenDirectoryHolds(const std::vector<std::string>& arguments, const std::string& directory,
                              const std::string& output, std::size_t names, const std::vector<int>& signals,
                              SignalledOutcome& outcome);

// The size of the first file in directory whose name starts with prefix, plus one; 0 while
// there is none, so that a file just made already counts.
unsigned long long sizeOfFileStartingWith(const std::string& directory, const std::string& prefix);

#endif
