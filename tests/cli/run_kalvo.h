#pragma once
// Runs the kalvo executable with arguments, as a tuner would from a shell, and
// keeps what it printed on each stream and how it ended.
#include <string>
#include <vector>

struct KalvoRun {
    std::string out;   // standard output
    std::string err;   // standard error
    int status = -1;   // exit status; -1 when it did not exit normally
    bool signalled = false;   // run_kalvo_then_signal: the signal was sent
};

// env entries are "NAME=value" added to the inherited environment; stdout_path,
// when given, receives standard output in place of a temporary file (out stays empty).
KalvoRun run_kalvo(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const char* stdout_path = nullptr);

// Runs the executable and sends it `signal` once it has a handler for it (before
// that the signal would only kill it); a run still going after limit_s seconds is
// killed. A run that never catches the signal is never sent it.
KalvoRun run_kalvo_then_signal(const std::vector<std::string>& args, const std::vector<std::string>& env, int signal,
                               int limit_s);

// The lines of a text, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);
// The value of " key=" in a report line, up to the next blank; empty when absent.
std::string field_of(const std::string& line, const std::string& key);
