/*
 * Feeds hand-built binary assets to the static and skinned model readers and checks either the
 * exact error text or the parsed contents. A test writes a body field by field into a ByteWriter,
 * often stopping early or lying about a count, then wraps it with pack_asset_blob so that the
 * container is valid and the body parser is what gets judged. The small writers below must put
 * fields in the reader's order, because the format has no tags to resynchronise on. Round-trip
 * tests go through the asset writer instead and compare the result with the fixture. One test
 * calls read_lod directly on a cursor, and the last pins the memory layout of BakedVertex, which
 * the tests copy as raw bytes.
 */
#include "asset_fixtures.h"

#include "assets/asset_writer.h"
#include "assets/model_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Turns a parse result into one comparable string. get_if gives null when the variant holds the
// parsed type, so success becomes "(parsed)"; a table row can then expect success, and an
// unexpected success shows up readably in the failure message.
template <class T>
std::string error_of(const std::variant<T, std::string>& r) {
    const auto* e = std::get_if<std::string>(&r);
    return e ? *e : std::string("(parsed)");
}

// The body is packed into a well-formed container first, so the error comes from the body parser
// and not from the container check.
std::string static_error(const ByteWriter& w) { return error_of(parse_static_asset(pack_asset_blob(w.bytes))); }
std::string skinned_error(const ByteWriter& w) { return error_of(parse_skinned_asset(pack_asset_blob(w.bytes))); }

// Exactly four bytes are taken from the literal, which leaves out its terminating zero; the magic
// passed in must have at least four characters.
ByteWriter header(const char* magic, uint32_t version) {
    ByteWriter w;
    put_bytes(w, {reinterpret_cast<const uint8_t*>(magic), 4});
    put_u32(w, version);
    return w;
}

// A LOD header and whatever bytes follow it.
void put_lod_header(ByteWriter& w, uint32_t v, uint32_t i, uint32_t tw, uint32_t th) {
    // The order is vertex count, index count, texture width, texture height. The counts are not
    // checked against what the caller appends, which lets a case promise more data than it
    // supplies.
    put_u32(w, v);
    put_u32(w, i);
    put_u32(w, tw);
    put_u32(w, th);
}

// "SSTA" with one part "base", one LOD, whose block is written by `lod`.
template <class F>
ByteWriter static_with_lod(F lod) {
    ByteWriter w = header("SSTA", 1);
    put_u32(w, 1);
    put_str8(w, "base");
    for (int k = 0; k < 5; ++k) put_f32(w, 1.0f);
    // The LOD count is fixed at 1, so whatever the callback writes is read as that single LOD, and
    // a body that ends early runs into the end of the file.
    put_u32(w, 1);
    lod(w);
    return w;
}

// "HESH" with the 24 fixture bones and nothing after them.
ByteWriter skinned_bones(uint32_t count = 24) {
    ByteWriter w = header("HESH", 1);
    put_u32(w, count);
    // The second bound keeps the index inside the 24 fixture entries. With a count of 25 or
    // 0xFFFFFFFF the header still carries the false number but at most 24 bones are written, which
    // is enough because the reader rejects the count itself.
    for (uint32_t b = 0; b < count && b < 24; ++b) {
        put_str8(w, kFixtureBones[b]);
        // A parent of -1 becomes 0xFFFF in the 16-bit field; the reader has to turn it back into
        // -1.
        put_u16(w, static_cast<uint16_t>(kFixtureParents[b]));
        for (int k = 0; k < 3; ++k) put_f32(w, 0.5f);
    }
    return w;
}

// Writes the fields that come before a clip's frame data. The caller must add the frames itself,
// 288 floats for each (24 bones of 12 floats), or leave them short on purpose.
void put_clip_header(ByteWriter& w, const char* name, float fps, uint32_t frames, uint32_t loops, uint32_t event,
                     float speed) {
    put_str8(w, name);
    put_f32(w, fps);
    put_u32(w, frames);
    put_u32(w, loops);
    put_u32(w, event);
    put_f32(w, speed);
}

}  // namespace

