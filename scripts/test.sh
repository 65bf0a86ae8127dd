#!/usr/bin/env bash
# Builds the library and runs the whole test suite.  On CI (CI=true) or with --sanitize it also
# runs the suite built with AddressSanitizer + UndefinedBehaviorSanitizer, and the thread tests
# under ThreadSanitizer.  The last line sums up every ctest run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZRV_JOBS:-$(nproc)}
sanitize=0
if [ "${CI:-}" = "true" ] || [ "${1:-}" = "--sanitize" ]; then sanitize=1; fi

passed=0
failed=0
run_ctest() { # build-dir, ctest options...
  local dir=$1 log rc=0
  shift
  log=$(mktemp)
  mkdir -p "$dir/tmp"
  (cd "$dir" && TEST_TMPDIR="$dir/tmp/" ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$log" || rc=$?
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + t - f))
    failed=$((failed + f))
  fi
  rm -f "$log"
  return "$rc"
}

# Source checks first: they fail in a second and print the offending lines.
echo "== source checks =="
python3 "$root/scripts/check_layers.py" "$root" || { echo "test: the include order check failed" >&2; exit 1; }

status=0
# Statuses and parameter numbers are written through their one list each.
python3 "$root/scripts/check_numbers.py" || status=1
bash "$root/scripts/build.sh" "$root/build"
run_ctest "$root/build" --timeout 600 -LE tsan || status=1

if ((sanitize)); then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer =="
  ZRV_BUILD_TYPE=Debug bash "$root/scripts/build.sh" "$root/build-asan" -DZRV_SANITIZE=ON -DZRV_BUILD_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "$root/build-asan" --timeout 900 -LE tsan || status=1
  echo "== ThreadSanitizer (thread tests) =="
  ZRV_BUILD_TYPE=Debug bash "$root/scripts/build.sh" "$root/build-tsan" -DZRV_TSAN=ON -DZRV_BUILD_BENCH=OFF
  TSAN_OPTIONS=halt_on_error=1 run_ctest "$root/build-tsan" --timeout 900 -L tsan --no-tests=ignore || status=1
fi

echo "total: $passed passed, $failed failed"
exit "$status"
