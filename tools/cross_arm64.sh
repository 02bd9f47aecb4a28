#!/usr/bin/env bash
# Cross-builds the executable for 64-bit Arm (the devices' target) into build-arm64
# and checks that its headless report lines under qemu-user equal the native ones.
# Usage: tools/cross_arm64.sh NATIVE_LINES_FILE
# Needs g++-aarch64-linux-gnu, zlib1g-dev:arm64, libsdl2-dev and qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
native_lines=${1:?usage: $0 NATIVE_LINES_FILE}
jobs=$(nproc)

# SDL2 is opened at run time and its headers give only types and constants, so the
# host's SDL2 configuration header serves the cross build; its x86 intrinsics header
# is left out, which no Arm compiler has.
host_config=$(ls /usr/include/*-linux-gnu/SDL2/_real_SDL_config.h | head -n 1)
shim=build-arm64/sdl2-types
mkdir -p "$shim/SDL2"
rm -f "$shim/SDL2/_real_SDL_config.h"   # never write through a link left by hand
printf '#include "%s"\n#undef HAVE_IMMINTRIN_H\n' "$host_config" >"$shim/SDL2/_real_SDL_config.h"

cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/aarch64-linux-gnu.cmake" -DCMAKE_CXX_FLAGS="-isystem $PWD/$shim" \
      -DKALVO_TESTS=OFF -DKALVO_BENCH=OFF >/dev/null
cmake --build build-arm64 -j "$jobs" --target kalvo

tools/sim_lines.sh qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm64/native/kalvo >build-arm64/sim_lines.txt
if ! diff -u "$native_lines" build-arm64/sim_lines.txt; then
  echo "the aarch64 build's headless lines differ from the native build's" >&2
  exit 1
fi
echo "aarch64 under qemu: $(wc -l <build-arm64/sim_lines.txt) headless lines equal the native ones"
