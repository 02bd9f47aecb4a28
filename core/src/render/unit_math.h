#pragma once
// The small easing helpers of the unit drawing: a clamp to 0..1 by plain
// comparisons and the smoothstep ease.

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline float smoothstep01(float u) { return u * u * (3.0f - 2.0f * u); }
