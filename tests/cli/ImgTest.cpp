#include "cli/CliRunner.h"
#include "support/GtaFixtures.h"
#include "support/ImgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using imgfix::File;

std::string lampCollision() { return gta::CollEntry("lamp").vertex({0, 0, 0}).bytes().str(); }

// Entries of every kind: collision (one not of a known format), other files, an empty one.
const std::vector<File>& mixedFiles() {
    static const std::vector<File> files = {
        {"lamp.col", lampCollision()},
        {"tree.dff", imgfix::filler(5000, 1)},
        {"BROKEN.COL", "not collision"},
        {"empty.ipl", ""},
        {"abcdefghijklmnopqrs.txd", imgfix::filler(2048, 2)},
    };
    return files;
}

// A working directory with an archive of both versions made of files.
struct Workspace {
    explicit Workspace(const std::vector<File>& files = mixedFiles()) {
        v2 = dir.write("v2.img", imgfix::laidOutVersion2(files));
        const imgfix::Version1Files v1Files = imgfix::laidOutVersion1(files);
        v1 = dir.write("v1.img", v1Files.img);
        v1Dir = dir.write("v1.dir", v1Files.dir);
    }
    CommandResult run(const std::vector<std::string>& arguments) const {
        return runZorcol(arguments, dir.path().u8string());
    }
    TempDir dir;
    std::string v2, v1, v1Dir;
};

TEST(Img, ListShowsEveryEntryAndTheFormatOfCollisionEntries) {
    const Workspace work;
    const std::string v2Table =
        "v2.img: version 2, 5 entries\n"
        "name                           size     offset  format\n"
        "lamp.col                       2048       2048  gta\n"
        "tree.dff                       6144       4096  -\n"
        "BROKEN.COL                     2048      10240  unknown\n"
        "empty.ipl                         0      12288  -\n"
        "abcdefghijklmnopqrs.txd        2048      12288  -\n";
    const std::string v1Rows =
        "name                           size     offset  format\n"
        "lamp.col                       2048          0  gta\n"
        "tree.dff                       6144       2048  -\n"
        "BROKEN.COL                     2048       8192  unknown\n"
        "empty.ipl                         0      10240  -\n"
        "abcdefghijklmnopqrs.txd        2048      10240  -\n";
    const CommandResult result = work.run({"img", "list", "v2.img", "v1.img", "v1.dir"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, v2Table + "v1.img: version 1, 5 entries\n" + v1Rows + "v1.dir: version 1, 5 entries\n" + v1Rows);

    const CommandResult json = work.run({"img", "list", "--json", "v1.img", "missing.img"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out,
              "{\"archive\":\"v1.img\",\"version\":1,\"entries\":["
              "{\"name\":\"lamp.col\",\"offset\":0,\"size\":2048,\"format\":\"gta\"},"
              "{\"name\":\"tree.dff\",\"offset\":2048,\"size\":6144,\"format\":null},"
              "{\"name\":\"BROKEN.COL\",\"offset\":8192,\"size\":2048,\"format\":\"unknown\"},"
              "{\"name\":\"empty.ipl\",\"offset\":10240,\"size\":0,\"format\":null},"
              "{\"name\":\"abcdefghijklmnopqrs.txd\",\"offset\":10240,\"size\":2048,\"format\":null}]}\n"
              "{\"archive\":\"missing.img\",\"version\":null,\"entries\":[]}\n");
    EXPECT_EQ(json.err, "missing.img: failed to open file missing.img for binary reading: No such file or directory\n");
    EXPECT_NE(work.run({"img", "list", "--help"}).out.find(
                  "--json                      print one JSON object per archive, each on a line of its own"),
              std::string::npos);
}

TEST(Img, AnUnknownCommandNamesTheCommands) {
    const Workspace work;
    const CommandResult result = work.run({"img", "lst", "v2.img"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "zorcol img: unknown command \"lst\"; the commands are list, extract, build, add and remove\n");
}

TEST(Img, ListReportsWhatCanNotBeReadAndWhatIsNoArchive) {
    Workspace work;
    // One entry outside the file, one that is fine.
    work.dir.write("damaged.img",
                   imgfix::version2Archive(2, {{"far.dff", 9, 1}, {"near.dff", 1, 1}}, 4096).str());
    work.dir.write("plain.img", "not an archive");
    const CommandResult result = work.run({"img", "list", "damaged.img", "plain.img"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "damaged.img: version 2, 1 entry\n"
              "name                           size     offset  format\n"
              "near.dff                       2048       2048  -\n");
    EXPECT_EQ(result.err,
              "warning: damaged.img: entry \"far.dff\" lies outside the archive: 2048 bytes from offset 18432, in a "
              "file of 4096 bytes\n"
              "plain.img: plain.img is not an image archive: it does not start with VER2, and no .dir lies beside it\n");
}

TEST(Img, ExtractWritesEntriesByteForByte) {
    const Workspace work;
    for (const char* archive : {"v2.img", "v1.img", "v1.dir"}) {
        const std::string out = std::string("all-") + archive;
        const CommandResult result = work.run({"img", "extract", "-o", out, archive});
        EXPECT_EQ(result.status, 0) << archive;
        EXPECT_EQ(result.err, "");
        for (const File& file : mixedFiles()) {
            std::string padded = file.bytes;
            padded.resize(imgfix::sectorsOf(file.bytes.size()) * imgfix::kSector, '\0');
            EXPECT_EQ(readFile(work.dir.file(out + "/" + file.name)), padded) << archive << " " << file.name;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(work.dir.path() / out), fs::directory_iterator()), 5);
    }

    const CommandResult named = work.run({"img", "extract", "-o", "some", "v2.img", "*.COL", "Tree.dff", "none*"});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "v2.img: no entry matches \"none*\"\n");
    std::vector<std::string> extracted;
    for (const auto& entry : fs::directory_iterator(work.dir.path() / "some")) extracted.push_back(entry.path().filename().string());
    std::sort(extracted.begin(), extracted.end());
    EXPECT_EQ(extracted, (std::vector<std::string>{"BROKEN.COL", "lamp.col", "tree.dff"}));
}

TEST(Img, ExtractWritesNoEntryOverAnotherFileOfTheRunOrTheArchive) {
    const Workspace work({{"a.dff", "first"}, {"A.DFF", "second"}, {"..", "up"}, {"sub/x.dff", "down"}});
    work.dir.write("out/v2.img", readFile(work.v2));
    const std::string archive = (fs::path("out") / "v2.img").string();
    const std::string before = readFile(work.v2);
    // The archive names itself too.
    work.dir.write("self.img", imgfix::laidOutVersion2({{"self.img", "inside"}, {"a.dff", "first"}}));
    CommandResult result = work.run({"img", "extract", "-o", "out", archive});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, archive + ": entry \"A.DFF\" has the name of an earlier entry; not extracted\n" + archive +
                              ": entry \"..\" can not be a file name; not extracted\n" + archive +
                              ": entry \"sub/x.dff\" can not be a file name; not extracted\n");
    EXPECT_EQ(readFile(work.dir.file("out/a.dff")).substr(0, 5), "first");
    EXPECT_FALSE(fs::exists(work.dir.path() / "out" / "sub"));
    EXPECT_EQ(readFile(work.dir.file("out/v2.img")), before);

    result = work.run({"img", "extract", "-o", ".", "self.img"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "self.img: entry \"self.img\" would overwrite the archive itself; not extracted\n");
    EXPECT_EQ(readFile(work.dir.file("self.img")), imgfix::laidOutVersion2({{"self.img", "inside"}, {"a.dff", "first"}}));
}

TEST(Img, BuildLaysOutTheFilesInTheirOrder) {
    const Workspace work;
    std::vector<std::string> files;
    for (const File& file : mixedFiles()) files.push_back(work.dir.write("in/" + file.name, file.bytes));

    std::vector<std::string> build{"img", "build", "-o", "new.img"};
    build.insert(build.end(), files.begin(), files.end());
    CommandResult result = work.run(build);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(work.dir.file("new.img")), imgfix::laidOutVersion2(mixedFiles()));

    build = {"img", "build", "--version", "1", "-o", "old.img"};
    build.insert(build.end(), files.begin(), files.end());
    result = work.run(build);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFile(work.dir.file("old.img")), imgfix::laidOutVersion1(mixedFiles()).img);
    EXPECT_EQ(readFile(work.dir.file("old.dir")), imgfix::laidOutVersion1(mixedFiles()).dir);
    // No temporary file is left: the three archives of the workspace, in/ and the two new ones.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.dir.path()), fs::directory_iterator()), 7);
}

