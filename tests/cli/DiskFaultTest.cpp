// Output that can not be written, met by the real binary: a write that the system refuses
// and a directory without write permission. The limits and the privilege checks are Linux's.
#ifdef __linux__

#include "cli/CliRunner.h"
#include "support/GtaFixtures.h"
#include "support/LargeArchives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A working directory with the input in in/ and an empty out/.
class Workspace {
public:
    Workspace() { fs::create_directories(dir.path() / "out"); }

    // Converts input into out/, the binary started through the words of launcher.
    CommandResult convert(const std::vector<std::string>& launcher, const std::string& input) const {
        std::vector<std::string> command = launcher;
        for (const char* word : {ZORCOL_BINARY, "convert", "-q", "-f", "gta", "-o", "out"}) command.push_back(word);
        command.push_back(input);
        return runCommand(command, dir.path().string());
    }

    std::vector<std::string> outputNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path() / "out")) names.push_back(entry.path().filename().string());
        return names;
    }

    TempDir dir;
};

std::string lampInput() {
    return gta::CollEntry("lamp")
        .sphere(0.5f, {0, 0, 1.5f}, {3, 1, 2, 4})
        .box({-1, -1, 0}, {1, 1, 2}, {3, 0, 0, 0})
        .vertex({0, 0, 0})
        .vertex({1, 0, 0})
        .vertex({0, 1, 0.5f})
        .face(0, 1, 2, {3, 5, 6, 7})
        .bytes()
        .str();
}

// A file size limit makes the system refuse the write that passes it, as a full disk does. The
// output is written beside its name, so an older output stays whole and nothing else is left.
TEST(DiskFault, AFailedWriteLeavesTheOlderOutput) {
    const Workspace work;
    std::string archive;
    for (unsigned i = 0; i < 1000; ++i) archive += large::gtaModel(i).str();
    const std::string input = work.dir.write("in/town.col", archive);
    ASSERT_EQ(work.convert({}, input).status, 0);
    const auto converted = fs::file_size(work.dir.path() / "out" / "town.col");
    const std::string older = work.dir.write("out/town.col", "older");

    // The limit passes the messages, which go to files too; the signal it sends is ignored.
    const CommandResult result = work.convert({"env", "--ignore-signal=XFSZ", "prlimit", "--fsize=65536", "--"}, input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, input + ": convertion failed: failed writing " + std::to_string(converted) +
                              " Byte to file: File too large\n");
    EXPECT_EQ(readFile(older), "older");
    EXPECT_EQ(work.outputNames(), std::vector<std::string>{"town.col"});
    EXPECT_EQ(readFile(input), archive);
}

// Root passes every permission check through CAP_DAC_OVERRIDE, so as root the binary runs
// without that capability, in its bounding and inheritable sets, so that exec can not
// grant it again.
std::vector<std::string> launcherSubjectToPermissions() {
    if (geteuid() != 0) return {};
    return {"setpriv", "--inh-caps=-dac_override", "--bounding-set=-dac_override", "--"};
}

TEST(DiskFault, AnOutputDirectoryWithoutWritePermissionFailsToOpenTheOutput) {
    const Workspace work;
    const std::string bytes = lampInput();
    const std::string input = work.dir.write("in/lamp.col", bytes);
    const fs::path out = work.dir.path() / "out";
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
    const std::vector<std::string> launcher = launcherSubjectToPermissions();

    std::vector<std::string> probe = launcher;
    for (const char* word : {"sh", "-c", "test -w out && echo writable || echo read-only"}) probe.push_back(word);
    if (runCommand(probe, work.dir.path().string()).out != "read-only\n") {
        fs::permissions(out, fs::perms::owner_all);
        GTEST_SKIP() << "the output directory stays writable for this user";
    }

    const CommandResult result = work.convert(launcher, input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, input + ": convertion failed: failed to open file " +
                              (fs::path("out") / "lamp.col").string() + " for binary writing: Permission denied\n");
    EXPECT_EQ(readFile(input), bytes);
    EXPECT_TRUE(work.outputNames().empty());
    fs::permissions(out, fs::perms::owner_all);
}

}  // namespace

#endif
