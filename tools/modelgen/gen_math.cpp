/*
 * Supplies the generator's scalar, vector and matrix maths. Trigonometry is built from plain
 * arithmetic, floor and square root instead of the library's sin or atan, whose last bits can
 * differ between platforms. Angles are folded into a small range, a short series is summed there,
 * and the result is mapped back. The rotation helpers rest on gsin and gcos, and matrices are
 * row-major and multiply column vectors.
 */
#include "gen_math.h"

#include <cmath>

namespace gen {

double gsqrt(double x) { return x > 0 ? std::sqrt(x) : 0.0; }  // correctly rounded everywhere

namespace {

// sin on -pi/4..pi/4 and cos on the same range, by their series.
double sin_core(double x) {
    const double x2 = x * x;
    double term = x, sum = x;
    for (int k = 1; k < 12; ++k) {
        // Each term is made from the one before: k = 1 turns x into -x^3/6, so no powers or
        // factorials are computed.
        term = -term * x2 / double((2 * k) * (2 * k + 1));
        sum = sum + term;
    }
    return sum;
}

double cos_core(double x) {
    const double x2 = x * x;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 12; ++k) {
        term = -term * x2 / double((2 * k - 1) * (2 * k));
        sum = sum + term;
    }
    return sum;
}

// x = q * pi/2 + r with r in -pi/4..pi/4; the generator's angles are small.
void reduce(double x, int64_t& q, double& r) {
    // For x = 3, n is floor(2.41) = 2 and r is about -0.142; gsin then takes quadrant 2 and
    // returns -sin(-0.142), about 0.141.
    const double n = std::floor(x / (kPi * 0.5) + 0.5);  // floor is exact
    q = int64_t(n);
    r = x - n * (kPi * 0.5);
}

double atan_core(double x) {
    // Halve the angle twice: atan(x) = 2 atan(x / (1 + sqrt(1 + x^2))).
    double y = x;
    // Three halvings, undone by the factor 8 at the end. An input of 1 shrinks to about 0.098,
    // where the series converges quickly.
    for (int i = 0; i < 3; ++i) y = y / (1.0 + gsqrt(1.0 + y * y));
    const double y2 = y * y;
    double term = y, sum = y;
    for (int k = 1; k < 14; ++k) {
        term = -term * y2;
        sum = sum + term / double(2 * k + 1);
    }
    return 8.0 * sum;
}

}  // namespace

double gsin(double x) {
    int64_t q;
    double r;
    reduce(x, q, r);
    // The remainder of a negative q is negative in C++, so 4 is added to bring it into 0 to 3.
    switch (((q % 4) + 4) % 4) {
        case 0: return sin_core(r);
        case 1: return cos_core(r);
        case 2: return -sin_core(r);
        default: return -cos_core(r);
    }
}

double gcos(double x) { return gsin(x + kPi * 0.5); }

double gatan2(double y, double x) {
    if (x == 0 && y == 0) return 0;
    const double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    // Dividing the smaller by the larger keeps the ratio within 0 to 1, and the quadrant is
    // restored afterwards.
    double a = ay <= ax ? atan_core(ay / ax) : kPi * 0.5 - atan_core(ax / ay);
    if (x < 0) a = kPi - a;
    return y < 0 ? -a : a;
}

double gacos(double x) {
    // Rounding can push a dot product slightly past 1, so the input is clamped first.
    x = clamp(x, -1.0, 1.0);
    return gatan2(gsqrt(1.0 - x * x), x);
}

double clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
double smooth(double x) {
    x = clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double deg(double d) { return d * (kPi / 180.0); }

V3 unit(V3 a) {
    const double l = len(a);
    return l > 1e-12 ? a * (1.0 / l) : V3{0, 0, 0};
}
V3 lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }

M3 operator*(const M3& a, const M3& b) {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[3 * i + j] = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
    return r;
}

V3 operator*(const M3& a, V3 v) {
    return {a.m[0] * v.x + a.m[1] * v.y + a.m[2] * v.z, a.m[3] * v.x + a.m[4] * v.y + a.m[5] * v.z,
            a.m[6] * v.x + a.m[7] * v.y + a.m[8] * v.z};
}

M3 transpose(const M3& a) {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[3 * i + j] = a.m[3 * j + i];
    return r;
}

M3 rot_x(double a) {
    const double c = gcos(a), s = gsin(a);
    return {{1, 0, 0, 0, c, -s, 0, s, c}};
}
M3 rot_y(double a) {
    const double c = gcos(a), s = gsin(a);
    return {{c, 0, s, 0, 1, 0, -s, 0, c}};
}
M3 rot_z(double a) {
    const double c = gcos(a), s = gsin(a);
    return {{c, -s, 0, s, c, 0, 0, 0, 1}};
}

// Both vectors must be unit length, because their dot product is used as the cosine.
M3 turn_between(V3 a, V3 b) {
    const V3 v = cross(a, b);
    const double c = dot(a, b);
    if (1.0 + c < 1e-9) return rot_y(kPi);  // opposite: turn half way about y
    const double k = 1.0 / (1.0 + c);
    M3 r;
    r.m[0] = 1 + k * (-v.z * v.z - v.y * v.y);
    r.m[1] = -v.z + k * (v.x * v.y);
    r.m[2] = v.y + k * (v.x * v.z);
    r.m[3] = v.z + k * (v.x * v.y);
    r.m[4] = 1 + k * (-v.z * v.z - v.x * v.x);
    r.m[5] = -v.x + k * (v.y * v.z);
    r.m[6] = -v.y + k * (v.x * v.z);
    r.m[7] = v.x + k * (v.y * v.z);
    r.m[8] = 1 + k * (-v.y * v.y - v.x * v.x);
    return r;
}

// The axes become the columns. fwd keeps its direction, while up is only a hint and is
// straightened to be perpendicular.
M3 frame_from(V3 fwd, V3 up) {
    const V3 x = unit(fwd);
    V3 y = unit(cross(up, x));
    if (len(y) < 0.5) y = {0, 1, 0};
    const V3 z = cross(x, y);
    return {{x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z}};
}

// Gives the same value for the same three inputs, from 0 to 1 with both ends possible.
double hash01(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

}  // namespace gen
