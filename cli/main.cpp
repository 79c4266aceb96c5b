#include "app/InputFormat.h"
#include "cli/Commands.h"
#include "cli/ImageCommands.h"
#include "cli/Messages.h"
#include "core/Platform.h"
#include "core/TextLists.h"
#include "core/ZorString.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <tuple>

namespace {

constexpr char kAutomatic[] = "auto";

// "auto, gta, lcs, vcs, bully, manhunt or dff", from the table of formats.
std::string formatNames() {
    std::vector<std::string> names{kAutomatic};
    for (unsigned i = 0; i < kInputFormatCount; ++i) names.push_back(inputFormats()[i].name);
    return listedText(names, "or");
}

std::string checkFormat(const std::string& text) {
    InputFormat format;
    if (text == kAutomatic || parseInputFormat(text, format)) return std::string();
    return ZorString(msg::kFormatChoices, 64, formatNames().c_str()).text();
}

// "coll, col2 or col3", from the table of versions.
std::string versionNames() {
    std::vector<std::string> names;
    for (unsigned i = 0; i < kOutputVersionCount; ++i) names.push_back(outputVersions()[i].name);
    return listedText(names, "or");
}

std::string checkVersion(const std::string& text) {
    OutputVersion version;
    if (parseOutputVersion(text, version)) return std::string();
    return ZorString(msg::kVersionChoices, 64, versionNames().c_str()).text();
}

std::optional<InputFormat> formatFrom(const std::string& text) {
    InputFormat format = InputFormat::gta;
    if (!parseInputFormat(text, format)) return std::nullopt;
    return format;
}

// The games whose surface tables check can hold numbers against.
struct GameTable {
    const char* name;
    SurfaceNumbering numbering;
};
constexpr GameTable kGameTables[] = {
    {"iii", SurfaceNumbering::gta3vc}, {"vc", SurfaceNumbering::gta3vc}, {"sa", SurfaceNumbering::sanAndreas}};

std::optional<SurfaceNumbering> gameTableFrom(const std::string& text) {
    for (const GameTable& game : kGameTables)
        if (asciiLowerCase(text) == game.name) return game.numbering;
    return std::nullopt;
}

std::string checkGame(const std::string& text) {
    if (gameTableFrom(text)) return std::string();
    std::vector<std::string> names;
    for (const GameTable& game : kGameTables) names.push_back(game.name);
    return ZorString(msg::kGameChoices, 64, listedText(names, "or").c_str()).text();
}

void addFormatOption(CLI::App& command, std::string& format) {
    command.add_option("-f,--format", format, ZorString(msg::kFormatHelp, 128, formatNames().c_str()).text())
        ->check(checkFormat, "FORMAT");
}

// CLI11 would only say that an argument was not expected, or that a command is required:
// the word at position of arguments is checked against the commands of app, and message names them.
bool isUnknownCommand(const CLI::App& app, const std::vector<std::string>& arguments, std::size_t position,
                      const char* message) {
    if (arguments.size() <= position || arguments[position].empty() || arguments[position][0] == '-') return false;
    std::vector<std::string> commands;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->get_name() == arguments[position]) return false;
        commands.push_back(command->get_name());
    }
    std::fprintf(stderr, message, arguments[position].c_str(), listedText(commands, "and").c_str());
    return true;
}