TEST(ParseStaticAsset, HeaderAndCountErrors) {
    struct Case { const char* what; ByteWriter w; const char* want; };
    ByteWriter three; put_bytes(three, {reinterpret_cast<const uint8_t*>("SST"), 3});
    // Leaves 7 bytes: the whole magic and three of the four version bytes.
    ByteWriter v1_short = header("SSTA", 1); v1_short.bytes.pop_back();
    ByteWriter wrong = header("SSTB", 1);
    ByteWriter no_lods = header("SSTA", 1);
    put_u32(no_lods, 1); put_str8(no_lods, "base");
    for (int k = 0; k < 5; ++k) put_f32(no_lods, 1.0f);
    put_u32(no_lods, 0);
    ByteWriter short_values = header("SSTA", 1);
    // One of the five floats is present, so reading the second one runs out of data.
    put_u32(short_values, 1); put_str8(short_values, "base"); put_f32(short_values, 1.0f);
    ByteWriter cut_name = header("SSTA", 1);
    // The length byte promises 9 characters and 2 follow. It is written by hand because put_str8
    // would write a matching length.
    put_u32(cut_name, 1); cut_name.bytes.insert(cut_name.bytes.end(), {9, 'b', 'a'});
    // The count says 2 but a single complete part follows, so the first part parses and the second
    // fails at its name.
    ByteWriter second_part_missing = header("SSTA", 1);
    put_u32(second_part_missing, 2);
    put_str8(second_part_missing, "base");
    for (int k = 0; k < 5; ++k) put_f32(second_part_missing, 1.0f);
    put_u32(second_part_missing, 1);
    put_lod(second_part_missing, fixture_lod(3, 1));
    // A wrong version is reported as a bad header even when nothing follows it, whereas version 1
    // with nothing after it is truncated; the header check therefore comes before the part count
    // is read.
    const Case cases[] = {
        {"nothing at all", ByteWriter{}, "asset truncated"},
        {"three bytes", three, "asset truncated"},
        {"wrong magic", wrong, "bad static asset header"},
        {"version 2 and nothing more", header("SSTA", 2), "bad static asset header"},
        {"version 0", header("SSTA", 0), "bad static asset header"},
        {"version word cut short", v1_short, "asset truncated"},
        {"version 1 and nothing more", header("SSTA", 1), "asset truncated"},
        {"a part with no LODs", no_lods, "static part 'base' has no LODs"},
        {"five values cut short", short_values, "asset truncated"},
        {"part name cut short", cut_name, "asset truncated"},
        {"second part missing", second_part_missing, "asset truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // static_error returns a std::string, so this compares text and not pointers.
        EXPECT_EQ(static_error(c.w), c.want);
    }
    // The container's own errors come back unchanged.
    EXPECT_EQ(error_of(parse_static_asset(std::vector<uint8_t>{'S', 'S', 'T', 'A'})), "not a baked asset (bad magic)");
}

TEST(ParseStaticAsset, EmptyAndRoundTrip) {
    ByteWriter empty = header("SSTA", 1);
    put_u32(empty, 0);
    const auto e = parse_static_asset(pack_asset_blob(empty.bytes));
    // The assertion must stop the test here, since std::get on a variant that holds the error
    // would throw and hide the message.
    ASSERT_TRUE(std::holds_alternative<StaticAsset>(e)) << error_of(e);
    EXPECT_TRUE(std::get<StaticAsset>(e).parts.empty());

    const StaticAsset want = fixture_static();
    auto body = write_static_body(want);
    body.insert(body.end(), {1, 2, 3});  // bytes after the last part are not examined
    const auto r = parse_static_asset(pack_asset_blob(body));
    ASSERT_TRUE(std::holds_alternative<StaticAsset>(r)) << error_of(r);
    const StaticAsset& got = std::get<StaticAsset>(r);
    // Sizes are asserted before indexing, so a short result fails cleanly and is not read out of
    // range.
    ASSERT_EQ(got.parts.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(got.parts[p].name, want.parts[p].name);
        EXPECT_EQ(got.parts[p].values, want.parts[p].values);
        ASSERT_EQ(got.parts[p].lods.size(), want.parts[p].lods.size());
        for (size_t l = 0; l < got.parts[p].lods.size(); ++l) {
            const BakedLod& g = got.parts[p].lods[l];
            const BakedLod& w = want.parts[p].lods[l];
            EXPECT_TRUE(same_vertices(g.vertices, w.vertices));
            EXPECT_EQ(g.indices, w.indices);
            EXPECT_EQ(g.albedo, w.albedo);
            EXPECT_EQ(g.detail, w.detail);
            EXPECT_EQ(g.texture_width, w.texture_width);
            // The triangle count is derived by the reader from the index count, so it is checked
            // against the indices and not against a stored field.
            EXPECT_EQ(g.triangle_count, w.indices.size() / 3);
            EXPECT_TRUE(g.tool_ranges.empty());
        }
    }
    // The "tip" part has a 1 x 2 texture: its bytes are read as they stand.
    EXPECT_EQ(got.parts[1].lods[0].albedo.size(), 4u);
    // Albedo takes 2 bytes per texel and detail 4, so the 2 texels give 4 and 8 bytes.
    EXPECT_EQ(got.parts[1].lods[0].detail.size(), 8u);
}

TEST(ParseStaticAsset, PartNameWithBrokenUtf8) {
    ByteWriter w = header("SSTA", 1);
    put_u32(w, 1);
    // Written raw: length 3, then 'b', a byte that cannot occur in UTF-8, and 'e'.
    w.bytes.insert(w.bytes.end(), {3, 'b', 0xFF, 'e'});
    for (int k = 0; k < 5; ++k) put_f32(w, 1.0f);
    put_u32(w, 1);
    put_lod(w, fixture_lod(3, 1));
    const auto r = parse_static_asset(pack_asset_blob(w.bytes));
    ASSERT_TRUE(std::holds_alternative<StaticAsset>(r)) << error_of(r);
    // The bad byte is replaced by U+FFFD, three bytes in UTF-8, so the name grows from 3 to 5
    // bytes and the part still loads. The literal is split before "e" because a hex escape would
    // otherwise swallow that letter as another digit.
    EXPECT_EQ(std::get<StaticAsset>(r).parts[0].name, "b\xEF\xBF\xBD" "e");
}

TEST(ReadLod, CountsAndRanges) {
    // std::function gives the rows one type although some lambdas capture vertex_bytes and others
    // capture nothing.
    struct Case { const char* what; std::function<void(ByteWriter&)> lod; const char* want; };
    // Appends n vertices as raw struct memory, with the given bone index, so a case can put an
    // out-of-range bone into otherwise ordinary vertices.
    auto vertex_bytes = [](ByteWriter& w, uint32_t n, uint8_t bone) {
        BakedLod l = fixture_lod(n, 0, 0, bone);
        put_bytes(w, {reinterpret_cast<const uint8_t*>(l.vertices.data()), n * sizeof(BakedVertex)});
    };
    // Sizes are chosen to sit on the edges. 65535 vertices pass the limit and fail for lack of
    // bytes, while 65536 fail the limit itself. A 2 x 2 texture needs 8 albedo and 16 detail
    // bytes, so 7 bytes, and then 8 + 15, are each one short.
    const Case cases[] = {
        {"65536 vertices", [](ByteWriter& w) { put_lod_header(w, 65536, 0, 0, 0); },
         "LOD has more than 65535 vertices"},
        {"65535 vertices, too few bytes", [](ByteWriter& w) { put_lod_header(w, 65535, 0, 0, 0); w.bytes.resize(w.bytes.size() + 1000); },
         "asset truncated"},
        {"header cut short", [](ByteWriter& w) { put_u32(w, 3); put_u32(w, 3); put_u32(w, 0); }, "asset truncated"},
        {"indices cut short", [&](ByteWriter& w) { put_lod_header(w, 3, 3, 0, 0); vertex_bytes(w, 3, 0); put_u16(w, 0); put_u16(w, 1); },
         "asset truncated"},
        {"index count near 4 billion", [&](ByteWriter& w) { put_lod_header(w, 3, 0xFFFFFFFF, 0, 0); vertex_bytes(w, 3, 0); },
         "asset truncated"},
        {"albedo cut short", [&](ByteWriter& w) { put_lod_header(w, 0, 0, 2, 2); w.bytes.resize(w.bytes.size() + 7); },
         "asset truncated"},
        {"detail cut short", [&](ByteWriter& w) { put_lod_header(w, 0, 0, 2, 2); w.bytes.resize(w.bytes.size() + 8 + 15); },
         "asset truncated"},
        // 2 x 65536 x 65536 is 0 in 32 bits: the texture would be read as empty.
        {"texture bytes that wrap in 32 bits", [](ByteWriter& w) { put_lod_header(w, 0, 0, 65536, 65536); },
         "asset truncated"},
        {"texture of 4 billion squared texels", [](ByteWriter& w) { put_lod_header(w, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF); },
         "asset truncated"},
        {"index equal to the vertex count", [&](ByteWriter& w) {
             // Three vertices allow indices 0 to 2, so 3 is the first bad value.
             put_lod_header(w, 3, 3, 0, 0); vertex_bytes(w, 3, 0); put_u16(w, 0); put_u16(w, 1); put_u16(w, 3); },
         "LOD index out of range"},
        {"index into an empty mesh", [](ByteWriter& w) { put_lod_header(w, 0, 1, 0, 0); put_u16(w, 0); },
         "LOD index out of range"},
        {"bone index 24", [&](ByteWriter& w) { put_lod_header(w, 3, 0, 0, 0); vertex_bytes(w, 3, 24); },
         "LOD bone index out of range"},
        {"bone index 23 is the last bone", [&](ByteWriter& w) { put_lod_header(w, 3, 0, 0, 0); vertex_bytes(w, 3, 23); },
         "(parsed)"},
        {"short LOD beats a range error", [&](ByteWriter& w) {
             // Both indices and the bone are out of range, but the 1 x 1 texture is missing too.
             // The expected error shows that the whole LOD is read before its values are checked.
             put_lod_header(w, 1, 2, 1, 1); vertex_bytes(w, 1, 200); put_u16(w, 9); put_u16(w, 9); },
         "asset truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_error(static_with_lod(c.lod)), c.want);
    }
}

TEST(ReadLod, TriangleCountRoundsDown) {
    // The expected counts are 0, 0, 1, 1 and 2; leftover indices do not make a triangle.
    for (const uint32_t n : {0u, 2u, 3u, 4u, 7u}) {
        SCOPED_TRACE(n);
        ByteWriter w;
        put_lod_header(w, 1, n, 0, 0);
        BakedLod one = fixture_lod(1, 0);
        // One vertex is needed so that the index 0 written below is in range.
        put_bytes(w, {reinterpret_cast<const uint8_t*>(one.vertices.data()), sizeof(BakedVertex)});
        for (uint32_t i = 0; i < n; ++i) put_u16(w, 0);
        ByteCursor c{w.bytes};
        const auto r = read_lod(c);
        ASSERT_TRUE(std::holds_alternative<BakedLod>(r)) << error_of(r);
        EXPECT_EQ(std::get<BakedLod>(r).triangle_count, n / 3);
        // The cursor must stop right after the LOD, leftover indices included, because the next
        // LOD in a file starts there.
        EXPECT_EQ(c.pos, w.bytes.size());
    }
}

TEST(ParseSkinnedAsset, HeaderAndCountErrors) {
    struct Case { const char* what; ByteWriter w; const char* want; };
    ByteWriter clips_no_lods = skinned_bones();
    put_u32(clips_no_lods, 1);
    put_clip(clips_no_lods, fixture_clip("idle", 2, 20.0f, true));
    put_u32(clips_no_lods, 0);
    ByteWriter lods_no_clips = skinned_bones();
    put_u32(lods_no_clips, 0);
    put_u32(lods_no_clips, 1);
    put_lod(lods_no_clips, fixture_lod(3, 2));
    // Promises three vertices and supplies none. LODs are read even when there are no clips, so
    // truncation is reported ahead of the message about missing clips.
    ByteWriter no_clips_short_lod = skinned_bones();
    put_u32(no_clips_short_lod, 0);
    put_u32(no_clips_short_lod, 1);
    put_lod_header(no_clips_short_lod, 3, 0, 0, 0);
    ByteWriter zero_frames = skinned_bones();
    put_u32(zero_frames, 1);
    put_clip_header(zero_frames, "idle", 20.0f, 0, 1, 0xFFFFFFFF, 0.0f);
    ByteWriter frames_short = skinned_bones();
    put_u32(frames_short, 1);
    put_clip_header(frames_short, "walk", 30.0f, 2, 1, 0xFFFFFFFF, 1.3f);
    // Two frames need 576 floats and 575 are written.
    for (int k = 0; k < 288 * 2 - 1; ++k) put_f32(frames_short, 0.0f);
    ByteWriter frames_huge = skinned_bones();
    put_u32(frames_huge, 1);
    // The frame count asks for over a trillion floats with none present, so the size has to be
    // checked without wrapping and before the data is read.
    put_clip_header(frames_huge, "walk", 30.0f, 0xFFFFFFFF, 1, 0xFFFFFFFF, 1.3f);
    ByteWriter bone_cut = skinned_bones();
    // Cuts into the last float of the last bone, leaving one of its bytes.
    bone_cut.bytes.resize(bone_cut.bytes.size() - 3);
    ByteWriter no_clip_count = skinned_bones();
    ByteWriter clip_header_cut = skinned_bones();
    put_u32(clip_header_cut, 1);
    put_str8(clip_header_cut, "idle");
    put_f32(clip_header_cut, 20.0f);
    const Case cases[] = {
        {"nothing at all", ByteWriter{}, "asset truncated"},
        {"wrong magic", header("HESS", 1), "bad skinned asset header"},
        {"version 2", header("HESH", 2), "bad skinned asset header"},
        {"version 1 and nothing more", header("HESH", 1), "asset truncated"},
        {"23 bones", skinned_bones(23), "asset has 23 bones, renderer supports 24"},
        {"25 bones", skinned_bones(25), "asset has 25 bones, renderer supports 24"},
        {"no bones", skinned_bones(0), "asset has 0 bones, renderer supports 24"},
        {"a bone count with the top bit set reads unsigned", skinned_bones(0xFFFFFFFFu),
         "asset has 4294967295 bones, renderer supports 24"},
        {"last bone cut short", bone_cut, "asset truncated"},
        {"no clip count", no_clip_count, "asset truncated"},
        {"clip header cut short", clip_header_cut, "asset truncated"},
        {"clips but no LODs", clips_no_lods, "asset has no clips or no meshes"},
        {"LODs but no clips", lods_no_clips, "asset has no clips or no meshes"},
        {"no clips and a short LOD", no_clips_short_lod, "asset truncated"},
        {"a clip of 0 frames", zero_frames, "clip 'idle' has no frames"},
        {"frame data one float short", frames_short, "asset truncated"},
        {"4 billion frames in a small file", frames_huge, "asset truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(skinned_error(c.w), c.want);
    }
}

TEST(ParseSkinnedAsset, ClipWordsAndRoundTrip) {
    ByteWriter w = skinned_bones();
    put_u32(w, 3);
    struct Words { const char* name; uint32_t loops; uint32_t event; bool want_loops; int32_t want_event; };
    // Any nonzero loop word counts as true, as 7 shows, and the event word 0xFFFFFFFF reads as -1.
    // Event 14 is accepted in a clip of one frame, so the reader does not check it against the
    // frame count.
    const Words words[] = {
        {"attack", 7, 14, true, 14},
        {"die", 0, 0xFFFFFFFF, false, -1},
        {"cast", 1, 0, true, 0},
    };
    for (const auto& c : words) {
        put_clip_header(w, c.name, 25.0f, 1, c.loops, c.event, 0.0f);
        for (int k = 0; k < 288; ++k) put_f32(w, float(k));
    }
    put_u32(w, 1);
    put_lod(w, fixture_lod(4, 2, 2, 23));
    const auto r = parse_skinned_asset(pack_asset_blob(w.bytes));
    ASSERT_TRUE(std::holds_alternative<SkinnedAsset>(r)) << error_of(r);
    const SkinnedAsset& a = std::get<SkinnedAsset>(r);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(words[i].name);
        EXPECT_EQ(a.clips[i].name, words[i].name);
        EXPECT_EQ(a.clips[i].loops, words[i].want_loops);
        EXPECT_EQ(a.clips[i].event_frame, words[i].want_event);
        EXPECT_EQ(a.clips[i].frame_count, 1u);
        EXPECT_EQ(a.clips[i].frames.size(), 288u);
    }

    const SkinnedAsset want = fixture_skinned();
    const auto r2 = parse_skinned_asset(pack_skinned_asset(want));
    ASSERT_TRUE(std::holds_alternative<SkinnedAsset>(r2)) << error_of(r2);
    const SkinnedAsset& got = std::get<SkinnedAsset>(r2);
    EXPECT_EQ(got.bone_names, want.bone_names);
    EXPECT_EQ(got.parents, want.parents);
    EXPECT_EQ(got.bind_heads, want.bind_heads);
    ASSERT_EQ(got.clips.size(), want.clips.size());
    for (size_t i = 0; i < got.clips.size(); ++i) {
        EXPECT_EQ(got.clips[i].name, want.clips[i].name);
        // Floats are compared exactly, since they are stored and read back without conversion.
        EXPECT_EQ(got.clips[i].frames, want.clips[i].frames);
        EXPECT_EQ(got.clips[i].fps, want.clips[i].fps);
        EXPECT_EQ(got.clips[i].speed, want.clips[i].speed);
        EXPECT_EQ(got.clips[i].loops, want.clips[i].loops);
        EXPECT_EQ(got.clips[i].event_frame, want.clips[i].event_frame);
    }
    ASSERT_EQ(got.lods.size(), 2u);
    EXPECT_TRUE(same_vertices(got.lods[0].vertices, want.lods[0].vertices));
    EXPECT_EQ(got.lods[0].indices, want.lods[0].indices);
    EXPECT_EQ(got.bone_names[0], "Hips");
    // Literal values for the root bone catch a mistake that the fixture and the parsed asset would
    // share.
    EXPECT_EQ(got.parents[0], -1);
}

// Vertices are copied to and from asset bytes as plain memory in these tests, so moving or padding
// a field changes the file format. Three position floats fill bytes 0 to 11; the fields up to
// color then start 4 bytes apart, and material sits in the last byte of color's group of four.
TEST(BakedVertex, ByteLayout) {
    BakedVertex v{};
    const auto* base = reinterpret_cast<const uint8_t*>(&v);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v.normal) - base, 12);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v.tangent) - base, 16);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v.uv) - base, 20);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v.bones) - base, 24);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v.weights) - base, 28);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v.color) - base, 32);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&v.material) - base, 35);
}
