#include "core/AtomicOutputFile.h"
#include "core/Interrupts.h"
#include "core/Platform.h"

#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The names in directory.
std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().u8string());
    return names;
}

std::string temporaryName(const std::string& output) {
    return "." + output + ".zorcol-tmp-" + std::to_string(platform::processId());
}

}  // namespace

// Until commit() a file of the output's name stays as it was; without it, nothing is left.
TEST(AtomicOutputFile, ReplacesTheOutputOnlyWhenCommitted) {
    for (const bool older : {false, true}) {
        for (const bool committed : {false, true}) {
            SCOPED_TRACE(std::string(older ? "over an older file" : "new") + (committed ? ", committed" : ""));
            const TempDir directory;
            const std::string path = older ? directory.write("out.col", "older") : directory.file("out.col");
            {
                AtomicOutputFile file(path);
                EXPECT_EQ(file.temporaryPath(), directory.file(temporaryName("out.col")));
                file.write("new", 3);
                file.write("er", 2);
                EXPECT_EQ(readFile(file.temporaryPath()), "newer");
                EXPECT_EQ(fs::exists(path) ? readFile(path) : "(none)", older ? "older" : "(none)");
                if (committed) file.commit();
            }
            const std::string expected = committed ? "newer" : older ? "older" : "(none)";
            EXPECT_EQ(fs::exists(path) ? readFile(path) : "(none)", expected);
            EXPECT_EQ(namesIn(directory.path()).size(), expected == "(none)" ? 0u : 1u);
        }
    }
}

// An archive writes its directory after the entries it lists, where it left room for it.
TEST(AtomicOutputFile, WritesAtOffsetsAlreadyPassed) {
    const TempDir directory;
    const std::string path = directory.file("archive.img");
    {
        AtomicOutputFile file(path);
        file.write("....", 4);
        file.write("entry", 5);
        file.writeAt(0, "DIR", 3);
        EXPECT_EQ(file.size(), 9u);
        file.write("more", 4);
        file.writeAt(13, "end", 3);
        file.commit();
    }
    EXPECT_EQ(readFile(path), "DIR.entrymoreend");
}

TEST(AtomicOutputFile, FailuresNameTheOutputAndTheSystemsReason) {
    const TempDir directory;
    fs::create_directory(directory.path() / "taken.col");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {directory.file("missing/out.col"),
         "failed to open file " + directory.file("missing/out.col") + " for binary writing: No such file or directory"},
        {directory.file("taken.col"), directory.file("taken.col") + " is a directory"},
    };
    for (const auto& c : cases) EXPECT_EQ(thrownText([&] { AtomicOutputFile file(c.path); }), c.message);
    EXPECT_EQ(namesIn(directory.path()), std::set<std::string>{"taken.col"});
}

// A killed program leaves its temporary file; a later one of the same process id goes around it.
TEST(AtomicOutputFile, LeavesATemporaryFileOfAnotherRunAlone) {
    const TempDir directory;
    const std::string left = directory.write(temporaryName("out.col"), "left");
    {
        AtomicOutputFile file(directory.file("out.col"));
        EXPECT_EQ(file.temporaryPath(), left + ".1");
        file.write("new", 3);
        file.commit();
    }
    EXPECT_EQ(readFile(left), "left");
    EXPECT_EQ(readFile(directory.file("out.col")), "new");
}

