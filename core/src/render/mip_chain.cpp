/*
 * Halves an image by merging each 2 by 2 block of texels into one, channel by channel. Both
 * functions share the rounding in block; the RGB565 one also unpacks its channels to 8 bits and
 * packs them again. Each returns a new vector and leaves its input untouched, so a caller can feed
 * one level into the next.
 */
#include "render/mip_chain.h"

#include "base/invariant.h"

namespace {

// Averaging in pairs rounds twice, so block(0, 1, 0, 0) is 1 although the plain mean is 0.25;
// replacing it with a single sum would change the bytes.
uint32_t half_up(uint32_t a, uint32_t b) { return (a + b + 1) >> 1; }

// One channel of a 2 by 2 block, rows first.
uint32_t block(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return half_up(half_up(a, b), half_up(c, d)); }

// Maps full scale to full scale: 5-bit 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
uint32_t widen(uint32_t v, uint32_t bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

}  // namespace

std::vector<uint8_t> next_mip_rgba8(std::span<const uint8_t> texels, uint32_t width) {
    KALVO_INVARIANT(width >= 2 && width % 2 == 0 && texels.size() == size_t{width} * width * 4);
    const uint32_t half = width / 2;
    std::vector<uint8_t> out(size_t{half} * half * 4);
    for (uint32_t y = 0; y < half; ++y) {
        const uint8_t* top = &texels[size_t{2 * y} * width * 4];
        const uint8_t* bottom = top + size_t{width} * 4;
        for (uint32_t x = 0; x < half; ++x)
            for (uint32_t c = 0; c < 4; ++c) {
                // Two source texels of 4 bytes make one output texel, hence the step of 8; the
                // right-hand neighbour is at + 4.
                const size_t at = size_t{8} * x + c;
                out[(size_t{y} * half + x) * 4 + c] =
                    static_cast<uint8_t>(block(top[at], top[at + 4], bottom[at], bottom[at + 4]));
            }
    }
    return out;
}

std::vector<uint16_t> next_mip_rgb565(std::span<const uint16_t> texels, uint32_t width) {
    KALVO_INVARIANT(width >= 2 && width % 2 == 0 && texels.size() == size_t{width} * width);
    constexpr uint32_t kShift[3] = {11, 5, 0}, kBits[3] = {5, 6, 5};
    const uint32_t half = width / 2;
    std::vector<uint16_t> out(size_t{half} * half);
    for (uint32_t y = 0; y < half; ++y) {
        const uint16_t* top = &texels[size_t{2 * y} * width];
        const uint16_t* bottom = top + width;
        for (uint32_t x = 0; x < half; ++x) {
            const uint16_t q[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            uint32_t packed = 0;
            for (int c = 0; c < 3; ++c) {
                uint32_t w[4];
                for (int k = 0; k < 4; ++k) w[k] = widen((q[k] >> kShift[c]) & ((1u << kBits[c]) - 1), kBits[c]);
                // Red values 31, 31, 0, 0 widen to 255, 255, 0, 0, average to 128 and narrow to
                // 16.
                packed |= (block(w[0], w[1], w[2], w[3]) >> (8 - kBits[c])) << kShift[c];
            }
            out[size_t{y} * half + x] = static_cast<uint16_t>(packed);
        }
    }
    return out;
}
