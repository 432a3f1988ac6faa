#!/usr/bin/env bash
# The whole test suite, from scratch. First the packages the machine lacks
# (tools/setup.sh), then each configuration:
#   example   the quick start, configured with GoogleTest out of reach
#   default   GCC, every test
#   clang     Clang 14, every test (the build warning-free there too)
#   sanitize  GCC with AddressSanitizer and UndefinedBehaviorSanitizer, every
#             test, the fault-injection and property tests included
#   web       the page (WebAssembly) in headless Chromium, against the
#             native programs built beside it
#   fuzz      the libFuzzer targets, each for GRADECHECK_FUZZ_SECONDS (45)
# Each configuration's output goes to build/logs/<configuration>.log and is
# shown only when the configuration fails (GRADECHECK_VERBOSE=1 shows it as
# it runs). The last lines say how each configuration went, and then whether
# all passed; the status is not 0 when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh || exit

fuzz() {
  cmake --workflow --preset fuzz --fresh &&
    bash tests/fuzz/run_fuzz.sh "${GRADECHECK_FUZZ_SECONDS:-45}" build/fuzz
}

# What a passed configuration's log shows: the tests run and those skipped,
# or the fuzz targets' lines.
outcome() {
  local log="$1" ran skipped
  ran="$(sed -n 's/^.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "${log}")"
  if [[ -n "${ran}" ]]; then
    skipped="$(sed -n 's/^\t[0-9]* - \(.*\) (Skipped)$/\1/p' "${log}" | paste -sd ' ')"
    echo "${ran} tests${skipped:+, skipped: ${skipped}}"
  else
    ran="$(grep '^fuzz_' "${log}" | paste -sd ';' | sed 's/;/; /g')"
    echo "${ran:-the program alone, no tests}"
  fi
}

configurations=(example default clang sanitize web fuzz)
mkdir -p build/logs
summary=()
failed=()
for configuration in "${configurations[@]}"; do
  log="build/logs/${configuration}.log"
  echo "== ${configuration} (log ${log})"
  if [[ "${configuration}" == fuzz ]]; then
    command=(fuzz)
  else
    command=(cmake --workflow --preset "${configuration}" --fresh)
  fi
  started="${SECONDS}"
  if [[ "${GRADECHECK_VERBOSE:-0}" == 1 ]]; then
    "${command[@]}" 2>&1 | tee "${log}"
  else
    "${command[@]}" >"${log}" 2>&1
  fi
  status=$?
  took="$((SECONDS - started)) s"
  if ((status == 0)); then
    summary+=("${configuration}: passed in ${took} ($(outcome "${log}"))")
  else
    [[ "${GRADECHECK_VERBOSE:-0}" == 1 ]] || cat "${log}"
    summary+=("${configuration}: FAILED (status ${status}) after ${took}; log ${log}")
    failed+=("${configuration}")
  fi
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]} == 0)); then
  echo "all ${#configurations[@]} configurations passed"
else
  echo "${#failed[@]} of ${#configurations[@]} configurations failed: ${failed[*]}"
  exit 1
fi
