/*
 * Builds the table of GL entry points and learns what the context can do. The steps depend on each
 * other: the lookup must fill the table before GL can be asked for its version, the version
 * decides how extensions are read, and the extensions decide whether the label limit is queried. A
 * context that cannot be used comes back as an error text in the variant, not as an exception.
 */
#include "render/gl_api.h"

#include <limits>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits at s[*i] as a number; none when there are none or they overflow.
std::optional<uint32_t> read_number(std::string_view s, size_t* i) {
    // On success *i stands just past the last digit, where the caller goes on reading. The 64-bit
    // total is checked after each digit, so it cannot wrap itself: 4294967295 is accepted and
    // 4294967296 is refused.
    const size_t start = *i;
    uint64_t v = 0;
    while (*i < s.size() && is_digit(s[*i])) {
        v = v * 10 + static_cast<uint64_t>(s[*i] - '0');
        if (v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        ++*i;
    }
    if (*i == start) return std::nullopt;
    return static_cast<uint32_t>(v);
}

std::string gl_text(const GLubyte* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

}  // namespace

// "4.5 (Compatibility Profile)" gives 4 and 5, and "OpenGL ES 3.2 Mesa" gives 3 and 2 with es set.
// A bare "4" fails because the dot and a minor number are required.
std::optional<GlVersion> parse_gl_version(std::string_view s) {
    GlVersion v;
    constexpr std::string_view kEs = "OpenGL ES";
    size_t i = 0;
    if (s.substr(0, kEs.size()) == kEs) {
        v.es = true;
        i = kEs.size();
        // The old profiles name themselves "OpenGL ES-CM 1.1" and "OpenGL ES-CL 1.1".
        if (i < s.size() && s[i] == '-') {
            while (i < s.size() && s[i] != ' ') ++i;
        }
        // The prefix must be followed by a blank, so "OpenGL ES3.2" is refused.
        if (i >= s.size() || s[i] != ' ') return std::nullopt;
        while (i < s.size() && s[i] == ' ') ++i;
    }
    const auto major = read_number(s, &i);
    if (!major || i >= s.size() || s[i] != '.') return std::nullopt;
    ++i;
    const auto minor = read_number(s, &i);
    if (!minor) return std::nullopt;
    // Whatever follows (a release number, the profile, the vendor's words) is the driver's.
    v.major = *major;
    v.minor = *minor;
    return v;
}

std::set<std::string> split_extensions(std::string_view s) {
    std::set<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        // Runs of blanks and a blank at the end make no empty names, because a name is kept only
        // if it has at least one character.
        if (i > start) out.emplace(s.substr(start, i - start));
    }
    return out;
}

std::variant<GlContext, std::string> gl_context_new(const GlLookup& lookup) {
    GlContext gl;
    gl.live = std::make_shared<bool>(true);
// The macro argument serves as both member name and lookup string, so the two cannot drift apart.
// A failed lookup just stores null, which matters only if that function is called.
#define KALVO_GL_FILL(name) gl.api.name = reinterpret_cast<decltype(gl.api.name)>(lookup(#name));
#define KALVO_GL_EXTRA_FILL(name, type) KALVO_GL_FILL(name)
    KALVO_GL_ES2_FUNCTIONS(KALVO_GL_FILL)
    KALVO_GL_EXTRA_FUNCTIONS(KALVO_GL_EXTRA_FILL)
#undef KALVO_GL_FILL
#undef KALVO_GL_EXTRA_FILL

    if (!gl.api.glGetString) return std::string("the GL context has no glGetString");
    // The call goes through the checking wrapper, which aborts on a null entry; testing gl.api
    // directly beforehand is what turns that case into an error text.
    const GLubyte* raw = gl.glGetString(GL_VERSION);
    if (!raw) return std::string("the GL context answers no GL_VERSION");
    const std::string text = gl_text(raw);
    const auto version = parse_gl_version(text);
    if (!version) return "the GL context answers an unreadable GL_VERSION: " + text;
    gl.version = *version;

    // From 3.0 on the one long string may be gone (core profiles): read the list.
    if (gl.version.major >= 3 && gl.api.glGetStringi && gl.api.glGetIntegerv) {
        // Starting at 0 means the loop does nothing if the query leaves the value untouched.
        GLint count = 0;
        gl.glGetIntegerv(kGlNumExtensions, &count);
        for (GLint k = 0; k < count; ++k) {
            const std::string name = gl_text(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(k)));
            if (!name.empty()) gl.extensions.insert(name);
        }
    } else {
        // Also taken from 3.0 on when the indexed functions are missing. A null answer becomes an
        // empty text and so an empty set.
        gl.extensions = split_extensions(gl_text(gl.glGetString(GL_EXTENSIONS)));
    }

    if (gl.has_extension("GL_KHR_debug") && gl.api.glGetIntegerv) {
        GLint length = 0;
        gl.glGetIntegerv(kGlMaxLabelLength, &length);
        gl.max_label_length = length;
    }
    return gl;
}
