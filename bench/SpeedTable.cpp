// The speed of the real zorcol against `cat in > out` of the same bytes, in the same run, in
// sections that --only picks (all by default), each the best of several runs with a warm page
// cache beside the best of as many copies, with the ratio and zorcol's peak memory:
//   convert  a generated archive of every input format (at least 200 MB each) to every version;
//   check    the same archives;
//   gltf     the GTA archive exported to glTF, and that scene imported;
//   img      a game's image archive (500 MB, collision entries between other files): its
//            collision entries converted into files and into a new image beside cat of the
//            collision bytes, its extraction, and find over a tree of two such archives (1 GB);
//            then img list and extract of archives of 2,000 and 20,000 entries, extraction also
//            beside `cp -r` of the extracted files, which is what making that many files costs;
//   merge    the GTA archive merged into one archive and split into one archive per model;
//   read     the throughput of dump and info.
// zorcol writes its outputs through to the disk before it puts them in place, so beside a
// command that writes, the copy is timed a second time with the same: `cat in > out && sync out`.
//
//   zorcol-speed [--runs N] [--megabytes M] [--only convert|check|gltf|img|merge|read]... ZORCOL WORKDIR
//
// The archives are made once into WORKDIR/archives and kept; outputs go to WORKDIR/out.
#include "bench/BenchArchives.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using bench_archives::Format;

namespace {

// Changed whenever the generated archives change, so that older ones are made again.
constexpr int kArchiveVersion = 1;

struct FormatRow {
    Format format;
    const char* name;
    const char* extension;
};

const FormatRow kFormats[] = {{Format::gta, "gta", "col"},
                              {Format::lcs, "lcs", "col2"},
                              {Format::vcs, "vcs", "col2"},
                              {Format::bully, "bully", "col"},
                              {Format::manhunt, "manhunt", "col"}};

struct Archive {
    const FormatRow* row;
    std::string path;
    unsigned models = 0;
    double megabytes = 0;
};

struct Timing {
    double seconds = 0;
    long peakKibibytes = 0;
    // User and system time: the work of the program itself, without its waits for the disk.
    double processorSeconds = 0;
};

[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "zorcol-speed: %s\n", text.c_str());
    std::exit(1);
}

// Runs arguments with its standard output in stdoutPath (and standard error in /dev/null);
// the wall time and the child's peak resident memory. A command that ends with a status other
// than 0 (or 1, for a search that may find nothing) ends the bench.
Timing run(const std::vector<std::string>& arguments, const std::string& stdoutPath, int highestStatus = 0) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0) _exit(127);
        close(out);
        close(null);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) fail("cannot run " + arguments[0]);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > highestStatus) {
        std::string command;
        for (const std::string& argument : arguments) command += " " + argument;
        fail("failed:" + command);
    }
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return Timing{std::chrono::duration<double>(end - start).count(), usage.ru_maxrss,
                  seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The archive of format in directory, made when missing or made by another version of the generator.
Archive archiveOf(const FormatRow& row, const fs::path& directory, double megabytes) {
    Archive archive;
    archive.row = &row;
    archive.path = (directory / (std::string(row.name) + "." + row.extension)).string();
    const fs::path stamp = archive.path + ".models";
    const std::string wanted = std::to_string(kArchiveVersion) + " " + std::to_string(megabytes);
    std::string made;
    if (fs::exists(archive.path) && fs::exists(stamp)) {
        std::ifstream in(stamp);
        std::getline(in, made);
        in >> archive.models;
    }
    if (made != wanted || archive.models == 0) {
        std::printf("making %s ...\n", archive.path.c_str());
        std::fflush(stdout);
        archive.models = bench_archives::modelCountFor(row.format, static_cast<std::uint64_t>(megabytes * 1e6));
        const std::string part = archive.path + ".part";
        std::FILE* out = std::fopen(part.c_str(), "wb");
        if (out == nullptr) fail("cannot create " + part);
        const bool written = bench_archives::writeArchive(row.format, out, archive.models);
        if (std::fclose(out) != 0 || !written) fail("cannot write " + part);
        fs::rename(part, archive.path);
        std::ofstream(stamp) << wanted << "\n" << archive.models << "\n";
    }
    archive.megabytes = static_cast<double>(fs::file_size(archive.path)) / 1e6;
    return archive;
}

// The best of several runs of a command: the least wall and processor time, the highest peak memory.
struct Best {
    Timing zorcol{1e9, 0, 1e9};
    Timing cat{1e9, 0, 1e9};
    Timing syncedCat{1e9, 0, 1e9};
    double outputMegabytes = 0;
};

// A command of a measurement, with what is done before each of its runs (removing an earlier
// output) and where its standard output goes.
struct Contender {
    std::vector<std::string> command;
    std::function<void()> prepare = [] {};
    std::string stdoutPath = "/dev/null";
    int highestStatus = 0;
};

// runs rounds of the contenders, taking turns so that each meets the same state of the machine,
// after one untimed round that warms the page cache and the programs: the best of each.
std::vector<Timing> bestInTurns(const std::vector<Contender>& contenders, int runs) {
    std::vector<Timing> best(contenders.size(), Timing{1e9, 0, 1e9});
    for (int round = -1; round < runs; ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            contenders[i].prepare();
            // What was written before (the build, the run before) goes to the disk now, so that
            // no run waits for another's writes.
            sync();
            const Timing timing = run(contenders[i].command, contenders[i].stdoutPath, contenders[i].highestStatus);
            if (round < 0) continue;
            best[i].seconds = std::min(best[i].seconds, timing.seconds);
            best[i].processorSeconds = std::min(best[i].processorSeconds, timing.processorSeconds);
            best[i].peakKibibytes = std::max(best[i].peakKibibytes, timing.peakKibibytes);
        }
    }
    return best;
}

