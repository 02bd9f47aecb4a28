// kalvo_modelview: draws model files into a PPM contact sheet with a small software
// rasteriser, lit and tinted the way the game's shaders do, so the models can be
// judged before the game draws them. Skinned models are shown in several clip frames
// with their attachments; static models from two sides. A ring or square on the
// ground shows what the model must fit.
//
//   kalvo_modelview DIR OUT.ppm [file ...]
//   kalvo_modelview --stats DIR [file ...]   sizes, triangles after attaching, bounds
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/clips.h"
#include "assets/faction_props.h"
#include "assets/fighter_props.h"
#include "assets/model_reader.h"
#include "assets/tool_attach.h"

namespace {

// Pixels lie row by row from the top, three floats each in rgb and one in depth. Every pixel
// starts dark grey and at depth 1e9, so the first surface drawn there wins. The whole sheet shares
// one buffer and nothing clips to a cell, so a model too big for its cell spills into its
// neighbours.
struct Image {
    int w, h;
    std::vector<float> rgb, depth;
    Image(int w_, int h_) : w(w_), h(h_), rgb(size_t(w_) * h_ * 3, 0.16f), depth(size_t(w_) * h_, 1e9f) {}
};

struct V { float x, y, z; };
float dotv(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector of almost no length becomes straight up, which avoids a division by zero and keeps NaN
// out of the lighting.
V norm(V a) { const float l = std::sqrt(dotv(a, a)); return l > 1e-9f ? V{a.x / l, a.y / l, a.z / l} : V{0, 0, 1}; }

// Both are already unit length, so their dot product with a unit normal is the cosine draw_lod
// needs. Keep them so when changing them, because nothing normalises them later.
const V kLight = {-0.640248179f, -0.140054286f, 0.755292773f}, kFill = {0.60920769f, 0.60920769f, 0.507673085f};
const float kTeam[3] = {0.2f, 0.38f, 0.92f};

// A parallel projection with angles in radians. Without perspective, depth and texture coordinates
// vary linearly over a triangle, so draw_lod can blend them with plain barycentric weights.
struct Camera {
    float yaw, pitch, scale;  // pixels per tile
    int cx, cy;               // screen point of the model origin
    // Turns the point about the vertical z axis, then tilts it by the pitch. The result holds
    // pixels in x and y and a depth in tiles in z, where smaller is nearer. With yaw and pitch 0,
    // the point (1, 0, 0) lands on (cx, cy) with depth -1, in front of the origin.
    V project(V p) const {
        const float c = std::cos(yaw), s = std::sin(yaw);
        const float x = c * p.x + s * p.y, y = -s * p.x + c * p.y;
        const float cp = std::cos(pitch), sp = std::sin(pitch);
        const float sy = y, up = cp * p.z - sp * x, dep = sp * p.z + cp * x;
        return {cx + sy * scale, cy - up * scale, -dep};
    }
};

// Takes the nearest texel of a square texture, so the width also serves as the height.
void texel(const BakedLod& lod, float u, float v, float out[3], float& mask) {
    const uint32_t w = lod.texture_width;
    // A coordinate of exactly 1 would fall one past the edge: at width 256 it gives 256, which is
    // clamped to 255.
    const uint32_t x = std::min<uint32_t>(w - 1, uint32_t(u * float(w))), y = std::min<uint32_t>(w - 1, uint32_t(v * float(w)));
    const size_t i = size_t(y) * w + x;
    // Albedo is two bytes per texel, low byte first, with 5 bits red, 6 green and 5 blue. The
    // bytes 00 F8 make 0xF800, which is full red.
    const uint16_t t = uint16_t(lod.albedo[2 * i] | lod.albedo[2 * i + 1] << 8);
    out[0] = float(t >> 11) / 31.0f;
    out[1] = float((t >> 5) & 63) / 63.0f;
    out[2] = float(t & 31) / 31.0f;
    // Detail has four bytes per texel, and the third is the share of team colour.
    mask = float(lod.detail[4 * i + 2]) / 255.0f;
}

// Poses and projects all vertices first, then fills the triangles against the depth buffer. With
// skinned set, bones must hold 12 floats, three rows of four, for each bone a weighted vertex
// names; otherwise it is not read and may be null.
void draw_lod(Image& img, const Camera& cam, const BakedLod& lod, const float* bones, bool skinned) {
    std::vector<V> pos(lod.vertices.size()), nrm(lod.vertices.size());
    for (size_t i = 0; i < lod.vertices.size(); ++i) {
        const BakedVertex& bv = lod.vertices[i];
        V p = {bv.pos[0], bv.pos[1], bv.pos[2]};
        V n = {bv.normal[0] / 127.0f, bv.normal[1] / 127.0f, bv.normal[2] / 127.0f};
        if (skinned) {
            V sp{0, 0, 0}, sn{0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const float w = bv.weights[k] / 255.0f;
                // An unused slot has weight 0, so its bone index is never followed.
                if (w == 0) continue;
                const float* m = bones + bv.bones[k] * 12;
                sp.x += w * (m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]);
                sp.y += w * (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]);
                sp.z += w * (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
                // Normals take only the rotation part of the matrix, as the fourth column is a
                // shift that would bend them. Blending can shorten them, so they are normalised
                // after projection.
                sn.x += w * (m[0] * n.x + m[1] * n.y + m[2] * n.z);
                sn.y += w * (m[4] * n.x + m[5] * n.y + m[6] * n.z);
                sn.z += w * (m[8] * n.x + m[9] * n.y + m[10] * n.z);
            }
            p = sp;
            n = sn;
        }
        pos[i] = cam.project(p);
        nrm[i] = norm(n);
    }
    // The t + 2 test leaves out an incomplete triple at the end of the list.
    for (size_t t = 0; t + 2 < lod.indices.size(); t += 3) {
        const uint16_t ia = lod.indices[t], ib = lod.indices[t + 1], ic = lod.indices[t + 2];
        const V a = pos[ia], b = pos[ib], c = pos[ic];
        // Twice the signed area. With y pointing down, a front face is negative: (0,0), (10,0),
        // (0,-10) gives -100. Rejecting 0 as well drops triangles seen edge on, which would divide
        // by zero below.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area >= 0) continue;  // back face (screen y points down)
        // The box is cut to the image, so a triangle wholly outside gives an empty loop.
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))), x1 = std::min(img.w - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))), y1 = std::min(img.h - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Each weight is the area of the part opposite its corner over the whole. Both are
                // negative inside a front face, so the weights come out positive there. Samples
                // are taken at pixel centres.
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                const size_t at = size_t(y) * img.w + x;
                // At equal depth the earlier triangle stays, which also settles pixels on an edge
                // shared by two triangles.
                if (z >= img.depth[at]) continue;
                img.depth[at] = z;
                const BakedVertex& va = lod.vertices[ia];
                const V n = norm({w0 * nrm[ia].x + w1 * nrm[ib].x + w2 * nrm[ic].x, w0 * nrm[ia].y + w1 * nrm[ib].y + w2 * nrm[ic].y,
                                  w0 * nrm[ia].z + w1 * nrm[ib].z + w2 * nrm[ic].z});
                float col[3], mask = 0;
                // The first vertex decides the material for the whole triangle. Below 64 it is
                // textured, from 64 to 191 it has a flat vertex colour, and from 192 up that
                // colour is fully team-tinted.
                if (va.material < 64) {
                    const float u = (w0 * lod.vertices[ia].uv[0] + w1 * lod.vertices[ib].uv[0] + w2 * lod.vertices[ic].uv[0]) / 65535.0f;
                    const float v = (w0 * lod.vertices[ia].uv[1] + w1 * lod.vertices[ib].uv[1] + w2 * lod.vertices[ic].uv[1]) / 65535.0f;
                    texel(lod, u, v, col, mask);
                } else {
                    for (int k = 0; k < 3; ++k) col[k] = va.color[k] / 255.0f;
                    mask = va.material >= 192 ? 1.0f : 0.0f;
                }
                // A constant base plus two lights, neither of which can darken a surface turned
                // away. A normal pointing straight up gets about 0.52 + 0.50 + 0.13 = 1.15, so
                // bright colours reach the clamp below.
                const float lit = 0.52f + 0.66f * std::max(dotv(n, kLight), 0.0f) + 0.26f * std::max(dotv(n, kFill), 0.0f);
                for (int k = 0; k < 3; ++k) {
                    // Team colour multiplies the texture instead of replacing it, so folds and
                    // patterns stay visible. White at mask 1 becomes about (0.26, 0.49, 1.20)
                    // before lighting.
                    const float base = col[k] * (1 - mask) + col[k] * kTeam[k] * 1.3f * mask;
                    img.rgb[at * 3 + k] = std::min(1.0f, base * lit);
                }
            }
    }
}

