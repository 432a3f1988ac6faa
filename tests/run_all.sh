#!/usr/bin/env bash
# The whole test suite: the GCC build, the warning-free Clang build, and the
# sanitizer build, each built and tested from scratch (the sanitizer build
# runs every test, the fault-injection and property tests included); then the
# libFuzzer targets, each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in default clang sanitize; do
  echo "== ${preset}"
  cmake --workflow --preset "${preset}" --fresh
done
echo "== fuzz"
cmake --workflow --preset fuzz --fresh
bash tests/fuzz/run_fuzz.sh "${GRADECHECK_FUZZ_SECONDS:-45}" build/fuzz