// Megabytes of a file, or of the files under a directory.
double megabytesOf(const fs::path& path) {
    if (!fs::is_directory(path)) return static_cast<double>(fs::file_size(path)) / 1e6;
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return static_cast<double>(bytes) / 1e6;
}

// A command beside `cat input > copy`, and, when it writes output (a file or a directory,
// removed before each run), beside `cat input > copy && sync copy` too; outputMegabytes is
// the output's size.
Best runBeside(const std::vector<std::string>& command, const std::string& input, const fs::path& output,
               const fs::path& out, int runs) {
    const fs::path copied = out / "cat" / fs::path(input).filename();
    fs::create_directories(copied.parent_path());
    const auto removeCopy = [copied] { fs::remove(copied); };
    std::vector<Contender> contenders{{{"cat", input}, removeCopy, copied.string()},
                                      {command, [output] { fs::remove_all(output); }}};
    if (!output.empty())
        contenders.push_back({{"sh", "-c", "cat \"$0\" > \"$1\" && sync \"$1\"", input, copied.string()}, removeCopy});
    const std::vector<Timing> best = bestInTurns(contenders, runs);
    Best result;
    result.cat = best[0];
    result.zorcol = best[1];
    if (!output.empty()) {
        result.syncedCat = best[2];
        result.outputMegabytes = megabytesOf(output);
    }
    fs::remove(copied);
    return result;
}

Best convertBeside(const std::string& zorcol, const Archive& archive, const char* version, const fs::path& out,
                   int runs) {
    const fs::path zorcolOut = out / "zorcol";
    fs::create_directories(zorcolOut);
    const fs::path converted = zorcolOut / (fs::path(archive.path).stem().string() + ".col");
    const Best best = runBeside({zorcol, "convert", "-q", "--to", version, "-o", zorcolOut.string(), archive.path},
                                archive.path, converted, out, runs);
    fs::remove(converted);
    return best;
}

double bestOf(const std::vector<std::string>& command, int runs) {
    return bestInTurns({{command}}, runs)[0].seconds;
}

void convertEach(const std::string& zorcol, const std::vector<Archive>& archives, const fs::path& work, int runs) {
    std::printf("\nconvert: best of %d, page cache warm; ratio = zorcol / cat, synced = zorcol / (cat && sync);\n"
                "cpu s = zorcol's user and system time\n",
                runs);
    std::printf("%-8s %-5s %9s %8s %9s %9s %7s %7s %11s %7s %7s %9s\n", "format", "to", "input MB", "models",
                "output MB", "zorcol s", "cat s", "ratio", "cat+sync s", "synced", "cpu s", "peak MiB");
    for (const Archive& archive : archives) {
        for (const char* version : {"col2", "coll", "col3"}) {
            const Best best = convertBeside(zorcol, archive, version, work / "out", runs);
            std::printf("%-8s %-5s %9.1f %8u %9.1f %9.3f %7.3f %7.2f %11.3f %7.2f %7.3f %9.1f\n", archive.row->name,
                        version, archive.megabytes, archive.models, best.outputMegabytes, best.zorcol.seconds,
                        best.cat.seconds, best.zorcol.seconds / best.cat.seconds, best.syncedCat.seconds,
                        best.zorcol.seconds / best.syncedCat.seconds, best.zorcol.processorSeconds,
                        static_cast<double>(best.zorcol.peakKibibytes) / 1024);
            std::fflush(stdout);
        }
    }
}

