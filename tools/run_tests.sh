#!/usr/bin/env bash
# Checks the includes against the layers, builds kalvo twice (normal and with
# AddressSanitizer + UBSan), runs every test in both, and runs each fuzz target for
# a bounded time. Installs missing Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."

need=(python3 cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
      libsdl2-dev xvfb xauth libgl1-mesa-dri libegl-mesa0 libgles2)
missing=()
for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The walls between the layers: no #include may go up a layer.
python3 tools/check_layers.py

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
# Window tests need an X server: Xvfb with Mesa's software GL.
xrun=(xvfb-run -a -s "-screen 0 1024x768x24")

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
"${xrun[@]}" ctest --test-dir build -j "$jobs" --output-on-failure

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DKALVO_SANITIZE=ON \
      -DKALVO_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp" "${xrun[@]}" ctest --test-dir build-asan -j "$jobs" --output-on-failure

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DKALVO_FUZZ=ON -DKALVO_TESTS=OFF -DKALVO_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
shopt -s nullglob
for f in build-fuzz/tools/fuzz_*; do
  [ -x "$f" ] || continue
  echo "fuzzing $(basename "$f") for 20 s"
  "$f" -max_total_time=20 -max_len=65536 -rss_limit_mb=1024 >"build-fuzz/$(basename "$f").log" 2>&1 \
    || { tail -n 40 "build-fuzz/$(basename "$f").log"; exit 1; }
done
echo "all tests passed"
