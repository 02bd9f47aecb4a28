/*
 * Loads a script into one string and cuts it down step by step: raw lines, then bodies without
 * comment or outer white space, then words. Everything after the load is a view into the caller's
 * text, so that text must outlive the lines and words taken from it. White space is judged by
 * decoded character, forwards or backwards, which is why the text is checked as UTF-8 once on
 * reading and not again while splitting.
 */
#include "script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/utf8.h"

namespace {

// Bytes of the white-space character at pos, 0 when the character is no space.
size_t space_len(std::string_view s, size_t pos) {
    const Utf8Char c = utf8_next(s, pos);
    return is_unicode_space(c.code) ? c.len : 0;
}

// Bytes of the white-space character that ends at `end`, 0 when it is no space.
// Continuation bytes are 10xxxxxx, so the character's start is found walking back.
size_t space_len_before(std::string_view s, size_t end) {
    // Needs end > 0; trim keeps to that by asking only while e > b. The walk stops after 4 bytes,
    // the longest UTF-8 character. For U+3000 (E3 80 80) with end = 3, start goes 2, 1, 0 and the
    // answer is 3.
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<uint8_t>(s[start]) & 0xC0) == 0x80) --start;
    const Utf8Char c = utf8_next(s, start);
    // The decoded character must reach exactly to `end`; otherwise the bytes before `end` are not
    // one whole character and nothing is trimmed.
    return (start + c.len == end && is_unicode_space(c.code)) ? c.len : 0;
}

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e) {
        const size_t n = space_len(s, b);
        if (n == 0) break;
        b += n;
    }
    // Stops at b, so a text of nothing but spaces ends as an empty view.
    while (e > b) {
        const size_t n = space_len_before(s, e);
        if (n == 0) break;
        e -= n;
    }
    return s.substr(b, e - b);
}

// Calls fn(raw line) for every line of the file.
template <typename Fn>
void for_each_raw_line(std::string_view file, Fn&& fn) {
    size_t pos = 0;
    while (pos < file.size()) {
        const size_t nl = file.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? file.size() : nl;
        if (!fn(file.substr(pos, end - pos))) return;
        // Steps over the "\n". "a\n\nb" gives "a", "" and "b", while a final "\n" adds no empty
        // line after it.
        pos = end + 1;
    }
}

}  // namespace

std::string_view script_line_body(std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // The first "#" cuts wherever it stands; there is no quoting, so no argument can hold one.
    const size_t hash = raw.find('#');
    if (hash != std::string_view::npos) raw = raw.substr(0, hash);
    return trim(raw);
}

std::vector<ScriptLine> script_lines(std::string_view file) {
    std::vector<ScriptLine> lines;
    uint32_t number = 0;
    for_each_raw_line(file, [&](std::string_view raw) {
        ++number;
        const std::string_view body = script_line_body(raw);
        if (!body.empty()) lines.push_back({number, body});
        return true;
    });
    return lines;
}

bool script_wants_full_match(std::string_view file) {
    bool found = false;
    for_each_raw_line(file, [&](std::string_view raw) {
        // Overwritten on each line, but the scan stops at the first match, so a later line can't
        // reset it. The comparison is exact: two spaces between the words don't match.
        found = script_line_body(raw) == "mode game";
        return !found;
    });
    return found;
}

std::vector<std::string_view> split_words(std::string_view body) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < body.size()) {
        size_t n = space_len(body, pos);
        if (n != 0) {
            pos += n;
            continue;
        }
        const size_t start = pos;
        while (pos < body.size() && space_len(body, pos) == 0) pos += utf8_next(body, pos).len;
        words.push_back(body.substr(start, pos - start));
    }
    return words;
}

// Both alternatives are strings, so only the index tells them apart: 0 is the text, 1 the error.
// Callers must test index(), not the type.
std::variant<std::string, std::string> read_script_file(const std::string& path) {
    auto failed = [&](std::string_view why) {
        return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                      "cannot read " + path + ": " + std::string(why));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(std::strerror(errno));
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            const int e = errno;
            ::close(fd);
            return failed(std::strerror(e));
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // Checked on the whole text, since a character may be split between two reads of the buffer.
    if (!utf8_valid(text)) return failed("not valid UTF-8");
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(text));
}
