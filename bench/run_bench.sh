#!/usr/bin/env bash
# Measures what a gradecheck run costs and prints each figure beside the
# target it is held to: instructions and wall time of the typical run, and
# time and memory on inputs large enough that only a streaming reader keeps
# up. Every generated case must still give the right report, so a fast wrong
# answer never passes. Exit status 0 when every target holds, 1 otherwise.
#
# Usage: bench/run_bench.sh            builds the release preset (default)
#        BUILD_DIR=dir bench/run_bench.sh   uses dir/gradecheck as it is
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C # one decimal point for awk, printf and EPOCHREALTIME

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")

# Reference figures measured once on this machine kind: a peer program doing
# the same job through a dynamically linked runtime's formatted I/O.
readonly peer_instructions=350000
readonly max_instructions=100000
readonly max_peer_share=0.3
readonly max_instructions_over_empty=2.5
readonly max_time_over_empty=1.3
readonly max_time_over_wc=2
readonly max_streaming_rss_kib=4096
readonly max_line_rss_over_line=1.25

readonly typical_runs=1000 round_runs=100 round_warmup=10
readonly big_runs=5 big_warmup=1
readonly big_file_bytes=$((384 << 20))
readonly long_line_blanks=$((256 << 20))

log() { printf '%s\n' "$*" >&2; }
die() { log "run_bench.sh: $*"; exit 1; }

for tool in valgrind gcc /usr/bin/time; do
  command -v "$tool" >/dev/null || die "$tool is needed"
done

if [[ -n ${BUILD_DIR:-} ]]; then
  gradecheck=$(cd "$BUILD_DIR" && pwd)/gradecheck
else
  log "building the release preset"
  (cd "$source_dir" && cmake --preset default >&2 &&
     cmake --build --preset default --target gradecheck >&2)
  gradecheck=$source_dir/build/default/gradecheck
fi
[[ -x $gradecheck ]] || die "no gradecheck at $gradecheck"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/gradecheck-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Diagnostics name the input by the path the program resolves itself.
scratch=$(cd "$scratch" && pwd -P)

empty=$scratch/empty
gcc -O2 -static -o "$empty" "$bench_dir/empty.c"

# The report of TWO, 80 km/h, 4 %, 600 m: every case below is that case.
expected=$scratch/expected.txt
printf '%s\r\n' \
  'ENTRY SPEED=   80.0km/h' \
  'Grade=   4.00%' \
  'Grade Length=  600.0m' \
  '    Crawl speed=   55.5' \
  '     Speed will drop by 5km/h in   138.0 meters' \
  '  Grade length of  600.0 m is >= critical length:  138.0 m' \
  '    Grade is not level' >"$expected"

# ---- the table ---------------------------------------------------------

rows=()
all_hold=true

# row FIGURE MEASURED TARGET HOLDS(true|false)
row() {
  local mark=yes
  if [[ $4 != true ]]; then mark=no; all_hold=false; fi
  rows+=("$(printf '%-46s  %-26s  %-30s  %s' "$1" "$2" "$3" "$mark")")
}

# holds A OP B: whether A < B or A <= B, as decimals; a measurement that
# is no number (a tool's output not understood) never holds
holds() {
  if awk -v a="$1" -v op="$2" -v b="$3" \
       'BEGIN { exit !(a ~ /^[0-9]+(\.[0-9]+)?$/ && (op == "<" ? a < b : a <= b)) }'; then
    echo true
  else
    echo false
  fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# ---- measuring ---------------------------------------------------------

# case_dir NAME: a fresh folder for one case, its input.txt to be written
case_dir() { mkdir "$scratch/$1" && echo "$scratch/$1"; }

# report_is_right DIR: one run in DIR ends normally, silently, with the report
report_is_right() {
  local status=0
  rm -f "$1/result.txt"
  (cd "$1" && "$gradecheck" >"$scratch/stdout" 2>"$scratch/stderr") || status=$?
  [[ $status -eq 0 && ! -s $scratch/stdout && ! -s $scratch/stderr ]] &&
    cmp -s "$1/result.txt" "$expected"
}

# check_report FIGURE DIR: a table row for the report of the case in DIR;
# fails when it is wrong, so the case's figures are not taken
check_report() {
  if report_is_right "$2"; then
    row "$1" "right" "the 7 lines, status 0, silent" true
  else
    row "$1" "WRONG" "the 7 lines, status 0, silent" false
    return 1
  fi
}

# instructions DIR PROGRAM: instructions of the whole process, start-up
# and exit included, run in DIR
instructions() {
  local out=$scratch/callgrind.out
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file="$out" "$2" \
     >/dev/null 2>"$scratch/valgrind.log") || die "$2 failed under callgrind"
  awk '$1 == "summary:" { print $2 }' "$out"
  rm -f "$out"
}

# peak_rss_kib DIR: the largest resident set of one gradecheck run in DIR
peak_rss_kib() {
  (cd "$1" && /usr/bin/time -v -o "$scratch/time.log" "$gradecheck" \
     >/dev/null 2>&1) || die "gradecheck failed under /usr/bin/time in $1"
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/time.log"
}

