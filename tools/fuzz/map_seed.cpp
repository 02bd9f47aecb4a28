// A seed code made from the input's bytes (style, size, players, 40-bit seed and
// the attempt), written as text and read back, then one attempt of the generator
// with its finishing, and validation: the map is whole, everything on it lies on
// the grid, and a map that validation accepts has what a match needs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "base/invariant.h"
#include "lib/finish.h"
#include "lib/generator.h"
#include "lib/seed_code.h"

namespace {

bool on_grid(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kMapSide && y < kMapSide; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    SeedCode code;
    code.style = data[0] % kMapStyleCount;
    code.size = static_cast<uint8_t>(data[1] % kMapSizeCount);
    const uint8_t max_players = kMapSizes[code.size].max_players;   // the size allows 2 up to this
    code.players = static_cast<uint8_t>(2 + data[2] % (max_players - 1));
    for (int i = 0; i < 5; ++i) code.seed = code.seed << 8 | data[3 + i];
    const uint32_t attempt = data[8] % kMapAttempts;

    const std::string text = format_seed_code(code);
    const auto parsed = parse_seed_code(text);
    KALVO_INVARIANT(std::holds_alternative<SeedCode>(parsed) && std::get<SeedCode>(parsed) == code);

    const GameMap map = generate_attempt(code, attempt);
    KALVO_INVARIANT(map.grid.size() == size_t(kMapTiles));
    for (uint8_t cell : map.grid) KALVO_INVARIANT(cell <= uint8_t(TileClass::Void));
    KALVO_INVARIANT(map.bounds.x0 >= 0 && map.bounds.y0 >= 0 && map.bounds.x1 <= kMapSide && map.bounds.y1 <= kMapSide);
    for (const TilePos& s : map.starts) KALVO_INVARIANT(on_grid(s.x, s.y) && on_grid(s.x + 2, s.y + 2));
    for (const MapOreNode& n : map.ore_nodes) KALVO_INVARIANT(on_grid(n.x, n.y));
    for (const PropPlacement& p : map.props) KALVO_INVARIANT(on_grid(p.x, p.y));
    KALVO_INVARIANT(reached_tiles(map).size() == size_t(kMapTiles));

    if (!validate_map(map)) {
        KALVO_INVARIANT(map.starts.size() >= 2);
        for (const TilePos& s : map.starts)
            for (int32_t dy = 0; dy < 3; ++dy)
                for (int32_t dx = 0; dx < 3; ++dx)
                    KALVO_INVARIANT(map_cell(map, uint32_t(s.x + dx), uint32_t(s.y + dy)) == TileClass::Floor);
    }
    // The same code and attempt give the same map.
    KALVO_INVARIANT(generate_attempt(code, attempt) == map);
    return 0;
}
