#pragma once

// Every text the command line prints, word for word. "%s: " in front of a text names the input.
namespace msg {

inline constexpr char kInputProblem[] = "%s: %s\n";
inline constexpr char kInputFailed[] = "%s: %s: %s\n";
inline constexpr char kInputWarning[] = "warning: %s: %s\n";
// A warning about the run rather than one input.
inline constexpr char kRunWarning[] = "warning: %s\n";
inline constexpr char kDictionaryWarning[] = "warning: %s: %s; converting without material mapping\n";
inline constexpr char kHint[] = "hint: %s looks like %s; try %s\n";
inline constexpr char kConverted[] = "%s -> %s: %s\n";
inline constexpr char kFaceGroupsBuilt[] = "%s: face groups built for %s\n";
// After a failure: the models written before it are in the output, which names the input's bytes they came from.
inline constexpr char kKeptBeforeFailure[] =
    "%s: %s holds the %s read before the failure, of the input's first %u bytes\n";
inline constexpr char kDetectedFormat[] = "%s: format %s (detected)\n";
// With -v: how many entries of an archive among the inputs are other files than collision.
inline constexpr char kOtherEntries[] = "%s: entries that are not collision, left out: %u\n";
// dump of an archive: each collision entry's models follow its name.
inline constexpr char kDumpEntry[] = "%s:\n";
// convert --img: the image archive is written with every input or not at all.
inline constexpr char kImageNotWritten[] = "%s: not written; the image archive is as it was before the run\n";
inline constexpr char kImageIsInput[] = "the image archive %s is read as an input; write the converted archives into another one";
inline constexpr char kNeedsOutput[] = "zorcol %s: give an output directory (-o DIR) or an image archive (--img OUT.img)\n";
// find: one line per model whose name matches.
inline constexpr char kFoundModel[] = "%s: model %u %s (%s)\n";
// merge: the merged archive is written with every input or not at all.
inline constexpr char kMergeNotWritten[] = "%s: not written; a file of its name is as it was before the run\n";
inline constexpr char kMergeOutputIsInput[] =
    "the output file %s is read as an input; write the merged archive into another file";
inline constexpr char kMerged[] = "merged %s of %s into %s, %u with warnings\n";
// split: one archive per model.
inline constexpr char kModelRefused[] = "%s: model %u: %s\n";
inline constexpr char kSplitSameOutput[] = "the output file %s would replace the one of model %u of %s";
inline constexpr char kNamesEscaped[] = "names that are not file names, written escaped: %s";
inline constexpr char kSplit[] = "split %s of %s into %s, %u refused, %u failed, %u with warnings\n";
inline constexpr char kSummary[] = "converted %u of %u files, %u failed, %u with warnings\n";
inline constexpr char kProgress[] = "[%zu/%zu] %s";

inline constexpr char kOutputNotDirectory[] = "the output directory %s exists and is not a directory";
inline constexpr char kOutputDirectoryNotCreated[] = "failed to create the output directory %s: %s";
inline constexpr char kUnknownCommand[] = "zorcol: unknown command \"%s\"; the commands are %s\n";
inline constexpr char kFormatChoices[] = "FORMAT must be %s";
inline constexpr char kVersionChoices[] = "VERSION must be %s";
inline constexpr char kFaceGroupsNeedVersion[] =
    "zorcol: --face-groups needs an archive version that holds face groups (col2 or col3), not %s\n";

inline constexpr char kInfoHeader[] = "%s\n%-24s %-7s %8s %8s %8s %8s %11s %8s %12s\n";
inline constexpr char kInfoRow[] = "%-24s %-7s %8llu %8llu %8llu %8llu %11llu %8llu %12llu\n";
inline constexpr char kInfoTotal[] = "total (%s)";

// Help texts.
inline constexpr char kProgramHelp[] =
    "Converts game collision files into GTA collision archives of version COL2.";
inline constexpr char kConvertHelp[] = "convert each INPUT into DIR/<input name without its last extension>.col";
inline constexpr char kExportHelp[] =
    "export each INPUT as a binary glTF scene DIR/<input name without its last extension>.glb, for Blender and "
    "other 3D viewers";
inline constexpr char kDumpHelp[] = "print every model of INPUT as text";
inline constexpr char kInfoHelp[] = "print a table of the models of each INPUT";
inline constexpr char kFormatHelp[] = "input format: %s; auto (the default) recognises it from the content";
inline constexpr char kMaterialsHelp[] = "map surface materials through a dictionary";
inline constexpr char kDictionaryHelp[] = "material dictionary FILE (implies --materials)";
inline constexpr char kOutputHelp[] = "output directory DIR (created when missing)";
inline constexpr char kImageOutputHelp[] =
    "write the converted archives as entries of the image archive OUT.img instead of files in DIR (made when "
    "missing; an existing one keeps its other entries, and entries of the same names are replaced)";
inline constexpr char kImageVersionHelp[] =
    "the version of an image archive that --img makes: 1 (a .img and a .dir) or 2 (the default)";
inline constexpr char kOnlyHelp[] =
    "use only the models whose names match PATTERN (letter case ignored; * any characters, ? one; a numbered "
    "model also as model and its number); repeatable";
inline constexpr char kExcludeHelp[] = "leave out the models whose names match PATTERN, as --only matches; repeatable";
inline constexpr char kMergeHelp[] = "convert the models of every INPUT, in order, into the one archive OUT.col";
inline constexpr char kMergeOutputHelp[] = "the merged archive OUT.col";
inline constexpr char kRenameDuplicatesHelp[] =
    "give a model whose name an earlier model has the first free name of NAME_2, NAME_3, ...";
inline constexpr char kKeepFirstHelp[] = "leave out a model whose name an earlier model has";
inline constexpr char kSplitHelp[] =
    "convert each model of every INPUT into an archive of its own, DIR/<model name>.col (characters that can not be "
    "in a file name written as %XX)";
inline constexpr char kRenameHelp[] =
    "write the model named OLD (letter case ignored; a numbered model also as model and its number) as NEW, of at "
    "most 23 characters; repeatable";
inline constexpr char kRenameFromHelp[] =
    "renamings from FILE, one \"OLD NEW\" a line (blank lines and lines that start with # aside); repeatable";
inline constexpr char kVerboseHelp[] = "print the detected format of each input, and one line per converted file";
inline constexpr char kReadVerboseHelp[] = "print the detected format of each input on stderr";
inline constexpr char kQuietHelp[] = "print no warnings";
inline constexpr char kJsonHelp[] = "print one JSON array instead of tables";
inline constexpr char kVersionHelp[] =
    "archive version to write: col2 (the default; San Andreas), col3 (San Andreas, with shadow meshes) or coll "
    "(GTA III and Vice City)";
inline constexpr char kRecomputeBoundsHelp[] =
    "compute each model's bounds from its vertices, spheres and boxes instead of keeping the input's";
inline constexpr char kFaceGroupsHelp[] =
    "give meshes of more than 80 faces face groups (col2 and col3), as the game's own files have, where they have "
    "none; --face-groups=rebuild replaces those they have";
inline constexpr char kFaceGroupsValue[] = "takes no value, or =rebuild";
inline constexpr char kWeldHelp[] = "merge the vertices that the output stores at one position into one";
inline constexpr char kDropDegenerateHelp[] =
    "drop the faces that merging vertices leaves with fewer than three different vertices";
inline constexpr char kInputsHelp[] = "input files";
inline constexpr char kInputHelp[] = "input file";
inline constexpr char kLookupHelp[] =
    "Where zorcol looks for its text files:\n"
    "  material dictionaries  with --materials, in the current directory: to col2 and col3,\n"
    "                         vc_dictionary.txt (GTA entries of version 1, lcs and vcs input) or\n"
    "                         bully_dictionary.txt (bully input); GTA entries of versions 2 to 4 already\n"
    "                         have San Andreas numbers and are kept. To coll, sa_to_vc_dictionary.txt for\n"
    "                         GTA entries of versions 2 to 4 (entries of version 1, lcs and vcs input\n"
    "                         already have III/VC numbers). The FILE given with --dictionary takes the\n"
    "                         place of each of them, and maps GTA entries of versions 2 to 4 to col2 and\n"
    "                         col3 as well. Other inputs have none\n"
    "  model names            numbered models (lcs, vcs, bully) take their names from INPUT's name\n"
    "                         with the extension .ide beside INPUT, else from default.ide in the same\n"
    "                         directory; the letter case of these file names does not matter";

}  // namespace msg

