// Fuzzes the settings reader, which reads a file the player may edit by hand. Every
// value it keeps must lie in its range, and writing it back must read the same.
#include "app/app.h"
#include "app/settings.h"
#include "base/invariant.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Settings s = parse_settings(text);
    KALVO_INVARIANT(s.cu_seed < (uint64_t(1) << 40));
    KALVO_INVARIANT(s.master <= 10 && s.music <= 10 && s.sfx <= 10 && s.voice <= 10);
    KALVO_INVARIANT(s.ui_scale <= 1 && s.gfx <= 2 && s.speed <= 3 && s.campaign <= 4 && s.team_color <= 3);
    KALVO_INVARIANT(s.sk_map <= 32 && s.sk_diff <= 3 && s.sk_ore <= 2 && s.sk_fac <= 3 && s.sk_fac_en <= 3);
    KALVO_INVARIANT(s.cu_style <= 4 && s.cu_size <= 2 && s.cu_players >= 2 && s.cu_players <= 4);

    AppShell shell;
    shell.settings = s;
    shell.settings_dirty = true;
    const auto written = settings_text(shell);
    KALVO_INVARIANT(written.has_value() && !shell.settings_dirty);
    KALVO_INVARIANT(parse_settings(*written) == s);
    return 0;
}
