#!/usr/bin/env bash
# Measures gradestudy batch on one core beside gradecheck run once per case,
# in the same run of this script: rows per second on generated realistic
# corridors (and on one where no two values repeat), the -o run against a
# read-split-write floor (batch_floor.cpp, built here: the same bytes read,
# split into lines and fields, and as many bytes written, with fsync), in
# interleaved rounds, medians; peak memory at two sizes, and a long stream
# from a pipe. The results are checked against the first rows' expected
# outcomes, so a fast wrong answer never passes. Exit status 0 when every
# target holds, 1 otherwise.
#
# Usage: bench/study_bench.sh              builds the default preset
#        BUILD_DIR=dir bench/study_bench.sh   uses dir's binaries as they are
#        STUDY_BENCH_ROWS=2000000 STUDY_BENCH_PIPE_MIB=2048 ...   sizes
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")

readonly rows=${STUDY_BENCH_ROWS:-10000000}
readonly small_rows=1000000 large_rows=5000000
readonly pipe_mib=${STUDY_BENCH_PIPE_MIB:-2048}
readonly process_runs=${STUDY_BENCH_PROCESS_RUNS:-2000}
readonly min_rows_per_second=1000000
readonly min_file_rows_per_second=2500000
readonly max_floor_ratio=4.5
readonly max_rss_kib=8192
readonly repeats=3 rounds=5

log() { printf '%s\n' "$*" >&2; }
die() { log "study_bench.sh: $*"; exit 1; }

for tool in taskset /usr/bin/time awk g++; do
  command -v "$tool" >/dev/null || die "$tool is needed"
done

if [[ -n ${BUILD_DIR:-} ]]; then
  build=$(cd "$BUILD_DIR" && pwd)
else
  log "building the default preset"
  (cd "$source_dir" && cmake --preset default >&2 &&
     cmake --build --preset default --target gradestudy gradecheck >&2)
  build=$source_dir/build/default
fi
gradestudy=$build/gradestudy
gradecheck=$build/gradecheck
[[ -x $gradestudy && -x $gradecheck ]] || die "no gradestudy or gradecheck in $build"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/gradestudy-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# corridor FILE ROWS DISTINCT: a header and ROWS cases. Realistic cases
# take design speeds, grades to a tenth and lengths to ten metres; with
# DISTINCT=1 every speed, grade and length has three decimals, so almost
# no value repeats. The first rows are fixed cases with known outcomes.
corridor() {
  awk -v rows="$2" -v distinct="$3" 'BEGIN {
    srand(14)
    split("TWO MULTI FREEWAY", types, " ")
    print "id,station,type,entry_speed,grade,grade_length"
    print "0,0+000,TWO,80,4,600"
    print "1,0+600,TWO,80,2,600"
    print "2,1+200,TWO,200,4,600"
    for (i = 3; i < rows; i++) {
      type = types[int(rand() * 3) + 1]
      if (distinct) {
        speed = sprintf("%.3f", 60 + rand() * 60)
        grade = sprintf("%.3f", 0.5 + rand() * 8.5)
        grade_length = sprintf("%.3f", 100 + rand() * 1900)
      } else {
        speed = 60 + 10 * int(rand() * 7)
        grade = sprintf("%.1f", 0.5 + int(rand() * 86) / 10)
        grade_length = 100 + 10 * int(rand() * 190)
      }
      printf "%d,%d+%03d,%s,%s,%s,%s\n", i, int(i / 1000), i % 1000, type, speed, grade, grade_length
    }
  }' >"$1"
}

# The fixed first rows, as the batch must write them.
check_results() {
  local got
  got=$(head -n 4 "$1" | cut -d, -f7,10 | tr '\n' ' ')
  [[ $got == "kind,outcome two_lane,not_level two_lane,near_crawl_speed two_lane,no_solution_r1 " ]] ||
    die "wrong results in $1: $got"
}

# Everything measured runs on one core, core 0: the script and every
# process it starts.
taskset -cp 0 $$ >/dev/null

g++ -std=c++20 -O2 -o "$scratch/batch_floor" "$bench_dir/batch_floor.cpp" ||
  die "cannot build the floor"

# best_seconds COMMAND...: the least wall time of $repeats runs.
best_seconds() {
  local best='' start end seconds
  for ((r = 0; r < repeats; r++)); do
    start=$EPOCHREALTIME
    "$@"
    end=$EPOCHREALTIME
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [[ -z $best ]] || awk -v s="$seconds" -v b="$best" 'BEGIN { exit !(s < b) }'; then
      best=$seconds
    fi
  done
  printf '%s' "$best"
}

# seconds COMMAND...: the wall time of one run.
seconds() {
  local start end
  start=$EPOCHREALTIME
  "$@"
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# peak_kib COMMAND...: the peak resident memory of one run.
peak_kib() {
  /usr/bin/time -f '%M' -o "$scratch/time" "$@"
  cat "$scratch/time"
}

batch_to() { "$gradestudy" batch "$1" >"$2"; }

table=()
all_hold=true
row() {
  local mark=yes
  if [[ $4 != true ]]; then mark=no; all_hold=false; fi
  table+=("$(printf '%-52s  %-24s  %-18s  %s' "$1" "$2" "$3" "$mark")")
}
at_least() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v >= t) }' && echo true || echo false; }
at_most() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v <= t) }' && echo true || echo false; }

# ---- gradecheck, one process per case -----------------------------------

log "gradecheck: $process_runs runs, one process per case"
mkdir -p "$scratch/cases"
for ((i = 0; i < process_runs; i++)); do
  mkdir "$scratch/cases/$i"
  printf 'TWO\n80 4 600\n' >"$scratch/cases/$i/input.txt"
