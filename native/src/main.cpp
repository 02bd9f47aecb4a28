// Program entry: read the command line, report unknown arguments, run one mode.
#include <cstdio>
#include <string_view>
#include <vector>

#include "options.h"
#include "run_modes.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const ParsedOptions parsed = parse_run_options(args);
    for (const std::string& a : parsed.unknown) std::fprintf(stderr, "unknown arg %s\n", a.c_str());
    return run_mode(parsed.options);
}
