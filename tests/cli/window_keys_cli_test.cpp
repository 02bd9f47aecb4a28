// Keys typed into the game's window, as a player types them: xdotool sends them
// through the X server to the window that has the focus and the pointer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "run_kalvo.h"
#include "test_support.h"

namespace {

// The window is found by its title and the process that opened it, since other
// tests may open theirs on the same display.
constexpr const char* kScript = R"(
exe=$1; out=$2
KALVO_AUDIO=0 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$exe" --game --windowed --seconds 6 >"$out" 2>/dev/null &
pid=$!
w=$(timeout 20 xdotool search --sync --all --pid $pid --name vavudodere | head -n 1)
# Other test windows may open on the same display and take the focus: bring this
# one up and in focus before each key, and type it a few times (both keys do the
# same again when repeated).
press() {
  for i in 1 2 3; do
    # The window found first may be replaced while the game sets up its GL context
    # (slow builds show it): take the newest one of the process each time.
    w=$(xdotool search --all --pid $pid --name vavudodere 2>/dev/null | tail -n 1)
    xdotool windowraise "$w" windowfocus "$w" mousemove --window "$w" 300 200 sleep 0.05 key "$1"
    sleep 0.25
  done
}
sleep 0.5
press q
sleep 2
press b
wait $pid
)";

}  // namespace

// q is the keyboard's L1: with nothing selected it takes every own unit on screen,
// the five workers of the default match; b is B and deselects them again.
TEST(WindowKeysCli, QSelectsTheWorkersAndBLetsThemGo) {
    NEED_DISPLAY();
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is needed to type into the window";
    std::string out_path = temp_dir() + "kalvo_keys_XXXXXX";
    const int fd = mkstemp(out_path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    const char* out = out_path.c_str();
    const std::string cmd = std::string("sh -c '") + kScript + "' sh '" + KALVO_EXE + "' '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = file_text(out);
    std::remove(out);
    bool picked = false, released = false;
    for (const std::string& line : lines_of(text)) {
        if (line.rfind("t=", 0) != 0) continue;
        const std::string sel = field_of(line, "sel");
        if (!picked && sel == "5") picked = true;
        if (picked && sel == "0") released = true;
    }
    EXPECT_TRUE(picked) << text;
    EXPECT_TRUE(released) << text;
}
