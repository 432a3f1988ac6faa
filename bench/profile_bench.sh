#!/usr/bin/env bash
# Measures `gradestudy profile` on generated LandXML files beside an expat
# pass alone over the same file (expat_pass.cpp, built here: the floor any
# reader on expat stands on), run interleaved in the same script so a slow
# spell of the machine hits both. Inputs, one at a time in a scratch folder
# deleted when the script ends:
#   a road of 10^6 PVIs with vertical curves (about 50 MiB);
#   a road of 10^7 PVIs (about 500 MiB);
#   about 1 GiB that is mostly surface (points and faces) beside a road of
#   50,000 PVIs, as design packages export them.
# For each: median wall times of profile (both directions, -o) and of the
# expat pass, their ratio, and each one's peak resident memory
# (/usr/bin/time -v); on the roads also a run with --svg, its memory
# (at most 32 MiB and 64 bytes a PVI) and the picture's size (at most 1 MB
# for 10^6 PVIs). The table must have one row per tangent and
# direction, so a fast wrong answer never passes.
# Exit status 0 when every target holds, 1 otherwise.
#
# Usage: bench/profile_bench.sh                 builds the default preset
#        BUILD_DIR=dir bench/profile_bench.sh   uses dir/gradestudy as it is
#        PROFILE_BENCH_QUICK=1 ...              the 10^6 road only
#        PROFILE_BENCH_RUNS=9 ...               runs of each (5)
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")
readonly runs=${PROFILE_BENCH_RUNS:-5}
readonly max_seconds_million=0.8  # 10^6 PVIs, both directions, -o
readonly max_ratio=1.5            # against the expat pass
readonly max_rss_kib=$((32 << 10))
readonly max_svg_bytes=1000000    # the picture of 10^6 PVIs

log() { printf '%s\n' "$*" >&2; }
die() { log "profile_bench.sh: $*"; exit 1; }
for tool in /usr/bin/time awk g++; do command -v "$tool" >/dev/null || die "$tool is needed"; done

if [[ -n ${BUILD_DIR:-} ]]; then
  gradestudy=$(cd "$BUILD_DIR" && pwd)/gradestudy
else
  log "building the default preset"
  (cd "$source_dir" && cmake --preset default >&2 &&
     cmake --build --preset default --target gradestudy >&2)
  gradestudy=$source_dir/build/default/gradestudy
fi
[[ -x $gradestudy ]] || die "no gradestudy at $gradestudy"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/gradestudy-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
expat_pass=$scratch/expat_pass
g++ -O2 -o "$expat_pass" "$bench_dir/expat_pass.cpp" -lexpat || die "cannot build the expat pass"

# A road of $1 PVIs after about $2 MiB of surface. It climbs and falls in
# 40 m to 400 m tangents; every other PVI is a parabolic curve, every
# fourth written as an empty curve after its PVI. The surface comes first,
# as exports write it: points, then faces, from a block of lines made once.
generate() {
  awk -v pvis="$1" -v bytes=$(($2 << 20)) 'BEGIN {
    srand(15)
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">"
    print "  <Units><Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\"/></Units>"
    print "  <Surfaces><Surface name=\"EG\"><Definition surfType=\"TIN\"><Pnts>"
    for (k = 0; k < 4096; k++)
      point[k] = sprintf("%.3f %.3f %.3f", 5000 + rand() * 9000, 1000 + rand() * 9000, 90 + rand() * 60)
    written = 0; id = 1
    while (written < bytes * 0.7) {
      line = "    <P id=\"" id "\">" point[id % 4096] "</P>"
      print line; written += length(line) + 1; id++
    }
    print "  </Pnts><Faces>"
    for (f = 1; written < bytes; f++) {
      line = "    <F>" f % id + 1 " " (f + 1) % id + 1 " " (f + 2) % id + 1 "</F>"
      print line; written += length(line) + 1
    }
    print "  </Faces></Definition></Surface></Surfaces>"
    print "  <Alignments><Alignment name=\"Long road\" staStart=\"0\">"
    print "    <Profile name=\"Long road\"><ProfAlign name=\"FG\">"
    road = 0
    for (i = 0; i < pvis; i++) {
      elevation = 100 + 30 * sin(i / 40) + 4 * rand()
      if (i % 4 == 1) printf "      <PVI>%.3f %.3f</PVI><ParaCurve length=\"30\"/>\n", road, elevation
      else if (i % 2 == 1) printf "      <ParaCurve length=\"30\">%.3f %.3f</ParaCurve>\n", road, elevation
      else printf "      <PVI>%.3f %.3f</PVI>\n", road, elevation
      road += 40 + int(360 * rand())
    }
    print "    </ProfAlign></Profile></Alignment></Alignments>"
    print "</LandXML>"
  }'
}