// Plots dots half a degree apart, close enough to look solid at the scales main uses. It neither
// tests nor writes depth, so it must be drawn before the model, which then covers it.
void ground_circle(Image& img, const Camera& cam, float r, float g) {
    for (int i = 0; i < 720; ++i) {
        const float a = float(i) * 6.2831853f / 720.0f;
        const V p = cam.project({r * std::cos(a), r * std::sin(a), 0});
        const int x = int(p.x), y = int(p.y);
        if (x >= 0 && y >= 0 && x < img.w && y < img.h)
            for (int k = 0; k < 3; ++k) img.rgb[(size_t(y) * img.w + x) * 3 + k] = k == 1 ? g : 0.9f;
    }
}

// Like the circle, it ignores depth and goes before the model. i / 200 picks the side and i % 200
// the step along it: with half 1, a side runs from -1 to 0.99.
void ground_square(Image& img, const Camera& cam, float half) {
    for (int i = 0; i < 800; ++i) {
        const float t = -half + 2 * half * float(i % 200) / 200.0f;
        V p;
        switch (i / 200) {
            case 0: p = {t, -half, 0}; break;
            case 1: p = {t, half, 0}; break;
            case 2: p = {-half, t, 0}; break;
            default: p = {half, t, 0}; break;
        }
        const V q = cam.project(p);
        const int x = int(q.x), y = int(q.y);
        if (x >= 0 && y >= 0 && x < img.w && y < img.h)
            for (int k = 0; k < 3; ++k) img.rgb[(size_t(y) * img.w + x) * 3 + k] = k == 0 ? 1.0f : 0.85f;
    }
}

