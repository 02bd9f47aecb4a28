// The game as a player starts it: --app under a real window, driven with keys
// typed through the X server, and the settings file it leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_kalvo.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Starts --app with the settings at $3 (unset when $3 is "-"), waits past the
// title, then types the keys of $4 (KEY, wait:S, grab:NAME for a window grab in
// $5/NAME.ppm) into the game's window; $out.keys gets the times of keys and grabs.
constexpr const char* kScript = R"sh(
exe=$1; out=$2; settings=$3; keys=$4; grabs=${5:-/tmp}
now() { date +%s.%N; }
if [ "$settings" = "-" ]; then unset KALVO_SETTINGS; else export KALVO_SETTINGS="$settings"; fi
# One typed run at a time: two windows taking the focus from each other lose keys.
exec 9>/tmp/kalvo_app_keys.lock
flock 9
KALVO_AUDIO=0 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$exe" --app --windowed --seconds 25 >"$out" 2>"$out.err" &
pid=$!
w=$(timeout 20 xdotool search --sync --all --pid $pid --name vavudodere | head -n 1)
sleep 3
# Each key goes in only once the window holds the focus (other tests open windows
# on the same display).
tap() {
  for i in 1 2 3 4 5 6 7 8 9 10; do
    # The window found first may be replaced while the game sets up its GL context.
    w=$(xdotool search --all --pid $pid --name vavudodere 2>/dev/null | tail -n 1)
    xdotool windowraise "$w" windowfocus "$w" mousemove --window "$w" 4 4 sleep 0.05
    [ "$(xdotool getwindowfocus)" = "$w" ] && break
    sleep 0.1
  done
  t0=$(now)
  xdotool keydown "$1" sleep 0.12 keyup "$1"
  echo "key $1 $t0 $(now)" >>"$out.keys"
  sleep 0.3
}
grab() {
  t0=$(now)
  import -window "$w" -depth 8 "ppm:$grabs/$1.ppm"
  echo "grab $1 $t0 $(now)" >>"$out.keys"
}
for k in $keys; do
  case $k in
    wait:*) sleep ${k#wait:} ;;
    grab:*) grab "${k#grab:}" ;;
    *) tap "$k" ;;
  esac
done
wait $pid
echo "status=$?" >>"$out"
)sh";

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kalvo_app_XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path = mkdtemp(name.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        return out;
    }
};

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The run's standard output, then the times of its keys and grabs ("key K t0 t1",
// "grab NAME t0 t1"); the output files live outside the settings directory.
std::string drive(const std::string& settings, const std::string& keys, const std::string& grabs = "/tmp") {
    char out[] = "/tmp/kalvo_app_out_XXXXXX";
    const int fd = mkstemp(out);
    close(fd);
    const std::string cmd = std::string("sh -c '") + kScript + "' sh '" + KALVO_EXE + "' '" + out + "' '" + settings +
                            "' '" + keys + "' '" + grabs + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string text = file_text(out) + file_text(std::string(out) + ".keys");
    std::remove(out);
    std::remove((std::string(out) + ".err").c_str());
    std::remove((std::string(out) + ".keys").c_str());
    return text;
}

std::vector<uint64_t> status_ticks(const std::string& text) {
    std::vector<uint64_t> ticks;
    for (const std::string& line : lines_of(text)) {
        if (line.rfind("t=", 0) == 0) ticks.push_back(std::stoull(field_of(line, "sim_tick")));
    }
    return ticks;
}

// Keys typed into a window on a busy machine can still go astray: a run whose
// outcome is not there yet is tried again, up to three times.
template <typename Done>
std::string drive_until(const std::string& settings, const std::string& keys, const TempDir& dir, Done done) {
    std::string text;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.path)) fs::remove_all(e.path(), ec);
        text = drive(settings, keys);
        if (done(text)) break;
    }
    return text;
}

bool needs_display() { return !std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null") != 0; }

}  // namespace

