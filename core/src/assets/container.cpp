/*
 * Unpacks the asset container and reads typed values from the bytes inside. unpack_asset_blob
 * checks the header and inflates the rest to exactly the stored length, or returns an error text.
 * A ByteCursor then walks the unpacked bytes: the typed readers go through read_bytes, which does
 * the bounds check and moves the position, and they return nullopt when the data runs out. The two
 * array converters work on spans already read.
 */
#include "assets/container.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "asset bytes are copied in place as little-endian");

namespace {

// Built from single bytes, so p may have any alignment.
uint32_t load_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string inflate_error(const z_stream& s, int ret) {
    // zlib leaves msg null for some errors; zError then supplies the text for the code.
    return std::string("inflate failed: ") + (s.msg ? s.msg : zError(ret));
}

// Inflates into exactly `len` bytes. The buffer grows with the output up to the stored
// length, so a tiny file that claims a large one costs no more than it holds; output
// beyond the stored length goes into a one-byte probe and is refused.
std::variant<std::vector<uint8_t>, std::string> inflate_exact(std::span<const uint8_t> in, uint32_t len) {
    constexpr uint32_t kFirstChunk = 64 * 1024;
    std::vector<uint8_t> out(std::min(len, kFirstChunk));
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return inflate_error(s, Z_MEM_ERROR);
    size_t fed = 0;
    uint8_t probe = 0;
    // With a stored length of 0 there is no buffer to fill, so the probe is used from the start.
    bool probing = len == 0;
    s.next_out = probing ? &probe : out.data();
    s.avail_out = probing ? 1 : static_cast<uInt>(out.size());
    std::variant<std::vector<uint8_t>, std::string> result = std::string();
    for (;;) {
        if (s.avail_in == 0 && fed < in.size()) {
            // avail_in is a 32-bit count, so larger input is handed over in pieces.
            const size_t n = std::min<size_t>(in.size() - fed, UINT_MAX);
            s.next_in = const_cast<Bytef*>(in.data() + fed);
            s.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        const uInt in_before = s.avail_in;
        const uInt out_before = s.avail_out;
        const int ret = inflate(&s, Z_NO_FLUSH);
        // A byte in the probe means the stream holds more than the stored length.
        if (probing && s.avail_out == 0) { result = std::string("asset length mismatch"); break; }
        if (ret == Z_STREAM_END) {
            // Catches a stream that ends too early. When the totals match, the buffer has already
            // grown to exactly len.
            if (s.total_out != len) result = std::string("asset length mismatch");
            else result = std::move(out);
            break;
        }
        // Z_BUF_ERROR is not final: it says that no progress was possible with the present input
        // and room, which the steps below sort out.
        if (ret != Z_OK && ret != Z_BUF_ERROR) { result = inflate_error(s, ret); break; }
        if (!probing && s.avail_out == 0 && out.size() < len) {
            const size_t done = out.size();
            // Doubles up to the limit: for 200000 bytes the sizes are 65536, 131072 and 200000.
            out.resize(std::min<size_t>(len, 2 * done));
            // The resize may have moved the data, so the output pointer is set anew behind the
            // finished part.
            s.next_out = out.data() + done;
            s.avail_out = static_cast<uInt>(out.size() - done);
            continue;
        }
        if (!probing && s.avail_out == 0) {
            // The buffer is full but the end marker has not been seen. One spare byte of room lets
            // inflate go on to the marker or betray extra output.
            probing = true;
            s.next_out = &probe;
            s.avail_out = 1;
            continue;
        }
        // No progress: either the input ran out before the stream's end marker, or
        // zlib refuses to go on; both are a broken stream, never a loop.
        if (s.avail_in == in_before && s.avail_out == out_before) {
            if (s.avail_in == 0 && fed == in.size()) result = std::string("inflate failed: stream ends before its end marker");
            else result = inflate_error(s, ret);
            break;
        }
    }
    // Every way out of the loop is a break, so the zlib state is released on success and error
    // alike.
    inflateEnd(&s);
    return result;
}

// Text with every invalid UTF-8 sequence replaced by U+FFFD, one for each longest
// broken start of a sequence, as common text decoders do.
std::string utf8_lossy(std::span<const uint8_t> b) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(b.size());
    size_t i = 0;
    while (i < b.size()) {
        const uint8_t lead = b[i];
        if (lead < 0x80) { out.push_back(static_cast<char>(lead)); ++i; continue; }
        size_t need = 0;
        uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // The lead byte gives the number of following bytes. The narrowed second-byte ranges shut
        // out overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4). Other
        // leads, such as a stray 80 or C0, keep need at 0.
        if (lead >= 0xC2 && lead <= 0xDF) need = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) { need = 2; if (lead == 0xE0) lo = 0xA0; if (lead == 0xED) hi = 0x9F; }
        else if (lead >= 0xF0 && lead <= 0xF4) { need = 3; if (lead == 0xF0) lo = 0x90; if (lead == 0xF4) hi = 0x8F; }
        if (need == 0) { out += kReplacement; ++i; continue; }
        // The longest valid start of a sequence becomes one replacement character.
        size_t j = 1;
        // For E2 82 41 the loop accepts 82 and stops at 41 with j = 2: one replacement is written
        // and 41 is read again as the letter A.
        while (j <= need && i + j < b.size()) {
            const uint8_t v = b[i + j];
            const bool ok = j == 1 ? (v >= lo && v <= hi) : (v >= 0x80 && v <= 0xBF);
            if (!ok) break;
            ++j;
        }
        if (j == need + 1) out.append(reinterpret_cast<const char*>(b.data() + i), j);
        else out += kReplacement;
        // j is at least 1, so the outer loop always advances.
        i += j;
    }
    return out;
}

}  // namespace

