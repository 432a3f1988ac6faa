#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a bounded time, on a corpus
# that grows between runs (kept in the build folder) plus the seeds here and
# the end-to-end input fixtures (gradestudy's readers: their own fixtures).
# Each target's own log goes to <build>/fuzz-logs/<target>.log and is shown
# only when the target fails; a finding lands in <build>/fuzz-findings and
# fails the script. One line per target says how it went.
#
#   cmake --workflow --preset fuzz
#   tests/fuzz/run_fuzz.sh 30                             # CI: 30 s per target
#   tests/fuzz/run_fuzz.sh 1800 build/fuzz                # a long run
#   tests/fuzz/run_fuzz.sh 1800 build/fuzz input_reader   # one target
set -uo pipefail
seconds="${1:-30}"
build="${2:-build/fuzz}"
# Every target the build made (tests/fuzz/CMakeLists.txt lists them), or
# those named.
targets=()
for binary in "${build}"/tests/fuzz/fuzz_*; do
  [[ -x "${binary}" ]] && targets+=("${binary##*/fuzz_}")
done
if (($# > 2)); then targets=("${@:3}"); fi
if ((${#targets[@]} == 0)); then
  echo "run_fuzz.sh: no fuzz target in ${build}/tests/fuzz (cmake --workflow --preset fuzz)" >&2
  exit 1
fi
here="$(cd "$(dirname "$0")" && pwd)"
fixtures="${here}/../e2e/fixtures/input"
seeds=("${here}/seeds")
if [[ -d "${fixtures}" ]]; then seeds+=("${fixtures}"); fi
mkdir -p "${build}/fuzz-findings" "${build}/fuzz-logs"
failed=()
for target in "${targets[@]}"; do
  target_seeds=("${seeds[@]}") dict="${here}/input.dict"
  case "${target}" in
    csv_reader) target_seeds=("${here}/../study/fixtures") ;;
    batch_paths) target_seeds=("${here}/../study/fixtures") dict="${here}/batch.dict" ;;
    profile_reader | xml_stream | csv_profile_stream)
      target_seeds=("${here}/../study/fixtures/profile" "${here}/seeds-profile")
      dict="${here}/profile.dict" ;;
  esac
  corpus="${build}/fuzz-corpus/${target}"
  log="${build}/fuzz-logs/${target}.log"
  mkdir -p "${corpus}"
  # Inputs up to 20,000 bytes. Where reads end is varied by the reader
  # target's pipe, fed in small pieces; growth past the reader's first
  # 64 KiB buffer is left to the unit tests.
  "${build}/tests/fuzz/fuzz_${target}" -max_total_time="${seconds}" -max_len=20000 \
    -timeout=10 -rss_limit_mb=2048 -dict="${dict}" -print_final_stats=1 \
    -artifact_prefix="${build}/fuzz-findings/${target}-" "${corpus}" "${target_seeds[@]}" \
    >"${log}" 2>&1
  status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "${log}")"
  if ((status == 0)); then
    echo "fuzz_${target}: no finding in ${seconds} s, ${runs:-?} inputs"
  else
    # The log without libFuzzer's progress lines (#<n> ...): what it found.
    grep -v '^#[0-9]' "${log}"
    echo "fuzz_${target}: FAILED (status ${status}); findings in ${build}/fuzz-findings," \
         "whole log ${log}"
    failed+=("${target}")
  fi
done
((${#failed[@]} == 0))
