/*
 * Builds and applies node matrices. The element at a row and column is at column * 4 + row, and
 * points are columns, so in product(a, b) the transform b acts first. localMatrix and ownScale
 * both rely on a node's numbers being packed as translation, rotation, scale, with absent parts
 * taking no room.
 */
#include "gltf/Transforms.h"

#include <algorithm>
#include <cmath>

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix result{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    return result;
}

Matrix localMatrix(const GltfDocument& document, const GltfNode& node) {
    const double* numbers = document.numbers.data() + node.transformAt;
    const double* translation = nullptr;
    const double* rotation = nullptr;
    const double* scale = nullptr;
    // Runs in storage order, as numbers moves past each part found: with rotation and scale alone,
    // the scale starts at 4.
    for (const auto part : {kTranslation, kRotation, kScale, kMatrix}) {
        if ((node.transformParts & part) == 0) continue;
        // A matrix wins over any other parts, whose values are dropped.
        if (part == kMatrix) {
            Matrix m;
            std::copy(numbers, numbers + 16, m.begin());
            return m;
        }
        (part == kTranslation ? translation : part == kRotation ? rotation : scale) = numbers;
        numbers += part == kRotation ? 4 : 3;
    }
    Matrix m = kIdentity;
    if (rotation != nullptr) {
        // Taken as a unit quaternion and not normalised. A quarter turn about z has z = w = √½,
        // which makes the first column (0, 1, 0).
        const double x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
        // One column per line.
        m = {1 - 2 * (y * y + z * z),
             2 * (x * y + z * w),
             2 * (x * z - y * w),
             0,
             2 * (x * y - z * w),
             1 - 2 * (x * x + z * z),
             2 * (y * z + x * w),
             0,
             2 * (x * z + y * w),
             2 * (y * z - x * w),
             1 - 2 * (x * x + y * y),
             0,
             0,
             0,
             0,
             1};
    }
    // Scaling whole columns puts the scale before the rotation, along the node's own axes.
    if (scale != nullptr)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row) m[column * 4 + row] *= scale[column];
    if (translation != nullptr)
        for (int row = 0; row < 3; ++row) m[12 + row] = translation[row];
    return m;
}

bool isFinite(const Matrix& m) {
    return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

// A scale of (-1, 1, 1) gives -1, and a zero scale on an axis gives 0.
double determinant3(const Matrix& m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Takes the bottom row as 0, 0, 0, 1, so there is no division by w.
std::array<double, 3> transformedPoint(const Matrix& m, const float p[3]) {
    std::array<double, 3> world;
    for (int row = 0; row < 3; ++row) world[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    return world;
}

// A scale inside a matrix is not extracted: such a node gives 1 on each axis. After a translation
// and a rotation the scale starts at 3 + 4 = 7.
std::array<double, 3> ownScale(const GltfDocument& document, const GltfNode& node) {
    if ((node.transformParts & kScale) == 0 || (node.transformParts & kMatrix) != 0) return {1, 1, 1};
    const double* scale = document.numbers.data() + node.transformAt;
    if (node.transformParts & kTranslation) scale += 3;
    if (node.transformParts & kRotation) scale += 4;
    return {scale[0], scale[1], scale[2]};
}
