#pragma once

#include "col/ColFileReader.h"
#include "core/FilePrefix.h"

// How well the first bytes of a file fit a format. A recogniser answers no only for what
// the bytes it holds rule out: bytes that follow can not make a format fit that they do not.
enum class Recognition {
    no,         // they cannot be of the format
    framing,    // its magic and framing fit, but no model could be read from them
    plausible,  // the models read from them look like real collision
};

// The answer for framing that lies beyond the bytes the prefix holds: no when the prefix is
// the whole file (the framing is not there), else framing (what follows can not be judged).
Recognition beyondPrefix(const FilePrefix& prefix);

// Where a format takes its model names from: the file, or a definition file by number.
enum class ModelNames { inFile, numbered };

// The models of the prefix that a trial reads at most; enough to tell formats apart,
// few enough to cost nothing next to the conversion.
constexpr unsigned kTrialModels = 16;

// True when the bytes up to the first NUL (or all size of them) hold no control character.
bool isTextName(const unsigned char* bytes, unsigned size);

// Whether a decoded model looks like real collision rather than other bytes read as if
// they were: finite numbers of sane size, bounds whose box is not inside out, face indices
// that name existing vertices, face groups that name existing faces, and text names when
// the file carries them. Elements are not held against the bounds: files with loose or
// empty bounds are common.
bool looksLikeCollision(const CollisionModel& model, ModelNames names);

// Reads up to kTrialModels models with reader. plausible: every model read looks like
// collision and at least one was read (a damaged later model still counts: the conversion
// reports it), or the input ended cleanly without any; framing: the first model could not
// be read, because the file is damaged there or the model does not fit in the prefix;
// no: a model read does not look like collision.
Recognition trialRead(ColFileReader& reader, ModelNames names);
