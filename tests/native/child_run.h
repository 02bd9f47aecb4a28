#pragma once
// Runs a body in a forked child and collects what it printed and its exit status,
// so a test can open a real window (or stop the process) without taking the test
// runner with it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct ChildRun {
    int status = -1;   // exit status, or -1 when it did not exit normally
    std::vector<std::string> lines;
};

// Standard output only, or standard error too when asked.
inline ChildRun run_child(const std::function<int()>& body, bool with_stderr = false) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        if (with_stderr) dup2(fds[1], STDERR_FILENO);
        const int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ChildRun r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        if (end == std::string::npos) {
            r.lines.push_back(out.substr(start));
            break;
        }
        r.lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return r;
}