void checkEach(const std::string& zorcol, const std::vector<Archive>& archives, const fs::path& work, int runs) {
    std::printf("\ncheck (each model clean, nothing printed): best of %d beside cat of the same file; ratio = check / "
                "cat;\ncpu s: check's processor time, user and system, which other work on the machine does not "
                "lengthen\n",
                runs);
    std::printf("%-8s %9s %9s %10s %7s %7s %7s %9s\n", "format", "input MB", "check s", "check MB/s", "cat s", "ratio",
                "cpu s", "peak MiB");
    for (const Archive& archive : archives) {
        const Best best = runBeside({zorcol, "check", archive.path}, archive.path, fs::path(), work / "out", runs);
        std::printf("%-8s %9.1f %9.3f %10.1f %7.3f %7.2f %7.3f %9.1f\n", archive.row->name, archive.megabytes,
                    best.zorcol.seconds, archive.megabytes / best.zorcol.seconds, best.cat.seconds,
                    best.zorcol.seconds / best.cat.seconds, best.zorcol.processorSeconds,
                    static_cast<double>(best.zorcol.peakKibibytes) / 1024);
        std::fflush(stdout);
    }
}

// The GTA archive merged into one archive, and split into one archive per model, beside cat
// and, for split, beside the making of as many files.
void mergeAndSplit(const std::string& zorcol, const Archive& gta, const fs::path& work, int runs) {
    const fs::path merged = work / "out" / "merged.col", parts = work / "out" / "parts", copies = work / "out" / "copies";
    const Best merge =
        runBeside({zorcol, "merge", "-q", "-o", merged.string(), gta.path}, gta.path, merged, work / "out", runs);
    fs::remove(merged);
    const Best split =
        runBeside({zorcol, "split", "-q", "-o", parts.string(), gta.path}, gta.path, parts, work / "out", runs);
    // The making of as many files as split makes, of their bytes: a copy of what split wrote.
    fs::create_directories(parts);
    const double files = bestInTurns({{{"sh", "-c", "cp -r \"$0\" \"$1\" && sync -f \"$1\"", parts.string(),
                                        copies.string()},
                                       [copies] { fs::remove_all(copies); }}},
                                     runs)[0]
                             .seconds;
    const auto outputs = std::distance(fs::directory_iterator(parts), fs::directory_iterator());
    fs::remove_all(parts);
    fs::remove_all(copies);
    std::printf("\nmerge and split of the gta archive: best of %d, page cache warm; ratio = zorcol / cat of the "
                "input,\nsynced = zorcol / (cat && sync), files = zorcol / (cp -r of split's outputs && sync)\n",
                runs);
    std::printf("%-8s %9s %8s %8s %9s %7s %7s %11s %7s %7s %7s %7s %9s\n", "command", "input MB", "models", "outputs",
                "zorcol s", "cat s", "ratio", "cat+sync s", "synced", "cp s", "files", "cpu s", "peak MiB");
    for (const auto& [name, best, count] : {std::tuple("merge", merge, 1L), std::tuple("split", split, static_cast<long>(outputs))}) {
        char floor[32] = "      -       -";
        if (count > 1) std::snprintf(floor, sizeof floor, "%7.3f %7.2f", files, best.zorcol.seconds / files);
        std::printf("%-8s %9.1f %8u %8ld %9.3f %7.3f %7.2f %11.3f %7.2f %s %7.3f %9.1f\n", name, gta.megabytes,
                    gta.models, count, best.zorcol.seconds, best.cat.seconds, best.zorcol.seconds / best.cat.seconds,
                    best.syncedCat.seconds, best.zorcol.seconds / best.syncedCat.seconds, floor,
                    best.zorcol.processorSeconds, static_cast<double>(best.zorcol.peakKibibytes) / 1024);
    }
    std::fflush(stdout);
}

