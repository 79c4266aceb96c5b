#include "cli/Commands.h"
#include "core/Platform.h"

#include <CLI/CLI.hpp>

namespace {

std::string checkFormat(const std::string& text) {
    InputFormat format;
    return parseInputFormat(text, format) ? std::string() : "FORMAT must be gta, lcs, vcs, bully or manhunt";
}

InputFormat formatFrom(const std::string& text) {
    InputFormat format = InputFormat::gta;
    parseInputFormat(text, format);
    return format;
}

CLI::Option* addFormatOption(CLI::App& command, std::string& format) {
    return command.add_option("-f,--format", format, "input format: gta, lcs, vcs, bully or manhunt")
        ->required()
        ->check(checkFormat, "FORMAT");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Converts game collision files into GTA collision archives of version COL2.", "zorcol");
    app.set_version_flag("--version", "zorcol " ZORCOL_VERSION);
    app.require_subcommand(1);

    std::string format;
    ConvertSettings convert;
    CLI::App* convertCommand =
        app.add_subcommand("convert", "convert each INPUT into DIR/<input name without its last extension>.col");
    addFormatOption(*convertCommand, format);
    CLI::Option* materials =
        convertCommand->add_flag("-m,--materials", convert.mapMaterials, "map surface materials through a dictionary");
    convertCommand
        ->add_option("-d,--dictionary", convert.dictionaryPath,
                     "material dictionary FILE (default: vc_dictionary.txt or bully_dictionary.txt)")
        ->needs(materials);
    convertCommand->add_option("-o,--output-dir", convert.outputDirectory, "output directory DIR")->required();
    convertCommand->add_flag("-v,--verbose", convert.verbose, "print one line per converted file");
    convertCommand->add_option("INPUT", convert.inputs, "input files")->required();

    std::string dumpInput;
    CLI::App* dumpCommand = app.add_subcommand("dump", "print every model of INPUT as text");
    addFormatOption(*dumpCommand, format);
    dumpCommand->add_option("INPUT", dumpInput, "input file")->required();

    std::vector<std::string> infoInputs;
    CLI::App* infoCommand = app.add_subcommand("info", "print a table of the models of each INPUT");
    addFormatOption(*infoCommand, format);
    infoCommand->add_option("INPUT", infoInputs, "input files")->required();

    platform::useUtf8Console();
    std::vector<std::string> arguments = platform::utf8Arguments(argc, argv);
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
    }

    if (*convertCommand) {
        convert.format = formatFrom(format);
        return runConvert(convert);
    }
    if (*dumpCommand) return runDump(formatFrom(format), dumpInput);
    return runInfo(formatFrom(format), infoInputs);
}