seconds() {  # the wall time of "$@", in seconds
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/^\tMaximum resident set size (kbytes): //p'; }

rows=()
failed=0
row() {  # figure, measured, target, whether it holds (1/0/-)
  local verdict=-
  if [[ $4 == 1 ]]; then verdict=yes; fi
  if [[ $4 == 0 ]]; then verdict=NO; failed=1; fi
  rows+=("$(printf '%-58s %14s %14s %5s' "$1" "$2" "$3" "$verdict")")
}
holds() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? 1 : 0 }'; }

table=$scratch/table.csv
profile() { "$gradestudy" profile "$1" --type TWO --entry-speed 80 -o "$table"; }

# Measures one file: $1 label, $2 PVIs, $3 surface MiB, $4 "svg" for the
# picture's figures too, $5 the absolute time target or "-".
measure() {
  local label=$1 pvis=$2 file=$scratch/road.xml
  log "generating $label"
  generate "$pvis" "$3" >"$file"
  local size
  size=$(stat -c %s "$file")
  profile "$file" 2>/dev/null || die "$label: profile failed"
  local got=$(($(wc -l <"$table") - 1))
  [[ $got -eq $((2 * (pvis - 1))) ]] || die "$label: the table has $got rows, not $((2 * (pvis - 1)))"
  [[ $("$expat_pass" "$file") -gt $pvis ]] || die "$label: the expat pass read too few elements"
  log "timing $label ($((size >> 20)) MiB), $runs runs of each, interleaved"
  local profile_times=() expat_times=()
  for ((i = 0; i < runs; i++)); do
    profile_times+=("$(seconds profile "$file")")
    expat_times+=("$(seconds "$expat_pass" "$file")")
  done
  local profile_time expat_time ratio
  profile_time=$(printf '%s\n' "${profile_times[@]}" | median)
  expat_time=$(printf '%s\n' "${expat_times[@]}" | median)
  ratio=$(awk -v p="$profile_time" -v e="$expat_time" 'BEGIN { printf "%.2f", p / e }')
  local name="$label, $((size >> 20)) MiB"
  if [[ $5 == - ]]; then
    row "$name: profile -o, median" "${profile_time} s" "" -
  else
    row "$name: profile -o, median" "${profile_time} s" "$5 s" "$(holds "$profile_time" "$5")"
  fi
  row "  expat pass alone, median" "${expat_time} s" "" -
  row "  profile against the expat pass" "$ratio x" "$max_ratio x" "$(holds "$ratio" "$max_ratio")"
  local rss expat_rss
  rss=$(peak_kib "$gradestudy" profile "$file" --type TWO --entry-speed 80 -o "$table")
  expat_rss=$(peak_kib "$expat_pass" "$file")
  row "  peak resident memory, profile" "$rss KiB" "$max_rss_kib KiB" "$(holds "$rss" "$max_rss_kib")"
  row "  peak resident memory, expat pass" "$expat_rss KiB" "" -
  if [[ $4 == svg ]]; then
    local svg=$scratch/road.svg svg_time svg_rss svg_max=$((max_rss_kib + pvis * 64 / 1024))
    svg_time=$(seconds "$gradestudy" profile "$file" --type TWO --entry-speed 80 -o "$table" --svg "$svg")
    svg_rss=$(peak_kib "$gradestudy" profile "$file" --type TWO --entry-speed 80 -o "$table" --svg "$svg")
    row "  profile -o --svg, one run" "${svg_time} s" "" -
    row "  peak resident memory with --svg" "$svg_rss KiB" "$svg_max KiB" "$(holds "$svg_rss" "$svg_max")"
    local svg_bytes
    svg_bytes=$(stat -c %s "$svg")
    if [[ $pvis -eq 1000000 ]]; then
      row "  the picture's size" "$svg_bytes B" "$max_svg_bytes B" "$(holds "$svg_bytes" "$max_svg_bytes")"
    else
      row "  the picture's size" "$svg_bytes B" "" -
    fi
  fi
  rm -f "$file" "$table" "$scratch/road.svg"
}

measure "10^6 PVIs" 1000000 0 svg "$max_seconds_million"
if [[ -z ${PROFILE_BENCH_QUICK:-} ]]; then
  measure "10^7 PVIs" 10000000 0 svg -
  measure "surface and 50,000 PVIs" 50000 1024 - -
fi

printf '%-58s %14s %14s %5s\n' "figure" "measured" "target" "holds"
printf '%s\n' "${rows[@]}"
exit "$failed"
