/*
 * Covers unpacking a packed asset and the small readers that then walk over raw bytes. A blob is
 * four magic bytes, a four-byte unpacked length and a zlib stream from byte 8 on. The tests pack a
 * known body, damage one part of the blob at a time and check which error comes back, which also
 * fixes the order of the checks: magic, length limit, stream. The cursor and byte-run tests use
 * handwritten bytes and treat short input as an ordinary result.
 */
#include "assets/asset_writer.h"
#include "assets/container.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <variant>
#include <vector>

namespace {

std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Gives the same bytes on each run. The i / 13 term keeps the pattern from repeating every 256
// bytes, as i * 7 alone would; values wrap at 256, so i = 40 gives 283, stored as 27.
std::vector<uint8_t> body(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 13);
    return b;
}

// Turns a success into a plain text as well, so a case that wrongly unpacks fails as a readable
// mismatch instead of throwing from std::get.
std::string error_of(const std::variant<std::vector<uint8_t>, std::string>& r) {
    const auto* e = std::get_if<std::string>(&r);
    return e ? *e : std::string("(unpacked)");
}

}  // namespace

TEST(UnpackAssetBlob, RoundTripAndTrailingBytes) {
    const auto data = body(5000);
    auto blob = pack_asset_blob(data);
    auto r = unpack_asset_blob(blob);
    ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(r)) << error_of(r);
    EXPECT_EQ(std::get<std::vector<uint8_t>>(r), data);
    // Bytes after the end of the zlib stream are never looked at.
    blob.insert(blob.end(), {0xde, 0xad, 0xbe, 0xef});
    EXPECT_EQ(std::get<std::vector<uint8_t>>(unpack_asset_blob(blob)), data);
    // A body of several hundred kilobytes, as the larger models are.
    const auto big = body(700001);
    EXPECT_EQ(std::get<std::vector<uint8_t>>(unpack_asset_blob(pack_asset_blob(big))), big);
    // The second argument replaces the stored length. One byte too few and one too many are both
    // refused, so the length is an exact promise and not an upper bound.
    EXPECT_EQ(error_of(unpack_asset_blob(pack_asset_blob(big, 700000))), "asset length mismatch");
    EXPECT_EQ(error_of(unpack_asset_blob(pack_asset_blob(big, 700002))), "asset length mismatch");
    // An empty body is a valid asset of zero bytes.
    EXPECT_TRUE(std::get<std::vector<uint8_t>>(unpack_asset_blob(pack_asset_blob({}))).empty());
}

TEST(UnpackAssetBlob, BadMagic) {
    const auto good = pack_asset_blob(body(64));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"empty input", {}},
        {"seven bytes", bytes_of("HZ01\x05\x00\x00")},
        {"lower-case magic", bytes_of("hz01")},
    };
    for (int i = 0; i < 4; ++i) {
        auto b = good;
        // Flips a single bit, turning 'H' into 'h' for example. The rest of the blob stays valid,
        // so the magic is the only thing that can be refused, and each of its four bytes is shown
        // to count.
        b[i] ^= 0x20;
        cases.push_back({"magic byte " + std::to_string(i) + " changed", b});
    }
    cases.push_back({"eight bytes, wrong magic", bytes_of("HZ02\0\0\0\0")});
    for (const auto& [what, input] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(error_of(unpack_asset_blob(input)), "not a baked asset (bad magic)");
    }
}

TEST(UnpackAssetBlob, StoredLengthMustMatch) {
    const auto data = body(300);
    struct Case { const char* what; uint32_t stored; const char* want; };
    const Case cases[] = {
        {"one more than the stream holds", 301, "asset length mismatch"},
        {"one less: the stream writes past it", 299, "asset length mismatch"},
        {"zero for a non-empty stream", 0, "asset length mismatch"},
        {"far more than the stream holds", 1u << 20, "asset length mismatch"},
        {"exactly the allocation limit", kMaxUnpackedBytes, "asset length mismatch"},
        {"one past the allocation limit", kMaxUnpackedBytes + 1, "asset too large"},
        {"four gigabytes from a tiny file", 0xFFFFFFFFu, "asset too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The body stays at 300 bytes and only the stored length varies. A length equal to the
        // limit passes the size check and fails later as a mismatch, while one more is refused as
        // too large, so the limit is inclusive.
        EXPECT_EQ(error_of(unpack_asset_blob(pack_asset_blob(data, c.stored))), c.want);
    }
    // A 20-byte file that claims a huge body is refused before any allocation.
    std::vector<uint8_t> tiny = bytes_of("HZ01\xff\xff\xff\x7f");
    // Twelve zero bytes follow the header and are no valid zlib stream. Getting the size error,
    // and not an inflate error, shows that the length is judged first.
    tiny.resize(20, 0);
    EXPECT_EQ(error_of(unpack_asset_blob(tiny)), "asset too large");
}

TEST(UnpackAssetBlob, CorruptStream) {
    const auto data = body(2000);
    const auto good = pack_asset_blob(data);
    struct Case { const char* what; std::vector<uint8_t> blob; };
    std::vector<Case> cases;
    {
        auto b = good; b[8] = 0x79;  // compression method 9 does not exist
        cases.push_back({"bad zlib header", b});
    }
    {
        // A zlib header's two bytes, read as one big-endian number, must be a multiple of 31;
        // changing the lowest bit moves it by one and breaks that.
        auto b = good; b[9] ^= 0x01;  // header check bits no longer add up
        cases.push_back({"header checksum", b});
    }
    {
        // The checksum closes the stream, so here the whole body inflates before the damage can be
        // noticed.
        auto b = good; b.at(b.size() - 1) = static_cast<uint8_t>(~b.at(b.size() - 1));
        cases.push_back({"damaged Adler-32", b});
    }
    {
        // The low three bits of the first deflate byte are the final-block flag and a two-bit
        // type. 0xFF sets the type to 3, which deflate reserves.
        auto b = good; b[10] = 0xFF;  // reserved block type
        cases.push_back({"invalid block", b});
    }
    {
        auto b = good; b.resize(b.size() / 2);
        cases.push_back({"stream cut in half", b});
    }
    {
        auto b = good; b.resize(8);
        cases.push_back({"no stream at all", b});
    }
    {
        auto b = good; b.resize(b.size() - 2);
        cases.push_back({"Adler-32 cut short", b});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string e = error_of(unpack_asset_blob(c.blob));
        // Only the prefix is compared, so the detail after the colon may differ between the cases.
        EXPECT_EQ(e.rfind("inflate failed: ", 0), 0u) << e;
    }
}

TEST(ByteCursor, ReadsAndTruncation) {
    const std::vector<uint8_t> b = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3f, 0xAA};
    ByteCursor c{b};
    EXPECT_EQ(read_u32(c), 0x12345678u);
    EXPECT_EQ(read_f32(c), 1.0f);
    EXPECT_EQ(cursor_remaining(c), 1u);
    EXPECT_FALSE(read_u32(c).has_value());
    EXPECT_FALSE(read_bytes(c, 2).has_value());
    // The two failed reads above must not have moved the cursor, or the last byte would no longer
    // be there to read.
    const auto last = read_bytes(c, 1);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ((*last)[0], 0xAA);
    EXPECT_TRUE(read_bytes(c, 0).has_value());
    EXPECT_FALSE(read_u16(c).has_value());
    // A huge count never wraps past the end.
    ByteCursor d{b, 4};
    // Adding this count to the offset 4 would wrap round to 3, which looks as if it were inside
    // the nine bytes.
    EXPECT_FALSE(read_bytes(d, ~uint64_t{0}).has_value());
}

