#include "client/audio_director.h"

#include "audio/shared_bytes.h"
#include "client/client.h"

void message_sound_cues(AudioDirector& director, std::string_view text) {
    if (text.empty()) return;
    std::string up(text);
    for (char& c : up) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const std::string_view t = up;
    constexpr SoundEvent kClick = 0, kError = 7;
    auto announce = [](uint64_t clip) { return SoundEvent{20 | (clip << 8)}; };
    auto begins = [&](std::string_view p) { return t.starts_with(p); };
    auto& q = director.queue;
    if (begins("NOT ENOUGH ORE")) {
        q.push_back(kError);
        q.push_back(announce(6));
    } else if (begins("NOT ENOUGH AETHER")) {
        q.push_back(kError);
        q.push_back(announce(7));
    } else if (begins("SUPPLY")) {
        q.push_back(kError);
        q.push_back(announce(5));
    } else if (begins("GROUP") && t.find(" SET") != std::string_view::npos) {
        q.push_back(kClick);
    } else if (t.find("SAVED") != std::string_view::npos || t == "PING") {
        q.push_back(kClick);
    } else {
        constexpr std::string_view kErrors[] = {"TOO ",  "NO ",  "BLOCKED", "CANNOT", "NEEDS",  "QUEUE",
                                                "STILL", "ONE ", "ALREADY", "SELECT", "GROUP", "CAMERA"};
        for (std::string_view p : kErrors) {
            if (begins(p)) {
                q.push_back(kError);
                return;
            }
        }
    }
}

void audio_director(AudioDirector& director, const Sim& sim, const Client& client, float dt) {
    (void)client;
    (void)dt;
    if (audio_enabled.load(std::memory_order_relaxed) == 0 || sim.full_match == 0) {
        director.queue.clear();
        director.started = false;
        return;
    }
}
