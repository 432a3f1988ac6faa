#!/usr/bin/env bash
# The whole test suite: the GCC build, the warning-free Clang build, and the
# sanitizer build, each built and tested from scratch.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in default clang sanitize; do
  echo "== ${preset}"
  cmake --workflow --preset "${preset}" --fresh
done