// The GTA archive as a scene, and that scene back into an archive.
void exportAndImport(const std::string& zorcol, const Archive& gta, const fs::path& work, int runs) {
    const fs::path scenes = work / "out" / "glb", imported = work / "out" / "imported";
    const std::string stem = fs::path(gta.path).stem().string();
    const std::string scene = (scenes / (stem + ".glb")).string();
    const Best exported = runBeside({zorcol, "export", "-q", "-o", scenes.string(), gta.path}, gta.path, scene,
                                    work / "out", runs);
    const double sceneMegabytes = exported.outputMegabytes;
    const fs::path archive = imported / (stem + ".col");
    const Best importedBest =
        runBeside({zorcol, "import", "-q", "-o", imported.string(), scene}, scene, archive, work / "out", runs);
    std::printf("\nglTF: best of %d, page cache warm; MB/s of the input; ratio = zorcol / cat, synced = zorcol / "
                "(cat && sync);\ncpu s = zorcol's user and system time; peak per MB of the .glb\n",
                runs);
    std::printf("%-7s %9s %9s %9s %9s %7s %7s %7s %7s %9s %9s\n", "command", "input MB", "glb MB", "zorcol s", "MB/s",
                "cat s", "ratio", "synced", "cpu s", "peak MiB", "peak/glb");
    const auto row = [&](const char* command, double inputMegabytes, const Best& best) {
        const double peakMegabytes = static_cast<double>(best.zorcol.peakKibibytes) * 1024 / 1e6;
        std::printf("%-7s %9.1f %9.1f %9.3f %9.1f %7.3f %7.2f %7.2f %7.3f %9.1f %9.2f\n", command, inputMegabytes,
                    sceneMegabytes, best.zorcol.seconds, inputMegabytes / best.zorcol.seconds, best.cat.seconds,
                    best.zorcol.seconds / best.cat.seconds, best.zorcol.seconds / best.syncedCat.seconds,
                    best.zorcol.processorSeconds, static_cast<double>(best.zorcol.peakKibibytes) / 1024,
                    peakMegabytes / sceneMegabytes);
    };
    row("export", gta.megabytes, exported);
    row("import", sceneMegabytes, importedBest);
    std::fflush(stdout);
    fs::remove(scene);
    fs::remove(archive);
}

struct ImageArchiveRow {
    const char* name;
    bench_archives::ImageShape shape;
};

// An image archive of the bench, made when missing; with collisionBytes, also a file of its
// collision entries' bytes one after the other, as convert reads them.
std::string imageArchive(const ImageArchiveRow& row, const fs::path& directory, const std::string& collisionBytes = "") {
    const std::string path = (directory / (std::string(row.name) + ".img")).string();
    const fs::path stamp = path + ".made";
    if (fs::exists(path) && fs::exists(stamp) && (collisionBytes.empty() || fs::exists(collisionBytes))) return path;
    std::printf("making %s ...\n", path.c_str());
    std::fflush(stdout);
    const std::string part = path + ".part";
    fs::create_directories(directory);
    std::FILE* out = std::fopen(part.c_str(), "wb");
    std::FILE* collision = collisionBytes.empty() ? nullptr : std::fopen(collisionBytes.c_str(), "wb");
    if (out == nullptr || (!collisionBytes.empty() && collision == nullptr)) fail("cannot create " + part);
    const bool written = bench_archives::writeImageArchive(out, row.shape, collision);
    if (std::fclose(out) != 0 || (collision != nullptr && std::fclose(collision) != 0) || !written)
        fail("cannot write " + part);
    fs::rename(part, path);
    std::ofstream(stamp) << kArchiveVersion << "\n";
    return path;
}

void printExtractionHeader(int runs) {
    std::printf("\nimg list and extract: best of %d, page cache warm; ratio = extract / cat of the archive;\n"
                "files = extract / (cp -r of the extracted files && sync), the making of as many files\n",
                runs);
    std::printf("%-14s %8s %9s %8s %10s %7s %7s %7s %7s %9s\n", "archive", "entries", "MB", "list ms", "extract s",
                "cat s", "ratio", "cp s", "files", "peak MiB");
}

