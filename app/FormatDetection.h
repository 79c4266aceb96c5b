#pragma once

#include "app/InputFormat.h"
#include "core/FilePrefix.h"

#include <string>
#include <vector>

// How much of a file format detection reads: room for the index and the first models
// of any format, and little enough to cost nothing next to a conversion.
constexpr unsigned kDetectionPrefixSize = 1 << 20;

// What detection reads first: enough for the magic and framing of every format, so that a
// file (or an archive's entry) that no format can start with is read no further.
constexpr unsigned kDetectionHeadSize = 1 << 12;

// The formats whose reading of the prefix is plausible, in the order of InputFormat;
// when none is, those whose framing at least fits (a damaged file). A file that holds no
// byte other than zero holds no model in any format: it is taken as an empty GTA archive.
std::vector<InputFormat> detectFormats(FilePrefix& prefix);
// The same for the first kDetectionPrefixSize bytes of input, of which only the first
// kDetectionHeadSize are read when every format rules them out; its position is left anywhere.
std::vector<InputFormat> detectFormats(ReadableBinaryData& input);

// The formats' labels or names joined for a sentence: "LCS", "LCS or VCS", "GTA, LCS or VCS".
std::string joinedLabels(const std::vector<InputFormat>& formats);
std::string joinedNames(const std::vector<InputFormat>& formats);
