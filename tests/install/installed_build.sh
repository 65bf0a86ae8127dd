#!/usr/bin/env bash
# Installs the built library into a fresh prefix and builds examples/zorva_run.c against that copy
# twice, through the CMake package (find_package(zorva)) and through pkg-config; both programs
# read an example model. Nothing is left behind.
# usage: installed_build.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zrv-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
model=$src/examples/models/example.mps

cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/include/zorva.h"

mkdir "$work/user"
cat >"$work/user/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(zorva_user C)
find_package(zorva 12 REQUIRED)
add_executable(zorva_run "$src/examples/zorva_run.c")
target_link_libraries(zorva_run PRIVATE zorva::zorva)
CMAKE
cmake -S "$work/user" -B "$work/user-build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/user-build" >/dev/null
"$work/user-build/zorva_run" "$model" | grep "^model "

pc=$(find "$work/prefix" -name zorva.pc)
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
libdir=$(pkg-config --variable=libdir zorva)
# shellcheck disable=SC2046
cc -std=c99 -o "$work/pc_run" "$src/examples/zorva_run.c" $(pkg-config --cflags --libs zorva) -Wl,-rpath,"$libdir"
"$work/pc_run" "$model" | grep "^model "
