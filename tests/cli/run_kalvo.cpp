#include "run_kalvo.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string read_and_remove(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::remove(path.c_str());
    return s.str();
}

std::string temp_file() {
    char name[] = "/tmp/kalvo_cli_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}

}  // namespace

KalvoRun run_kalvo(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const char* stdout_path) {
    const std::string out_path = temp_file(), err_path = temp_file();
    std::vector<char*> argv;
    std::string exe = KALVO_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_copies = env;

    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(stdout_path ? stdout_path : out_path.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        for (std::string& e : env_copies) putenv(e.data());
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    KalvoRun run;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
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
    const std::string needle = " " + key + "=";
    const size_t at = line.find(needle);
    if (at == std::string::npos) return "";
    const size_t from = at + needle.size();
    return line.substr(from, line.find(' ', from) - from);
}
