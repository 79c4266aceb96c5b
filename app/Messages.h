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

}  // namespace msg
