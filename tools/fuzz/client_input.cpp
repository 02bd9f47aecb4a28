// Any run of input events (any tag, parameter and code; NaN, infinite and huge
// numbers) through whole client frames of the default match or the benchmark
// battle, with ticks between frames, leaves the Client inside its limits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "client/command_card.h"
#include "scene/scene.h"
#include "sim/tick.h"

namespace {

constexpr size_t kRecord = 11;   // op, param, modifier, x (4 bytes), y (4 bytes)
constexpr uint8_t kFrameOp = 0xE0; // ops from here end the frame and run (op & 7) ticks

float float_at(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

void check(const Scene& s) {
    const Client& c = s.client;
    const bool ok = c.cursor.x >= 0.0f && c.cursor.x <= 639.0f && c.cursor.y >= 0.0f && c.cursor.y <= 479.0f &&
                    c.camera.x >= 4.0f && c.camera.x <= 124.0f && c.camera.y >= 4.0f && c.camera.y <= 124.0f &&
                    std::isfinite(c.zoom) && std::isfinite(c.zoom_target) && c.markers.size() <= 8;
    if (!ok) std::abort();
    if (c.card_highlight && *c.card_highlight >= build_command_card(c, *s.sim).size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Building a match is the slow part: each input starts from a copy of one.
    static const Scene proto = scene_new_default();
    static const Scene battle = scene_new_bench(96);
    const Scene& from = (data[0] & 1) != 0 ? battle : proto;
    Scene s = scene_from_sim(std::make_unique<Sim>(*from.sim));
    s.client = from.client;
    std::vector<InputEvent> events;
    const Pad pad;
    for (size_t at = 1; at + kRecord <= size; at += kRecord) {
        const uint8_t* r = data + at;
        if (r[0] >= kFrameOp) {
            scene_step(s, pad, events, 1.0f / 30.0f);
            check(s);
            events.clear();
            for (int t = 0; t < (r[0] & 7); ++t) sim_tick(*s.sim);
            continue;
        }
        InputEvent e;
        e.tag = static_cast<InputTag>(r[0] % 44);   // a few tags past the last one too
        e.param = r[1];
        e.modifier = r[2];
        e.x = float_at(r + 3);
        e.y = float_at(r + 7);
        std::memcpy(&e.code, r + 3, sizeof e.code);
        events.push_back(e);
    }
    scene_step(s, pad, events, 1.0f / 30.0f);
    check(s);
    return 0;
}