std::variant<std::vector<uint8_t>, std::string> unpack_asset_blob(std::span<const uint8_t> bytes) {
    // The size test comes first, as the tag and the length need 8 bytes.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "HZ01", 4) != 0) return std::string("not a baked asset (bad magic)");
    const uint32_t len = load_u32(bytes.data() + 4);
    // Checked before inflating, so an excessive claim is refused without any work.
    if (len > kMaxUnpackedBytes) return std::string("asset too large");
    return inflate_exact(bytes.subspan(8), len);
}

uint64_t cursor_remaining(const ByteCursor& c) {
    // A position beyond the end counts as nothing left; the subtraction would wrap round.
    return c.pos >= c.bytes.size() ? 0 : c.bytes.size() - c.pos;
}

// Returns a view into the cursor's bytes, not a copy, so it lasts as long as they do. On failure
// the position stays put. Comparing n with the remainder avoids the overflow that pos + n could
// have.
std::optional<std::span<const uint8_t>> read_bytes(ByteCursor& c, uint64_t n) {
    if (n > cursor_remaining(c)) return std::nullopt;
    const auto view = c.bytes.subspan(static_cast<size_t>(c.pos), static_cast<size_t>(n));
    c.pos += n;
    return view;
}

std::optional<uint32_t> read_u32(ByteCursor& c) {
    const auto b = read_bytes(c, 4);
    if (!b) return std::nullopt;
    return load_u32(b->data());
}

std::optional<float> read_f32(ByteCursor& c) {
    const auto v = read_u32(c);
    if (!v) return std::nullopt;
    return std::bit_cast<float>(*v);
}

std::optional<uint16_t> read_u16(ByteCursor& c) {
    const auto b = read_bytes(c, 2);
    if (!b) return std::nullopt;
    return static_cast<uint16_t>((*b)[0] | (*b)[1] << 8);
}

std::optional<std::string> read_str8(ByteCursor& c) {
    const auto len = read_bytes(c, 1);
    if (!len) return std::nullopt;
    // If the text is cut short, the length byte has still been consumed.
    const auto text = read_bytes(c, (*len)[0]);
    if (!text) return std::nullopt;
    return utf8_lossy(*text);
}

std::vector<float> bytes_to_f32s(std::span<const uint8_t> bytes) {
    // The division drops one to three leftover bytes: 10 bytes give 2 floats.
    std::vector<float> out(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = std::bit_cast<float>(load_u32(bytes.data() + 4 * i));
    return out;
}

std::vector<uint16_t> bytes_to_u16s(std::span<const uint8_t> bytes) {
    // An odd last byte is dropped.
    std::vector<uint16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}
