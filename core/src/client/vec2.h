#pragma once
// A point of f32 pair: a screen position (640 by 480 space) or a map position in tiles.

struct Vec2 {
    float x = 0.0f, y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};
