#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs one of them for a while.  New crashing inputs land in the target's artifact folder.
# usage: scripts/fuzz.sh TARGET [seconds] [corpus-dir...]      e.g. scripts/fuzz.sh mps_read 600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?fuzz target, a file name under tests/fuzz without .cpp}
seconds=${2:-60}
shift $(($# >= 2 ? 2 : 1))
bash "$root/scripts/setup.sh"
if ! command -v clang++ >/dev/null; then
  apt-get install -y -qq clang >/dev/null
fi
dir=$root/build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRV_FUZZ=ON >/dev/null
fi
cmake --build "$dir" -j "${ZRV_JOBS:-$(nproc)}" --target "fuzz_$target"
corpus=$dir/corpus/$target
artifacts=$dir/artifacts/$target/
mkdir -p "$corpus" "$artifacts"
seeds=("$@")
if [ -d "$root/tests/fuzz/seeds/$target" ]; then seeds+=("$root/tests/fuzz/seeds/$target"); fi
exec "$dir/bin/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$artifacts" -max_len=65536 \
  -print_final_stats=1 "$corpus" "${seeds[@]}"
