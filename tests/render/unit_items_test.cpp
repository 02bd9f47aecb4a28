// The unit pass on the CPU: clip choice and its precedence, walk rates, the attack
// pose and its anchored time, cross-fades, fade records, depth order, levels of
// detail against the budgets and the blended bone palettes.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/clips.h"
#include "render/models.h"
#include "renderer_fixture.h"
#include "render/render_options.h"
#include "render/renderer.h"
#include "render/unit_items.h"
#include "sim/tables.h"

namespace {

// A model whose seven clips fill every bone float with (clip + 1) * 100 + frame.
SkinnedModelGpu clip_model() {
    SkinnedModelGpu m;
    const char* names[] = {"idle", "walk", "attack", "die", "carry", "work", "ability"};
    for (int c = 0; c < 7; ++c) {
        Clip clip;
        clip.name = names[c];
        clip.frame_count = 20;
        clip.fps = 10.0f;
        clip.event_frame = 14;
        // Only the walk has a speed of 1.0. The carry clip's 0.5 makes the same unit play it at
        // twice the rate, which lets the table below tell the two apart by time as well as by
        // index.
        clip.speed = c == 1 ? 1.0f : 0.5f;
        clip.loops = c != 3;
        // Each frame holds 288 floats, the size of one palette, all with the same value, so a
        // sampled number shows which clip and frame it came from.
        for (int f = 0; f < 20; ++f) clip.frames.insert(clip.frames.end(), 288, float((c + 1) * 100 + f));
        m.asset.clips.push_back(clip);
    }
    // These indices must match the order of the names above, since the table compares clip numbers
    // directly.
    m.idle_clip = 0, m.walk_clip = 1, m.attack_clip = 2, m.die_clip = 3, m.carry_clip = 4;
    m.work_clip = 5;
    m.ability_clip = 6;
    return m;
}

UnitStats stats_with(int32_t speed, uint8_t cooldown, int32_t range) {
    UnitStats s{};
    s.speed = speed;
    s.attack_cooldown = cooldown;
    s.range = range;
    return s;
}

}  // namespace

// Most rows give the unit two reasons to pick a clip, and the expected one shows which wins: dying
// and moving come before the ability, and the ability before work. The carry clip also needs kind
// 2, so a loaded fighter keeps the plain walk.
TEST(UnitClips, TableRowsInPrecedenceOrder) {
    const SkinnedModelGpu m = clip_model();
    const UnitStats st = stats_with(100, 10, 4096);   // 0.977 tiles/s over walk's 1.0
    // Speed 100 is 100 x 10 / 1024 = 0.977 tiles a second, so the rates are 0.977 and 1.953. After
    // 5.5 ticks the walk stands at 0.55 x 0.977 + 0.346 = 0.883 s and the carry clip at 1.420 s.
    const float rate = walk_rate(100, 1.0f), carry_rate = walk_rate(100, 0.5f);
    struct Row {
        const char* what;
        uint8_t state, kind, carried, cast, task, cooldown, activity;
        uint64_t clip;
        float time;
    };
    // unit index 2, state ticks 5, alpha 0.5, frame time 3
    const Row rows[] = {
        {"walk", 1, 0, 0, 0, 0, 0, 1, 1, 5.5f * 0.1f * rate + 0.346f},
        {"carrying worker walks with its load", 1, 2, 5, 0, 3, 0, 1, 4, 5.5f * 0.1f * carry_rate + 0.346f},
        {"a carrying fighter still walks", 1, 0, 5, 0, 0, 0, 1, 1, 5.5f * 0.1f * rate + 0.346f},
        {"moving beats the ability", 1, 0, 0, 16, 0, 0, 1, 1, 5.5f * 0.1f * rate + 0.346f},
        {"dying beats the ability", 3, 0, 0, 16, 0, 0, 0, 3, 0.55f},
        {"ability from its countdown", 0, 3, 0, 16, 0, 0, 0, 6, (0.5f + 22.0f - 16.0f) * 0.1f},
        {"ability beats the work clip", 2, 2, 0, 20, 2, 0, 0, 6, (0.5f + 2.0f) * 0.1f},
        {"mining worker works", 2, 2, 0, 0, 2, 0, 0, 5, 0.55f + 0.62f},
        {"building worker works", 2, 2, 0, 0, 5, 0, 0, 5, 0.55f + 0.62f},
        {"a worker walking to build attacks", 2, 2, 0, 0, 4, 0, 0, 2, -1.0f},
        {"idle with a ready attack", 0, 0, 0, 0, 0, 0, 0, 0, 3.0f + 1.46f},
    };
    // The ability rows ignore state_ticks: their time is 22 minus the countdown, plus the partial
    // tick, so a countdown of 16 gives 6.5 ticks or 0.65 s.
    for (const Row& row : rows) {
        Unit u;
        u.state = row.state;
        u.kind = row.kind;
        u.carried_ore = row.carried;
        u.cast_ticks = row.cast;
        u.worker_task = row.task;
        u.attack_cooldown = row.cooldown;
        u.activity = row.activity;
        u.state_ticks = 5;
        const ClipChoice c = choose_clip(m, u, st, 2, 0.5f, 3.0f);
        EXPECT_EQ(c.clip, row.clip) << row.what;
        // A time of -1 marks a row that checks the clip choice alone.
        if (row.time >= 0.0f) {
            EXPECT_NEAR(c.time, row.time, 1e-5f) << row.what;
        }
    }
}