TEST(AppCli, ScreenshotShowsTheTitle) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    const std::string shot = (dir.path / "title.ppm").string();
    const KalvoRun run = run_kalvo({"--app", "--screenshot", shot, "--windowed"},
                                   window_env({"KALVO_SETTINGS=" + (dir.path / "s.txt").string(), "SDL_AUDIODRIVER=dummy"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::string line;
    for (const std::string& l : lines_of(run.out)) {
        if (l.rfind("screenshot ", 0) == 0) line = l;
    }
    EXPECT_EQ(field_of(line, "sim_tick"), "450") << run.out;
    // The title's opaque veil covers the attract match: its colour in the corner.
    const std::string ppm = file_text(shot);
    ASSERT_GT(ppm.size(), 20u);
    const size_t pixels = ppm.size() - 640 * 480 * 3;
    EXPECT_EQ(static_cast<uint8_t>(ppm[pixels]), 3);
    EXPECT_EQ(static_cast<uint8_t>(ppm[pixels + 1]), 5);
    EXPECT_EQ(static_cast<uint8_t>(ppm[pixels + 2]), 14);
    EXPECT_FALSE(fs::exists(dir.path / "s.txt")) << "nothing changed, nothing written";
}

TEST(AppCli, QuitFromTheMainMenuEndsEarlyWithoutWriting) {
    if (needs_display()) GTEST_SKIP() << "no display or no xdotool";
    TempDir dir;
    const std::string text = drive_until((dir.path / "s.txt").string(), "Up space", dir,
                                         [](const std::string& t) { return status_ticks(t).size() < 15; });
    EXPECT_NE(text.find("status=0"), std::string::npos) << text;
    EXPECT_LT(status_ticks(text).size(), 15u) << "ended well before the 25 s limit";
    EXPECT_TRUE(dir.names().empty());
}

TEST(AppCli, ASettingsChangeWritesTheWholeFile) {
    if (needs_display()) GTEST_SKIP() << "no display or no xdotool";
    TempDir dir;
    const std::string text = drive_until((dir.path / "s.txt").string(), "Down Down Down Down space Right Escape", dir,
                                         [&](const std::string&) {
                                             return file_text(dir.path / "s.txt").rfind("master=9\n", 0) == 0;
                                         });
    EXPECT_NE(text.find("status=0"), std::string::npos) << text;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"s.txt"}));
    const std::vector<std::string> lines = lines_of(file_text(dir.path / "s.txt"));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "master=9");
    EXPECT_EQ(lines[23], "minimap=1");
}

TEST(AppCli, SettingsFromThePausePageHoldTheMatch) {
    if (needs_display()) GTEST_SKIP() << "no display or no xdotool";
    TempDir dir;
    // SKIRMISH, START MATCH; pause, SETTINGS (two rows up); back, resume.
    auto held = [](const std::string& t) {
        const std::vector<uint64_t> ticks = status_ticks(t);
        size_t longest = 0, run = 0;
        for (size_t i = 1; i < ticks.size(); ++i) {
            run = ticks[i] == ticks[i - 1] && ticks[i] > 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest >= 3 && t.find("status=0") != std::string::npos;
    };
    const std::string text = drive_until((dir.path / "s.txt").string(),
                                         "Down space Up Up space wait:2 p Up Up space wait:4 b p wait:2 Escape", dir, held);
    EXPECT_NE(text.find("status=0"), std::string::npos) << text;
    const std::vector<uint64_t> ticks = status_ticks(text);
    // Four seconds on the settings page: status lines with one unchanged tick,
    // then the match goes on.
    size_t longest = 0, run = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        run = ticks[i] == ticks[i - 1] && ticks[i] > 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 3u) << text;
    ASSERT_FALSE(ticks.empty());
    EXPECT_GT(ticks.back(), 0u);
}

TEST(AppCli, FailingSettingsWritesRunOnSilently) {
    if (needs_display()) GTEST_SKIP() << "no display or no xdotool";
    TempDir dir;
    for (const std::string settings : {(dir.path / "missing" / "s.txt").string(), std::string()}) {
        SCOPED_TRACE(settings);
        const std::string text = drive(settings, "Down Down Down Down space Right wait:1.5 Escape");
        EXPECT_NE(text.find("status=0"), std::string::npos) << text;
        EXPECT_GE(status_ticks(text).size(), 4u) << "ran on after the failed write";
    }
    EXPECT_TRUE(dir.names().empty());
}

