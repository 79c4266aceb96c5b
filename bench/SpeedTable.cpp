// The speed of the real zorcol against `cat in > out` of the same file, in the same run:
// for a generated archive of every input format (at least 200 MB each), converted to every
// output version, the best of several conversions with a warm page cache beside the best of
// as many copies, their ratio and the conversion's peak memory; then check beside cat in the
// same way; then the export of the GTA archive to glTF and the import of that scene, each
// beside cat of its input; merge of the GTA archive into one archive and split of it into one
// archive per model, each beside cat of it; then the throughput of dump and info. zorcol writes its output
// through to the disk (one fsync) before it puts it in place, so beside a command that writes
// the copy is timed a second time with the same: `cat in > out && sync out`.
//
// Then the image archives: img list of 20,000 entries, which reads the directory (and the
// collision entries, for their format) and not the other entries, at two archive sizes; and
// img extract of everything beside cat of the archive, with its peak memory, also at 2,000
// and 20,000 entries in archives of one size.
//
//   zorcol-speed [--runs N] [--megabytes M] [--convert-only | --check-only | --gltf-only | --img-only]
//                ZORCOL WORKDIR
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
#include <filesystem>
#include <fstream>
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
// the wall time and the child's peak resident memory. A failing command ends the bench.
Timing run(const std::vector<std::string>& arguments, const std::string& stdoutPath) {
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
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

struct Best {
    Timing zorcol{1e9, 0, 1e9};
    Timing cat{1e9, 0, 1e9};
    Timing syncedCat{1e9, 0, 1e9};
    double outputMegabytes = 0;
};

// A command beside cat of its input, taking turns so that both meet the same state of the
// machine: the best times, the command's least processor time and highest peak memory. A command
// that writes output (removed before each run) is timed beside the synced copy too, and
// outputMegabytes is the output's size.
Best runBeside(const std::vector<std::string>& command, const std::string& input, const fs::path& output,
               const fs::path& out, int runs) {
    const fs::path copied = out / "cat" / fs::path(input).filename();
    fs::create_directories(copied.parent_path());
    Best best;
    // Data written before (the build, earlier rows) goes to the disk now, not during the rounds.
    sync();
    // One untimed round warms the page cache and the programs.
    const std::string syncedCopy = "cat \"$0\" > \"$1\" && sync \"$1\"";
    for (int round = -1; round < runs; ++round) {
        fs::remove(copied);
        const Timing cat = run({"cat", input}, copied.string());
        if (!output.empty()) {
            fs::remove(copied);
            const Timing syncedCat = run({"sh", "-c", syncedCopy, input, copied.string()}, "/dev/null");
            if (round >= 0 && syncedCat.seconds < best.syncedCat.seconds) best.syncedCat = syncedCat;
            fs::remove(output);
        }
        const Timing timing = run(command, "/dev/null");
        if (round < 0) continue;
        if (cat.seconds < best.cat.seconds) best.cat = cat;
        if (timing.seconds < best.zorcol.seconds) best.zorcol.seconds = timing.seconds;
        if (timing.peakKibibytes > best.zorcol.peakKibibytes) best.zorcol.peakKibibytes = timing.peakKibibytes;
        if (timing.processorSeconds < best.zorcol.processorSeconds)
            best.zorcol.processorSeconds = timing.processorSeconds;
    }
    if (!output.empty()) best.outputMegabytes = static_cast<double>(fs::file_size(output)) / 1e6;
    fs::remove(copied);
    return best;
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
    sync();
    double best = 1e9;
    for (int round = -1; round < runs; ++round) {
        const double seconds = run(command, "/dev/null").seconds;
        if (round >= 0 && seconds < best) best = seconds;
    }
    return best;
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

// The GTA archive merged into one archive, and split into one archive per model, beside cat.
void mergeAndSplit(const std::string& zorcol, const Archive& gta, const fs::path& work, int runs) {
    const fs::path merged = work / "out" / "merged.col", parts = work / "out" / "parts";
    const Best merge =
        runBeside({zorcol, "merge", "-q", "-o", merged.string(), gta.path}, gta.path, merged, work / "out", runs);
    fs::remove(merged);
    // split's outputs are a directory, replaced file by file from round to round.
    const Best split =
        runBeside({zorcol, "split", "-q", "-o", parts.string(), gta.path}, gta.path, fs::path(), work / "out", runs);
    const auto files = std::distance(fs::directory_iterator(parts), fs::directory_iterator());
    fs::remove_all(parts);
    std::printf("\nmerge and split of the gta archive: best of %d, page cache warm; ratio = zorcol / cat\n", runs);
    std::printf("%-8s %9s %8s %8s %9s %7s %7s %7s %9s\n", "command", "input MB", "models", "outputs", "zorcol s",
                "cat s", "ratio", "cpu s", "peak MiB");
    for (const auto& [name, best, outputs] : {std::tuple("merge", merge, 1L), std::tuple("split", split, static_cast<long>(files))})
        std::printf("%-8s %9.1f %8u %8ld %9.3f %7.3f %7.2f %7.3f %9.1f\n", name, gta.megabytes, gta.models, outputs,
                    best.zorcol.seconds, best.cat.seconds, best.zorcol.seconds / best.cat.seconds,
                    best.zorcol.processorSeconds, static_cast<double>(best.zorcol.peakKibibytes) / 1024);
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
    unsigned entries;
    unsigned sectors;  // of each entry that is not collision
    bool withCollision;
};

// An image archive of the bench, made when missing.
std::string imageArchive(const ImageArchiveRow& row, const fs::path& directory) {
    const std::string path = (directory / (std::string(row.name) + ".img")).string();
    const fs::path stamp = path + ".made";
    if (fs::exists(path) && fs::exists(stamp)) return path;
    std::printf("making %s ...\n", path.c_str());
    std::fflush(stdout);
    const std::string part = path + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr) fail("cannot create " + part);
    const bool written = bench_archives::writeImageArchive(out, row.entries, row.sectors, row.withCollision);
    if (std::fclose(out) != 0 || !written) fail("cannot write " + part);
    fs::rename(part, path);
    std::ofstream(stamp) << kArchiveVersion << "\n";
    return path;
}

void imageArchiveRows(const std::string& zorcol, const fs::path& work, int runs) {
    // Two archives of 20,000 entries that are not collision, one ten times the other's size;
    // then 2,000 and 20,000 entries, one in a hundred collision, of 40 MB each; then 2,000
    // entries of 200 KB, where the bytes weigh more than the files.
    const ImageArchiveRow rows[] = {{"img-20000x2k", 20000, 1, false},
                                    {"img-20000x20k", 20000, 10, false},
                                    {"col-2000x20k", 2000, 10, true},
                                    {"col-20000x2k", 20000, 1, true},
                                    {"img-2000x200k", 2000, 100, false}};
    std::printf("\nimg list and extract: best of %d, page cache warm; ratio = extract / cat\n", runs);
    std::printf("%-14s %8s %9s %8s %10s %7s %7s %9s\n", "archive", "entries", "MB", "list ms", "extract s", "cat s",
                "ratio", "peak MiB");
    const fs::path out = work / "out" / "img";
    for (const ImageArchiveRow& row : rows) {
        const std::string archive = imageArchive(row, work / "archives");
        const double megabytes = static_cast<double>(fs::file_size(archive)) / 1e6;
        const double list = bestOf({zorcol, "img", "list", archive}, runs);
        const fs::path copied = out / "copy.img", extracted = out / "extracted";
        fs::create_directories(out);
        sync();
        Best best;
        for (int round = -1; round < runs; ++round) {
            fs::remove(copied);
            const Timing cat = run({"cat", archive}, copied.string());
            fs::remove_all(extracted);
            sync();
            const Timing extraction = run({zorcol, "img", "extract", "-o", extracted.string(), archive}, "/dev/null");
            if (round < 0) continue;
            if (cat.seconds < best.cat.seconds) best.cat = cat;
            if (extraction.seconds < best.zorcol.seconds) best.zorcol.seconds = extraction.seconds;
            if (extraction.peakKibibytes > best.zorcol.peakKibibytes)
                best.zorcol.peakKibibytes = extraction.peakKibibytes;
        }
        fs::remove_all(out);
        std::printf("%-14s %8u %9.1f %8.1f %10.3f %7.3f %7.2f %9.1f\n", row.name, row.entries, megabytes, list * 1000,
                    best.zorcol.seconds, best.cat.seconds, best.zorcol.seconds / best.cat.seconds,
                    static_cast<double>(best.zorcol.peakKibibytes) / 1024);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double megabytes = 200;
    bool convertOnly = false, checkOnly = false, gltfOnly = false, imgOnly = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (argument == "--megabytes" && i + 1 < argc)
            megabytes = std::atof(argv[++i]);
        else if (argument == "--convert-only")
            convertOnly = true;
        else if (argument == "--check-only")
            checkOnly = true;
        else if (argument == "--gltf-only")
            gltfOnly = true;
        else if (argument == "--img-only")
            imgOnly = true;
        else
            positional.push_back(argument);
    }
    if (positional.size() != 2 || runs < 1 || megabytes <= 0) {
        std::fprintf(stderr, "usage: zorcol-speed [--runs N] [--megabytes M] [--convert-only | --check-only | "
                             "--gltf-only | --img-only] ZORCOL WORKDIR\n");
        return 2;
    }
    const std::string zorcol = fs::absolute(positional[0]).string();
    const fs::path work = fs::absolute(positional[1]);
    fs::create_directories(work / "archives");
    if (imgOnly) {
        imageArchiveRows(zorcol, work, runs);
        return 0;
    }

    // The glTF rows take the GTA archive only.
    std::vector<Archive> archives;
    for (const FormatRow& row : kFormats)
        if (!gltfOnly || row.format == Format::gta) archives.push_back(archiveOf(row, work / "archives", megabytes));

    if (!gltfOnly && !checkOnly) convertEach(zorcol, archives, work, runs);
    if (convertOnly) return 0;
    if (!gltfOnly) checkEach(zorcol, archives, work, runs);
    if (checkOnly) return 0;
    exportAndImport(zorcol, archives.front(), work, runs);
    if (gltfOnly) return 0;
    imageArchiveRows(zorcol, work, runs);
    mergeAndSplit(zorcol, archives.front(), work, runs);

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
    return 0;
}