TEST(ByteCursor, Str8) {
    struct Case { const char* what; std::vector<uint8_t> in; std::optional<std::string> want; };
    // Round brackets make one element of value 200, the length byte. Read as a signed char it
    // would be -56.
    std::vector<uint8_t> long_text(1, 200);
    for (int i = 0; i < 200; ++i) long_text.push_back(static_cast<uint8_t>('a' + i % 26));
    std::string long_want;
    for (int i = 0; i < 200; ++i) long_want.push_back(static_cast<char>('a' + i % 26));
    auto short_text = long_text;
    short_text.pop_back();
    // Broken UTF-8 is replaced and never makes the read fail; only missing bytes do. A cut
    // sequence that began correctly, such as E2 82, becomes one U+FFFD, while bytes that cannot
    // start or continue a sequence are replaced one by one, so ED A0 80 becomes three.
    const Case cases[] = {
        {"length 200 is unsigned", long_text, long_want},
        {"one byte short of 200", short_text, std::nullopt},
        {"no length byte", {}, std::nullopt},
        {"empty text", {0}, std::string()},
        {"plain text", {4, 'b', 'a', 's', 'e'}, std::string("base")},
        {"0xFF becomes U+FFFD", {5, 'b', 0xFF, 's', 'e', '!'}, std::string("b\xEF\xBF\xBDse!")},
        {"valid three-byte sequence", {3, 0xE2, 0x82, 0xAC}, std::string("\xE2\x82\xAC")},
        {"cut three-byte sequence is one U+FFFD", {3, 0xE2, 0x82, 'x'}, std::string("\xEF\xBF\xBDx")},
        {"overlong NUL is two U+FFFD", {2, 0xC0, 0x80}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"surrogate is three U+FFFD", {3, 0xED, 0xA0, 0x80},
         std::string("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"sequence cut by the end", {2, 'a', 0xF0}, std::string("a\xEF\xBF\xBD")},
        {"four-byte sequence", {4, 0xF0, 0x9F, 0x99, 0x82}, std::string("\xF0\x9F\x99\x82")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteCursor cur{c.in};
        EXPECT_EQ(read_str8(cur), c.want);
    }
}

TEST(ByteRuns, WholeGroupsOnly) {
    const std::vector<uint8_t> b = {1, 0, 2, 0, 0xFF, 0xFF, 7, 9, 9};
    struct Case { size_t len; size_t u16s; size_t f32s; };
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {3, 1, 0}, {4, 2, 1}, {7, 3, 1}, {8, 4, 2}, {9, 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.len);
        const std::span<const uint8_t> s(b.data(), c.len);
        EXPECT_EQ(bytes_to_u16s(s).size(), c.u16s);
        EXPECT_EQ(bytes_to_f32s(s).size(), c.f32s);
    }
    // The pairs are little-endian, so 7, 9 reads as 0x0907, and the ninth byte has no partner and
    // is dropped.
    EXPECT_EQ(bytes_to_u16s(b), (std::vector<uint16_t>{1, 2, 0xFFFF, 0x0907}));
    const std::vector<uint8_t> f = {0x00, 0x00, 0xC0, 0xBF, 0x01, 0x00, 0x80, 0x7F};
    const auto fl = bytes_to_f32s(f);
    EXPECT_EQ(fl[0], -1.5f);
    // Compared as bits because a NaN is unequal even to itself.
    EXPECT_EQ(std::bit_cast<uint32_t>(fl[1]), 0x7F800001u);  // a NaN's bits survive
}
