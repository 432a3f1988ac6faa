#!/usr/bin/env bash
# Measures `gradestudy profile` on a large LandXML file: a generated road of
# tens of thousands of PVIs among the bulk a design package exports beside
# it (a ground surface of points and faces, the ground profile). Prints the
# best wall time of several runs against the same runs of `wc -l` on the
# same warm file, and the peak resident memory. The table must have one row
# per tangent and direction, so a fast wrong answer never passes.
# Exit status 0 when the time is within its target, 1 otherwise.
#
# Usage: bench/profile_bench.sh              builds the default preset
#        BUILD_DIR=dir bench/profile_bench.sh  uses dir/gradestudy
#        PVIS=50000 MEGABYTES=100 bench/profile_bench.sh
set -euo pipefail
export LC_ALL=C

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$bench_dir")
readonly pvis=${PVIS:-50000}
readonly megabytes=${MEGABYTES:-100}
readonly max_seconds=1
readonly runs=5

log() { printf '%s\n' "$*" >&2; }
die() { log "profile_bench.sh: $*"; exit 1; }
command -v /usr/bin/time >/dev/null || die "GNU /usr/bin/time is needed"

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
big=$scratch/big.xml

# The road climbs and falls in 40 m to 400 m tangents; every other PVI is a
# parabolic curve, every fourth written as an empty curve after its PVI.
# The surface points come first, as exports write them, until the file
# reaches its size.
awk -v pvis="$pvis" -v bytes=$((megabytes << 20)) 'BEGIN {
  srand(15)
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">"
  print "  <Units><Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\"/></Units>"
  road = 0
  for (i = 0; i < pvis; i++) {
    station[i] = road; elevation[i] = 100 + 30 * sin(i / 40) + 4 * rand()
    road += 40 + int(360 * rand())
  }
  # The road part is about 80 bytes a PVI and the ground profile 30; the
  # rest of the size is surface.
  surface = bytes - pvis * 110 - 400
  print "  <Surfaces><Surface name=\"EG\"><Definition surfType=\"TIN\"><Pnts>"
  written = 0; id = 1
  while (written < surface * 0.7) {
    line = sprintf("    <P id=\"%d\">%.3f %.3f %.3f</P>", id, 5000 + rand() * 9000, 1000 + rand() * 9000, 90 + rand() * 60)
    print line; written += length(line) + 1; id++
  }
  print "  </Pnts><Faces>"
  faces = id - 3
  for (f = 1; written < surface; f++) {
    line = sprintf("    <F>%d %d %d</F>", f % faces + 1, (f + 1) % faces + 1, (f + 2) % faces + 1)
    print line; written += length(line) + 1
  }
  print "  </Faces></Definition></Surface></Surfaces>"
  print "  <Alignments><Alignment name=\"Long road\" length=\"" road "\" staStart=\"0\">"
  print "    <Profile name=\"Long road\"><ProfSurf name=\"EG\"><PntList2D>"
  for (i = 0; i < pvis; i++) printf "%.2f %.3f\n", station[i], elevation[i] - 1.5
  print "    </PntList2D></ProfSurf><ProfAlign name=\"FG\">"
  for (i = 0; i < pvis; i++) {
    if (i % 4 == 1) printf "      <PVI>%.3f %.3f</PVI><ParaCurve length=\"30\"/>\n", station[i], elevation[i]
    else if (i % 2 == 1) printf "      <ParaCurve length=\"30\">%.3f %.3f</ParaCurve>\n", station[i], elevation[i]
    else printf "      <PVI>%.3f %.3f</PVI>\n", station[i], elevation[i]
  }
  print "    </ProfAlign></Profile></Alignment></Alignments>"
  print "</LandXML>"
}' > "$big"
size=$(stat -c %s "$big")
log "generated $big: $size bytes, $pvis PVIs"

table=$scratch/table.csv
run_profile() { "$gradestudy" profile "$big" --type TWO --entry-speed 80 -o "$table" 2>/dev/null; }
run_profile
rows=$(($(wc -l < "$table") - 1))
[[ $rows -eq $((2 * (pvis - 1))) ]] || die "the table has $rows rows, not $((2 * (pvis - 1)))"

best() {  # the best wall time of $runs runs of "$@", in seconds
  local best_time="" start end elapsed
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME; "$@" >/dev/null; end=$EPOCHREALTIME
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    if [[ -z $best_time ]] || awk -v e="$elapsed" -v b="$best_time" 'BEGIN { exit !(e < b) }'; then
      best_time=$elapsed
    fi
  done
  printf '%s' "$best_time"
}
wc -l "$big" >/dev/null  # warm the file
profile_time=$(best run_profile)
wc_time=$(best wc -l "$big")
rss=$(/usr/bin/time -f '%M' "$gradestudy" profile "$big" --type TWO --entry-speed 80 -o "$table" 2>&1 >/dev/null | tail -n 1)

printf '%-60s %12s %12s\n' "figure" "measured" "target"
printf '%-60s %11ss %11ss\n' "gradestudy profile, $((size >> 20)) MiB, $pvis PVIs, best of $runs" "$profile_time" "$max_seconds"
printf '%-60s %11ss\n' "wc -l on the same file, best of $runs" "$wc_time"
printf '%-60s %12s\n' "the one against the other" "$(awk -v p="$profile_time" -v w="$wc_time" 'BEGIN { printf "%.1f times", p / w }')"
printf '%-60s %9s KiB\n' "peak resident memory" "$rss"
awk -v p="$profile_time" -v m="$max_seconds" 'BEGIN { exit !(p < m) }'
