#!/usr/bin/env bash
# Builds the library and runs its main job on a model file through the example program.
# usage: scripts/run.sh [model-file] [output-file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" "$root/build" >/dev/null
exec "$root/build/bin/zorva_run" "${@:-$root/examples/models/example.mps}"
