#pragma once

#include "gltf/GltfDocument.h"

#include <array>

// Node transforms: column-major 4 x 4 matrices, as glTF writes them, in doubles.
using Matrix = std::array<double, 16>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix product(const Matrix& a, const Matrix& b);
// The node's matrix, or translation × rotation × scale; without a rotation the product is
// formed exactly.
Matrix localMatrix(const GltfDocument& document, const GltfNode& node);
bool isFinite(const Matrix& m);
// Of the upper-left 3 x 3: negative when the transform mirrors.
double determinant3(const Matrix& m);
// The point p moved by m.
std::array<double, 3> transformedPoint(const Matrix& m, const float p[3]);
// The scale a node's own transform gives on each of its axes (1 where it gives none).
std::array<double, 3> ownScale(const GltfDocument& document, const GltfNode& node);