# wall_times DIR RUNS WARMUP COMMAND...: for each command (one string, as a
# shell would split it), a line "mean least" of its wall time in seconds
# over RUNS runs in DIR after WARMUP unmeasured ones, one after the other.
wall_times() (
  cd "$1"
  local runs=$2 warmup=$3
  shift 3
  if command -v hyperfine >/dev/null; then
    local named=() cmd name
    for cmd; do
      name=${cmd%% *} # the program's name alone: the results file is CSV
      named+=(-n "${name##*/}" "$cmd")
    done
    hyperfine -N --style basic --warmup "$warmup" --runs "$runs" \
      --export-csv "$scratch/times.csv" "${named[@]}" >&2
    awk -F, 'NR > 1 { print $2, $7 }' "$scratch/times.csv"
    return
  fi
  # Without hyperfine: bash's own clock needs no process of its own, so a
  # run costs one fork of this shell and one exec, as under hyperfine,
  # though forking bash costs more than hyperfine's spawn and so brings
  # every ratio a little closer to 1.
  local cmd i start elapsed total least
  for cmd; do
    total=0 least=
    for ((i = 0; i < warmup + runs; i++)); do
      start=${EPOCHREALTIME/./}
      eval "$cmd" >/dev/null
      elapsed=$((${EPOCHREALTIME/./} - start))
      ((i < warmup)) && continue
      total=$((total + elapsed))
      [[ -z $least || $elapsed -lt $least ]] && least=$elapsed
    done
    awk -v t="$total" -v n="$runs" -v l="$least" \
      'BEGIN { printf "%.9f %.9f\n", t / n / 1e6, l / 1e6 }'
  done
)

quoted_gradecheck=$(printf '%q' "$gradecheck")
quoted_empty=$(printf '%q' "$empty")

# ---- 1. the typical run ------------------------------------------------