TEST(Img, BuildRefusesBeforeWritingAnything) {
    const Workspace work;
    const std::string ok = work.dir.write("in/ok.dff", "ok");
    const std::string longName = work.dir.write("in/abcdefghijklmnopqrst.dff", "24");
    const std::string again = work.dir.write("in/other/OK.DFF", "again");
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"-o", "new.img", ok, longName},
         "new.img: the name \"abcdefghijklmnopqrst.dff\" has 24 bytes, more than the 23 that an entry of an archive "
         "can have\n"},
        {{"-o", "new.img", ok, again}, "new.img: the name \"ok.dff\" is given twice (as \"OK.DFF\"); letter case is ignored\n"},
        {{"-o", "new.img", ok, "in/missing.dff"}, "new.img: failed to open file in/missing.dff for binary reading\n"},
        {{"-o", "new.img", ok, "in"}, "new.img: failed to open file in for binary reading\n"},
        {{"-o", ok, ok}, ok + ": the archive " + ok + " would replace " + ok + ", one of the files given; choose another name\n"},
        {{"--version", "1", "-o", "in/ok.img", work.dir.write("in/ok.dir", "x")},
         "in/ok.img: the archive in/ok.dir would replace " + work.dir.file("in/ok.dir") +
             ", one of the files given; choose another name\n"},
        {{"--version", "1", "-o", "new.dir", ok}, "new.dir: new.dir is the name of a .dir; name the .img of a version 1 archive\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"img", "build"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = work.run(arguments);
        EXPECT_EQ(result.status, 1) << c.error;
        EXPECT_EQ(result.err, c.error);
        EXPECT_FALSE(fs::exists(work.dir.path() / "new.img"));
        EXPECT_FALSE(fs::exists(work.dir.path() / "new.dir"));
        EXPECT_EQ(readFile(ok), "ok");
    }
    const CommandResult usage = work.run({"img", "build", "--version", "3", "-o", "new.img", ok});
    EXPECT_EQ(usage.status, 2);
}

