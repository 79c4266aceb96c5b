#pragma once

// Every message and generated text of the Stories, Bully and Manhunt readers.
namespace msg {

inline constexpr char kNotValidCol2[] = "not a valide col2 file";
inline constexpr char kUndefinedVertexCount[] = "undefined number of vertices";
// The name of a model whose number no definition file names.
inline constexpr char kNumberedModel[] = "model%u";

}  // namespace msg
