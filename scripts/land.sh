#!/usr/bin/env bash
# Lands the branch of a developer's own worktree on main: rebases it on main, builds it and runs
# the test command there, then fast-forwards main.  One landing at a time (a lock), so main only
# ever moves to a tree that built and passed.
#
# usage (inside the worktree, on its branch, everything committed):
#   scripts/land.sh
# Make a worktree with: git -C /path/to/main worktree add ../wt-NAME -b NAME main
set -euo pipefail
wt=$(git rev-parse --show-toplevel)
cd "$wt"
branch=$(git rev-parse --abbrev-ref HEAD)
[ "$branch" != main ] && [ "$branch" != HEAD ] || { echo "land: run this on a worktree branch, not main" >&2; exit 2; }
if ! git diff --quiet || ! git diff --cached --quiet; then
  echo "land: commit (or stash) your changes first" >&2; exit 2
fi
main_wt=$(git worktree list --porcelain | awk '/^worktree /{w=substr($0, 10)} /^branch refs\/heads\/main$/{print w}')
[ -n "$main_wt" ] || { echo "land: no worktree has main checked out" >&2; exit 2; }

exec {lockfd}>/tmp/zrv-land.lock
echo "land: waiting for the landing lock"
flock "$lockfd"

if ! git rebase -q main; then
  git rebase --abort || true
  echo "land: rebase on main has conflicts; run 'git rebase main', resolve, then land again" >&2
  exit 1
fi
if [ "$(git rev-list --count main..HEAD)" = 0 ]; then echo "land: nothing to land"; exit 0; fi

# References to the design documents must never reach code, file names or commit messages.
doc='spe''c'
forbidden="\\b[Pp]art [0-9]+\\.[0-9]+|\\bpiece-[0-9]{2}|\\bthe ${doc}\\b|shared/${doc}"
if git log --format=%B main..HEAD | grep -nE "$forbidden"; then
  echo "land: a commit message names the design documents" >&2; exit 1
fi
if git diff main..HEAD | grep -E '^\+' | grep -nE "$forbidden" | head -5 | grep .; then
  echo "land: added lines name the design documents" >&2; exit 1
fi

log=$(mktemp /tmp/zrv-land.XXXXXX.log)
echo "land: building and testing $branch in $wt/build (log: $log)"
if ! env -u CI ZRV_JOBS="${ZRV_JOBS:-8}" bash scripts/test.sh >"$log" 2>&1; then
  grep -E 'error|Error|Failed|\*\*\*|FAIL' "$log" | head -40 >&2
  echo "land: build or tests failed, main unchanged (log: $log)" >&2
  exit 1
fi
tail -n 1 "$log"
if [ -n "$(git -C "$main_wt" status --porcelain --untracked-files=no)" ]; then
  echo "land: the main worktree has uncommitted changes; not touching it" >&2; exit 1
fi
git -C "$main_wt" merge -q --ff-only "$branch"
echo "land: main is now $(git -C "$main_wt" log --oneline -1)"