namespace {

// What the banner above the bottom panel shows in a 640x480 window grab: its gold
// top line sits at 324 for two lines of text and at 342 for one; the 1/8 text's
// second line runs on past x 200, the 2/8 text's stops well before.
enum class Banner { None, Select, Praise, Move };

Banner banner_in(const fs::path& ppm) {
    const std::string bytes = file_text(ppm);
    const std::string head = "P6\n640 480\n255\n";
    if (bytes.size() != head.size() + 640 * 480 * 3 || bytes.compare(0, head.size(), head) != 0) return Banner::None;
    auto rgb = [&](int x, int y) {
        const size_t at = head.size() + (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
        return std::array<int, 3>{uint8_t(bytes[at]), uint8_t(bytes[at + 1]), uint8_t(bytes[at + 2])};
    };
    auto gold = [&](int y) { return rgb(320, y) == std::array<int, 3>{255, 214, 90}; };
    if (gold(342)) return Banner::Praise;
    if (!gold(324)) return Banner::None;
    for (int y = 349; y <= 363; ++y) {
        for (int x = 200; x <= 420; ++x) {
            if (rgb(x, y) == std::array<int, 3>{255, 244, 214}) return Banner::Select;
        }
    }
    return Banner::Move;
}

struct Timed {
    std::string name;
    double start = 0.0, end = 0.0;
};

std::vector<Timed> timed(const std::string& text, const std::string& kind) {
    std::vector<Timed> out;
    for (const std::string& line : lines_of(text)) {
        if (line.rfind(kind + " ", 0) != 0) continue;
        std::istringstream in(line.substr(kind.size() + 1));
        Timed t;
        in >> t.name >> t.start >> t.end;
        out.push_back(t);
    }
    return out;
}

}  // namespace

// TUTORIAL from the main menu; Q (L1) selects what is on screen, the praise shows,
// and the 2/8 text follows no sooner than 1.6 s later.
TEST(AppCli, TutorialPraisesTheSelectionThenShowsTheNextStep) {
    if (needs_display() || std::system("command -v import >/dev/null") != 0) GTEST_SKIP() << "no display or tools";
    TempDir dir;
    std::string keys = "Down Down Down space wait:1.5 grab:start q";
    for (int i = 0; i < 14; ++i) keys += " grab:g" + std::to_string(i) + " wait:0.15";
    keys += " wait:3 grab:end p Up space wait:0.5 Up space";
    std::string text;
    std::map<std::string, Banner> seen;
    for (int attempt = 0; attempt < 3; ++attempt) {
        text = drive((dir.path / "s.txt").string(), keys, dir.path.string());
        seen.clear();
        for (const Timed& g : timed(text, "grab")) seen[g.name] = banner_in(dir.path / (g.name + ".ppm"));
        if (seen["start"] == Banner::Select && seen["end"] == Banner::Move) break;
    }
    EXPECT_NE(text.find("status=0"), std::string::npos) << text;
    bool counted = false;
    for (const std::string& line : lines_of(text)) {
        if (line.rfind("t=", 0) == 0 && field_of(line, "blue") == "8" && field_of(line, "red") == "7") counted = true;
    }
    EXPECT_TRUE(counted) << "three fighters added to blue, two to red\n" << text;
    EXPECT_EQ(seen["start"], Banner::Select);
    EXPECT_EQ(seen["end"], Banner::Move);

    const std::vector<Timed> pressed = timed(text, "key");
    const auto q = std::find_if(pressed.begin(), pressed.end(), [](const Timed& k) { return k.name == "q"; });
    ASSERT_NE(q, pressed.end()) << text;
    bool praised = false;
    for (const Timed& g : timed(text, "grab")) {
        if (g.name == "start" || g.name == "end") continue;
        const Banner b = seen[g.name];
        praised = praised || b == Banner::Praise;
        EXPECT_NE(b, Banner::Select) << g.name << ": the selection was taken with the key";
        // The key reached the game no sooner than its press began; 1.6 s must pass
        // from that frame before the next text.
        if (g.end < q->start + 1.6) {
            EXPECT_NE(b, Banner::Move) << g.name << " ended " << g.end - q->start << " s after Q";
        }
    }
    EXPECT_TRUE(praised) << "the praise in one of the grabs after Q";
}
