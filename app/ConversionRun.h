#pragma once

#include "app/InputFormat.h"
#include "app/MaterialDictionaries.h"
#include "app/OutputVersion.h"
#include "col/ColFileReader.h"
#include "col/ModelWriter.h"

#include <bitset>
#include <functional>
#include <string>
#include <vector>

// What a conversion did not carry over into its output.
struct LossReport {
    // Totals over the models; nameCut and facesReordered are counted below.
    LeftOut leftOut;
    unsigned modelsWithShadowLeftOut = 0;
    unsigned modelsWithLinesLeftOut = 0;
    unsigned modelsWithFaceGroupsLeftOut = 0;
    unsigned modelsWithVerticesLeftOut = 0;
    unsigned modelsWithFacesReordered = 0;
    unsigned namesCut = 0;
    // The archive version that left them out, for the messages.
    const char* outputVersion = "";
    // Materials of faces, spheres and boxes that the dictionary does not map.
    std::bitset<256> unmappedMaterials;
    // Mapping was asked for, but no dictionary maps the input's materials to the output's numbers.
    bool materialsWithoutDictionary = false;
    // Bytes other than zero after the last model, which were not read.
    NonZeroBytes unreadBytes;
};

// What a conversion does to each model before it is written.
struct ModelChanges {
    // Per surface numbering (SurfaceNumbering), the dictionary that maps its materials to
    // the output's; null: they are kept.
    const ColMaterialDictionary* dictionaries[kSurfaceNumberingCount] = {};
    // Per surface numbering: mapping was asked for, but no dictionary maps it.
    bool withoutDictionary[kSurfaceNumberingCount] = {};
    bool recomputeBounds = false;
    bool buildFaceGroups = false;
};

// How far a conversion got; a failure happened in the last step reached. Reading covers
// the reader from opening the input to its last model; closing, what follows the last model.
enum class ConversionStep { preparing, reading, writing, closing, finished };

struct ConversionResult {
    std::string outputPath;
    unsigned modelCount = 0;
    ConversionStep step = ConversionStep::preparing;
    LossReport losses;
};

// Reads every model of source, changes it as changes say (materials mapped through the
// dictionary of the model's numbering, bounds, face groups) and writes it with writer. One
// model is in memory at a time. Counts the models written in result, tallies what the
// output leaves out, and keeps the step it is in, also when source or writer throw.
void convertModels(ModelSource& source, ModelWriter& writer, const ModelChanges& changes, ConversionResult& result);

// outputDirectory joined with the input's file name without its last extension, and the extension.
std::string outputPathFor(const std::string& inputPath, const std::string& outputDirectory,
                          const char* extension = "col");

// GTA, Bully and Manhunt inputs end in ".col" like their output, so the output directory
// may not be the input's own directory (checked as the platform compares paths).
bool outputDirectoryAllowed(InputFormat format, const std::string& inputPath, const std::string& outputDirectory);

struct ConversionRequest {
    InputFormat format = InputFormat::gta;
    std::string inputPath;
    std::string outputDirectory;
    bool mapMaterials = false;
    OutputVersion version = OutputVersion::col2;
    bool recomputeBounds = false;
    // Only for versions that hold face groups.
    bool buildFaceGroups = false;
};

// The dictionary that maps materials of numbering in input of format to the numbers of
// version: for COL2 and COL3 output the format's own, whatever the numbering; for COLL
// output the San Andreas one for San Andreas numbers, none for numbers already III/VC
// ones (nothing to map) or for those of other games (withoutDictionary).
int dictionaryIndexFor(InputFormat format, OutputVersion version, SurfaceNumbering numbering,
                       bool& withoutDictionary);

// Converts one input file into one archive of the requested version; result tells how far
// it got, also when it fails. Throws ZorString with the text to show. The input file is
// never written. The output is created when the first model is written, so an input that
// fails before leaves no output (and an older file of that name as it was); an empty input
// gives an empty archive. After a later failure the output keeps the models written before
// it. An input that yields no model although it holds bytes other than zero fails: it is
// not of the format asked for.
void convertFile(const ConversionRequest& request, DictionarySource& dictionaries, ConversionResult& result);

// Exports one input file into one binary glTF file named like it with the extension "glb",
// as convertFile converts it, except that the file is written only once every model is read:
// a failure leaves no output.
void exportFile(InputFormat format, const std::string& inputPath, const std::string& outputDirectory,
                ConversionResult& result);

// What a command that reads models does with each: model, and the source that read it.
using ModelUse = std::function<void(const CollisionModel& model, const ModelSource& source)>;

// Reads every model of the input file at inputPath in format, one at a time, and hands each
// to use. Returns the bytes other than zero after the last model, which were not read; an
// input that gave no model although it holds such bytes fails, as convertFile does.
NonZeroBytes readEachModel(InputFormat format, const std::string& inputPath, const ModelUse& use);

// The loss report as lines of text, one per kind of loss.
std::vector<std::string> lossWarnings(const LossReport& losses, InputFormat format);