done
run_cases() {
  local i
  for ((i = 0; i < process_runs; i++)); do
    (cd "$scratch/cases/$i" && exec "$gradecheck")
  done
}
export -f run_cases
export scratch process_runs gradecheck
process_seconds=$(best_seconds bash -c run_cases)
grep -q 'Grade is not level' "$scratch/cases/0/result.txt" || die "gradecheck gave a wrong report"
process_rate=$(awk -v n="$process_runs" -v s="$process_seconds" 'BEGIN { printf "%.0f", n / s }')

# ---- gradestudy batch -----------------------------------------------------

log "gradestudy batch: $rows realistic rows, -o, beside the floor in $rounds rounds"
corridor "$scratch/realistic.csv" "$rows" 0
"$gradestudy" batch "$scratch/realistic.csv" -o "$scratch/out.csv"
check_results "$scratch/out.csv"
output_bytes=$(stat -c %s "$scratch/out.csv")
batch_times=() floor_times=()
for ((round = 0; round < rounds; round++)); do
  # The order turns round every round, so neither always runs first.
  if ((round % 2 == 0)); then
    batch_times+=("$(seconds "$gradestudy" batch "$scratch/realistic.csv" -o "$scratch/out.csv")")
    floor_times+=("$(seconds "$scratch/batch_floor" "$scratch/realistic.csv" "$scratch/floor.csv" \
                       "$output_bytes" 2>/dev/null)")
  else
    floor_times+=("$(seconds "$scratch/batch_floor" "$scratch/realistic.csv" "$scratch/floor.csv" \
                       "$output_bytes" 2>/dev/null)")
    batch_times+=("$(seconds "$gradestudy" batch "$scratch/realistic.csv" -o "$scratch/out.csv")")
  fi
done
check_results "$scratch/out.csv"
[[ $(stat -c %s "$scratch/floor.csv") == "$output_bytes" ]] || die "the floor wrote another size"
rm -f "$scratch/floor.csv"
batch_seconds=$(median "${batch_times[@]}")
floor_seconds=$(median "${floor_times[@]}")
batch_rate=$(awk -v n="$rows" -v s="$batch_seconds" 'BEGIN { printf "%.0f", n / s }')
floor_ratio=$(awk -v a="$batch_seconds" -v b="$floor_seconds" 'BEGIN { printf "%.2f", a / b }')
stdout_seconds=$(best_seconds batch_to "$scratch/realistic.csv" "$scratch/out.csv")
check_results "$scratch/out.csv"
stdout_rate=$(awk -v n="$rows" -v s="$stdout_seconds" 'BEGIN { printf "%.0f", n / s }')

log "gradestudy batch: $rows rows, no value repeated"
corridor "$scratch/distinct.csv" "$rows" 1
distinct_seconds=$(best_seconds batch_to "$scratch/distinct.csv" "$scratch/out.csv")
check_results "$scratch/out.csv"
distinct_rate=$(awk -v n="$rows" -v s="$distinct_seconds" 'BEGIN { printf "%.0f", n / s }')

ratio=$(awk -v a="$stdout_rate" -v b="$process_rate" 'BEGIN { printf "%.0f", a / b }')
row "gradecheck, one process per case ($process_runs runs)" "$process_rate cases/s" "(anchor)" true
row "read-split-write floor, $rows rows (fsync)" "$floor_seconds s" "(anchor)" true
row "batch of $rows realistic rows, -o file (fsync)" "$batch_rate rows/s" \
  ">= $min_file_rows_per_second" "$(at_least "$batch_rate" "$min_file_rows_per_second")"
row "the same against the floor" "$batch_seconds s, ${floor_ratio}x" "<= ${max_floor_ratio}x" \
  "$(at_most "$floor_ratio" "$max_floor_ratio")"
row "the same to standard output (a file)" "$stdout_rate rows/s, ${ratio}x" \
  ">= $min_rows_per_second" "$(at_least "$stdout_rate" "$min_rows_per_second")"
row "batch of $rows rows where no value repeats" "$distinct_rate rows/s" \
  ">= $min_rows_per_second" "$(at_least "$distinct_rate" "$min_rows_per_second")"

# ---- memory ------------------------------------------------------------------

for size in $small_rows $large_rows; do
  log "gradestudy batch: peak memory at $size rows"
  corridor "$scratch/sized.csv" "$size" 0
  kib=$(peak_kib "$gradestudy" batch "$scratch/sized.csv" -o "$scratch/out.csv")
  check_results "$scratch/out.csv"
  row "peak resident memory, $size rows" "$kib KiB" "< $max_rss_kib KiB" "$(at_most "$kib" "$max_rss_kib")"
done
rm -f "$scratch"/*.csv

log "gradestudy batch: $pipe_mib MiB from a pipe"
stream() {
  printf 'type,entry_speed,grade,grade_length\n'
  yes 'TWO,80,4,600' | head -c $((pipe_mib << 20)) | head -n -1
}
export -f stream
export pipe_mib
start=$EPOCHREALTIME
/usr/bin/time -f '%M' -o "$scratch/time" \
  bash -c "stream | '$gradestudy' batch | tail -n 1 >'$scratch/last'"
end=$EPOCHREALTIME
kib=$(cat "$scratch/time")
[[ $(cat "$scratch/last") == "TWO,80,4,600,two_lane,55.539764,137.99051,not_level," ]] ||
  die "the stream's last row: $(cat "$scratch/last")"
pipe_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
row "$pipe_mib MiB from a pipe, peak memory (whole pipeline)" "$kib KiB in $pipe_seconds s" \
  "< $max_rss_kib KiB" "$(at_most "$kib" "$max_rss_kib")"

printf '%-52s  %-24s  %-18s  %s\n' figure measured target holds
printf '%s\n' "${table[@]}"
[[ $all_hold == true ]]
