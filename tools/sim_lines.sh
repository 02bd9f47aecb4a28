#!/usr/bin/env bash
# Prints the report lines a headless run must give alike on every build and machine:
# the hashes, the end and the state of the battle and of the orders scenario for 4,
# 130 and 512 units, then of the full match. The arguments are the command that runs
# the executable (an emulator and its options may stand before it). The runs go in
# parallel and their lines come out in a fixed order; any run that fails, or that
# prints none of its lines, fails the script.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND..." >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kalvo_sim_lines.XXXXXX")
trap 'rm -rf "$work"' EXIT

runs=()
for units in 4 130 512; do
  for scenario in ai orders; do runs+=("--units $units --scenario $scenario"); done
done
runs+=("--scenario game")

pids=()
for i in "${!runs[@]}"; do
  # shellcheck disable=SC2086  # the run's options split into words on purpose
  "$@" --sim-only ${runs[$i]} >"$work/$i.out" 2>"$work/$i.err" &
  pids+=($!)
done
failed=0
for i in "${!runs[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "run failed: $* --sim-only ${runs[$i]}" >&2
    cat "$work/$i.err" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

for i in "${!runs[@]}"; do
  if ! grep -E '^(HASH|ORDERS HASH|GAME HASH|GAMEEND|STATE) ' "$work/$i.out"; then
    echo "no report lines from: $* --sim-only ${runs[$i]}" >&2
    exit 1
  fi
done