TEST(UnitClips, WalkRateClamps) {
    const struct {
        int32_t speed;
        float natural, rate;
    } rows[] = {{1024, 10.0f, 1.0f}, {1024, 100.0f, 0.5f}, {1024, 1.0f, 2.5f}, {512, 0.0f, 2.5f}, {4, 0.0f, 0.5f},
                {0, 1.0f, 0.5f}, {512, 2.5f, 2.0f}};
    // The rate is speed x 10 / 1024 over the natural speed, held to 0.5 .. 2.5: 512 over 2.5 gives
    // 5 / 2.5 = 2. A natural speed of 0 must not be divided by: speed 4 still ends at the low
    // limit, where a plain division would run to infinity and clamp to 2.5.
    for (const auto& r : rows) EXPECT_FLOAT_EQ(walk_rate(r.speed, r.natural), r.rate) << r.speed << " " << r.natural;
}

TEST(UnitClips, AttackPoseAndAnchoredTime) {
    const struct {
        uint8_t state, timer, activity;
        uint16_t target;
        bool pose;
    } rows[] = {
        {2, 0, 0, kNoTarget, true},   // attacking always
        {0, 0, 2, 5, false},          // ready: no pose
        {0, 8, 0, kNoTarget, true},   // since (0.5 + 10 - 8) x 0.1 = 0.25 < 0.35
        {0, 6, 0, kNoTarget, false},  // since 0.45
        {0, 1, 2, 5, true},           // ordered attack holds the pose
        {0, 1, 3, 5, true},           // automatic attack too
        {0, 1, 1, 5, false},          // moving with a target, long since
        {0, 8, 1, 5, true},
    };
    // A unit that is not attacking keeps the pose for 0.35 s after a blow, whatever its activity.
    // Later it needs a target and activity 2 or 3: with timer 1 the blow is 9.5 ticks or 0.95 s
    // old, so activity 1 has dropped the pose. A timer of 0 refuses it even with a target.
    for (const auto& r : rows) {
        Unit u;
        u.state = r.state;
        u.attack_cooldown = r.timer;
        u.activity = r.activity;
        u.target = r.target;
        EXPECT_EQ(attack_pose(u, 10, 0.5f), r.pose) << int(r.state) << " " << int(r.timer) << " " << int(r.activity);
    }
    // 20 frames at 10 fps against a 1 s cooldown: rate 2. Close range leads by 0.2 s.
    Clip clip;
    clip.frame_count = 20;
    clip.fps = 10.0f;
    clip.event_frame = 14;
    // Ranges up to 3072 count as close. The time is the event time plus rate x (age - lead): 1.4 +
    // 2 x (0.2 - 0.2) = 1.4. One unit more of range has no lead, hence 1.4 + 2 x 0.2 = 1.8.
    EXPECT_FLOAT_EQ(anchored_attack_time(clip, 10, 3072, 0.2f), 1.4f) << "the hit meets the event frame";
    EXPECT_FLOAT_EQ(anchored_attack_time(clip, 10, 3073, 0.2f), 1.8f);
    clip.event_frame = 0;
    // With the event at frame 0 the lead reaches back to 2 x (0 - 0.2) = -0.4 s, and adding the 2
    // s clip length gives 1.6.
    EXPECT_FLOAT_EQ(anchored_attack_time(clip, 10, 3072, 0.0f), 1.6f) << "before the clip: wrapped by its length";
    EXPECT_FLOAT_EQ(anchored_attack_time(clip, 10, 4096, 0.0f), 0.0f);
    clip.event_frame = -1;
    // A clip without an event, -1, is anchored at its start. Its 2 s against a 4 s cooldown would
    // be a rate of 0.5, which is raised to 0.6.
    EXPECT_FLOAT_EQ(anchored_attack_time(clip, 40, 4096, 0.5f), 0.6f * 0.5f) << "slow cooldown: rate at least 0.6";
}

