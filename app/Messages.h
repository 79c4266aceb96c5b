#pragma once

// Every message and caption of the conversion run and the material dictionaries.
namespace msg {

inline constexpr char kConversionFailed[] = "convertion failed";
inline constexpr char kUnexpectedError[] = "unexpected error";
inline constexpr char kUnableToLoad[] = "unable to load";
inline constexpr char kSameDirectory[] =
    "output directory is not alowed to be the same as input one for this input format";
inline constexpr char kOutputIsInput[] =
    "the output file %s would overwrite the input file; choose another output directory";

// An input that yields no model although it holds more than zeros is not of the format asked for.
inline constexpr char kNoModel[] = "%s holds no %s collision model";
inline constexpr char kNoModelLooksLike[] = "%s holds no %s collision model; its content looks like %s";

// Embedding collision in DFF files, and taking it out.
inline constexpr char kNotDff[] = "%s is not a RenderWare DFF file";
inline constexpr char kNoModelNamed[] = "%s holds no model named \"%s\", and no other model";
inline constexpr char kNoModelNamedClosest[] = "%s holds no model named \"%s\"; the closest names it holds: %s";
inline constexpr char kEntryTooLargeForGame[] =
    "the collision of \"%s\" takes %u bytes as %s, more than the %u bytes the game reads of an embedded chunk";
inline constexpr char kOutputIsDff[] =
    "the output file %s would overwrite the DFF file; choose another output directory, or --in-place to write over it";
inline constexpr char kOutputIsCollision[] = "the output file %s would overwrite %s, which the collision is taken from";

// The loss report: what a conversion did not carry over.
inline constexpr char kShadowLeftOut[] = "shadow meshes left out: %u, with %s; %s holds no shadow mesh";
inline constexpr char kLinesLeftOut[] = "lines left out: %llu, of %s; %s holds no lines";
inline constexpr char kFaceBytesLeftOut[] =
    "faces whose flag and brightness bytes were left out: %llu; %s keeps only the material and light of a face";
inline constexpr char kUnmappedMaterials[] = "materials not in the material dictionary, kept as they are: %s";
inline constexpr char kNoDictionaryForFormat[] = "materials kept as they are: no material dictionary maps %s input to %s";
inline constexpr char kFaceGroupsLeftOut[] = "face groups left out: %llu, of %s; %s holds no face groups";
inline constexpr char kVerticesLeftOut[] =
    "vertices of meshes without faces left out: %llu, of %s; %s finds vertices only through faces";
inline constexpr char kFacesReordered[] =
    "faces grouped by surface, in another order than the input's: %s; %s keeps one primitive per surface";
inline constexpr char kNamesCut[] = "names cut to their first 23 characters: %u; %s keeps 23 characters of a name";
inline constexpr char kUnreadBytes[] = "bytes after the last model that were not read: %u, from offset %u";
// Surface numbers differ between the games: III/VC (and the Stories games), San Andreas, Bully, Manhunt.
inline constexpr char kNumbersNotMapped[] = "surfaces are %s numbers and %s uses %s numbers; -m maps them (%s)";
inline constexpr char kOutputNumbersKept[] =
    "surfaces of entries of versions 2 to 4 are San Andreas numbers, which %s uses too: kept as they are";
inline constexpr char kGta3VcNumbering[] = "III/VC";
inline constexpr char kSanAndreasNumbering[] = "San Andreas";
inline constexpr char kBullyNumbering[] = "Bully";
inline constexpr char kManhuntNumbering[] = "Manhunt";

// Counted nouns: "1 model", "2 models".
inline constexpr char kModelNoun[] = "model";
inline constexpr char kModelsNoun[] = "models";
inline constexpr char kFaceNoun[] = "face";
inline constexpr char kFacesNoun[] = "faces";

// What a conversion changed as it was asked to.
inline constexpr char kBoundsKept[] = "bounds kept as they were, for models without geometry to compute them from: %s";
inline constexpr char kBoundsComputed[] =
    "bounds computed from the geometry, where the scene has no bounds nodes that hold it: %s";
inline constexpr char kVerticesMerged[] = "vertices merged into another at the same position: %llu, in %s";
inline constexpr char kFacesDropped[] = "faces left with fewer than three different vertices by merging, dropped: %llu";
inline constexpr char kFacesDegenerate[] =
    "faces left with fewer than three different vertices by merging, kept: %llu; --drop-degenerate drops them";
inline constexpr char kFaceGroupsKept[] =
    "face groups kept as the input has them, for %s; --face-groups=rebuild builds new ones";

}  // namespace msg
