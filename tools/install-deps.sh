#!/usr/bin/env bash
# Installs the packages the build and the test suites need, when they are missing.
# Runs apt only as root; otherwise it names what is missing and fails.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

packages=(cmake g++ make g++-mingw-w64-i686 libcli11-dev googletest libgtest-dev
          libbenchmark-dev default-jdk-headless junit4 clang-14 libclang-rt-14-dev valgrind
          dpkg-dev pkgconf clang-format-14 lintian man-db)
for p in "${packages[@]}"; do have "$p" || need+=("$p"); done
if ! dpkg --print-foreign-architectures | grep -qx i386 || ! have wine32:i386 || ! have wine; then
  need_wine=1
else
  need_wine=0
fi

if [ ${#need[@]} -eq 0 ] && [ $need_wine -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${need[*]} $([ $need_wine -eq 1 ] && echo 'wine wine32:i386')" >&2
  echo "run 'make test' as root once, or install them with apt-get" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ $need_wine -eq 1 ]; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
if [ $need_wine -eq 1 ]; then
  apt-get install -y -qq --no-install-recommends wine wine32:i386 >/dev/null
fi
