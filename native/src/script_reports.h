#pragma once
// What a script prints about the match without changing it: the STATS and HASH
// lines and the expectations with their verdicts.
#include <string>

#include "scene/scene.h"
#include "script_args.h"

// "STATS tick=... winner=...": the match's main counters in one line.
std::string script_stats_line(const Scene& scene);
// "HASH tick={} hash={:016x}".
std::string script_hash_line(const Sim& sim);

struct Expectation {
    std::string line;   // the EXPECT line with its verdict
    bool pass = false;
};
// `expect NAME VALUE [KIND]` (the command is word 0): the verdict line, or the
// error text of a missing or bad word.
ScriptResult<Expectation> script_expect(const Scene& scene, Words words);