// Every text of the command embed.
namespace msg {

inline constexpr char kEmbedHelp[] =
    "embed a model of COLLISION, converted, as the collision of each DFF (or take it out with --remove), into "
    "DIR/<DFF's name>";
inline constexpr char kEmbedFilesHelp[] =
    "COLLISION, any input zorcol reads, then the DFF files; with --remove only the DFF files";
inline constexpr char kCollisionFormatHelp[] = "format of COLLISION: %s; auto (the default) recognises it from the content";
inline constexpr char kEmbedVersionHelp[] =
    "archive version of the embedded collision: col3 (the default), col2 or coll; the game reads each";
inline constexpr char kModelHelp[] =
    "the model of COLLISION to embed (letter case ignored); by default the one named like each DFF without its "
    "extension";
inline constexpr char kChunkHelp[] =
    "type of the collision chunk: standard (0x0253F2FA, the game's; the default) or multiplayer (0x0253F2FF)";
inline constexpr char kRemoveHelp[] = "take the collision chunk out of each DFF";
inline constexpr char kInPlaceHelp[] = "write over each DFF (whole or not at all) instead of into -o DIR";
inline constexpr char kEmbedNeedsOutput[] = "zorcol: embed writes into -o DIR, or over each DFF with --in-place\n";
inline constexpr char kEmbedNeedsFiles[] = "zorcol: embed needs COLLISION and at least one DFF\n";

}  // namespace msg

