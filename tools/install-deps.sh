#!/usr/bin/env bash
# Installs the packages the build and the test suites need, when they are missing.
#   tools/install-deps.sh           what `make test` needs: both trees, the sanitizers, the
#                                   fuzzers, the packages and their checks, Wine, the WebAssembly
#                                   tree and its browser (with puppeteer-core from npm, into
#                                   build/web/browser-tools)
#   tools/install-deps.sh --demo    what `make demo` needs: the native library and tool alone
#   add --print                     to list the packages of that choice, one a line, and stop
# Runs apt only as root; otherwise it names what is missing and fails.
set -euo pipefail

demo=0
print=0
for argument in "$@"; do
  case "$argument" in
    --demo) demo=1 ;;
    --print) print=1 ;;
    *) echo "usage: $0 [--demo] [--print]" >&2; exit 2 ;;
  esac
done

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The native tree without its tests (QUILLET_TESTS=OFF): the compiler, CMake, CLI11, and the JDK
# for jni.h and the JAR.
# uchardet finds a source's character set.
packages=(cmake g++ make libcli11-dev default-jdk-headless libuchardet-dev)
if [ $demo -eq 0 ]; then
  packages+=(g++-mingw-w64-i686 googletest libgtest-dev libbenchmark-dev junit4 clang-14
             libclang-rt-14-dev valgrind dpkg-dev pkgconf clang-format-14 lintian man-db nsis
             libpalm-perl libtext-csv-xs-perl)
  # The WebAssembly tree, its Node package and the page's tests in a headless browser.
  packages+=(emscripten node-acorn chromium)
fi
if [ $print -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  [ $demo -eq 0 ] && printf '%s\n' wine wine32:i386 nodejs npm
  exit 0
fi

for p in "${packages[@]}"; do have "$p" || need+=("$p"); done
# Node and npm: any package that gives the commands will do (Debian's, or one that has npm in it).
if [ $demo -eq 0 ]; then
  command -v node >/dev/null || need+=(nodejs)
  command -v npm >/dev/null || need+=(npm)
fi

# puppeteer-core at the version tests/web/browser pins, into the WebAssembly tree; it drives the
# installed chromium and downloads no browser.
root="$(cd "$(dirname "$0")/.." && pwd)"
browser_tools() {
  [ $demo -eq 0 ] || return 0
  local tools="$root/build/web/browser-tools"
  if [ -f "$tools/node_modules/puppeteer-core/package.json" ] &&
     cmp -s "$root/tests/web/browser/package-lock.json" "$tools/package-lock.json"; then
    return 0
  fi
  mkdir -p "$tools"
  cp "$root/tests/web/browser/package.json" "$root/tests/web/browser/package-lock.json" "$tools/"
  (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --silent)
}
need_wine=0
if [ $demo -eq 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386 || ! have wine32:i386 || ! have wine; then
    need_wine=1
  fi
fi

# The Windows and the web trees' uchardet: Debian's own source package, built as a static
# library with the mingw toolchain and with emscripten into build/deps, which those trees
# search. Needs the packages above.
root=$(cd "$(dirname "$0")/.." && pwd)
uchardet_prefix="$root/build/deps/i686-w64-mingw32"
uchardet_web_prefix="$root/build/deps/wasm32-emscripten"
build_uchardet() {
  [ $demo -eq 0 ] || return 0
  [ -f "$uchardet_prefix/share/doc/uchardet/COPYING" ] &&
    [ -f "$uchardet_web_prefix/lib/libuchardet.a" ] && return 0
  local work
  work=$(mktemp -d)
  mkdir -p "$work/lists/partial" "$work/cache" "$work/source"
  local mirror
  mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
           true)
  echo "deb-src ${mirror:-http://deb.debian.org/debian} bookworm main" >"$work/sources.list"
  local apt_options=(-qq -o "Dir::Etc::SourceList=$work/sources.list"
                     -o Dir::Etc::SourceParts=/dev/null -o "Dir::State::Lists=$work/lists"
                     -o "Dir::Cache=$work/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_options[@]}" update
  (cd "$work/source" && apt-get "${apt_options[@]}" source --download-only uchardet)
  # apt has checked the files against the signed index; the .dsc's own signature needs a keyring.
  (cd "$work/source" && dpkg-source --no-check -x uchardet_*.dsc tree >/dev/null)
  local static=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_BINARY=OFF
                -DBUILD_STATIC=ON -Wno-dev)
  if [ ! -f "$uchardet_prefix/share/doc/uchardet/COPYING" ]; then
    cmake -S "$work/source/tree" -B "$work/build" "${static[@]}" \
          -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
          -DCMAKE_INSTALL_PREFIX="$uchardet_prefix" >/dev/null
    cmake --build "$work/build" -j 4 >/dev/null
    cmake --install "$work/build" >/dev/null
    # The Windows packages carry uchardet's licence and name the source it was built from.
    install -D -m 644 "$work/source/tree/COPYING" "$uchardet_prefix/share/doc/uchardet/COPYING"
    (cd "$work/source" && ls uchardet_*.dsc) | sed 's/\.dsc$//' \
      >"$uchardet_prefix/share/doc/uchardet/SOURCE"
  fi
  if [ ! -f "$uchardet_web_prefix/lib/libuchardet.a" ]; then
    NODE_PATH=/usr/share/nodejs emcmake cmake -S "$work/source/tree" -B "$work/build-web" \
          "${static[@]}" -DCMAKE_INSTALL_PREFIX="$uchardet_web_prefix" >/dev/null
    # emscripten's clang warns of each compiler option it ignores: the log is shown on failure.
    NODE_PATH=/usr/share/nodejs cmake --build "$work/build-web" -j 4 >"$work/web.log" 2>&1 ||
      { cat "$work/web.log"; exit 1; }
    cmake --install "$work/build-web" >/dev/null
  fi
  rm -rf "$work"
}

if [ ${#need[@]} -eq 0 ] && [ $need_wine -eq 0 ]; then
  build_uchardet
  browser_tools
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${need[*]} $([ $need_wine -eq 1 ] && echo 'wine wine32:i386')" >&2
  echo "run 'make $([ $demo -eq 1 ] && echo demo || echo test)' as root once, or install them with apt-get" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ $need_wine -eq 1 ]; then
  dpkg --add-architecture i386
fi
apt-get update -qq
if [ ${#need[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
if [ $need_wine -eq 1 ]; then
  apt-get install -y -qq --no-install-recommends wine wine32:i386 >/dev/null
fi
build_uchardet
browser_tools
