#pragma once
// The run loop's steps that need neither window nor GL: window events into the key
// state, the fixed-step tick accumulator and the once-a-second status line.
#include <SDL2/SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "client/key_state.h"

constexpr double kTickSeconds = 0.1;      // game time of one match tick
constexpr float kMaxStepSeconds = 0.1f;   // longest frame the client step ever sees
constexpr uint32_t kDefaultTickCap = 8;   // most ticks one frame may run

// Key codes the loop reads beside the printable ones.
constexpr int32_t kKeyBackspace = 8, kKeyTab = 9, kKeyEscape = 27, kKeySpace = 32;
constexpr int32_t kKeyRight = 0x4000004F, kKeyLeft = 0x40000050, kKeyDown = 0x40000051, kKeyUp = 0x40000052;

// One window event into the key state: keys held and gone down, the pointer, the
// two mouse buttons. Answers true for a quit request (the window closed, Escape).
bool apply_window_event(KeyState& keys, const SDL_Event& event);

// Whether a run with the time limit `limit_s` ends before a frame at `elapsed_s`.
// A limit of 0 or below means none, and so does one that is not a number (NaN
// would otherwise end the run before its first frame); infinity never ends.
bool time_limit_reached(double limit_s, double elapsed_s);

// The client step never sees more than 0.1 s, whatever the frame took.
float step_time(float dt);

// Whole ticks out of the accumulator, at most `tick_cap`; when the cap is reached
// the rest is dropped, so a long stall catches up 0.8 s of game time at most and
// the match goes on from the present.
struct TickTake {
    uint32_t ticks = 0;
    double accumulator = 0.0;   // what is left for the next frame
};
TickTake take_ticks(double accumulator, uint32_t tick_cap);

// What one status line reports.
struct StatusFigures {
    double seconds = 0.0;       // since the run start
    uint32_t frames = 0;        // since the last status line
    double frame_ms_avg = 0.0;  // mean of those frames
    uint32_t sim_tick = 0;
    uint32_t draws = 0, tris = 0;   // the last frame's counts
    uint64_t blue = 0, red = 0;     // live units
    uint64_t selected = 0;
};
// Mean of the last n samples (all of them when fewer); 0 for none.
double mean_of_last(std::span<const double> samples, uint32_t n);
// "t=   3s fps=  412 frame_ms_avg=  2.43 sim_tick=30 draws=... tris=... blue=.. red=.. sel=.."
std::string status_line(const StatusFigures& f);