// A batch puts its files in place together: until then each name keeps its older file, and
// what it never puts in place leaves nothing behind.
TEST(OutputBatch, PutsItsFilesInPlaceTogether) {
    for (const bool putInPlace : {true, false}) {
        SCOPED_TRACE(putInPlace ? "put in place" : "dropped");
        const TempDir directory;
        directory.write("b.col", "older");
        std::vector<std::string> failures;
        {
            OutputBatch batch([&](const std::string& label, const std::string& failure) {
                failures.push_back(label + ": " + failure);
            });
            for (const char* name : {"a.col", "b.col"}) {
                auto file = std::make_unique<AtomicOutputFile>(directory.file(name));
                file->write(name, 5);
                batch.add(std::move(file), name);
            }
            EXPECT_EQ(namesIn(directory.path()),
                      (std::set<std::string>{"b.col", temporaryName("a.col"), temporaryName("b.col")}));
            EXPECT_EQ(readFile(directory.file("b.col")), "older");
            if (putInPlace) batch.putInPlace();
        }
        EXPECT_TRUE(failures.empty());
        if (putInPlace) {
            EXPECT_EQ(namesIn(directory.path()), (std::set<std::string>{"a.col", "b.col"}));
            EXPECT_EQ(readFile(directory.file("a.col")), "a.col");
            EXPECT_EQ(readFile(directory.file("b.col")), "b.col");
        } else {
            EXPECT_EQ(namesIn(directory.path()), std::set<std::string>{"b.col"});
            EXPECT_EQ(readFile(directory.file("b.col")), "older");
        }
    }
}

// A full batch goes in place on its own; a file that can not go in place is told by its
// label, and the others go in place all the same.
TEST(OutputBatch, PutsItselfInPlaceWhenFullAndTellsEachFailure) {
    const TempDir directory;
    std::vector<std::string> failures;
    OutputBatch batch(
        [&](const std::string& label, const std::string& failure) { failures.push_back(label + ": " + failure); });
    for (unsigned i = 0; i < OutputBatch::kMostFiles; ++i) {
        auto file = std::make_unique<AtomicOutputFile>(directory.file("entry" + std::to_string(i)));
        file->write("x", 1);
        batch.add(std::move(file), "input");
    }
    EXPECT_EQ(namesIn(directory.path()).size(), OutputBatch::kMostFiles);
    EXPECT_TRUE(fs::exists(directory.path() / "entry0"));

    auto blocked = std::make_unique<AtomicOutputFile>(directory.file("blocked.col"));
    auto fine = std::make_unique<AtomicOutputFile>(directory.file("fine.col"));
    blocked->write("y", 1);
    fine->write("z", 1);
    batch.add(std::move(blocked), "first input");
    batch.add(std::move(fine), "second input");
    // A directory that took the name meanwhile: the rename over it fails.
    fs::create_directories(directory.path() / "blocked.col" / "inside");
    batch.putInPlace();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("first input: failed to rename the finished output to " + directory.file("blocked.col") +
                                    ": ",
                                0),
              0u)
        << failures[0];
    EXPECT_EQ(readFile(directory.file("fine.col")), "z");
    EXPECT_FALSE(fs::exists(directory.path() / temporaryName("blocked.col")));
}

#ifndef _WIN32
// The interrupts end the program, so each runs in a child process of its own, forked so
// that it shares the directory.
TEST(AtomicOutputFileDeathTest, AnInterruptKeepsTheOlderFile) {
    const TempDir directory;
    const std::string path = directory.write("out.col", "older");
    // The first interrupt: commit() puts nothing in place and the temporary file goes.
    EXPECT_EXIT(
        {
            catchInterrupts();
            int status = 1;
            {
                AtomicOutputFile file(path);
                file.write("newer", 5);
                std::raise(SIGTERM);
                try {
                    file.commit();
                } catch (const Interruption& stop) {
                    status = stop.exitStatus;
                }
            }
            std::exit(status == 143 && namesIn(directory.path()).size() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The second one removes the temporary file and ends the program at once, saying so.
    EXPECT_EXIT(
        {
            catchInterrupts();
            AtomicOutputFile file(path);
            file.write("newer", 5);
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::exit(0);
        },
        testing::ExitedWithCode(130), "^interrupted: .*out\\.col left as it was\n$");
    EXPECT_EQ(namesIn(directory.path()), std::set<std::string>{"out.col"});
    EXPECT_EQ(readFile(path), "older");
}
#endif
