#!/usr/bin/env bash
# Checks the includes against the layers; builds kalvo with gcc, with clang and with
# AddressSanitizer + UBSan and runs every test in each; checks that the three builds
# and an aarch64 cross build under qemu-user give the same headless report lines;
# runs the audio tests under ThreadSanitizer and each fuzz target for a bounded time.
# Installs missing Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."

need=(python3 cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
      libsdl2-dev xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 libgles2
      g++-aarch64-linux-gnu qemu-user zlib1g-dev:arm64)
missing=()
for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  # The cross build's zlib comes from the arm64 packages, through multiarch.
  dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The walls between the layers: no #include may go up a layer.
python3 tools/check_layers.py

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
# Window tests need an X server: Xvfb with Mesa's software GL. Here a window test
# that finds no display fails instead of skipping.
xrun=(xvfb-run -a -s "-screen 0 1024x768x24")
export KALVO_TEST_NEED_DISPLAY=1
# What the platform's libraries leak is theirs; the game's own leaks still fail.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"

# Each build's headless lines must equal the gcc build's, line for line.
same_lines() {
  local name=$1 dir=$2
  shift 2
  tools/sim_lines.sh "$@" >"$dir/sim_lines.txt"
  if [ "$dir" != build ] && ! diff -u build/sim_lines.txt "$dir/sim_lines.txt"; then
    echo "the $name build's headless lines differ from the gcc build's" >&2
    exit 1
  fi
  echo "$name: $(wc -l <"$dir/sim_lines.txt") headless lines"
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
"${xrun[@]}" ctest --test-dir build -j "$jobs" --output-on-failure
same_lines gcc build build/native/kalvo

cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DKALVO_BENCH=OFF >/dev/null
cmake --build build-clang -j "$jobs"
"${xrun[@]}" ctest --test-dir build-clang -j "$jobs" --output-on-failure
same_lines clang build-clang build-clang/native/kalvo

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DKALVO_SANITIZE=ON \
      -DKALVO_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
"${xrun[@]}" ctest --test-dir build-asan -j "$jobs" --output-on-failure
same_lines sanitizer build-asan build-asan/native/kalvo

# The devices' target: the executable cross-built for aarch64, run under qemu-user.
tools/cross_arm64.sh build/sim_lines.txt

# The audio engine is shared by the main thread and the device thread: its tests
# run again under ThreadSanitizer (only those targets are built).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_TSAN=ON -DKALVO_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_audio test_audio_cell
TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/test_audio --gtest_brief=1
TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/test_audio_cell --gtest_brief=1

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
