#!/usr/bin/env bash
# Installs the Debian packages that building gradecheck and running its
# tests need, those the machine lacks; tests/run_all.sh runs it first, so a
# fresh machine needs no step of its own. It installs as root, or through
# sudo; with nothing missing it changes nothing and needs neither.
#
#   bash tools/setup.sh          # install what is missing
#   bash tools/setup.sh --list   # the packages, on one line
set -euo pipefail

# README.md (Quick start) lists the same packages in the same order, between
# its "packages" comments; a test compares the two.
packages=(
  # build and run gradecheck (g++ brings libgcc's development files, which
  # have libbacktrace)
  cmake ninja-build g++
  # the tests: GoogleTest, Clang's build and libFuzzer, the fault tests'
  # tools, the manual page's checks, the Debian package's
  libgtest-dev clang libclang-rt-dev util-linux groff-base man-db dpkg-dev lintian
  # gradestudy and its chart tests
  libcli11-dev libexpat1-dev libpugixml-dev librsvg2-bin libpng-dev
  # the page: Clang for WebAssembly with its C and C++ libraries, and the
  # browser its tests drive
  lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  chromium chromium-driver python3-selenium
)

if [[ "${1:-}" == --list ]]; then
  echo "${packages[*]}"
  exit 0
fi
if ! command -v dpkg-query >/dev/null; then
  echo "setup: not a Debian system; install the equivalents of: ${packages[*]}" >&2
  exit 0
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "${package}" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("${package}")
done
((${#missing[@]})) || exit 0

echo "setup: installing ${missing[*]}"
as_root=()
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null; then
    echo "setup: these packages are missing; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
