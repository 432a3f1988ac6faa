#!/usr/bin/env bash
# Holds the report's format_fixed (its 64-bit short path and std::to_chars)
# to an exact decimal expansion (exact_expansion_field.cpp) on every float: all
# 2^32 bit patterns in each field the report lines use (7/1, 7/2, 6/2,
# 8/1) and in the 60-wide fields gradestudy trims into its figures, shared
# out over THREADS threads (8 by default). Prints the patterns compared and
# the fields that differ, per field, and the wall time; exit status 1 on
# any difference. About five minutes on 8 free cores of the development
# machine.
#
# Usage: bench/field_sweep.sh
#        THREADS=4 bench/field_sweep.sh
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/field-sweep.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

g++ -std=c++20 -O2 -ffp-contract=off -pthread -I"$source_dir/src" -o "$scratch/field_sweep" \
  "$bench_dir/field_sweep.cpp" "$bench_dir/exact_expansion_field.cpp" \
  "$source_dir/src/report/format_fixed.cpp"

echo "$(g++ --version | head -n 1); $(nproc) cores," \
  "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
"$scratch/field_sweep" "${THREADS:-8}"
