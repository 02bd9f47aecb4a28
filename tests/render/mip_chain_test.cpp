#include "render/mip_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One 2 by 2 block per row: rows are averaged first and every average rounds
// half up, so a lone 1 survives where the plain mean of four would drop it.
TEST(MipChain, Rgba8BlocksRoundRowsFirst) {
    struct Case {
        uint8_t a, b, c, d, want;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 1},     {0, 0, 0, 1, 1},  {0, 1, 1, 0, 1}, {10, 20, 30, 41, 26},
        {255, 255, 255, 255, 255}, {0, 0, 0, 0, 0}, {255, 0, 0, 0, 64}, {254, 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c) + " " +
                     std::to_string(c.d));
        // The same block in every channel but rotated, so channels stay apart.
        const uint8_t v[4] = {c.a, c.b, c.c, c.d};
        std::vector<uint8_t> texels(16);
        for (int t = 0; t < 4; ++t)
            for (int ch = 0; ch < 4; ++ch) texels[t * 4 + ch] = ch == 0 ? v[t] : static_cast<uint8_t>(ch * 60);
        EXPECT_EQ(next_mip_rgba8(texels, 2), (std::vector<uint8_t>{c.want, 60, 120, 180}));
    }
}

// A 4 by 4 corner of a random image and the level the software driver's own
// mipmap pass made of it, read back through a framebuffer.
TEST(MipChain, MatchesTheDriversLevels) {
    const std::vector<uint8_t> rgba = {
        180, 65,  195, 127, 191, 46,  161, 2,   91,  157, 200, 74,  83,  95,  23,  160, 127, 151, 2,   156, 14, 220,
        254, 63,  70,  119, 39,  215, 63,  118, 87,  50,  181, 249, 103, 129, 209, 245, 196, 142, 138, 237, 216, 230,
        127, 78,  48,  131, 63,  202, 101, 136, 48,  240, 124, 151, 1,   219, 73,  62,  50,  223, 24,  223};
    EXPECT_EQ(next_mip_rgba8(rgba, 4),
              (std::vector<uint8_t>{129, 121, 153, 88, 77, 123, 88, 125, 126, 234, 132, 140, 80, 190, 91, 162}));
    const std::vector<uint16_t> rgb565 = {0xaca8, 0xa494, 0x34d2, 0xc29c, 0xa824, 0x812f, 0xf9cd, 0x6d78,
                                          0x8486, 0xe177, 0x5b2b, 0x243b, 0x87fa, 0x5005, 0xfc56, 0x5e35};
    EXPECT_EQ(next_mip_rgb565(rgb565, 4), (std::vector<uint16_t>{0xa2ac, 0x9bb5, 0x938f, 0x7494}));
}

// RGB565 channels widen by repeating their top bits and narrow by truncation.
TEST(MipChain, Rgb565ChannelsWidenAndTruncate) {
    struct Case {
        uint16_t lone, want;   // one texel of the block, the other three black
    };
    const Case cases[] = {
        {0xFFFF, 0x4208},   // 31, 63, 31 -> 255 each -> 64 -> 8, 16, 8
        {0xF800, 0x4000},   // red alone
        {0x07E0, 0x0200},   // green alone
        {0x0001, 0x0000},   // blue 1 widens to 8, four-way 2, truncated to 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_mip_rgb565(std::vector<uint16_t>{c.lone, 0, 0, 0}, 2), std::vector<uint16_t>{c.want});
    }
    EXPECT_EQ(next_mip_rgb565(std::vector<uint16_t>(4, 0xFFFF), 2), std::vector<uint16_t>{0xFFFF});
}

}  // namespace