log "typical run"
typical=$(case_dir typical)
printf 'TWO\r\n80 4 600\r\n' >"$typical/input.txt"
if check_report "typical run: report" "$typical"; then
  own=$(instructions "$typical" "$gradecheck")
  floor=$(instructions "$typical" "$empty")
  row "typical run: instructions, whole process" "$own" "<= $max_instructions" \
    "$(holds "$own" "<=" "$max_instructions")"
  share=$(ratio "$own" "$peer_instructions")
  row "  against the peer program ($peer_instructions)" "$share x" "<= $max_peer_share x" \
    "$(holds "$share" "<=" "$max_peer_share")"
  over=$(ratio "$own" "$floor")
  row "  against an empty static C process ($floor)" "$over x" \
    "<= $max_instructions_over_empty x" "$(holds "$over" "<=" "$max_instructions_over_empty")"

  # One benchmarking call runs every run of one command before the next
  # command's, and interleaving is not offered, so a drift of the machine
  # (clock frequency, other guests' load) during a call falls on one side
  # only. The runs are therefore made in rounds of 100 of each, the order
  # turned round every round, and the figure is the median of the rounds'
  # ratios of mean wall times: a slow spell spoils a round or two, not the
  # figure. Taking the best round instead would flatter the program.
  log "$typical_runs typical runs against the empty static C process, in rounds"
  rounds=$((typical_runs / round_runs))
  ratios=() own_total=0 floor_total=0
  for ((round = 0; round < rounds; round++)); do
    if ((round % 2 == 0)); then
      times=$(wall_times "$typical" "$round_runs" "$round_warmup" "$quoted_gradecheck" "$quoted_empty" | tr '\n' ' ')
      read -r own_a _ floor_a _ <<<"$times"
    else
      times=$(wall_times "$typical" "$round_runs" "$round_warmup" "$quoted_empty" "$quoted_gradecheck" | tr '\n' ' ')
      read -r floor_a _ own_a _ <<<"$times"
    fi
    ratios+=("$(ratio "$own_a" "$floor_a")")
    own_total=$(awk -v t="$own_total" -v a="$own_a" 'BEGIN { print t + a }')
    floor_total=$(awk -v t="$floor_total" -v a="$floor_a" 'BEGIN { print t + a }')
  done
  over=$(printf '%s\n' "${ratios[@]}" | sort -g |
    awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
  over=$(awk -v r="$over" 'BEGIN { printf "%.3f", r }')
  per_run=$(awk -v a="$own_total" -v b="$floor_total" -v n="$rounds" \
    'BEGIN { printf "%.3f/%.3f ms", a / n * 1e3, b / n * 1e3 }')
  row "$typical_runs runs: wall time against empty static C" "$over x ($per_run)" \
    "<= $max_time_over_empty x" "$(holds "$over" "<=" "$max_time_over_empty")"
fi

# ---- 2. a large file of empty lines ------------------------------------

# Empty CRLF lines, about half of them before the type line, a quarter
# between it and the number line, the rest after. Both lines together take
# 16 bytes (the number line keeps one blank before its line end), so the
# empty lines fill the rest exactly.
log "generating the $((big_file_bytes >> 20)) MiB input"
big=$(case_dir big)
empty_lines=$(((big_file_bytes - 16) / 2))
before=$((empty_lines / 2)) between=$((empty_lines / 4))
after=$((empty_lines - before - between))
{
  head -c $((2 * before)) < <(yes $'\r')
  printf 'TWO\r\n'
  head -c $((2 * between)) < <(yes $'\r')
  printf '80 4 600 \r\n'
  head -c $((2 * after)) < <(yes $'\r')
} >"$big/input.txt"
[[ $(stat -c %s "$big/input.txt") -eq $big_file_bytes ]] || die "the large input came out wrong"

big_name="$((big_file_bytes >> 20)) MiB input"
if check_report "$big_name: report" "$big"; then
  log "$big_name: gradecheck against wc -l, best of $big_runs"
  # The warm-up runs leave the file in the page cache for both.
  times=$(wall_times "$big" "$big_runs" "$big_warmup" "$quoted_gradecheck" "wc -l input.txt" |
    tr '\n' ' ')
  read -r _ own_least _ wc_least <<<"$times"
  over=$(ratio "$own_least" "$wc_least")
  times=$(awk -v a="$own_least" -v b="$wc_least" 'BEGIN { printf "%.3f/%.3f s", a, b }')
  row "$big_name: wall time against wc -l" "$over x ($times)" "<= $max_time_over_wc x" \
    "$(holds "$over" "<=" "$max_time_over_wc")"
  rss=$(peak_rss_kib "$big")
  row "$big_name: peak resident memory" "$rss KiB" "< $max_streaming_rss_kib KiB" \
    "$(holds "$rss" "<" "$max_streaming_rss_kib")"
fi
rm -rf "$big"

# ---- 3. one very long line ---------------------------------------------

log "generating the $((long_line_blanks >> 20)) MiB line"
long=$(case_dir long)
{
  head -c "$long_line_blanks" /dev/zero | tr '\0' ' '
  printf 'TWO\r\n80 4 600\r\n'
} >"$long/input.txt"

long_name="$((long_line_blanks >> 20)) MiB line of blanks"
if check_report "$long_name: report" "$long"; then
  rss=$(peak_rss_kib "$long")
  limit=$(awk -v n="$long_line_blanks" -v f="$max_line_rss_over_line" \
    'BEGIN { printf "%d", n * f / 1024 }')
  row "$long_name: peak resident memory" "$rss KiB" "< $limit KiB ($max_line_rss_over_line x line)" \
    "$(holds "$rss" "<" "$limit")"
fi
rm -rf "$long"

# ---- 4. the failing endings in this build ------------------------------

# A syntax error must still end with its diagnostic and a traceback whose
# frames are named from the program's own debug information.
log "failing endings"
severe=$(case_dir severe)
printf 'TWO\r\n80 4 6x\r\n' >"$severe/input.txt"
status=0
(cd "$severe" && "$gradecheck" 2>"$scratch/stderr") || status=$?
diagnostic="gradecheck: severe (59): list-directed I/O syntax error, unit 5, file $severe/input.txt"
if [[ $status -eq 59 && $(head -n 1 "$scratch/stderr") == "$diagnostic"$'\r' ]] &&
   grep -Eq '^Image +PC +Routine +Line +Source' "$scratch/stderr" &&
   grep -Eq '^gradecheck +[0-9a-f]{16} +main +[0-9]+ +[^ ]+\.cpp' "$scratch/stderr"; then
  row "syntax error: diagnostic and traceback" "right" "status 59, frames with lines" true
else
  row "syntax error: diagnostic and traceback" "WRONG (status $status)" \
    "status 59, frames with lines" false
fi

# Control-C while the run waits for input: the input is a pipe nobody
# writes to. Started in the background, the program would inherit SIGINT
# ignored, which it rightly keeps; env restores the default.
interrupted=$(case_dir interrupted)
mkfifo "$interrupted/input.txt"
(cd "$interrupted" && exec env --default-signal=INT "$gradecheck" 2>"$scratch/stderr") &
pid=$!
# The result file is connected after the handler is installed.
for ((i = 0; i < 100; i++)); do [[ -e $interrupted/result.txt ]] && break; sleep 0.05; done
sleep 0.1
kill -INT "$pid" 2>/dev/null || true
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -KILL "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
if [[ $status -eq 130 ]] && cmp -s "$scratch/stderr" \
     <(printf 'gradecheck: error (200): program aborting due to control-C event\r\n'); then
  row "control-C while reading: diagnostic" "right" "status 130, one line" true
else
  row "control-C while reading: diagnostic" "WRONG (status $status)" "status 130, one line" false
fi

# ---- the machine and the table -----------------------------------------

echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "gradecheck: $gradecheck"
echo "tools: $(gcc --version | head -n 1); $(valgrind --version);" \
  "$(command -v hyperfine >/dev/null && hyperfine --version || echo 'no hyperfine, bash loop');" \
  "$(wc --version | head -n 1); $(/usr/bin/time --version 2>&1 | head -n 1)"
echo
printf '%-46s  %-26s  %-30s  %s\n' figure measured target holds
printf '%s\n' "${rows[@]}"
[[ $all_hold == true ]]
