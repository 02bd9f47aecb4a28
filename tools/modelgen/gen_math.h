#pragma once
// Double-precision maths of the model generator. Trigonometry is written out here
// with + - * / and sqrt only, all exactly rounded, so the generated files are the
// same bytes on every machine and compiler (a C library's sin may differ by a bit).
#include <cstdint>

namespace gen {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTau = 2.0 * kPi;

double gsqrt(double x);  // sqrt, NaN-free for negatives (0)
double gsin(double x);
double gcos(double x);
double gatan2(double y, double x);
double gacos(double x);  // x clamped to -1..1
double clamp(double x, double lo, double hi);
double smooth(double x);  // smoothstep of x clamped to 0..1
double lerp(double a, double b, double t);
double deg(double d);     // degrees to radians

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double len(V3 a) { return gsqrt(dot(a, a)); }
V3 unit(V3 a);
V3 lerp(V3 a, V3 b, double t);

// Rotation matrix, row-major.
struct M3 {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
M3 operator*(const M3& a, const M3& b);
V3 operator*(const M3& a, V3 v);
M3 transpose(const M3& a);
M3 rot_x(double a);
M3 rot_y(double a);
M3 rot_z(double a);
// The shortest turn that takes unit a to unit b.
M3 turn_between(V3 a, V3 b);
// A frame whose x axis is `fwd` and whose z axis is as close to `up` as it can be.
M3 frame_from(V3 fwd, V3 up);

// Small deterministic noise in 0..1.
double hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);

}  // namespace gen
