#!/usr/bin/env bash
# Installs the Debian packages the build and tests need; quiet and quick when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache rsync
  libicu-dev libexpat1-dev zlib1g-dev libbz2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # measuring sticks of the benchmarks only (bench/lu_factor, bench/lp_netlib); never linked into the library
  coinor-libcoinutils-dev coinor-libclp-dev coinor-clp
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
