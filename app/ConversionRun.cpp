#include "app/ConversionRun.h"

#include "app/Messages.h"
#include "core/Platform.h"

#include <filesystem>

namespace fs = std::filesystem;

unsigned convertModels(ColFileReader& reader, GTAColFileWriter& writer, const ColMaterialDictionary* dictionary) {
    CollisionModel model;
    unsigned written = 0;
    while (reader.readModel(model)) {
        if (dictionary != nullptr) {
            model.faces.applyMaterialDictionary(*dictionary);
            model.spheres.applyMaterialDictionary(*dictionary);
            model.boxes.applyMaterialDictionary(*dictionary);
        }
        writer.writeModel(model);
        ++written;
    }
    return written;
}

std::string outputPathFor(const std::string& inputPath, const std::string& outputDirectory) {
    const fs::path name = fs::u8path(inputPath).filename().replace_extension("col");
    return (fs::u8path(outputDirectory) / name).u8string();
}

bool outputDirectoryAllowed(InputFormat format, const std::string& inputPath, const std::string& outputDirectory) {
    if (formatInfo(format).outputMayShareInputDirectory) return true;
    fs::path inputDirectory = fs::u8path(inputPath).parent_path();
    if (inputDirectory.empty()) inputDirectory = ".";
    return !platform::sameFile(inputDirectory.u8string().c_str(), outputDirectory.c_str());
}

ConversionResult convertFile(const ConversionRequest& request, const MaterialDictionaries& dictionaries) {
    ConversionResult result;
    result.outputPath = outputPathFor(request.inputPath, request.outputDirectory);
    if (platform::sameFile(result.outputPath.c_str(), request.inputPath.c_str()))
        throw ZorString(msg::kOutputIsInput, 128, result.outputPath.c_str());
    // The reader comes before the writer, so an input that cannot be read leaves no output behind.
    const std::unique_ptr<ColFileReader> reader = createReader(request.format, request.inputPath.c_str());
    const ColMaterialDictionary* dictionary =
        request.mapMaterials ? dictionaries.forMapping(formatInfo(request.format).dictionaryIndex) : nullptr;
    GTACol2FileWriter writer(result.outputPath.c_str());
    result.modelCount = convertModels(*reader, writer, dictionary);
    return result;
}
