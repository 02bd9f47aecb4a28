#pragma once
// Mipmap levels built on the CPU for square power-of-two textures. A software
// GL builds them by compiling a blit shader on first use, a third of a second
// and megabytes of compiler code at start-up; these give the same bytes.
#include <cstdint>
#include <span>
#include <vector>

// The next level of an RGBA8 (4 bytes a texel) or RGB565 (one u16 a texel)
// image of width by width texels, width even: each channel is the box filter
// of its 2 by 2 block, the two pairs of each row averaged first, every average
// rounded half up; RGB565 channels are widened to 8 bits by repeating their
// top bits and narrowed again by truncation.
std::vector<uint8_t> next_mip_rgba8(std::span<const uint8_t> texels, uint32_t width);
std::vector<uint16_t> next_mip_rgb565(std::span<const uint16_t> texels, uint32_t width);
