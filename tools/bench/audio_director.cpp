// The audio director's frame in a crowded match: 512 units of both teams fighting
// and walking near the camera, a few buildings, a new tick every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/shared_bytes.h"
#include "client/audio_director.h"
#include "client/client.h"

namespace {

// Times audio_director while the tick, cooldowns and hit points change before each call. The
// director's sounds go through the global director_sound_sink, which is pointed at drop so that
// nothing is queued or played. That sink and audio_enabled outlive the benchmark, so both are set
// again after the loop.
void drop(SoundEvent) {}

void BM_AudioDirectorTickFrame512(benchmark::State& state) {
    std::vector<uint8_t> grid(kMapTiles, 0);
    std::vector<Unit> units(kMaxUnits);
    for (int i = 0; i < kMaxUnits; ++i) {
        Unit& u = units[static_cast<size_t>(i)];
        u.team = static_cast<uint8_t>(i & 1);
        u.kind = static_cast<uint8_t>(i % 10);
        // Rows hold 48 units, at 1024 position units to a tile plus 512 for its centre: unit 50
        // stands on tile (42, 44).
        u.x = (40 + (i % 48)) * 1024 + 512;
        u.y = (40 + (i / 48) * 4) * 1024 + 512;
        u.hp = 100;
        u.alive = 1;
        u.activity = 1;
        u.state = static_cast<uint8_t>(i % 3);
    }
    auto sim = sim_alloc(grid, units, 1);
    sim->full_match = 1;
    sim->fog = 1;
    for (auto& grid_team : sim->visible) grid_team.fill(1);
    Client client = client_new(Vec2{64, 64}, 14);
    audio_enabled.store(1);
    director_sound_sink = drop;
    audio_director(client.director, *sim, client, 0.016f);
    for (auto _ : state) {
        ++sim->tick;
        for (size_t i = 0; i < sim->units.size(); ++i) {
            Unit& u = sim->units[i];
            u.attack_cooldown = static_cast<uint8_t>((sim->tick + i) % 12);
            // Hit points fall by one every 17 ticks and jump from 10 back to 100, so no unit
            // reaches zero however long the run.
            if ((sim->tick + i) % 17 == 0) u.hp = static_cast<int16_t>(u.hp > 10 ? u.hp - 1 : 100);
        }
        audio_director(client.director, *sim, client, 0.016f);
        benchmark::DoNotOptimize(client.director.heat);
    }
    audio_enabled.store(0);
    director_sound_sink = post_sound_event;
}
BENCHMARK(BM_AudioDirectorTickFrame512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
