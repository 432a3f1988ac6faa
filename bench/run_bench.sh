#!/usr/bin/env bash
# Measures what a gradecheck run costs and prints each figure beside the
# target it is held to: instructions, system calls and wall time of the
# typical run, and time and memory on inputs large enough that only a
# streaming reader keeps up, in every shape a line can take. Every generated
# case must still give the right report, so a fast wrong answer never passes.
# Exit status 0 when every target holds, 1 otherwise.
#
# Usage: bench/run_bench.sh            builds the default preset (optimised)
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
readonly max_instruction_excess=8000
readonly max_system_calls=37
readonly max_time_over_empty=1.3
readonly max_time_over_wc=2
readonly max_streaming_rss_kib=4096
readonly max_rss_kib=8192
readonly max_shape_time_over_wc=2

readonly typical_runs=1000 round_runs=100 round_warmup=10
readonly big_runs=5 big_warmup=1
readonly big_file_bytes=$((384 << 20))
readonly shape_bytes=$((64 << 20))
readonly huge_bytes=$((1 << 30))

log() { printf '%s\n' "$*" >&2; }
die() { log "run_bench.sh: $*"; exit 1; }

for tool in valgrind strace gcc /usr/bin/time; do
  command -v "$tool" >/dev/null || die "$tool is needed"
done

if [[ -n ${BUILD_DIR:-} ]]; then
  gradecheck=$(cd "$BUILD_DIR" && pwd)/gradecheck
else
  log "building the default preset"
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

# status_is STATUS WANTED: true when the exit status is the one wanted
status_is() { if [[ $1 -eq $2 ]]; then echo true; else echo false; fi; }

# all_hold TRUTH...: true when every TRUTH is true
all_hold() {
  local truth
  for truth; do [[ $truth == true ]] || { echo false; return; }; done
  echo true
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

# status_and_rss DIR: "STATUS KIB", the exit status and the largest
# resident set of one gradecheck run in DIR, whatever the status
status_and_rss() {
  local status=0
  (cd "$1" && /usr/bin/time -v -o "$scratch/time.log" "$gradecheck" \
     >/dev/null 2>&1) || status=$?
  echo "$status $(awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/time.log")"
}