// Every text of the command check.
namespace msg {

inline constexpr char kCheckHelp[] =
    "report what is wrong in the models of each INPUT (bounds, face groups, faces, vertices, surfaces, names) and "
    "bytes after them that were not read; the exit status is 1 when anything is found";
inline constexpr char kGameHelp[] =
    "hold every surface number against the table of GAME: iii or vc (0 to %u) or sa (0 to %u); without it, each "
    "model's own game's (GTA entries of version 1, lcs and vcs: III/VC; versions 2 to 4: San Andreas), and bully "
    "and manhunt numbers, which belong to no GTA table, are not held against any";
inline constexpr char kGameChoices[] = "GAME must be %s";
inline constexpr char kCheckJsonHelp[] = "print one JSON array instead of lines";
inline constexpr char kModelProblem[] = "%s: model %u \"%s\": %s [%s]\n";
inline constexpr char kInputProblemFound[] = "%s: %s [%s]\n";
inline constexpr char kCheckSummary[] = "checked %s in %s: %s%s\n";
inline constexpr char kNoProblems[] = "no problems";
inline constexpr char kFilesFailed[] = "; %s failed";
// Counted nouns beside those of every run (kModelNoun): "1 file", "2 problems".
inline constexpr char kFileNoun[] = "file";
inline constexpr char kFilesNoun[] = "files";
inline constexpr char kProblemNoun[] = "problem";
inline constexpr char kProblemsNoun[] = "problems";

}  // namespace msg

// Every text of the command import.
namespace msg {

inline constexpr char kImportHelp[] =
    "import each INPUT, a glTF scene (.glb or .gltf), into the GTA collision archive DIR/<input name without its "
    "last extension>.col";
inline constexpr char kImportVerboseHelp[] = "print one line per imported file";
inline constexpr char kImportRecomputeBoundsHelp[] =
    "compute each model's bounds from its vertices, spheres and boxes instead of taking those of the scene's "
    "bounds nodes";
inline constexpr char kNoWeldHelp[] =
    "keep the scene's vertices as they are; without it, the vertices that the output stores at one position are "
    "merged into one";
inline constexpr char kSceneInputsHelp[] = "glTF files (.glb or .gltf)";

}  // namespace msg

// Every text of the commands on image archives.
namespace msg {

inline constexpr char kFindHelp[] =
    "print the models whose names match PATTERN, in files, image archives and directories (searched recursively); "
    "exit status 0 when one is found, 1 when none is";
inline constexpr char kFindPatternHelp[] = "model name; letter case is ignored, * and ? match any characters and one";
inline constexpr char kFindPathsHelp[] = "collision files, image archives and directories";
inline constexpr char kFindJsonHelp[] = "print one JSON array, one object per model found";
inline constexpr char kImgHelp[] = "list, extract, build and change image archives (.img, with a .dir for version 1)";
inline constexpr char kImgListHelp[] =
    "print the entries of each ARCHIVE: name, size and offset in bytes, and the format of collision entries (*.col)";
inline constexpr char kImgExtractHelp[] =
    "write the entries of ARCHIVE (all, or those NAME matches) as files DIR/<entry name>";
inline constexpr char kImgBuildHelp[] = "write a new archive OUT.img of the FILEs, each named after its file";
inline constexpr char kImgAddHelp[] =
    "add the FILEs to ARCHIVE, replacing the entries of the same names (letter case ignored)";
inline constexpr char kImgRemoveHelp[] = "remove the entries that a NAME matches from ARCHIVE";
inline constexpr char kImgArchivesHelp[] = "image archives: the .img (or the .dir of version 1)";
inline constexpr char kImgArchiveHelp[] = "image archive: the .img (or the .dir of version 1)";
inline constexpr char kImgNamesHelp[] = "entry names; letter case is ignored, * and ? match any characters and one";
inline constexpr char kImgFilesHelp[] = "files to put into the archive";
inline constexpr char kImgOutputDirHelp[] = "output directory DIR (created when missing)";
inline constexpr char kImgOutputHelp[] = "the archive to write (version 1: OUT.dir is written beside it)";
inline constexpr char kImgVersionHelp[] = "1 (GTA III, Vice City, Bully; a .img and a .dir) or 2 (San Andreas; the default)";
inline constexpr char kImgJsonHelp[] = "print one JSON object per archive, each on a line of its own";

inline constexpr char kUnknownImgCommand[] = "zorcol img: unknown command \"%s\"; the commands are %s\n";
inline constexpr char kImgListHeader[] = "%s: version %u, %s\n%-24s %10s %10s  %s\n";
inline constexpr char kEntryNoun[] = "entry";
inline constexpr char kEntriesNoun[] = "entries";
inline constexpr char kImgListRow[] = "%-24s %10u %10u  %s\n";
// The format column of an entry that is not collision, and of one whose format is not recognised.
inline constexpr char kImgNotCollision[] = "-";
inline constexpr char kImgUnknownFormat[] = "unknown";

}  // namespace msg
