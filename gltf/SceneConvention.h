#pragma once

#include "col/Records.h"

#include <array>
#include <string>

// How a collision model is laid out as a glTF scene, for the export that writes it and the
// import that reads it back (the README describes it under "The glTF scene"): the names of
// a model's parts, the material names of surfaces, the escapes in node names and the turn
// between the games' Z-up axes and glTF's Y-up ones.

// The children of a model node, told apart by name.
enum class ScenePart { none, sphere, box, shadow, lines, bounds, boundsSphere, faceGroups, faceGroup };

// The name of a part; number counts spheres, boxes and face groups from 0 ("sphere 3").
std::string scenePartName(ScenePart part, unsigned number = 0);
// The part that a node name names: the part's name, perhaps followed by ".NNN", which an
// editor adds to a name that repeats ("sphere 0.001"). A face group is a child of
// "face groups".
ScenePart scenePartNamed(const std::string& name);
// K of "sphere K" and "box K", which orders them.
unsigned long long scenePartNumber(const std::string& name);

// The node name of a model: bytes outside printable ASCII as "\xNN", a backslash as "\\".
std::string nodeNameOfModel(const char* modelName);
// The model name that a node name gives: "\xNN" (two hex digits, not 00) is that byte,
// "\\" one backslash; the reverse of nodeNameOfModel.
std::string modelNameOfNode(const std::string& nodeName);

// The material name of a surface: "surface N", then " flag F", " brightness B" and
// " light L" for those that are not 0.
std::string surfaceMaterialName(const ColSurface& surface);
// The surface that a material name gives: "surface N", then any of " flag F",
// " brightness B" and " light L" (each at most once, numbers 0 to 255, words in any letter
// case), and perhaps a suffix ".NNN" that a 3D editor adds to a repeated name. False for
// any other name.
bool surfaceFromMaterialName(const std::string& name, ColSurface& surface);

// The games are Z-up, glTF Y-up: game (x, y, z) is glTF (x, z, -y), a rotation, so windings keep.
std::array<float, 3> yUp(const Vertex& v);
// The reverse: glTF (x, y, z) is game (x, -z, y). A coordinate of 0 stays 0, not -0.
Vertex zUp(double x, double y, double z);