# system_calls DIR PROGRAM: the system calls of one run in DIR, the exec
# and the exit included
system_calls() {
  (cd "$1" && strace -o "$scratch/strace.log" "$2" >/dev/null 2>&1) || true
  grep -cv -e '^+++' -e '^---' "$scratch/strace.log"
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
  # The empty program's own cost moves with the environment (its size, the
  # auxiliary vector), so the excess is the figure that counts.
  excess=$((own - floor))
  row "  instructions above that empty process" "$excess" "<= $max_instruction_excess" \
    "$(holds "$excess" "<=" "$max_instruction_excess")"
  calls=$(system_calls "$typical" "$gradecheck")
  row "typical run: system calls, execve and exit_group too" "$calls" "<= $max_system_calls" \
    "$(holds "$calls" "<=" "$max_system_calls")"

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

# row_against_wc FIGURE DIR MAX UNIT: a row of gradecheck's least wall time
# on the case in DIR against that of wc -l on the same warm file (the
# warm-up runs leave it in the page cache for both), shown in UNIT (s or ms)
row_against_wc() {
  local times own_least wc_least over
  times=$(wall_times "$2" "$big_runs" "$big_warmup" "$quoted_gradecheck" "wc -l input.txt" |
    tr '\n' ' ')
  read -r _ own_least _ wc_least <<<"$times"
  over=$(ratio "$own_least" "$wc_least")
  if [[ $4 == ms ]]; then
    times=$(awk -v a="$own_least" -v b="$wc_least" 'BEGIN { printf "%.1f/%.1f ms", a * 1e3, b * 1e3 }')
  else
    times=$(awk -v a="$own_least" -v b="$wc_least" 'BEGIN { printf "%.3f/%.3f s", a, b }')
  fi
  row "$1" "$over x ($times)" "<= $3 x" "$(holds "$over" "<=" "$3")"
}

big_name="$((big_file_bytes >> 20)) MiB input"
if check_report "$big_name: report" "$big"; then
  log "$big_name: gradecheck against wc -l, best of $big_runs"
  row_against_wc "$big_name: wall time against wc -l" "$big" "$max_time_over_wc" s
  rss=$(peak_rss_kib "$big")
  row "$big_name: peak resident memory" "$rss KiB" "< $max_streaming_rss_kib KiB" \
    "$(holds "$rss" "<" "$max_streaming_rss_kib")"
fi
rm -rf "$big"

# ---- 3. every shape of a line, at 64 MiB -----------------------------

# filler BYTE COUNT: COUNT copies of BYTE, or COUNT bytes of CR LF pairs
# (BYTE crlf)
filler() {
  if [[ $1 == crlf ]]; then
    head -c "$2" < <(yes $'\r')
  else
    head -c "$2" /dev/zero | tr '\0' "$1"
  fi
}

# shape NAME PART...: the typical case written as the concatenation of its
# parts, each a printf format or "BYTE*COUNT" for filler; timed against
# wc -l on the same warm file, and measured for memory
shape() {
  local name=$1 dir part
  shift
  dir=$(case_dir "shape-${name//[^a-zA-Z0-9]/-}")
  for part; do
    if [[ $part == *'*'[0-9]* && $part != *'%'* ]]; then
      filler "${part%%\**}" "${part##*\*}"
    else
      printf "$part"
    fi
  done >"$dir/input.txt"
  if check_report "64 MiB: $name: report" "$dir"; then
    local rss
    row_against_wc "  wall time against wc -l" "$dir" "$max_shape_time_over_wc" ms
    rss=$(peak_rss_kib "$dir")
    row "  peak resident memory" "$rss KiB" "<= $max_rss_kib KiB" \
      "$(holds "$rss" "<=" "$max_rss_kib")"
  fi
  rm -rf "$dir"
}

log "the shapes of a line, $((shape_bytes >> 20)) MiB each"
n=$shape_bytes half=$((shape_bytes / 2)) quarter=$((shape_bytes / 4))
shape "empty LF lines around the case" "\n*$half" 'TWO\n' "\n*$quarter" '80 4 600\n' \
  "\n*$quarter"
shape "empty CR LF lines around the case" "crlf*$half" 'TWO\r\n' "crlf*$quarter" \
  '80 4 600\r\n' "crlf*$quarter"
shape "one line of blanks before the type" " *$n" 'TWO\r\n80 4 600\r\n'
shape "tabs between two numbers" 'TWO\r\n80' "\t*$n" '4 600\r\n'
shape "ignored text after the type" 'TWO ' "x*$n" '\r\n80 4 600\r\n'
shape "ignored text after the numbers" 'TWO\r\n80 4 600 ' "x*$n" '\r\n'
shape "a quoted type over empty LF lines" "'TW" "\n*$n" "O'\r\n80 4 600\r\n"
shape "a quoted type over empty CR LF lines" "'TW" "crlf*$n" "O'\r\n80 4 600\r\n"
shape "leading zeros in a number" 'TWO\r\n' "0*$n" '80 4 600\r\n'
shape "trailing zeros after the period" 'TWO\r\n80.' "0*$n" ' 4 600\r\n'
shape "trailing zeros, a large negative exponent" 'TWO\r\n8' "0*$n" "E-$((n - 1)) 4 600\r\n"
shape "zeros in the exponent" 'TWO\r\n8E' "0*$n" '1 4 600\r\n'

# ---- 4. inputs of any size in bounded memory --------------------------

# huge NAME STATUS PART...: the input fed through a named pipe, so a
# gigabyte costs no disk; the run must end with STATUS (0: the report) in
# bounded memory
huge() {
  local name=$1 want=$2 dir part
  shift 2
  dir=$(case_dir "huge-${name//[^a-zA-Z0-9]/-}")
  mkfifo "$dir/input.txt"
  (for part; do
     if [[ $part == *'*'[0-9]* && $part != *'%'* ]]; then
       filler "${part%%\**}" "${part##*\*}"
     else
       printf "$part"
     fi
   done >"$dir/input.txt" 2>/dev/null || true) &
  local writer=$! status rss start elapsed
  start=${EPOCHREALTIME/./}
  read -r status rss <<<"$(status_and_rss "$dir")"
  elapsed=$(awk -v t=$((${EPOCHREALTIME/./} - start)) 'BEGIN { printf "%.2f", t / 1e6 }')
  kill "$writer" 2>/dev/null || true
  wait "$writer" 2>/dev/null || true
  local right=false
  if [[ $status -eq $want ]] && { [[ $want -ne 0 ]] || cmp -s "$dir/result.txt" "$expected"; }; then
    right=true
  fi
  row "$name" "status $status, $rss KiB, $elapsed s" "status $want, <= $max_rss_kib KiB" \
    "$(all_hold "$right" "$(holds "$rss" "<=" "$max_rss_kib")")"
  rm -rf "$dir"
}

log "inputs of any size"
# A line that reaches 1 GiB, its line end counted, is too long (22).
huge "a 1 GiB line of blanks before the type" 22 " *$huge_bytes" 'TWO\r\n80 4 600\r\n'
huge "a billion tabs before the type" 0 "\t*1000000000" 'TWO\r\n80 4 600\r\n'
huge "a quoted type over a million lines" 0 "'TW" "\n*1000000" "O'\r\n80 4 600\r\n"
huge "leading zeros in a number, just short of 1 GiB" 0 'TWO\r\n' "0*$((huge_bytes - 64))" \
  '80 4 600\r\n'

sparse=$(case_dir sparse)
truncate -s "$huge_bytes" "$sparse/input.txt"
read -r status rss <<<"$(status_and_rss "$sparse")"
row "a 1 GiB sparse file (NUL bytes, one line)" "status $status, $rss KiB" \
  "status 22, <= $max_rss_kib KiB" \
  "$(all_hold "$(status_is "$status" 22)" \
      "$(holds "$rss" "<=" "$max_rss_kib")")"
rm -rf "$sparse"

endless=$(case_dir endless)
ln -s /dev/zero "$endless/input.txt"
start=${EPOCHREALTIME/./}
read -r status rss <<<"$(status_and_rss "$endless")"
elapsed=$(awk -v t=$((${EPOCHREALTIME/./} - start)) 'BEGIN { printf "%.2f", t / 1e6 }')
row "/dev/zero as input.txt" "status $status, $rss KiB, $elapsed s" \
  "status 22, <= $max_rss_kib KiB, < 5 s" \
  "$(all_hold "$(status_is "$status" 22)" \
      "$(holds "$elapsed" "<" 5)" "$(holds "$rss" "<=" "$max_rss_kib")")"
rm -rf "$endless"

# A mantissa's own power of ten is added to the written exponent before
# anything is clamped: a million zeros after the period, then 8E1000002.
million=$(case_dir million)
{
  printf 'TWO\r\n0.'
  filler 0 1000000
  printf '8E1000002 4 600\r\n'
} >"$million/input.txt"
check_report "a million zeros, then 8E1000002 (80): report" "$million" || true
rm -rf "$million"

# ---- 5. the failing endings in this build ------------------------------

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