// A file that can't be opened gives an empty vector, just as an empty file does. Callers notice it
// by its size or through the parser.
std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> b;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

// What each file must fit: the selection ring of its unit, or its footprint.
float fit_of(const std::string& f, bool& square) {
    // Set before the search, because callers pass an uninitialised bool and a name outside the
    // table returns without touching it again.
    square = false;
    struct F { const char* name; float v; bool sq; };
    static const F fits[] = {
        {"hesh_foundry", 1.5f / 1.3f, true}, {"hesh_granary", 1.0f, true}, {"hesh_barracks", 1.5f, true},
        {"hesh_tower", 1.0f, true}, {"oru_camp", 1.5f / 1.3f, true}, {"oru_loom", 1.5f, true},
        {"oru_beacon", 1.0f, true}, {"oru_gatherer", 1.0f, true}, {"thalm_altar", 1.5f / 1.3f, true},
        {"thalm_brood", 1.5f, true}, {"thalm_spire", 1.0f, true}, {"thalm_farm", 1.0f, true},
        {"hesh_jackal", 0.62f, false}, {"hesh_ballista", 0.95f, false}, {"hesh_glider", 0.5f, false},
        {"hesh_kaur", 1.5f, false}, {"hesh_breaker", 0.55f, false}, {"hesh_hero", 0.65f, false},
        {"thalm_cantor", 0.65f, false}, {"oru_vael2", 0.65f, false},
    };
    // Names match by prefix, so the file extension doesn't matter, and the first match wins. If
    // one name begins with another, the longer one has to come first. Values are in tiles: half a
    // side for squares, a radius for rings.
    for (const F& x : fits)
        if (f.rfind(x.name, 0) == 0) {
            square = x.sq;
            return x.v;
        }
    return 0.55f;
}

}  // namespace

