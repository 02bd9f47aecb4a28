#pragma once
// Single-precision vector steps for the geometry built in code. Each is written out
// component by component, left to right, so the meshes are the same bit for bit on
// every machine built with -ffp-contract=off.
#include <cmath>

struct Vec3 {
    float x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return sqrtf(dot(a, a)); }
// Unit vector; lengths are floored at 1e-9 so a degenerate input gives zero, not NaN.
inline Vec3 normalised(Vec3 a) {
    const float len = length(a);
    return a / (len > 1e-9f ? len : 1e-9f);
}

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kPi = 3.1415927f;
