/*
 * Runs the executable as a child process and turns its streams and its end into a KalvoRun, with
 * helpers that take the printed report apart. Both runners create temporary files, fork and exec
 * with the streams sent there, reap the child, then read and delete the files. Files in place of
 * pipes mean that a child printing a lot cannot block while the parent only waits. They must exist
 * before the fork, as the child opens them without O_CREAT, and are read after the reaping, when
 * the output is complete.
 */
#include "run_kalvo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

std::string read_and_remove(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::remove(path.c_str());
    return s.str();
}

std::string temp_file() {
    std::string name = temp_dir() + "kalvo_cli_XXXXXX";
    // Fills in the X letters in place and creates the file, which the child later opens by name.
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return name;
}

// Starts the executable with its streams going to the given files.
pid_t start_kalvo(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& out_path, const std::string& err_path) {
    std::vector<char*> argv;
    std::string exe = KALVO_EXE;
    argv.push_back(exe.data());
    // execv wants writable char pointers, so the arguments are copied; the pointers are taken once
    // the vector is full, as growing it could move the strings.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_copies = env;

    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        // putenv stores the pointer itself, so env_copies has to live until execv.
        for (std::string& e : env_copies) putenv(e.data());
        execv(exe.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stdio buffers
        // inherited from the test process.
        _exit(127);
    }
    return pid;
}

int exit_status(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1; }

// Whether the process has a handler of its own for the signal (its SigCgt mask).
bool catches_signal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // Signal n is bit n - 1 of this hexadecimal mask: SIGTERM, 15, is bit 14, or 0x4000.
        const uint64_t mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1)) & 1;
    }
    return false;
}

}  // namespace

KalvoRun run_kalvo(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const char* stdout_path) {
    const std::string out_path = temp_file(), err_path = temp_file();
    const pid_t pid = start_kalvo(args, env, stdout_path ? stdout_path : out_path, err_path);
    KalvoRun run;
    int wstatus = 0;
    // When fork or waitpid fails, status keeps its default of -1.
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid) run.status = exit_status(wstatus);
    run.out = read_and_remove(out_path);
    run.err = read_and_remove(err_path);
    return run;
}

KalvoRun run_kalvo_then_signal(const std::vector<std::string>& args, const std::vector<std::string>& env, int signal,
                               int limit_s) {
    const std::string out_path = temp_file(), err_path = temp_file();
    const pid_t pid = start_kalvo(args, env, out_path, err_path);
    KalvoRun run;
    bool sent = false;
    int wstatus = 0;
    // Polled every 10 ms: the signal goes once the run has its handler, and a run
    // that has not ended by the limit is killed and counts as not exited.
    for (int waited_ms = 0; pid > 0; waited_ms += 10) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            run.status = exit_status(wstatus);
            break;
        }
        if (waited_ms >= limit_s * 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        // sent turns true only when kill succeeds, so a failed attempt is repeated at the next
        // poll and a delivered signal is not sent twice.
        if (!sent && catches_signal(pid, signal)) sent = kill(pid, signal) == 0;
        usleep(10000);
    }
    run.signalled = sent;
    run.out = read_and_remove(out_path);
    run.err = read_and_remove(err_path);
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

std::string field_of(const std::string& line, const std::string& key) {
    // The leading blank keeps "tick" from matching inside a longer key, and means that a field at
    // the very start of a line is not found.
    const std::string needle = " " + key + "=";
    const size_t at = line.find(needle);
    if (at == std::string::npos) return "";
    const size_t from = at + needle.size();
    // For the last field find gives npos, and substr cuts the oversized length down to the end of
    // the line.
    return line.substr(from, line.find(' ', from) - from);
}
