#!/usr/bin/env bash
# Commits exactly the listed paths, after building HEAD plus those paths in a private snapshot
# and running the unit tests there.  Several developers share one working tree, so a commit
# must never pick up someone else's unfinished files, and must never be red.
#
# usage: scripts/commit-checked.sh [--no-test] [--dry-run] "commit message" path...
# --dry-run builds and tests the snapshot without committing (a private build of one's own work
# when someone else's unfinished file breaks the shared tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

run_tests=1
dry_run=0
while [ "${1:-}" = "--no-test" ] || [ "${1:-}" = "--dry-run" ]; do
  if [ "$1" = "--no-test" ]; then run_tests=0; else dry_run=1; fi
  shift
done
msg=${1:?commit message}
shift
(($#)) || { echo "commit-checked: name the paths to commit" >&2; exit 2; }
paths=("$@")

# References to the design documents must never reach code, file names or commit messages.
# (assembled from pieces so that this script does not match itself; the bare word is left out
# because some of the library's own error texts use it)
doc='spe''c'
forbidden="\\b[Pp]art [0-9]+\\.[0-9]+|\\bpiece-[0-9]{2}|\\bthe ${doc}\\b|shared/${doc}"
if printf '%s\n' "$msg" | grep -qE "$forbidden"; then
  echo "commit-checked: the message names the design documents" >&2; exit 2
fi
for p in "${paths[@]}"; do
  if [ -e "$p" ] && grep -rnE "$forbidden" -- "$p" >/dev/null 2>&1; then
    echo "commit-checked: $p names the design documents:" >&2
    grep -rnE "$forbidden" -- "$p" | head -5 >&2
    exit 2
  fi
done

# A free check slot: its snapshot and build persist so that the next check is incremental.
base=/tmp/zrv-check
mkdir -p "$base"
slot=""
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
  exec {lockfd}>"$base/slot$i.lock"
  if flock -n "$lockfd"; then slot=$base/slot$i; break; fi
  exec {lockfd}>&-
done
[ -n "$slot" ] || { echo "commit-checked: no free check slot" >&2; exit 1; }
mkdir -p "$slot"
ln -sfn "$(cd "$root/.." && pwd)/shared" "$slot/shared"

# HEAD plus the listed paths, through a private index.
tmpidx=$(mktemp "$slot/index.XXXXXX")
export_dir=$(mktemp -d "$slot/export.XXXXXX")
trap 'rm -rf "$tmpidx" "$export_dir"' EXIT
if git rev-parse -q --verify HEAD >/dev/null; then
  GIT_INDEX_FILE=$tmpidx git read-tree HEAD
else
  GIT_INDEX_FILE=$tmpidx git read-tree --empty
fi
GIT_INDEX_FILE=$tmpidx git add -A -- "${paths[@]}"
GIT_INDEX_FILE=$tmpidx git checkout-index -a -f --prefix="$export_dir/"
mkdir -p "$slot/src"
rsync -r -c --delete --exclude '/build*' "$export_dir/" "$slot/src/"

echo "commit-checked: building the snapshot in $slot"
if [ ! -f "$slot/build/build.ninja" ]; then
  cmake -S "$slot/src" -B "$slot/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZRV_BUILD_BENCH=ON >"$slot/cmake.log" 2>&1 \
    || { cat "$slot/cmake.log" >&2; exit 1; }
fi
if ! cmake --build "$slot/build" -j "${ZRV_JOBS:-8}" >"$slot/build.log" 2>&1; then
  grep -E 'error|Error' "$slot/build.log" | head -40 >&2
  echo "commit-checked: build failed, nothing committed (log: $slot/build.log)" >&2
  exit 1
fi
if ((run_tests)); then
  # Temporary files of the tests stay inside the slot, apart from other checks running at once.
  mkdir -p "$slot/tmp"
  if ! (cd "$slot/build" && TEST_TMPDIR="$slot/tmp/" ctest -j "${ZRV_JOBS:-8}" --timeout 600 --no-tests=ignore -LE tsan >"$slot/test.log" 2>&1); then
    grep -E 'Failed|\*\*\*' "$slot/test.log" | head -40 >&2
    echo "commit-checked: tests failed, nothing committed (log: $slot/test.log)" >&2
    exit 1
  fi
  tail -n 3 "$slot/test.log"
fi

if ((dry_run)); then
  echo "commit-checked: snapshot is green (dry run, nothing committed; build: $slot/build)"
  exit 0
fi

# Commit only these paths; other staged work stays where it is.
for attempt in $(seq 1 60); do
  if git add -A -- "${paths[@]}" 2>/dev/null && git commit -q -o -m "$msg" -- "${paths[@]}"; then
    git log --oneline -1
    exit 0
  fi
  if [ -e "$root/.git/index.lock" ]; then sleep 1; continue; fi
  echo "commit-checked: git commit failed" >&2
  exit 1
done
echo "commit-checked: index stayed locked" >&2
exit 1