TEST(UnitClips, CrossFadeOverASixthOfASecond) {
    ClipState st;
    // Every call changes the state, and the last argument is the frame number, so the order of
    // these checks matters. The first call has nothing to fade from.
    EXPECT_FALSE(cross_fade(st, 1, 0.0f, 0.0f, 1).blending);
    EXPECT_FALSE(cross_fade(st, 1, 0.1f, 0.04f, 2).blending);
    // The old clip is frozen at the time it was last given, 0.1 from frame 2. One step of 0.04 s
    // is a quarter of the 0.16 s fade, which smoothstep turns into a weight of 0.156.
    BlendState b = cross_fade(st, 0, 5.0f, 0.04f, 3);
    ASSERT_TRUE(b.blending);
    EXPECT_EQ(b.prev_clip, 1u);
    EXPECT_FLOAT_EQ(b.prev_time, 0.1f);
    EXPECT_FLOAT_EQ(b.weight, smoothstep01(0.25f));
    EXPECT_TRUE(cross_fade(st, 0, 5.1f, 0.04f, 4).blending);
    EXPECT_TRUE(cross_fade(st, 0, 5.1f, 0.04f, 5).blending);
    EXPECT_FALSE(cross_fade(st, 0, 5.1f, 0.04f, 6).blending) << "done after 0.16 s";

    EXPECT_FALSE(cross_fade(st, 2, 1.0f, 0.0f, 7).blending) << "dt = 0 switches at once";
    EXPECT_EQ(st.clip, 2u);
    EXPECT_FLOAT_EQ(st.blend, 1.0f);

    // The last call was for frame 7. A gap in the frame numbers means the unit was out of sight,
    // so fading from its old pose would show a motion nobody saw begin.
    EXPECT_FALSE(cross_fade(st, 3, 1.0f, 0.04f, 9).blending) << "not drawn on frame 8: no new fade";
    EXPECT_EQ(st.clip, 3u);
}

TEST(UnitLod, BudgetsMarginsAndZoom) {
    const struct {
        uint64_t s0, ss;
        uint8_t prev;
        float zoom;
        uint8_t level;
    } rows[] = {
        {0, 0, 0, 22.0f, 0},        {0, 0, 0, 22.01f, 1},        // zoom 22 keeps full detail
        {8000, 8000, 0, 14.0f, 0},  // 8000 + 1000 <= 8000 + 1000
        {8001, 8001, 0, 14.0f, 1},  {6001, 6001, 1, 14.0f, 1},   // 7001 > 8000 - 1000
        {6000, 6000, 1, 14.0f, 0},  {6001, 6001, 2, 14.0f, 1},   {6000, 6000, 2, 14.0f, 0},  {17000, 17500, 1, 14.0f, 1}, // 17500 + 500 <= 18000
        {17000, 17501, 1, 14.0f, 2}, {13500, 13500, 2, 14.0f, 1}, {13501, 13501, 2, 14.0f, 2},
    };
    // An item costs 1000 at full detail and 500 at level 1. Each budget has a margin of an eighth
    // that depends on the previous level: full detail is kept up to 9000 but regained only up to
    // 7000, and level 1 is kept up to 18000 but regained from level 2 only up to 14000. This stops
    // units near a limit from flickering between levels.
    for (const auto& r : rows)
        EXPECT_EQ(choose_lod(1000, 500, r.s0, r.ss, 8000, 16000, r.prev, r.zoom), r.level)
            << r.s0 << " " << r.ss << " prev " << int(r.prev) << " zoom " << r.zoom;
}

