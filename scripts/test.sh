#!/usr/bin/env bash
# Builds the library and runs the whole test suite.  On CI (CI=true) or with --sanitize it also
# runs the suite built with AddressSanitizer + UndefinedBehaviorSanitizer, and the thread tests
# under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZRV_JOBS:-$(nproc)}
sanitize=0
if [ "${CI:-}" = "true" ] || [ "${1:-}" = "--sanitize" ]; then sanitize=1; fi

bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 600 -LE tsan)

if ((sanitize)); then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer =="
  ZRV_BUILD_TYPE=Debug bash "$root/scripts/build.sh" "$root/build-asan" -DZRV_SANITIZE=ON -DZRV_BUILD_BENCH=OFF
  (cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 900 -LE tsan)
  echo "== ThreadSanitizer (thread tests) =="
  ZRV_BUILD_TYPE=Debug bash "$root/scripts/build.sh" "$root/build-tsan" -DZRV_TSAN=ON -DZRV_BUILD_BENCH=OFF
  (cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 900 -L tsan --no-tests=ignore)
fi
