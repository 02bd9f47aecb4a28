#include "client/audio_director.h"

#include <gtest/gtest.h>

#include "audio/shared_bytes.h"
#include "client/client.h"
#include "sim_fixture.h"

namespace {

// With output off, or outside a full match, the queued cues go nowhere and the
// director must look afresh once sound comes back.
TEST(AudioDirector, OffOrNotAFullMatchDropsTheQueue) {
    struct Case { const char* what; uint8_t enabled; bool full_match; };
    const Case cases[] = {
        {"audio off, full match", 0, true},
        {"audio off, benchmark battle", 0, false},
        {"audio on, benchmark battle", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        audio_enabled.store(c.enabled);
        auto sim = open_sim(c.full_match);
        Client client = client_new(Vec2{64, 64}, 14);
        client.director.queue = {7, 0x614};
        client.director.started = true;
        audio_director(client.director, *sim, client, 1.0f / 30.0f);
        EXPECT_TRUE(client.director.queue.empty());
        EXPECT_FALSE(client.director.started);
    }
    audio_enabled.store(0);
}

TEST(AudioSubtitle, NoneWithoutAnEngine) {
    EXPECT_FALSE(audio_subtitle().has_value());
    audio_enabled.store(1);
    EXPECT_FALSE(audio_subtitle().has_value());
    audio_enabled.store(0);
}

}  // namespace