// --only and --exclude, each repeatable.
void addModelOptions(CLI::App& command, ModelPatterns& patterns) {
    // One pattern an option, so that the inputs that follow are not taken for patterns.
    for (auto [name, target, help] : {std::tuple("--only", &patterns.only, msg::kOnlyHelp),
                                      std::tuple("--exclude", &patterns.exclude, msg::kExcludeHelp)})
        command.add_option(name, *target, help)
            ->type_name("PATTERN")
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// --rename OLD=NEW and --rename-from FILE, each repeatable.
void addRenameOptions(CLI::App& command, ModelPatterns& patterns) {
    command.add_option("--rename", patterns.renames, msg::kRenameHelp)
        ->type_name("OLD=NEW")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command.add_option("--rename-from", patterns.renameFiles, msg::kRenameFromHelp)
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// -o DIR, or --img OUT.img with --img-version: where convert and import write.
void addOutputOptions(CLI::App& command, OutputSettings& settings) {
    CLI::Option* directory = command.add_option("-o,--output-dir", settings.outputDirectory, msg::kOutputHelp);
    command.add_option("--img", settings.imageOutput, msg::kImageOutputHelp)->excludes(directory);
    command.add_option("--img-version", settings.imageVersion, msg::kImageVersionHelp)->check(CLI::IsMember({1u, 2u}));
}

// --face-groups alone, or --face-groups=rebuild.
void addFaceGroupsOption(CLI::App& command, std::string& value) {
    command.add_flag("--face-groups", value, msg::kFaceGroupsHelp)
        ->check(
            [](const std::string& text) {
                return text == "true" || text == "rebuild" ? std::string() : msg::kFaceGroupsValue;
            },
            "");
}

FaceGroupsRule faceGroupsRule(const std::string& value) {
    if (value.empty()) return FaceGroupsRule::keep;
    return value == "rebuild" ? FaceGroupsRule::rebuild : FaceGroupsRule::buildWhereMissing;
}

// --face-groups for a version that holds none is a usage error.
bool faceGroupsFit(const GeometryChoices& geometry, OutputVersion version) {
    if (geometry.faceGroups == FaceGroupsRule::keep || versionInfo(version).holdsFaceGroups) return true;
    std::fprintf(stderr, msg::kFaceGroupsNeedVersion, versionInfo(version).name);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(msg::kProgramHelp, "zorcol");
    app.set_version_flag("--version", "zorcol " ZORCOL_VERSION);
    app.require_subcommand(1);
    // Arguments that start with "/" are paths on every system (root-relative ones on Windows).
    app.allow_windows_style_options(false);
    app.footer(msg::kLookupHelp);

    std::string format = kAutomatic;
    ConvertSettings convert;
    CLI::App* convertCommand = app.add_subcommand("convert", msg::kConvertHelp);
    addFormatOption(*convertCommand, format);
    convertCommand->add_flag("-m,--materials", convert.mapMaterials, msg::kMaterialsHelp);
    convertCommand->add_option("-d,--dictionary", convert.dictionaryPath, msg::kDictionaryHelp);
    addOutputOptions(*convertCommand, convert);
    convertCommand->add_flag("-v,--verbose", convert.verbose, msg::kVerboseHelp);
    convertCommand->add_flag("-q,--quiet", convert.quiet, msg::kQuietHelp);
    std::string version = "col2";
    convertCommand->add_option("-t,--to", version, msg::kVersionHelp)->check(checkVersion, "VERSION");
    convertCommand->add_flag("--recompute-bounds", convert.geometry.recomputeBounds, msg::kRecomputeBoundsHelp);
    std::string convertFaceGroups;
    addFaceGroupsOption(*convertCommand, convertFaceGroups);
    CLI::Option* weld = convertCommand->add_flag("--weld", convert.geometry.weld, msg::kWeldHelp);
    convertCommand->add_flag("--drop-degenerate", convert.geometry.dropDegenerateFaces, msg::kDropDegenerateHelp)
        ->needs(weld);
    addModelOptions(*convertCommand, convert.models);
    addRenameOptions(*convertCommand, convert.models);
    convertCommand->add_option("INPUT", convert.inputs, msg::kInputsHelp)->required();

    MergeSettings merge;
    std::string mergeVersion = "col2";
    bool renameDuplicates = false, keepFirst = false;
    CLI::App* mergeCommand = app.add_subcommand("merge", msg::kMergeHelp);
    addFormatOption(*mergeCommand, format);
    mergeCommand->add_option("-t,--to", mergeVersion, msg::kVersionHelp)->check(checkVersion, "VERSION");
    mergeCommand->add_flag("-m,--materials", merge.mapMaterials, msg::kMaterialsHelp);
    mergeCommand->add_option("-d,--dictionary", merge.dictionaryPath, msg::kDictionaryHelp);
    mergeCommand->add_option("-o,--output", merge.outputPath, msg::kMergeOutputHelp)->type_name("OUT.col")->required();
    CLI::Option* renameDuplicatesOption =
        mergeCommand->add_flag("--rename-duplicates", renameDuplicates, msg::kRenameDuplicatesHelp);
    mergeCommand->add_flag("--keep-first", keepFirst, msg::kKeepFirstHelp)->excludes(renameDuplicatesOption);
    mergeCommand->add_flag("-v,--verbose", merge.verbose, msg::kVerboseHelp);
    mergeCommand->add_flag("-q,--quiet", merge.quiet, msg::kQuietHelp);
    addModelOptions(*mergeCommand, merge.models);
    addRenameOptions(*mergeCommand, merge.models);
    mergeCommand->add_option("INPUT", merge.inputs, msg::kInputsHelp)->required();

    SplitSettings split;
    std::string splitVersion = "col2";
    CLI::App* splitCommand = app.add_subcommand("split", msg::kSplitHelp);
    addFormatOption(*splitCommand, format);
    splitCommand->add_option("-t,--to", splitVersion, msg::kVersionHelp)->check(checkVersion, "VERSION");
    splitCommand->add_option("-o,--output-dir", split.outputDirectory, msg::kOutputHelp)->required();
    splitCommand->add_flag("-v,--verbose", split.verbose, msg::kVerboseHelp);
    splitCommand->add_flag("-q,--quiet", split.quiet, msg::kQuietHelp);
    addModelOptions(*splitCommand, split.models);
    addRenameOptions(*splitCommand, split.models);
    splitCommand->add_option("INPUT", split.inputs, msg::kInputsHelp)->required();

    OutputSettings exportSettings;
    CLI::App* exportCommand = app.add_subcommand("export", msg::kExportHelp);
    addFormatOption(*exportCommand, format);
    exportCommand->add_option("-o,--output-dir", exportSettings.outputDirectory, msg::kOutputHelp)->required();
    exportCommand->add_flag("-v,--verbose", exportSettings.verbose, msg::kVerboseHelp);
    exportCommand->add_flag("-q,--quiet", exportSettings.quiet, msg::kQuietHelp);
    addModelOptions(*exportCommand, exportSettings.models);
    exportCommand->add_option("INPUT", exportSettings.inputs, msg::kInputsHelp)->required();

    ImportSettings importSettings;
    std::string importVersion = "col2";
    CLI::App* importCommand = app.add_subcommand("import", msg::kImportHelp);
    importCommand->add_option("-t,--to", importVersion, msg::kVersionHelp)->check(checkVersion, "VERSION");
    addOutputOptions(*importCommand, importSettings);
    importCommand->add_flag("-v,--verbose", importSettings.verbose, msg::kImportVerboseHelp);
    importCommand->add_flag("-q,--quiet", importSettings.quiet, msg::kQuietHelp);
    importCommand->add_flag("--recompute-bounds", importSettings.geometry.recomputeBounds,
                            msg::kImportRecomputeBoundsHelp);
    std::string importFaceGroups;
    addFaceGroupsOption(*importCommand, importFaceGroups);
    bool noWeld = false;
    CLI::Option* noWeldOption = importCommand->add_flag("--no-weld", noWeld, msg::kNoWeldHelp);
    importCommand->add_flag("--drop-degenerate", importSettings.geometry.dropDegenerateFaces, msg::kDropDegenerateHelp)
        ->excludes(noWeldOption);
    addRenameOptions(*importCommand, importSettings.models);
    importCommand->add_option("INPUT", importSettings.inputs, msg::kSceneInputsHelp)->required();
    // A scene names its models and surfaces itself: no dictionary or .ide file is read.
    importCommand->footer("");

    EmbedSettings embed;
    embed.version = OutputVersion::col3;
    std::string embedVersion = "col3";
    std::string embedChunk = "standard";
    std::vector<std::string> embedFiles;
    CLI::App* embedCommand = app.add_subcommand("embed", msg::kEmbedHelp);
    CLI::Option* removeOption = embedCommand->add_flag("--remove", embed.remove, msg::kRemoveHelp);
    CLI::Option* inPlaceOption = embedCommand->add_flag("--in-place", embed.inPlace, msg::kInPlaceHelp);
    embedCommand->add_option("-o,--output-dir", embed.outputDirectory, msg::kOutputHelp)->excludes(inPlaceOption);
    const std::vector<CLI::Option*> embedOnly = {
        embedCommand->add_option("-f,--format", format, ZorString(msg::kCollisionFormatHelp, 128, formatNames().c_str()).text())
            ->check(checkFormat, "FORMAT"),
        embedCommand->add_option("-t,--to", embedVersion, msg::kEmbedVersionHelp)->check(checkVersion, "VERSION"),
        embedCommand->add_option("--model", embed.modelName, msg::kModelHelp),
        embedCommand->add_option("--chunk", embedChunk, msg::kChunkHelp)->check(CLI::IsMember({"standard", "multiplayer"})),
        embedCommand->add_flag("-m,--materials", embed.mapMaterials, msg::kMaterialsHelp),
        embedCommand->add_option("-d,--dictionary", embed.dictionaryPath, msg::kDictionaryHelp),
    };
    for (CLI::Option* option : embedOnly) option->excludes(removeOption);
    embedCommand->add_flag("-v,--verbose", embed.verbose, msg::kVerboseHelp);
    embedCommand->add_flag("-q,--quiet", embed.quiet, msg::kQuietHelp);
    embedCommand->add_option("FILE", embedFiles, msg::kEmbedFilesHelp)->required();

    ReadSettings dump;
    std::string dumpInput;
    CLI::App* dumpCommand = app.add_subcommand("dump", msg::kDumpHelp);
    addFormatOption(*dumpCommand, format);
    dumpCommand->add_flag("-v,--verbose", dump.verbose, msg::kReadVerboseHelp);
    addModelOptions(*dumpCommand, dump.models);
    dumpCommand->add_option("INPUT", dumpInput, msg::kInputHelp)->required();

    ReadSettings info;
    CLI::App* infoCommand = app.add_subcommand("info", msg::kInfoHelp);
    addFormatOption(*infoCommand, format);
    infoCommand->add_flag("-v,--verbose", info.verbose, msg::kReadVerboseHelp);
    infoCommand->add_flag("--json", info.json, msg::kJsonHelp);
    addModelOptions(*infoCommand, info.models);
    infoCommand->add_option("INPUT", info.inputs, msg::kInputsHelp)->required();

    CLI::App* imgCommand = app.add_subcommand("img", msg::kImgHelp);
    imgCommand->require_subcommand(1);
    imgCommand->footer("");
    std::vector<std::string> imgArchives, imgNames;
    std::string imgArchive, imgOutput;
    bool imgJson = false;
    unsigned imgVersion = 2;
    CLI::App* listCommand = imgCommand->add_subcommand("list", msg::kImgListHelp);
    listCommand->add_flag("--json", imgJson, msg::kImgJsonHelp);
    listCommand->add_option("ARCHIVE", imgArchives, msg::kImgArchivesHelp)->required();
    CLI::App* extractCommand = imgCommand->add_subcommand("extract", msg::kImgExtractHelp);
    extractCommand->add_option("-o,--output-dir", imgOutput, msg::kImgOutputDirHelp)->required();
    extractCommand->add_option("ARCHIVE", imgArchive, msg::kImgArchiveHelp)->required();
    extractCommand->add_option("NAME", imgNames, msg::kImgNamesHelp);
    CLI::App* buildCommand = imgCommand->add_subcommand("build", msg::kImgBuildHelp);
    buildCommand->add_option("--version", imgVersion, msg::kImgVersionHelp)->check(CLI::IsMember({1u, 2u}));
    buildCommand->add_option("-o,--output", imgOutput, msg::kImgOutputHelp)->required();
    buildCommand->add_option("FILE", imgNames, msg::kImgFilesHelp)->required();
    CLI::App* addCommand = imgCommand->add_subcommand("add", msg::kImgAddHelp);
    addCommand->add_option("ARCHIVE", imgArchive, msg::kImgArchiveHelp)->required();
    addCommand->add_option("FILE", imgNames, msg::kImgFilesHelp)->required();
    CLI::App* removeCommand = imgCommand->add_subcommand("remove", msg::kImgRemoveHelp);
    removeCommand->add_option("ARCHIVE", imgArchive, msg::kImgArchiveHelp)->required();
    removeCommand->add_option("NAME", imgNames, msg::kImgNamesHelp)->required();
    for (CLI::App* command : {listCommand, extractCommand, buildCommand, addCommand, removeCommand}) command->footer("");
    CheckSettings check;
    std::string game;
    CLI::App* checkCommand = app.add_subcommand("check", msg::kCheckHelp);
    addFormatOption(*checkCommand, format);
    checkCommand->add_option("--game", game,
                             ZorString(msg::kGameHelp, 256, *highestSurface(SurfaceNumbering::gta3vc),
                                       *highestSurface(SurfaceNumbering::sanAndreas))
                                 .text())
        ->check(checkGame, "GAME");
    checkCommand->add_flag("-v,--verbose", check.verbose, msg::kReadVerboseHelp);
    checkCommand->add_flag("--json", check.json, msg::kCheckJsonHelp);
    checkCommand->add_option("INPUT", check.inputs, msg::kInputsHelp)->required();

    bool findJson = false;
    std::string findPattern;
    std::vector<std::string> findPaths;
    CLI::App* findCommand = app.add_subcommand("find", msg::kFindHelp);
    findCommand->add_flag("--json", findJson, msg::kFindJsonHelp);
    findCommand->add_option("PATTERN", findPattern, msg::kFindPatternHelp)->required();
    findCommand->add_option("PATH", findPaths, msg::kFindPathsHelp)->required();

    platform::useUtf8Console();
    std::vector<std::string> arguments = platform::utf8Arguments(argc, argv);
    if (isUnknownCommand(app, arguments, 1, msg::kUnknownCommand)) return kExitUsage;
    if (arguments.size() > 1 && arguments[1] == "img" &&
        isUnknownCommand(*imgCommand, arguments, 2, msg::kUnknownImgCommand))
        return kExitUsage;
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
    }

    if (*convertCommand) {
        convert.format = formatFrom(format);
        parseOutputVersion(version, convert.version);
        convert.geometry.faceGroups = faceGroupsRule(convertFaceGroups);
        if (!faceGroupsFit(convert.geometry, convert.version)) return kExitUsage;
        if (convert.outputDirectory.empty() && convert.imageOutput.empty()) {
            std::fprintf(stderr, msg::kNeedsOutput, "convert");
            return kExitUsage;
        }
        // A dictionary named on the command line is there to be used.
        if (!convert.dictionaryPath.empty()) convert.mapMaterials = true;
        return runConvert(convert);
    }
    if (*mergeCommand) {
        merge.format = formatFrom(format);
        parseOutputVersion(mergeVersion, merge.version);
        if (!merge.dictionaryPath.empty()) merge.mapMaterials = true;
        if (renameDuplicates) merge.repeats = RepeatedNames::suffix;
        if (keepFirst) merge.repeats = RepeatedNames::keepFirst;
        return runMerge(merge);
    }
    if (*splitCommand) {
        split.format = formatFrom(format);
        parseOutputVersion(splitVersion, split.version);
        return runSplit(split);
    }
    if (*exportCommand) {
        exportSettings.format = formatFrom(format);
        return runExport(exportSettings);
    }
    if (*importCommand) {
        if (importSettings.outputDirectory.empty() && importSettings.imageOutput.empty()) {
            std::fprintf(stderr, msg::kNeedsOutput, "import");
            return kExitUsage;
        }
        parseOutputVersion(importVersion, importSettings.version);
        importSettings.geometry.faceGroups = faceGroupsRule(importFaceGroups);
        importSettings.geometry.weld = !noWeld;
        if (!faceGroupsFit(importSettings.geometry, importSettings.version)) return kExitUsage;
        return runImport(importSettings);
    }
    if (*listCommand) return runImgList(imgArchives, imgJson);
    if (*extractCommand) return runImgExtract(imgOutput, imgArchive, imgNames);
    if (*buildCommand) return runImgBuild(imgVersion, imgOutput, imgNames);
    if (*addCommand) return runImgAdd(imgArchive, imgNames);
    if (*removeCommand) return runImgRemove(imgArchive, imgNames);
    if (*embedCommand) {
        if (embed.outputDirectory.empty() && !embed.inPlace) {
            std::fprintf(stderr, "%s", msg::kEmbedNeedsOutput);
            return kExitUsage;
        }
        if (!embed.remove) {
            if (embedFiles.size() < 2) {
                std::fprintf(stderr, "%s", msg::kEmbedNeedsFiles);
                return kExitUsage;
            }
            embed.collisionPath = embedFiles.front();
            embedFiles.erase(embedFiles.begin());
        }
        embed.inputs = embedFiles;
        embed.format = formatFrom(format);
        parseOutputVersion(embedVersion, embed.version);
        embed.chunk = embedChunk == "multiplayer" ? CollisionChunkKind::multiplayer : CollisionChunkKind::standard;
        if (!embed.dictionaryPath.empty()) embed.mapMaterials = true;
        return runEmbed(embed);
    }
    if (*findCommand) return runFind(findPattern, findPaths, findJson);
    if (*dumpCommand) {
        dump.format = formatFrom(format);
        dump.inputs = {dumpInput};
        return runDump(dump);
    }
    if (*checkCommand) {
        check.format = formatFrom(format);
        check.surfaceTable = gameTableFrom(game);
        return runCheck(check);
    }
    info.format = formatFrom(format);
    return runInfo(info);
}