namespace {

// A renderer on the fake GL with the hesh models loaded and one draw item per
// depth given.
struct ItemFrame : FakeRenderer {
    ItemFrame() {
        // The loader's messages are captured and thrown away to keep them out of the test output.
        // The capture must be ended here, before a test starts one of its own.
        testing::internal::CaptureStderr();
        load_faction_models(*r, 0);
        testing::internal::GetCapturedStderr();
    }
    DrawItem item(float depth, uint64_t key) const {
        DrawItem d;
        d.key = key;
        d.model_slot = 0;
        d.depth = depth;
        d.clip = r->skinned_models[0]->idle_clip;
        return d;
    }
    // Counts only the two skinned levels, 0 and 1. Units at level 2 are not in these lists, so
    // they do not add to the sum.
    size_t instances(bool fading) const {
        size_t n = 0;
        for (const SkinnedLists& l : fading ? r->skinned_instances_fading : r->skinned_instances)
            n += l[0].size() + l[1].size();
        return n;
    }
};

}  // namespace

TEST(UnitLod, StableNearestFirstOrderAndMenuBudget) {
    ItemFrame f;
    ASSERT_TRUE(f.r->skinned_models[0]);
    // Depths 1 and 4 each appear twice, so an unstable sort could swap items 1 and 3 or items 0
    // and 2. Key 672 is the first key of the fade records, which sort among the living units by
    // depth alone.
    for (const auto& [depth, key] : {std::pair{4.0f, 0}, {1.0f, 1}, {4.0f, 672}, {1.0f, 2}, {0.5f, 3}})
        f.r->draw_items.push_back(f.item(depth, uint64_t(key)));
    finish_skinned_items(*f.r, *f.sim, 1.0f, 0.0f);
    EXPECT_EQ(f.r->draw_order, (std::vector<uint64_t>{4, 1, 3, 0, 2})) << "equal depths keep creation order";
    EXPECT_EQ(f.r->bone_palettes.size(), 5u * 288);
    EXPECT_EQ(f.r->skinned_instances[0][0].size(), 5u);

    // Behind the menus nothing reaches full detail and the skinned sum stays under
    // 5400 and an eighth.
    f.r->menu_view = 1;
    f.r->draw_items.clear();
    for (uint64_t k = 0; k < 100; ++k) f.r->draw_items.push_back(f.item(float(k), k));
    finish_skinned_items(*f.r, *f.sim, 1.0f, 0.0f);
    // The list held five entries after the first pass, so this also shows that each pass starts
    // its instance lists afresh.
    EXPECT_TRUE(f.r->skinned_instances[0][0].empty());
    const uint64_t drawn = f.r->skinned_instances[0][1].size();
    EXPECT_GT(drawn, 0u);
    // The cap is 5400 + 675 = 6075 triangles; the extra eighth is the margin for items already at
    // level 1.
    EXPECT_LE(drawn * f.r->skinned_models[0]->lod1_triangles, 5400u + 5400u / 8);

    f.r->force_lod = 1;
    f.r->forced_lod = 9;
    finish_skinned_items(*f.r, *f.sim, 1.0f, 0.0f);
    EXPECT_EQ(f.instances(false) + f.instances(true), 0u) << "a forced level above 2 counts as 2";
    // The level is stored after the cut to 2. The stored value is what the next frame's choice
    // starts from.
    EXPECT_EQ(f.r->prev_lod[0], 2);
}

TEST(UnitLod, BlendedPaletteLiesBetweenTheClips) {
    ItemFrame f;
    const SkinnedModelGpu& m = *f.r->skinned_models[0];
    DrawItem d = f.item(1.0f, 0);
    d.clip = m.walk_clip;
    d.time = 0.3f;
    d.blending = 1;
    d.prev_clip = m.idle_clip;
    d.prev_time = 0.7f;
    // The blend is the share of the current clip, so the result lies a quarter of the way from
    // idle to walk.
    d.blend = 0.25f;
    d.alpha = 0.5f;
    f.r->draw_items.push_back(d);
    finish_skinned_items(*f.r, *f.sim, 1.0f, 0.0f);
    ASSERT_EQ(f.instances(true), 1u) << "alpha below 0.999: the translucent set";
    std::vector<float> walk(288), idle(288);
    // The expected pose is sampled straight from the clips, each at its own time, and then mixed
    // float by float.
    sample_clip(m.asset.clips, m.walk_clip, walk, 0.3f);
    sample_clip(m.asset.clips, m.idle_clip, idle, 0.7f);
    for (size_t k = 0; k < 288; ++k)
        EXPECT_FLOAT_EQ(f.r->bone_palettes[k], idle[k] + 0.25f * (walk[k] - idle[k])) << k;
}

