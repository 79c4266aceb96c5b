#include "cli/Commands.h"

#include "app/ConversionRun.h"
#include "app/MaterialDictionaries.h"
#include "app/Messages.h"
#include "col/ModelDump.h"
#include "core/Platform.h"
#include "core/TextFiles.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

// One updating line on a terminal; nothing when stderr goes elsewhere.
class Progress {
public:
    explicit Progress(std::size_t total) : total(total), shown(total > 1 && platform::isTerminal(stderr)) {}
    ~Progress() { clear(); }

    void show(std::size_t index, const std::string& input) {
        if (!shown) return;
        clear();
        width = std::fprintf(stderr, "[%zu/%zu] %s", index + 1, total, input.c_str());
        std::fflush(stderr);
    }

    // Clears the line so that a message starts at its beginning.
    void clear() {
        if (!shown || width <= 0) return;
        std::fprintf(stderr, "\r%*s\r", width, "");
        width = 0;
    }

private:
    std::size_t total;
    bool shown;
    int width = 0;
};

// The text of what step throws, or nothing when it succeeds.
std::optional<std::string> failureOf(const std::function<void()>& step) {
    try {
        step();
        return std::nullopt;
    } catch (const ZorString& error) {
        return std::string(error.text());
    } catch (...) {
        return std::string(msg::kUnexpectedError);
    }
}

// One line on stderr: "<input>: <text>".
void report(const std::string& input, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), text.c_str());
}

// Loads the dictionary that --materials asks for. A file named with --dictionary must
// load; a missing or faulty default only warns, and the conversion runs unmapped.
bool prepareDictionaries(const ConvertSettings& settings, MaterialDictionaries& dictionaries) {
    const int index = formatInfo(settings.format).dictionaryIndex;
    if (!settings.dictionaryPath.empty()) {
        const DictionaryLoad load = loadMaterialDictionary(settings.dictionaryPath.c_str());
        if (load.status != DictionaryLoad::Status::loaded) {
            const char* text = load.status == DictionaryLoad::Status::missing ? msg::kUnableToLoad : load.error.text();
            std::fprintf(stderr, "%s: %s\n", settings.dictionaryPath.c_str(), text);
            return false;
        }
        if (index >= 0) dictionaries.set(static_cast<unsigned>(index), load.dictionary);
        return true;
    }
    if (!settings.mapMaterials || index < 0) return true;
    const char* path = MaterialDictionaries::fileName(static_cast<unsigned>(index));
    const DictionaryLoad load = loadMaterialDictionary(path);
    if (load.status == DictionaryLoad::Status::loaded) {
        dictionaries.set(static_cast<unsigned>(index), load.dictionary);
        return true;
    }
    reportDictionaryProblem(path, load, [](const char* message, const char* caption) {
        std::fprintf(stderr, "warning: %s: %s; converting without material mapping\n", caption, message);
    });
    return true;
}

}  // namespace

int runConvert(const ConvertSettings& settings) {
    MaterialDictionaries dictionaries;
    if (!prepareDictionaries(settings, dictionaries)) return kExitUsage;

    int status = kExitSuccess;
    Progress progress(settings.inputs.size());
    for (std::size_t i = 0; i < settings.inputs.size(); ++i) {
        const std::string& input = settings.inputs[i];
        progress.show(i, input);
        const ConversionRequest request{settings.format, input, settings.outputDirectory, settings.mapMaterials};
        bool allowed = false;
        ConversionResult result;
        const std::optional<std::string> failure = failureOf([&] {
            allowed = outputDirectoryAllowed(settings.format, input, settings.outputDirectory);
            if (allowed) result = convertFile(request, dictionaries);
        });
        progress.clear();
        if (failure) report(input, std::string(msg::kConversionFailed) + ": " + *failure);
        else if (!allowed) report(input, msg::kSameDirectory);
        if (failure || !allowed) {
            status = kExitFailure;
            continue;
        }
        if (settings.verbose)
            std::printf("%s -> %s: %u models\n", input.c_str(), result.outputPath.c_str(), result.modelCount);
    }
    return status;
}

int runDump(InputFormat format, const std::string& input) {
    const std::optional<std::string> failure = failureOf([&] {
        const std::unique_ptr<ColFileReader> reader = createReader(format, input.c_str());
        CollisionModel model;
        for (unsigned number = 0; reader->readModel(model); ++number)
            printModel(model, number, StdWriter::output());
    });
    std::fflush(stdout);
    if (failure) report(input, *failure);
    return failure ? kExitFailure : kExitSuccess;
}

namespace {

struct ModelCounts {
    unsigned long long spheres = 0, boxes = 0, vertices = 0, faces = 0, faceGroups = 0, lines = 0, shadowFaces = 0;

    void add(const ModelCounts& other) {
        spheres += other.spheres;
        boxes += other.boxes;
        vertices += other.vertices;
        faces += other.faces;
        faceGroups += other.faceGroups;
        lines += other.lines;
        shadowFaces += other.shadowFaces;
    }
};

ModelCounts countsOf(const CollisionModel& model) {
    ModelCounts counts;
    counts.spheres = model.spheres.count();
    counts.boxes = model.boxes.count();
    counts.vertices = model.vertices.count();
    counts.faces = model.faces.count();
    counts.faceGroups = model.faceGroups.count();
    counts.lines = model.lines.count();
    counts.shadowFaces = model.shadow ? model.shadow->faces.count() : 0;
    return counts;
}

void printRow(const char* name, const ModelCounts& c) {
    std::printf("%-24s %8llu %8llu %8llu %8llu %11llu %8llu %12llu\n", name, c.spheres, c.boxes, c.vertices, c.faces,
                c.faceGroups, c.lines, c.shadowFaces);
}

}  // namespace

int runInfo(InputFormat format, const std::vector<std::string>& inputs) {
    int status = kExitSuccess;
    for (const std::string& input : inputs) {
        std::printf("%s\n%-24s %8s %8s %8s %8s %11s %8s %12s\n", input.c_str(), "name", "spheres", "boxes",
                    "vertices", "faces", "face groups", "lines", "shadow faces");
        ModelCounts total;
        unsigned models = 0;
        const std::optional<std::string> failure = failureOf([&] {
            const std::unique_ptr<ColFileReader> reader = createReader(format, input.c_str());
            CollisionModel model;
            while (reader->readModel(model)) {
                const ModelCounts counts = countsOf(model);
                printRow(model.name.text(), counts);
                total.add(counts);
                ++models;
            }
        });
        if (failure) {
            report(input, *failure);
            status = kExitFailure;
        } else {
            const std::string totalLabel = "total (" + std::to_string(models) + " models)";
            printRow(totalLabel.c_str(), total);
        }
        std::fflush(stdout);
    }
    return status;
}