// img list of archive, and img extract of everything beside cat of the archive and beside
// `cp -r` of the extracted files, which is the cost of making that many files.
void extractionRow(const std::string& zorcol, const ImageArchiveRow& row, const std::string& archive,
                   const fs::path& work, int runs) {
    const fs::path out = work / "out" / "img";
    const double megabytes = static_cast<double>(fs::file_size(archive)) / 1e6;
    const double list = bestOf({zorcol, "img", "list", archive}, runs);
    const fs::path copied = out / "copy.img", extracted = out / "extracted", files = out / "files";
    fs::create_directories(out);
    const std::vector<Timing> best = bestInTurns(
        {{{"cat", archive}, [copied] { fs::remove(copied); }, copied.string()},
         {{zorcol, "img", "extract", "-o", extracted.string(), archive}, [extracted] { fs::remove_all(extracted); }},
         {{"sh", "-c", "cp -r \"$0\" \"$1\" && sync -f \"$1\"", extracted.string(), files.string()},
          [files] { fs::remove_all(files); }}},
        runs);
    fs::remove_all(out);
    std::printf("%-14s %8u %9.1f %8.1f %10.3f %7.3f %7.2f %7.3f %7.2f %9.1f\n", row.name, row.shape.entryCount,
                megabytes, list * 1000, best[1].seconds, best[0].seconds, best[1].seconds / best[0].seconds,
                best[2].seconds, best[1].seconds / best[2].seconds, static_cast<double>(best[1].peakKibibytes) / 1024);
    std::fflush(stdout);
}

// img list, and img extract of everything beside cat of the archive and beside `cp -r` of the
// extracted files, which is the cost of making that many files.
void imageArchiveRows(const std::string& zorcol, const fs::path& work, int runs) {
    // Two archives of 20,000 entries that are not collision, one ten times the other's size;
    // then 2,000 and 20,000 entries, one in a hundred collision, of 40 MB each; then 2,000
    // entries of 200 KB, where the bytes weigh more than the files.
    const ImageArchiveRow rows[] = {{"img-20000x2k", {20000, 1, 0, 1, false}},
                                    {"img-20000x20k", {20000, 10, 0, 1, false}},
                                    {"col-2000x20k", {2000, 10, 100, 1, false}},
                                    {"col-20000x2k", {20000, 1, 100, 1, false}},
                                    {"img-2000x200k", {2000, 100, 0, 1, false}}};
    printExtractionHeader(runs);
    for (const ImageArchiveRow& row : rows) extractionRow(zorcol, row, imageArchive(row, work / "archives"), work, runs);
}

// An archive shaped like a game's: 8,000 entries of 2 to 106 KB, every fortieth of them a
// collision archive of 100 models (about 420 KB), 500 MB in all. Its collision entries
// converted into files and into a new image, beside cat of the collision bytes; its extraction;
// and find over a tree of two such archives (1 GB) for a name that no model has and for one that
// a model has, which read the archives' names, not their geometry.
void gameImageRows(const std::string& zorcol, const fs::path& work, int runs) {
    const ImageArchiveRow row{"game", {8000, 27, 40, 100, true}};
    const fs::path tree = work / "archives" / "tree";
    const std::string collisionBytes = (work / "archives" / "game.collision").string();
    const std::string archive = imageArchive(row, tree / "one", collisionBytes);
    const fs::path second = tree / "two" / "game.img";
    if (!fs::exists(second) || fs::file_size(second) != fs::file_size(archive)) {
        fs::create_directories(second.parent_path());
        fs::copy_file(archive, second, fs::copy_options::overwrite_existing);
    }
    const double megabytes = megabytesOf(archive), collisionMegabytes = megabytesOf(collisionBytes);
    const fs::path out = work / "out" / "game", converted = out / "converted", image = out / "new.img";
    fs::create_directories(out);
    const Best toFiles = runBeside({zorcol, "convert", "-q", "-o", converted.string(), archive}, collisionBytes,
                                   converted, out, runs);
    const Best toImage = runBeside({zorcol, "convert", "-q", "--img", image.string(), archive}, collisionBytes, image,
                                   out, runs);
    std::printf("\na game's image archive (%.1f MB, %u entries, %.1f MB of them collision): best of %d, page cache "
                "warm;\nratio = zorcol / cat of the bytes read (the collision entries, or the archive), synced = "
                "zorcol / (cat && sync)\n",
                megabytes, row.shape.entryCount, collisionMegabytes, runs);
    std::printf("%-22s %9s %9s %7s %7s %11s %7s %7s %9s\n", "command", "read MB", "zorcol s", "cat s", "ratio",
                "cat+sync s", "synced", "cpu s", "peak MiB");
    const auto line = [](const char* command, double read, const Best& best) {
        std::printf("%-22s %9.1f %9.3f %7.3f %7.2f %11.3f %7.2f %7.3f %9.1f\n", command, read, best.zorcol.seconds,
                    best.cat.seconds, best.zorcol.seconds / best.cat.seconds, best.syncedCat.seconds,
                    best.zorcol.seconds / best.syncedCat.seconds, best.zorcol.processorSeconds,
                    static_cast<double>(best.zorcol.peakKibibytes) / 1024);
    };
    line("convert -o DIR", collisionMegabytes, toFiles);
    line("convert --img OUT.img", collisionMegabytes, toImage);
    fs::remove_all(out);
    printExtractionHeader(runs);
    extractionRow(zorcol, row, archive, work, runs);

    const double treeGigabytes = megabytesOf(tree) / 1e3;
    const auto noOutput = [] {};
    const std::vector<Timing> found =
        bestInTurns({{{zorcol, "find", "no such model", tree.string()}, noOutput, "/dev/null", 1},
                     {{zorcol, "find", "building1234?", tree.string()}, noOutput, "/dev/null", 1}},
                    runs);
    std::printf("\nfind over a tree of two such archives (%.2f GB): best of %d, page cache warm\n", treeGigabytes,
                runs);
    std::printf("%-22s %9s %9s %7s %9s\n", "pattern", "find s", "GB/s", "cpu s", "peak MiB");
    for (const auto& [pattern, timing] : {std::pair("no such model", found[0]), std::pair("building1234?", found[1])})
        std::printf("%-22s %9.3f %9.2f %7.3f %9.1f\n", pattern, timing.seconds, treeGigabytes / timing.seconds,
                    timing.processorSeconds, static_cast<double>(timing.peakKibibytes) / 1024);
    std::fflush(stdout);
}

