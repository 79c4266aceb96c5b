// Output that can not be written, met by the real binary: a full disk and a directory
// without write permission. The device and the privilege checks are Linux's.
#ifdef __linux__

#include "cli/CliRunner.h"
#include "support/GtaFixtures.h"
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
        for (const char* word : {ZORCOL_BINARY, "convert", "-f", "gta", "-o", "out"}) command.push_back(word);
        command.push_back(input);
        return runCommand(command, dir.path().string());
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

// The output is a link to /dev/full, which takes the open (and its truncation) but fails
// every write, as a disk does once it is full. The whole entry goes out in one write.
TEST(DiskFault, AFullDiskFailsTheWriteOfTheFirstEntry) {
    const struct {
        const char* name;
        std::string input;
        unsigned entrySize;
    } cases[] = {
        {"empty", gta::CollEntry("").bytes().str(), 108},
        // 108 + a sphere of 20 + a box of 28 + three vertices of 6 and 2 filler bytes + a face of 8.
        {"lamp", lampInput(), 184},
    };
    for (const auto& c : cases) {
        const Workspace work;
        const std::string input = work.dir.write(std::string("in/") + c.name + ".col", c.input);
        const fs::path output = work.dir.path() / "out" / (std::string(c.name) + ".col");
        fs::create_symlink("/dev/full", output);

        const CommandResult result = work.convert({}, input);
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.err, input + ": convertion failed: failed writing " + std::to_string(c.entrySize) +
                                  " Byte to file\n");
        EXPECT_EQ(readFile(input), c.input) << c.name;
        EXPECT_TRUE(fs::is_symlink(output)) << c.name;
    }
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
                              (fs::path("out") / "lamp.col").string() + " for binary writing\n");
    EXPECT_EQ(readFile(input), bytes);
    EXPECT_FALSE(fs::exists(out / "lamp.col"));
    fs::permissions(out, fs::perms::owner_all);
}

}  // namespace

#endif