TEST(UnitFades, RecordsLieStillThenGoAtTheirEnd) {
    ItemFrame f;
    Client client = client_new({64.0f, 64.0f}, 14.0f);
    f.sim->fog = 0;
    f.r->fade_records.push_back({0, 64.0f, 64.0f, 0.0f, 0.0f, 0});
    f.r->fade_records.push_back({0, 65.0f, 64.0f, 0.0f, 2.6f, 1});
    f.r->fade_records.push_back({0, 64.0f, 65.0f, 0.0f, 2.0f, 1});
    // Ages grow before the cut is tested: 2.6 + 0.0999999 reaches the limit and that record goes,
    // while 2.0 becomes 2.0999999 and stays. The third record then moves up to place 1, which
    // changes its key from 674 to 673.
    build_fade_items(*f.r, *f.sim, client, 0.0999999f);
    ASSERT_EQ(f.r->fade_records.size(), 2u) << "the record reaching 2.6999998 s goes";
    EXPECT_FLOAT_EQ(f.r->fade_records[1].age, 2.0999999f);
    ASSERT_EQ(f.r->draw_items.size(), 2u);
    EXPECT_EQ(f.r->draw_items[1].key, 673u) << "keys follow the records' places";
    EXPECT_FLOAT_EQ(f.r->draw_items[0].alpha, 1.0f) << "still for 1.3 s";
    // A record lies still for 1.3 s and then fades over 1.4 s, 2.7 s in all. Here (2.1 - 1.3) /
    // 1.4 = 0.571 gives w = 0.606, so alpha is 0.394, the body has sunk by 0.334 and the shadow is
    // at 0.197.
    const float w = smoothstep01((2.0999999f - 1.3f) / 1.4f);
    EXPECT_FLOAT_EQ(f.r->draw_items[1].alpha, 1.0f - w);
    EXPECT_FLOAT_EQ(f.r->draw_items[1].height_offset, -0.55f * w);
    // The clip time is 100 s and not the record's age of 2.1.
    EXPECT_FLOAT_EQ(f.r->draw_items[1].time, 100.0f);
    ASSERT_EQ(f.r->shadow_requests.size(), 2u);
    EXPECT_FLOAT_EQ(f.r->shadow_requests[1].strength, 0.5f * (1.0f - w));

    // 2.6999998 s exactly, in single precision, is the cut.
    f.r->fade_records = {{0, 64.0f, 64.0f, 0.0f, 2.6999998f, 0}};
    // With a time step of 0 the age is tested as stored, which shows that the limit itself already
    // counts as over.
    build_fade_items(*f.r, *f.sim, client, 0.0f);
    EXPECT_TRUE(f.r->fade_records.empty());
}

TEST(UnitFades, HandOverDropsTheFortyNinthAndHonoursNoFade) {
    for (const bool no_fade : {false, true}) {
        ItemFrame f;
        Client client = client_new({64.0f, 64.0f}, 14.0f);
        f.sim->units.resize(60);
        // All sixty slots are filled but only the last unit still lives, so 59 records are due at
        // once against a limit of 48.
        for (size_t i = 0; i < 60; ++i) {
            f.sim->units[i].alive = 0;
            f.r->unit_fade_slots[i] = FadeSlot{1, 0, 64.0f, 64.0f, 0.0f, 0.0f, 0};
        }
        f.sim->units[59].alive = 1;   // still dying: kept
        f.sim->units[59].state = kStateDying;
        // Far off the 128-tile map, so the dying unit is out of view. The previous position moves
        // along with it, or the unit would be drawn somewhere between the two.
        f.sim->units[59].x = f.sim->units[59].prev_x = 200 * 1024;
        RenderOptions flags;
        flags.no_fade = no_fade ? 1 : 0;
        build_unit_pass(*f.r, *f.sim, client, 1.0f, 0.0f, 0.05f, flags);
        EXPECT_EQ(f.r->fade_records.size(), no_fade ? 0u : 48u);
        // Slots are emptied whether their record was kept, dropped over the limit or refused by
        // no_fade. A slot left filled would be handed over again on the next frame.
        for (size_t i = 0; i < 59; ++i) EXPECT_FALSE(f.r->unit_fade_slots[i]) << i;
        EXPECT_TRUE(f.r->unit_fade_slots[59]);
    }
}
