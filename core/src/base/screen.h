#pragma once
// The virtual screen every layout uses, whatever the window's size: 640 by 480
// units, y down. Clip space is x / 320 - 1, 1 - y / 240.
#include <cstdint>

constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr float kScreenW = 640.0f, kScreenH = 480.0f;
constexpr float kScreenHalfW = kScreenW / 2.0f, kScreenHalfH = kScreenH / 2.0f;