namespace {

// Packed and unpacked bytes, triangles of both LODs after attaching, and the model's
// bounds (skinned: idle frame 0) against the ring or footprint it must fit.
int stats(const std::string& dir, const std::vector<std::string>& files) {
    std::printf("%-20s %8s %9s %7s %7s  %-34s %s\n", "file", "packed", "unpacked", "lod0", "lod1", "bounds x y z",
                "fit");
    for (const std::string& f : files) {
        const std::vector<uint8_t> bytes = read_file(dir + "/" + f);
        // Also skips missing files, and guards the header read below.
        if (bytes.size() < 8) continue;
        // Bytes 4 to 7 hold the unpacked size, low byte first.
        const uint32_t unpacked = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
        size_t t0 = 0, t1 = 0;
        // The limits start inside out, so the first point sets both ends.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        auto grow = [&](const float p[3]) {
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        };
        if (f.size() > 4 && f.substr(f.size() - 4) == ".bin") {
            auto parsed = parse_skinned_asset(bytes);
            if (!std::holds_alternative<SkinnedAsset>(parsed)) continue;
            SkinnedAsset a = std::get<SkinnedAsset>(std::move(parsed));
            // Props and tools go on before counting, so the triangles include them. Their errors
            // are dropped here; main prints those of the last two calls.
            if (f == "hesh_fighter.bin") (void)attach_two_hand_prop(a);
            (void)attach_faction_props(f, a);
            (void)attach_tools(f, a);
            t0 = a.lods[0].indices.size() / 3;
            t1 = a.lods[1].indices.size() / 3;
            // Room for 24 bones of 12 floats.
            std::vector<float> bones(288);
            sample_clip(a, *find_clip_opt(a.clips, "idle"), bones, 0);
            const BakedLod& l = a.lods[0];
            // The body only: tools show in their own clips.
            uint64_t body = l.indices.size();
            // Tools follow the body in the index list, so the lowest start of a range ends the
            // body. Empty ranges are passed over, since their start could cut the body short.
            for (const ToolRange& r : l.tool_ranges)
                if (r.count) body = std::min(body, r.start);
            for (uint64_t i = 0; i < body; ++i) {
                const BakedVertex& v = l.vertices[l.indices[i]];
                const float* m = bones.data() + v.bones[0] * 12;
                const float p[3] = {m[0] * v.pos[0] + m[1] * v.pos[1] + m[2] * v.pos[2] + m[3],
                                    m[4] * v.pos[0] + m[5] * v.pos[1] + m[6] * v.pos[2] + m[7],
                                    m[8] * v.pos[0] + m[9] * v.pos[1] + m[10] * v.pos[2] + m[11]};
                grow(p);
            }
        } else {
            auto parsed = parse_static_asset(bytes);
            if (!std::holds_alternative<StaticAsset>(parsed)) continue;
            for (const StaticPart& p : std::get<StaticAsset>(parsed).parts) {
                t0 += p.lods[0].triangle_count;
                t1 += p.lods[1].triangle_count;
                for (const BakedVertex& v : p.lods[0].vertices) grow(v.pos);
            }
        }
        bool square;
        const float fit = fit_of(f, square);
        char box[64];
        // Only the top is printed for z, while x and y show both ends.
        std::snprintf(box, sizeof box, "%5.2f..%-5.2f %5.2f..%-5.2f %4.2f", lo[0], hi[0], lo[1], hi[1], hi[2]);
        std::printf("%-20s %8zu %9u %7zu %7zu  %-34s %s %.3f\n", f.c_str(), bytes.size(), unpacked, t0, t1, box,
                    square ? "half side" : "ring", fit);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--stats") == 0) {
        std::vector<std::string> files;
        for (int i = 3; i < argc; ++i) files.push_back(argv[i]);
        return stats(argv[2], files);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: kalvo_modelview DIR OUT.ppm [file ...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::string> files;
    for (int i = 3; i < argc; ++i) files.push_back(argv[i]);
    // One row per file and five views across, so the sheet is 1100 pixels wide.
    const int cell = 220, cols = 5;
    const int rows = int(files.size());
    Image img(cell * cols, cell * rows);
    for (int row = 0; row < rows; ++row) {
        const std::string& f = files[size_t(row)];
        const std::vector<uint8_t> bytes = read_file(dir + "/" + f);
        bool square;
        const float fit = fit_of(f, square);
        const bool big = square || f.find("kaur") != std::string::npos || f.find("vael") != std::string::npos;
        // Pixels per tile, chosen so the fit mark stays within a cell: a half side of 1.5 at 34
        // reaches 51 pixels, a ring of 0.65 at 85 about 55.
        const float scale = big ? 34.0f : (f.find("cantor") != std::string::npos ? 70.0f : 85.0f);
        auto cam_for = [&](int col, float yaw, float pitch) {
            // The model origin sits 30 pixels above the bottom of its cell, which leaves the
            // height above it for the model.
            return Camera{yaw, pitch, scale, col * cell + cell / 2, row * cell + cell - 30};
        };
        if (f.size() > 4 && f.substr(f.size() - 4) == ".bin") {
            auto parsed = parse_skinned_asset(bytes);
            // A file that fails to parse leaves its row blank, and the rest of the sheet is still
            // drawn.
            if (auto* e = std::get_if<std::string>(&parsed)) {
                std::fprintf(stderr, "%s: %s\n", f.c_str(), e->c_str());
                continue;
            }
            SkinnedAsset a = std::get<SkinnedAsset>(std::move(parsed));
            if (f == "hesh_fighter.bin") (void)attach_two_hand_prop(a);
            if (auto e = attach_faction_props(f, a)) std::fprintf(stderr, "%s: %s\n", f.c_str(), e->c_str());
            if (auto e = attach_tools(f, a)) std::fprintf(stderr, "%s: %s\n", f.c_str(), e->c_str());
            // idle, walk, attack at its blow, work or ability or carry, die at its end
            struct Shot { const char* clip; float t; };
            const Clip* attack = nullptr;
            // If a model has both clips, the later one in the list is used. The pointer, and the
            // name taken from it below, hold only while a.clips stays unchanged.
            for (const Clip& c : a.clips)
                if (c.name == "attack" || c.name == "cast") attack = &c;
            // Turns the event frame into seconds, so frame 10 at 25 frames a second gives 0.4. A
            // negative frame counts as the start.
            const float blow = attack ? float(std::max(attack->event_frame, 0)) / attack->fps : 0;
            const char* extra = find_clip_opt(a.clips, "work") ? "work" : (find_clip_opt(a.clips, "ability") ? "ability" : "walk");
            const float extra_t = std::string(extra) == "work" ? 25.0f / 25.0f : (std::string(extra) == "ability" ? 45.0f / 25.0f : 0.5f);
            const Shot shots[5] = {{"idle", 0}, {"walk", 0.25f}, {attack ? attack->name.c_str() : "idle", blow}, {extra, extra_t}, {"die", 10}};
            for (int col = 0; col < 5; ++col) {
                const auto clip = find_clip_opt(a.clips, shots[col].clip);
                // A missing clip leaves its cell empty, so the other columns keep their places.
                if (!clip) continue;
                std::vector<float> bones(288);
                sample_clip(a, *clip, bones, shots[col].t);
                const Camera cam = cam_for(col, col == 4 ? 1.2f : 0.9f, 0.45f);
                ground_circle(img, cam, fit, 0.9f);
                const BakedLod& lod = a.lods[0];
                // Tools are drawn only in the clip they belong to, as the game does.
                BakedLod shown = lod;
                if (!lod.tool_ranges.empty()) {
                    // Picks the tool range by clip name: 0 for work, 4 for attack and 3 for all
                    // others, cast included. A list that isn't empty therefore needs at least five
                    // entries.
                    const int want = std::string(shots[col].clip) == "work" ? 0 : (std::string(shots[col].clip) == "attack" ? 4 : 3);
                    uint64_t base = lod.indices.size();
                    for (const ToolRange& r : lod.tool_ranges)
                        if (r.count) base = std::min(base, r.start);
                    // The copy keeps all vertices and gets a new index list, the body followed by
                    // the one chosen range. An empty range adds nothing.
                    shown.indices.assign(lod.indices.begin(), lod.indices.begin() + long(base));
                    const ToolRange& r = lod.tool_ranges[size_t(want)];
                    shown.indices.insert(shown.indices.end(), lod.indices.begin() + long(r.start),
                                         lod.indices.begin() + long(r.start + r.count));
                }
                draw_lod(img, cam, shown, bones.data(), true);
            }
        } else {
            auto parsed = parse_static_asset(bytes);
            if (auto* e = std::get_if<std::string>(&parsed)) {
                std::fprintf(stderr, "%s: %s\n", f.c_str(), e->c_str());
                continue;
            }
            const StaticAsset& a = std::get<StaticAsset>(parsed);
            const float yaws[5] = {0.9f, 2.4f, -0.7f, 0.9f, 3.6f};
            // The fourth view looks down steeply to compare the base with its footprint. The fifth
            // shows the second LOD instead of the first.
            const float pitches[5] = {0.5f, 0.5f, 0.3f, 1.2f, 0.5f};
            for (int col = 0; col < 5; ++col) {
                const Camera cam = cam_for(col, yaws[col], pitches[col]);
                if (square) ground_square(img, cam, fit);
                else ground_circle(img, cam, fit, 0.9f);
                for (const StaticPart& p : a.parts) draw_lod(img, cam, p.lods[col == 4 ? 1 : 0], nullptr, false);
            }
        }
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", img.w, img.h);
    // P6 wants raw bytes in the same row order as rgb. Adding 0.5 rounds to the nearest: the
    // background 0.16 gives 41.3, stored as 41.
    for (const float v : img.rgb) std::fputc(int(std::min(1.0f, v) * 255.0f + 0.5f), out);
    std::fclose(out);
    return 0;
}
