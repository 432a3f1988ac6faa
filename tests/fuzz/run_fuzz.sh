#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a bounded time, on a corpus
# that grows between runs (kept in the build folder) plus the seeds here and
# the end-to-end input fixtures (the profile reader: the profile fixtures).
# Findings land in <build>/fuzz-findings; the script fails when there is one.
#
#   cmake --workflow --preset fuzz
#   tests/fuzz/run_fuzz.sh 30                # CI: 30 s per target
#   tests/fuzz/run_fuzz.sh 1800 build/fuzz   # a long run
set -euo pipefail
seconds="${1:-30}"
build="${2:-build/fuzz}"
here="$(cd "$(dirname "$0")" && pwd)"
fixtures="${here}/../e2e/fixtures/input"
seeds=("${here}/seeds")
if [[ -d "${fixtures}" ]]; then seeds+=("${fixtures}"); fi
mkdir -p "${build}/fuzz-findings"
for target in input_reader whole_case profile_reader; do
  target_seeds=("${seeds[@]}") dict="${here}/input.dict"
  if [[ ${target} == profile_reader ]]; then
    target_seeds=("${here}/../study/fixtures/profile") dict="${here}/profile.dict"
  fi
  corpus="${build}/fuzz-corpus/${target}"
  mkdir -p "${corpus}"
  echo "== fuzz_${target}: ${seconds} s"
  # Inputs up to 20,000 bytes. Where reads end is varied by the reader
  # target's pipe, fed in small pieces; growth past the reader's first
  # 64 KiB buffer is left to the unit tests.
  "${build}/tests/fuzz/fuzz_${target}" -max_total_time="${seconds}" -max_len=20000 \
    -timeout=10 -rss_limit_mb=2048 -dict="${dict}" -print_final_stats=1 \
    -artifact_prefix="${build}/fuzz-findings/${target}-" "${corpus}" "${target_seeds[@]}"
done
