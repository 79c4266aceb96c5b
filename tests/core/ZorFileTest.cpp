#include "core/BinaryFiles.h"
#include "core/TextFiles.h"

#include "support/TestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

// A directory is named as one, without an attempt to open it; other failures add the system's reason.
TEST(ZorFile, FailedOpeningNamesTheFileKindAndDirection) {
    struct Case {
        const char* kindAndDirection;
        std::function<void(const char*)> open;
    };
    const Case cases[] = {
        {"binary reading", [](const char* path) { ReadableBinaryFile file(path); }},
        {"binary writing", [](const char* path) { WritableBinaryFile file(path); }},
        {"text reading", [](const char* path) { ReadableTextFile file(path, 256); }},
        {"text writing", [](const char* path) { WritableTextFile file(path); }},
    };
    TempDir directory;
    // A name longer than the message's capacity hint still comes back whole.
    const std::string missing = directory.file("missing/" + std::string(196, 'm') + ".col");
    const std::string existingDirectory = directory.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindAndDirection);
        EXPECT_EQ(thrownText([&] { c.open(missing.c_str()); }),
                  "failed to open file " + missing + " for " + c.kindAndDirection + ": No such file or directory");
        EXPECT_EQ(thrownText([&] { c.open(existingDirectory.c_str()); }), existingDirectory + " is a directory");
    }
}

#if defined(__linux__)

namespace {

unsigned openDescriptors() {
    unsigned count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

// A writer on a stream that someone else opened, like the standard streams.
class BorrowedWriter : public WritableTextFile {
public:
    explicit BorrowedWriter(std::FILE* stream) : WritableTextFile(stream) {}
};

}  // namespace

TEST(ZorFile, OwnStreamsAreClosedWithTheirLastHolder) {
    TempDir directory;
    const std::string input = directory.write("in.col", ByteBuilder().u32(1).data());
    const std::string huge = directory.write("huge.col", "");
    std::filesystem::resize_file(huge, 4294967296ull);
    const unsigned before = openDescriptors();
    {
        ReadableBinaryFile reader(input.c_str());
        WritableTextFile writer(directory.file("out.txt").c_str());
        EXPECT_EQ(openDescriptors(), before + 2);
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_NE(thrownText([&] { ReadableBinaryFile refused(huge.c_str()); }), "(nothing thrown)");
    EXPECT_EQ(openDescriptors(), before);
}

TEST(ZorFile, BorrowedStreamsAreNeverClosed) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* stream = fdopen(ends[1], "w");
    ASSERT_NE(stream, nullptr);
    {
        BorrowedWriter writer(stream);
        writer.print("%s", "kept");
    }
    ASSERT_NE(fcntl(ends[1], F_GETFD), -1) << "the borrowed stream was closed";
    std::fputs(" open", stream);
    EXPECT_EQ(std::fclose(stream), 0);
    char received[16] = {};
    EXPECT_EQ(read(ends[0], received, sizeof received - 1), 9);
    EXPECT_STREQ(received, "kept open");
    close(ends[0]);
}

#endif

TEST(ZorFile, StandardWritersOutliveOtherFiles) {
    {
        TempDir directory;
        WritableTextFile other(directory.file("other.txt").c_str());
        ReadableTextFile input(directory.write("in.txt", "line\n").c_str(), 256);
    }
    testing::internal::CaptureStdout();
    StdWriter::output().printLine("%u models", 2u);
    EXPECT_EQ(withoutCarriageReturns(testing::internal::GetCapturedStdout()), "2 models\n");
    testing::internal::CaptureStderr();
    StdWriter::error().print("%s", "warning");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning");
}
