// Renders effects and a short mixed scene of the sound engine to WAV files, for
// listening to and plotting while tuning: each named effect as synthesized, and
// "mix.wav": clicks, hits, a collapse and the age fanfare through the mixer.
//   audio_render OUT_DIR [EFFECT_ID...]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/engine.h"
#include "audio/events.h"
#include "audio/mixer.h"
#include "base/saturate.h"

namespace {

// Builds each WAV file as bytes in memory, then writes it in one call. One engine serves the whole
// run: main writes the stored samples of the effects asked for, then passes the engine to
// mixed_scene, which dispatches timed cues between rendered blocks and collects the output as
// 16-bit samples. Header fields go through put32 low byte first, the order RIFF needs whatever the
// host's own byte order. The first error ends the run with exit code 1 and leaves the files
// already written.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

bool write_wav(const std::string& path, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make 36.
    put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    // Two 16-bit fields share one call: the low half comes out first, so the bytes are 01 00 01
    // 00.
    put32(b, 1 | (1u << 16));   // PCM, mono
    put32(b, kAudioRate);
    put32(b, kAudioRate * 2);
    put32(b, 2 | (16u << 16));  // block align 2, 16 bits
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, data);
    for (int16_t s : samples) {
        b.push_back(static_cast<uint8_t>(s & 0xFF));
        b.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // The close comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only when flushed.
    return std::fclose(f) == 0 && ok;
}

std::vector<int16_t> mixed_scene(AudioEngine& e) {
    struct Cue { float at; SoundEvent ev; };
    // Cues must stay in ascending time, since the dispatch loop stops at the first one not yet
    // due.
    const Cue cues[] = {
        {0.0f, sound_event(kSoundUiClick)},       {0.25f, sound_event(kSoundUiMove)},
        {0.5f, sound_event(kSoundCommand, 0, 0.0f, true)}, {0.9f, sound_event(kSoundHit, 0, 1.0f)},
        {1.0f, sound_event(kSoundHit, 0, 1.0f)},  {1.1f, sound_event(kSoundHit, 5, 1.0f)},
        {1.2f, sound_event(kSoundDeath, 2, 1.0f)}, {1.6f, sound_event(kSoundCollapse, 0, 1.0f)},
        {2.8f, sound_event(kSoundAge)},           {3.5f, sound_event(kSoundAlert, 0)},
    };
    std::vector<int16_t> out;
    size_t next = 0;
    // The last cue falls at 3.5 seconds, which leaves about 4.5 for the sounds to ring out.
    for (uint32_t block = 0; block * kBlockTime < 8.0f; ++block) {
        while (next < std::size(cues) && cues[next].at <= block * kBlockTime) dispatch_sound_event(e, cues[next++].ev);
        audio_render_block(e);
        // A mixed sample can pass full scale: 1.2 gives 39320, beyond int16_t, hence the
        // saturating cast.
        for (float x : e.block) out.push_back(saturate_cast<int16_t>(std::round(x * 32767.0f)));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [EFFECT_ID...]\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    AudioEngine e = audio_engine_new();
    for (int i = 2; i < argc; ++i) {
        const long id = std::strtol(argv[i], nullptr, 10);
        // The check runs while the id is still signed, before it is cast to an index.
        if (id < 0 || id >= long{kEffectCount}) {
            std::fprintf(stderr, "no effect %s\n", argv[i]);
            return 1;
        }
        const std::string path = dir + "/effect_" + std::to_string(id) + ".wav";
        if (!write_wav(path, e.effects[static_cast<size_t>(id)])) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!write_wav(dir + "/mix.wav", mixed_scene(e))) {
        std::fprintf(stderr, "cannot write %s/mix.wav\n", dir.c_str());
        return 1;
    }
    return 0;
}
