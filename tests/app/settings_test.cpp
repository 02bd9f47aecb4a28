// The settings file: the forgiving reader, the fixed writer and the dirty flag.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/app.h"

namespace {

// Runs the writer on a throwaway shell. The flag has to be set first, because settings_text
// answers nothing for a clean shell; in that case the empty string returned here makes the text
// comparisons fail.
std::string written(const Settings& s) {
    AppShell shell;
    shell.settings = s;
    shell.settings_dirty = true;
    return settings_text(shell).value_or("");
}

}  // namespace

// A settings text and what it changes from the defaults.
struct ReadCase { const char* what; std::string text; void (*want)(Settings&); };
TEST(ParseSettings, LinesAndValues) {
    // A well-formed number out of range is pulled to the nearest limit, except cu_seed, which is
    // cut to its low 40 bits: 2^40 + 1 becomes 1. Anything that is not a plain number is skipped
    // and leaves the value read before it, or the default. The largest number read is 2^64 - 2.
    const ReadCase cases[] = {
        {"a volume in range", "master=3", [](Settings& s) { s.master = 3; }},
        {"sfx 12 is clamped to 10", "sfx=12", [](Settings& s) { s.sfx = 10; }},
        {"gfx 7 is clamped to 2", "gfx=7", [](Settings& s) { s.gfx = 2; }},
        {"sk_map 40 is clamped to 32", "sk_map=40", [](Settings& s) { s.sk_map = 32; }},
        {"campaign 9 is clamped to 4", "campaign=9", [](Settings& s) { s.campaign = 4; }},
        {"ui_scale 5 is clamped to 1", "ui_scale=5", [](Settings& s) { s.ui_scale = 1; }},
        {"a huge number still clamps", "music=18446744073709551614", [](Settings& s) { s.music = 10; }},
        {"cu_players 0 gives 2", "cu_players=0", [](Settings& s) { s.cu_players = 2; }},
        {"cu_players 3 stays", "cu_players=3", [](Settings& s) { s.cu_players = 3; }},
        {"cu_players 5 gives 4", "cu_players=5", [](Settings& s) { s.cu_players = 4; }},
        {"cu_seed 2^40 keeps its low 40 bits: 0", "cu_seed=1099511627776", [](Settings& s) { s.cu_seed = 0; }},
        {"cu_seed 2^40 + 1 gives 1", "cu_seed=1099511627777", [](Settings& s) { s.cu_seed = 1; }},
        {"cu_seed 2^64 - 2 keeps its low 40 bits", "cu_seed=18446744073709551614",
         [](Settings& s) { s.cu_seed = 0xFFFFFFFFFEull; }},
        {"2^64 - 1 is skipped", "cu_seed=18446744073709551615", [](Settings&) {}},
        {"2^64 is skipped", "cu_seed=18446744073709551616", [](Settings&) {}},
        {"30 digits are skipped", "master=123456789012345678901234567890", [](Settings&) {}},
        {"minimap 0 turns it off", "minimap=0", [](Settings& s) { s.minimap = false; }},
        {"minimap 2 turns it on", "minimap=0\nminimap=2", [](Settings& s) { s.minimap = true; }},
        {"minimap -1 is skipped", "minimap=-1", [](Settings&) {}},
        {"minimap on is skipped", "minimap=on", [](Settings&) {}},
        {"a large flag value is on", "colorblind=18446744073709551614", [](Settings& s) { s.colorblind = true; }},
        {"spaces around key and value", "  voice \t=  4  ", [](Settings& s) { s.voice = 4; }},
        {"a no-break space is white space too", "voice=\xc2\xa0" "4", [](Settings& s) { s.voice = 4; }},
        {"a capital letter makes another key", "Master=3\nMASTER=3", [](Settings&) {}},
        {"an unknown key", "volume=3", [](Settings&) {}},
        {"a leading plus is read", "speed=+2", [](Settings& s) { s.speed = 2; }},
        {"leading zeros are read", "speed=002", [](Settings& s) { s.speed = 2; }},
        {"a lone plus is skipped", "speed=+", [](Settings&) {}},
        {"a lone minus is skipped", "speed=-", [](Settings&) {}},
        {"a trailing letter is skipped", "speed=2x", [](Settings&) {}},
        {"a hex value is skipped", "speed=0x2", [](Settings&) {}},
        {"two numbers are skipped", "speed=2 3", [](Settings&) {}},
        {"an empty value is skipped", "speed=", [](Settings&) {}},
        {"a line without = is skipped", "speed 2", [](Settings&) {}},
        {"the first = splits", "speed==2", [](Settings&) {}},
        {"CRLF lines read like LF lines", "master=3\r\nmusic=2\r\n", [](Settings& s) { s.master = 3, s.music = 2; }},
        {"the last line needs no newline", "sfx=1\nvoice=2", [](Settings& s) { s.sfx = 1, s.voice = 2; }},
        {"a lone CR at the end", "voice=2\r", [](Settings& s) { s.voice = 2; }},
        {"a duplicate keeps its last value", "speed=2\nspeed=3", [](Settings& s) { s.speed = 3; }},
        {"a duplicate keeps its last valid value", "speed=2\nspeed=x", [](Settings& s) { s.speed = 2; }},
        {"speed 3 alone: 2X, all else default", "speed=3", [](Settings& s) { s.speed = 3; }},
        {"blank and garbage lines around a good one", "\n\n###\n=\n=5\ngfx=0\n\xff\xfe\n",
         [](Settings& s) { s.gfx = 0; }},
        {"the empty text", "", [](Settings&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the defaults and applies only the case's own change. Comparing whole structs
        // then also shows that no other field moved.
        Settings want;
        c.want(want);
        EXPECT_EQ(parse_settings(c.text), want);
    }
}

TEST(ParseSettings, Defaults) {
    const Settings s = parse_settings("");
    // The same number in decimal and in hex. It needs 35 bits, so a 32-bit field or parse would
    // cut it.
    EXPECT_EQ(s.cu_seed, 31332706908u);
    EXPECT_EQ(s.cu_seed, 0x74b932a5cu);
    EXPECT_EQ(written(Settings{}), written(s));
}

TEST(SettingsText, DefaultFile) {
    // The order of the keys is part of the check. Flags are written as 0 or 1, and each line ends
    // in a newline, the last one included.
    EXPECT_EQ(written(Settings{}),
              "master=8\nmusic=6\nsfx=8\nvoice=8\nsubtitles=1\nui_scale=0\ncolorblind=0\nedge_scroll=1\ngfx=1\n"
              "speed=1\ncampaign=0\nteam_color=0\nsk_map=0\nsk_diff=0\nsk_ai=1\nsk_ore=1\nsk_fog=1\nsk_fac=0\n"
              "sk_fac_en=3\ncu_style=0\ncu_size=1\ncu_players=2\ncu_seed=31332706908\nminimap=1\n");
}

TEST(SettingsText, OnlyWhenDirtyAndOnce) {
    AppShell shell;
    EXPECT_EQ(settings_text(shell), std::nullopt);   // a frame without changes writes nothing
    shell.settings.speed = 3;
    shell.settings_dirty = true;
    // The first call hands out the text and clears the flag, so the call at the end finds nothing
    // to write.
    const auto text = settings_text(shell);
    ASSERT_TRUE(text.has_value());
    // The newlines on both sides pin the whole line: speed=30, or a longer key ending in speed,
    // would not match.
    EXPECT_NE(text->find("\nspeed=3\n"), std::string::npos);
    EXPECT_FALSE(shell.settings_dirty);
    EXPECT_EQ(settings_text(shell), std::nullopt);   // exactly one write per change
}

TEST(SettingsText, RoundTripOfValidSettings) {
    // The fixed seed gives the same 2000 settings on each run, so a failing one can be reproduced.
    std::mt19937_64 rng(0x5e771265u);
    // Both ends are included: pick(2, 4) takes rng() % 3, which is 0 to 2, and adds 2.
    const auto pick = [&](uint32_t lo, uint32_t hi) { return uint8_t(lo + rng() % (hi - lo + 1)); };
    for (int i = 0; i < 2000; ++i) {
        Settings s;
        // Masked to 40 bits because the reader drops the higher ones; an unmasked seed would not
        // survive the round trip.
        s.cu_seed = rng() & ((uint64_t(1) << 40) - 1);
        s.master = pick(0, 10), s.music = pick(0, 10), s.sfx = pick(0, 10), s.voice = pick(0, 10);
        s.ui_scale = pick(0, 1), s.gfx = pick(0, 2), s.speed = pick(0, 3), s.campaign = pick(0, 4);
        s.team_color = pick(0, 3), s.sk_map = pick(0, 32), s.sk_diff = pick(0, 3), s.sk_ore = pick(0, 2);
        s.sk_fac = pick(0, 3), s.sk_fac_en = pick(0, 3), s.cu_style = pick(0, 4), s.cu_size = pick(0, 2);
        // Starts at 2 because the reader raises smaller counts to 2. Each range here has to stay
        // within what the reader accepts, or the clamping would break the equality.
        s.cu_players = pick(2, 4);
        s.subtitles = pick(0, 1), s.colorblind = pick(0, 1), s.edge_scroll = pick(0, 1);
        s.sk_ai = pick(0, 1), s.sk_fog = pick(0, 1), s.minimap = pick(0, 1);
        const std::string text = written(s);
        // The first mismatch ends the test and prints the text that caused it.
        ASSERT_EQ(parse_settings(text), s) << text;
    }
    // The extremes of every range come back too.
    Settings top;
    // 2^40 - 1 is the largest seed that comes back whole; one more would read as 0.
    top.cu_seed = (uint64_t(1) << 40) - 1;
    top.sk_map = 32, top.cu_players = 4, top.campaign = 4;
    EXPECT_EQ(parse_settings(written(top)), top);
}

// A file damaged in one line keeps every other value: the progress must survive.
TEST(ParseSettings, LinesThatAreNotUtf8AreSkippedAlone) {
    // The second line carries bytes that are never valid in UTF-8, and the last has a lead byte
    // without its continuation. The literal is split before the 2 because \xfe2 would be taken as
    // a single escape.
    const Settings s = parse_settings("campaign=3\nmaster=\xff\xfe" "2\nsfx=4\n\xc3(=1\n");
    EXPECT_EQ(s.campaign, 3);
    // The default 8, not 2: the damaged line is dropped whole rather than read without its bad
    // bytes.
    EXPECT_EQ(s.master, 8);
    // The good line after the damaged one is still read.
    EXPECT_EQ(s.sfx, 4);
}