// The throughput of dump and info.
void dumpAndInfo(const std::string& zorcol, const std::vector<Archive>& archives, int runs) {
    std::printf("\ndump and info (standard output to /dev/null): best of %d, input MB per second\n", runs);
    std::printf("%-8s %9s %9s %9s %9s %9s %11s %11s\n", "format", "input MB", "dump s", "dump MB/s", "info s",
                "info MB/s", "json s", "json MB/s");
    for (const Archive& archive : archives) {
        const double dump = bestOf({zorcol, "dump", archive.path}, runs);
        const double info = bestOf({zorcol, "info", archive.path}, runs);
        const double json = bestOf({zorcol, "info", "--json", archive.path}, runs);
        std::printf("%-8s %9.1f %9.3f %9.1f %9.3f %9.1f %11.3f %11.1f\n", archive.row->name, archive.megabytes, dump,
                    archive.megabytes / dump, info, archive.megabytes / info, json, archive.megabytes / json);
        std::fflush(stdout);
    }
}

// The parts of the bench, in the order they run.
const char* const kSections[] = {"convert", "check", "gltf", "img", "merge", "read"};

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double megabytes = 200;
    std::vector<std::string> positional, only;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (argument == "--megabytes" && i + 1 < argc) {
            megabytes = std::atof(argv[++i]);
        } else if (argument == "--only" && i + 1 < argc) {
            only.push_back(argv[++i]);
            usage = usage || std::find_if(std::begin(kSections), std::end(kSections),
                                          [&](const char* s) { return only.back() == s; }) == std::end(kSections);
        } else {
            positional.push_back(argument);
        }
    }
    if (usage || positional.size() != 2 || runs < 1 || megabytes <= 0) {
        std::fprintf(stderr, "usage: zorcol-speed [--runs N] [--megabytes M] [--only convert|check|gltf|img|merge|read]... "
                             "ZORCOL WORKDIR\n");
        return 2;
    }
    const auto selected = [&only](const char* section) {
        return only.empty() || std::find(only.begin(), only.end(), section) != only.end();
    };
    const std::string zorcol = fs::absolute(positional[0]).string();
    const fs::path work = fs::absolute(positional[1]);
    fs::create_directories(work / "archives");

    // The glTF and merge rows take the GTA archive only.
    const bool everyFormat = selected("convert") || selected("check") || selected("read");
    std::vector<Archive> archives;
    for (const FormatRow& row : kFormats)
        if ((everyFormat || row.format == Format::gta) && (everyFormat || selected("gltf") || selected("merge")))
            archives.push_back(archiveOf(row, work / "archives", megabytes));

    if (selected("convert")) convertEach(zorcol, archives, work, runs);
    if (selected("check")) checkEach(zorcol, archives, work, runs);
    if (selected("gltf")) exportAndImport(zorcol, archives.front(), work, runs);
    if (selected("img")) {
        gameImageRows(zorcol, work, runs);
        imageArchiveRows(zorcol, work, runs);
    }
    if (selected("merge")) mergeAndSplit(zorcol, archives.front(), work, runs);
    if (selected("read")) dumpAndInfo(zorcol, archives, runs);
    return 0;
}
