/*
 * Builds, combines, inverts and prints 4x4 float transforms, where translation sits in elements 12
 * to 14 and the projective row in 3, 7, 11 and 15. The builders start from an all-zero or identity
 * matrix and fill in the entries that differ; TRS extends Rotate, and LookAt goes through TRS.
 * Both determinant and inverse run one cofactor routine, which works in double and narrows to
 * float at the end. Indexed access to elements, rows and columns throws std::out_of_range on a bad
 * index, while operator() does no check.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Format.h"

namespace engine {

float& Matrix4x4::operator[](int index) {
    if (index < 0 || index >= 16) throw std::out_of_range("Invalid Matrix4x4 index " + std::to_string(index) + "!");
    return m[index];
}

// Borrows the non-const overload for its range check. The cast writes nothing, because the element
// is returned by value.
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

Vector4 Matrix4x4::GetColumn(int index) const {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid Matrix4x4 column " + std::to_string(index) + "!");
    return Vector4(m[index * 4], m[index * 4 + 1], m[index * 4 + 2], m[index * 4 + 3]);
}

// A row is spread through storage with a stride of 4: row 1 is m[1], m[5], m[9], m[13].
Vector4 Matrix4x4::GetRow(int index) const {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid Matrix4x4 row " + std::to_string(index) + "!");
    return Vector4(m[index], m[4 + index], m[8 + index], m[12 + index]);
}

void Matrix4x4::SetColumn(int index, const Vector4& c) {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid Matrix4x4 column " + std::to_string(index) + "!");
    m[index * 4] = c.x;
    m[index * 4 + 1] = c.y;
    m[index * 4 + 2] = c.z;
    m[index * 4 + 3] = c.w;
}

void Matrix4x4::SetRow(int index, const Vector4& r) {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid Matrix4x4 row " + std::to_string(index) + "!");
    m[index] = r.x;
    m[4 + index] = r.y;
    m[8 + index] = r.z;
    m[12 + index] = r.w;
}

// Column 2 serves as forward and column 1 as up. Column 0 is not read, so a matrix mirrored along
// X gives the same result as its unmirrored twin.
Quaternion Matrix4x4::rotation() const {
    return Quaternion::LookRotation(Vector3(m[8], m[9], m[10]), Vector3(m[4], m[5], m[6]));
}

Vector3 Matrix4x4::lossyScale() const {
    return Vector3(Vector3(m[0], m[1], m[2]).magnitude(), Vector3(m[4], m[5], m[6]).magnitude(),
                   Vector3(m[8], m[9], m[10]).magnitude());
}

// The comparison is exact, so a product that is identity only up to rounding gives false.
bool Matrix4x4::isIdentity() const { return *this == identity; }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 r = MultiplyPoint3x4(p);
    // The bottom row gives w. It is 1 for an affine matrix, and -p.z for one from Perspective, so
    // a point at z = -2 is divided by 2.
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return r / w;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) t(col, row) = (*this)(row, col);
    return t;
}

namespace {

// Cofactor expansion in double: the inverse of a camera matrix needs the extra precision.
// Returns false for a singular matrix.
bool Invert(const float* in, float* out, double* determinantOut) {
    // Widening first means the products and their differences below are formed in double.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = in[i];
    double inv[16];
    // inv receives the adjugate, the transposed cofactors not yet divided by the determinant. The
    // same index pattern serves row and column storage, since the inverse of a transpose is the
    // transpose of the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first four stored elements, reusing the cofactors already in inv[0],
    // inv[4], inv[8] and inv[12].
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Stored before the early returns, so determinant() gets its value for a singular matrix too.
    if (determinantOut) *determinantOut = det;
    if (out == nullptr) return det != 0.0;
    // Only an exact zero or a non-finite determinant is refused. A nearly singular matrix is still
    // inverted and can give very large elements.
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(inv[i] / det);
    return true;
}

}  // namespace

float Matrix4x4::determinant() const {
    double det = 0.0;
    Invert(m, nullptr, &det);
    return static_cast<float>(det);
}

Matrix4x4 Matrix4x4::inverse() const {
    Matrix4x4 result;
    // Invert leaves result untouched on failure, and callers can recognise that case by comparing
    // with zero.
    if (!Invert(m, result.m, nullptr)) return zero;
    return result;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& p) {
    Matrix4x4 r = identity;
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    return r;
}

// Expects a unit quaternion; another length brings scaling and skew into the matrix. For 90
// degrees about Z, z = w = 0.7071, so zz and wz are 1, and column 0 becomes (0, 1, 0): X turns
// into Y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r(0, 0) = 1.0f - (yy + zz);
    r(1, 0) = xy + wz;
    r(2, 0) = xz - wy;
    r(0, 1) = xy - wz;
    r(1, 1) = 1.0f - (xx + zz);
    r(2, 1) = yz + wx;
    r(0, 2) = xz + wy;
    r(1, 2) = yz - wx;
    r(2, 2) = 1.0f - (xx + yy);
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // Scaling the columns of the rotation equals multiplying by a scale matrix on the right, so
    // scale acts first, along the object's own axes, without two full matrix products.
    Matrix4x4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // f is the cotangent of half the vertical angle: 90 degrees gives 1, and a narrower view gives
    // a larger f.
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With zNear 1 and zFar 3 these two entries are -2 and -3. A point at z = -1 gets (2 - 3) / 1
    // = -1 and one at z = -3 gets (6 - 3) / 3 = 1. The planes must differ, or the division is by
    // zero.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    r(3, 2) = -1.0f;
    return r;
}

// Maps each range linearly to [-1, 1]: left 0 and right 10 give 0.2 * x - 1. The bottom row stays
// 0, 0, 0, 1, so w is 1 and size does not depend on depth. Each pair of bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// Prints row by row although storage runs by column, so a translation appears at the end of the
// first three lines. The last line ends with a newline too.
std::string Matrix4x4::ToString() const {
    std::string out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            out += FormatNumber((*this)(row, col), "F5");
            out += col < 3 ? '\t' : '\n';
        }
    }
    return out;
}

// The product applies b first and then a. The result is built apart from the operands, so
// assigning it back to either of them works.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
        }
    }
    return r;
}

// Keeps the resulting w; unlike MultiplyPoint, there is no division.
Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return Vector4(a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
                   a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
                   a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
                   a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w);
}

// Float rules apply: a matrix holding a NaN is unequal even to itself, while 0.0 and -0.0 match.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

}  // namespace engine