TEST(Img, BuildOfWhatExtractGaveIsTheArchiveByteForByte) {
    const Workspace work;
    for (const char* archive : {"v2.img", "v1.img"}) {
        const std::string out = std::string("x-") + archive;
        ASSERT_EQ(work.run({"img", "extract", "-o", out, archive}).status, 0);
        const bool version1 = std::string(archive) == "v1.img";
        std::vector<std::string> build{"img", "build", "--version", version1 ? "1" : "2", "-o", "again.img"};
        for (const File& file : mixedFiles()) build.push_back(out + "/" + file.name);
        ASSERT_EQ(work.run(build).status, 0);
        EXPECT_EQ(readFile(work.dir.file("again.img")), readFile(work.dir.file(archive))) << archive;
        if (version1) {
            EXPECT_EQ(readFile(work.dir.file("again.dir")), readFile(work.v1Dir));
        }
    }
}

TEST(Img, AddReplacesEntriesInTheirPlacesAndAppendsTheOthers) {
    const Workspace work;
    const std::string tree = work.dir.write("in/TREE.DFF", imgfix::filler(3000, 7));
    const std::string added = work.dir.write("in/new.txd", "new");
    std::vector<File> expected = mixedFiles();
    expected[1] = {"TREE.DFF", imgfix::filler(3000, 7)};
    expected.push_back({"new.txd", "new"});

    EXPECT_EQ(work.run({"img", "add", "v2.img", tree, added}).status, 0);
    EXPECT_EQ(readFile(work.v2), imgfix::laidOutVersion2(expected));
    const CommandResult result = work.run({"img", "add", "v1.dir", tree, added});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(work.v1), imgfix::laidOutVersion1(expected).img);
    EXPECT_EQ(readFile(work.v1Dir), imgfix::laidOutVersion1(expected).dir);
    EXPECT_EQ(std::distance(fs::directory_iterator(work.dir.path()), fs::directory_iterator()), 4);
}

TEST(Img, RemoveTakesOutTheEntriesNamed) {
    const Workspace work;
    std::vector<File> expected = mixedFiles();
    expected.erase(expected.begin() + 2);  // BROKEN.COL
    expected.erase(expected.begin());      // lamp.col
    EXPECT_EQ(work.run({"img", "remove", "v2.img", "*.col"}).status, 0);
    EXPECT_EQ(readFile(work.v2), imgfix::laidOutVersion2(expected));
    expected.erase(expected.begin());  // tree.dff
    EXPECT_EQ(work.run({"img", "remove", "v1.img", "*.col", "TREE.DFF"}).status, 0);
    EXPECT_EQ(readFile(work.v1), imgfix::laidOutVersion1(expected).img);
    EXPECT_EQ(readFile(work.v1Dir), imgfix::laidOutVersion1(expected).dir);

    const std::string before = readFile(work.v2);
    CommandResult result = work.run({"img", "remove", "v2.img", "tree.dff", "gone.dff"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "v2.img: no entry matches \"gone.dff\"\n");
    EXPECT_EQ(readFile(work.v2), before);

    // Down to an empty archive.
    EXPECT_EQ(work.run({"img", "remove", "v2.img", "*"}).status, 0);
    EXPECT_EQ(readFile(work.v2), imgfix::laidOutVersion2({}));
    EXPECT_EQ(work.run({"img", "remove", "v1.img", "*"}).status, 0);
    EXPECT_EQ(readFile(work.v1), "");
    EXPECT_EQ(readFile(work.v1Dir), "");
    result = work.run({"img", "list", "v2.img", "v1.img"});
    EXPECT_EQ(result.out,
              "v2.img: version 2, 0 entries\nname                           size     offset  format\n"
              "v1.img: version 1, 0 entries\nname                           size     offset  format\n");
}

TEST(Img, AnArchiveWithEntriesThatCanNotBeReadIsNotRewritten) {
    const Workspace work;
    const std::string bytes = imgfix::version2Archive(2, {{"far.dff", 9, 1}, {"near.dff", 1, 1}}, 4096).str();
    const std::string damaged = work.dir.write("damaged.img", bytes);
    const std::string file = work.dir.write("in/new.dff", "new");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"img", "add", "damaged.img", file}, {"img", "remove", "damaged.img", "near.dff"}}) {
        const CommandResult result = work.run(command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "damaged.img: damaged.img is left as it was, because it has entries that can not be read (entry "
                  "\"far.dff\" lies outside the archive: 2048 bytes from offset 18432, in a file of 4096 bytes); "
                  "extract what can be read and build a new archive\n");
        EXPECT_EQ(readFile(damaged), bytes);
    }
}

}  // namespace
