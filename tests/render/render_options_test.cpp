/*
 * Checks how text from environment variables becomes render switches and model budgets. The two
 * rule tests hand raw strings straight to switch_value_on and parse_usize and touch no
 * environment. The tests after them set variables through EnvGuard and read them by name with
 * read_render_options, read_model_budgets and env_present, which see the current values. The last
 * test covers render_flags and model_budgets, which keep their first answer, so a variable set
 * later in the process has no effect on them.
 */
#include <gtest/gtest.h>

#include "env_guard.h"
#include "render/render_options.h"

namespace {

struct SwitchCase {
    const char* what;
    const char* value;   // nullptr: unset
    bool on;
};

TEST(RenderOptions, SwitchRule) {
    // The text is compared and not read as a number: "00" and " 0" both amount to zero, yet they
    // count as on.
    const SwitchCase cases[] = {
        {"unset is off", nullptr, false},
        {"\"0\" is off", "0", false},
        {"empty is off", "", false},
        {"broken UTF-8 is off", "\xff\xfe", false},
        {"\"1\" is on", "1", true},
        {"\"00\" is on", "00", true},
        {"\"no\" is on", "no", true},
        {"\" 0\" is on", " 0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(switch_value_on(c.value), c.on);
    }
}

struct NumberCase {
    const char* what;
    const char* value;
    uint64_t want;
};

TEST(RenderOptions, NumberRule) {
    // No accepted row yields 16000, so getting it back shows a refusal. "5e3" must give 16000 and
    // not the 5 at which a prefix parse would stop.
    const NumberCase cases[] = {
        {"unset gives the default", nullptr, 16000},
        {"empty gives the default", "", 16000},
        {"plus sign skipped", "+5000", 5000},
        {"minus refused", "-5000", 16000},
        {"exponent refused", "5e3", 16000},
        {"leading blank refused", " 5000", 16000},
        {"trailing blank refused", "5000 ", 16000},
        {"lone plus", "+", 16000},
        {"lone minus", "-", 16000},
        {"two plus signs", "++5", 16000},
        {"zero is a budget", "0", 0},
        {"leading zeros", "0042", 42},
        {"largest 64-bit value", "18446744073709551615", UINT64_MAX},
        {"2^64 overflows", "18446744073709551616", 16000},
        {"far past 64 bits", "999999999999999999999999", 16000},
        {"broken UTF-8", "5\xff", 16000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_usize(c.value, 16000), c.want);
    }
}

TEST(RenderOptions, ReadersTakeTheVariablesByName) {
    EnvGuard env;
    // Two switches come out on and two off, so a reader that ignored the values would fail.
    env.set("KALVO_NO_SHADOWS", "00");
    env.set("KALVO_NO_FOGTEX", "0");
    env.set("KALVO_NO_MINIMAP", "");
    env.set("KALVO_NO_FADE", "yes");
    env.set("KALVO_LOD0_BUDGET", "+5000");
    env.set("KALVO_SKIN_BUDGET", "0");
    const RenderOptions o = read_render_options();
    EXPECT_EQ(o.no_shadows, 1);
    EXPECT_EQ(o.no_fogtex, 0);
    EXPECT_EQ(o.no_minimap, 0);
    EXPECT_EQ(o.no_fade, 1);
    const ModelBudgets b = read_model_budgets();
    EXPECT_EQ(b.lod0, 5000u);
    EXPECT_EQ(b.skinned, 0u);
}

TEST(RenderOptions, PresenceRuleCountsAnyValue) {
    EnvGuard env;
    env.unset("KALVO_FOG_FRAG");
    EXPECT_FALSE(env_present("KALVO_FOG_FRAG"));
    // The empty text and "0" are off under the switch rule but count as present here.
    for (const char* v : {"", "0", "1"}) {
        env.set("KALVO_FOG_FRAG", v);
        EXPECT_TRUE(env_present("KALVO_FOG_FRAG")) << '"' << v << '"';
    }
}

TEST(RenderOptions, FirstCallIsKeptForTheProcess) {
    EnvGuard env;
    // Another test may have made the first call already, so the expected values are taken from the
    // call and not written out.
    const RenderOptions first = render_flags();
    const ModelBudgets first_budgets = model_budgets();
    env.set("KALVO_NO_SHADOWS", first.no_shadows ? "0" : "1");
    env.set("KALVO_LOD0_BUDGET", std::to_string(first_budgets.lod0 + 1));
    EXPECT_EQ(render_flags().no_shadows, first.no_shadows);
    EXPECT_EQ(model_budgets().lod0, first_budgets.lod0);
}

}  // namespace
