#pragma once

// Every message the collision model, the GTA reader and the COL2 writer can raise.
namespace msg {

inline constexpr char kNoVersionToLoad[] = "no collision version specified to load";
inline constexpr char kNoVersionToStore[] = "no collision version specified to store";
inline constexpr char kUnsupportedVersion[] = "unsuported collision version";
inline constexpr char kNotSupported[] = "not suported";

// A model that the COL2 layout cannot hold is refused before any byte of it is written.
inline constexpr char kTooManyRecords[] = "model \"%s\" has %u %s, more than a COL2 archive can hold";
inline constexpr char kFaceIndexTooLarge[] =
    "model \"%s\" has a face with vertex index %u, more than a COL2 archive can hold";
inline constexpr char kVertexOutOfRange[] =
    "model \"%s\" has a vertex coordinate of %g, outside the range -256 to 255.99 that a COL2 archive can hold";
inline constexpr char kEntryTooLarge[] = "model \"%s\" is too large for a COL2 archive";

}  // namespace msg
