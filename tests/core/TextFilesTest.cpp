#include "core/TextFiles.h"

#include "support/StringWriter.h"
#include "support/TestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

TEST(TextFiles, ReadLineGivesEveryLineTrimmed) {
    struct Case {
        const char* label;
        std::string content;
        unsigned bufferSize;
        std::vector<std::string> lines;
    };
    const std::string longLine(600, 'a');
    const std::string fullBuffer(255, 'b');
    const Case cases[] = {
        {"line feeds", "first\nsecond\n", 256, {"first", "second"}},
        {"carriage returns", "first\r\nsecond\r\n", 256, {"first", "second"}},
        {"longer than the buffer", longLine + "\nnext\n", 256, {longLine, "next"}},
        {"filling the buffer", fullBuffer + "\nnext\n", 256, {fullBuffer, "next"}},
        {"long last line without line end", longLine, 256, {longLine}},
        {"buffer size 0", "ab\ncd\n", 0, {"ab", "cd"}},
        {"buffer size 1", "ab\ncd\n", 1, {"ab", "cd"}},
        {"blanks only", " \t \r\nx\n", 256, {"", "x"}},
        {"empty lines", "\n\n", 256, {"", ""}},
        {"last line without line end", "first\nlast", 256, {"first", "last"}},
        {"blanks inside stay", "  a \t b  \n", 256, {"a \t b"}},
        {"high bytes at the ends", "\x80\xFF" "ab\x90 cd\xA0\xFE\n", 256, {"ab\x90 cd"}},
        {"empty file", "", 256, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir directory;
        ReadableTextFile file(directory.write("lines.txt", c.content).c_str(), c.bufferSize);
        std::vector<std::string> lines;
        ZorString line("stale");
        while (file.readLine(line)) {
            lines.push_back(line.text());
            line = "stale";
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(line.isEmpty());
        line = "stale";
        EXPECT_FALSE(file.readLine(line));
        EXPECT_TRUE(line.isEmpty());
    }
}

TEST(TextFiles, PrintLineAppendsOneLineEnd) {
    TempDir directory;
    const std::string path = directory.file("dump.txt");
    {
        WritableTextFile file(path.c_str());
        file.printLine("%u, %s", 3u, "Vertex");
        file.print("%g|%s", 0.5, "end");
    }
    EXPECT_EQ(withoutCarriageReturns(readFile(path)), "3, Vertex\n0.5|end");
}

#if defined(__linux__)
TEST(TextFiles, PrintThatMeetsAFullDiskFails) {
    WritableTextFile file("/dev/full");
    // Longer than the stream's buffer, so the print itself has to write.
    const std::string text(1u << 16, 't');
    EXPECT_EQ(thrownText([&] { file.print("%s", text.c_str()); }), "failed to print text to file");
    EXPECT_EQ(thrownText([&] { file.write(text.data(), text.size()); }), "failed to print text to file");
}
#endif

// write passes text as it is: through the file, or through print where a writer has only that.
TEST(TextFiles, WriteGivesTheCharactersAsTheyAre) {
    const std::string text = "1, 2, 3\n%s %u 100%\n";
    TempDir directory;
    const std::string path = directory.file("written.txt");
    {
        WritableTextFile file(path.c_str());
        file.write(text.data(), text.size());
        file.write("", 0);
    }
    EXPECT_EQ(withoutCarriageReturns(readFile(path)), text);

    StringWriter printOnly;
    printOnly.write(text.data(), 7);
    EXPECT_EQ(printOnly.text, "1, 2, 3");
}
