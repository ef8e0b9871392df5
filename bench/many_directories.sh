#!/bin/sh
# usage: bench/many_directories.sh [BUILD_DIR] [COUNT]
#
# Many directories, three ways side by side over the same COUNT directories (100000 by
# default) of mixed inputs, nine in ten of which succeed and the rest fail in each of the
# ways a run can fail with an input.txt present (106, 207 from a wrapped square, 207 from
# no triangle, input.txt a directory, output.txt a directory):
#
#   (a) one process a directory: the xargs form of doc/many-directories.md, `sh -c 'cd
#       "$1" && triangle_area ...'` for each directory;
#   (b) many directories a process: `xargs -0 triangle_area --dirs`;
#   (c) the floor: `xargs -0 peer_floor --dirs`, which makes only each directory's file
#       calls (bench/peers/floor.c) and computes nothing.
#
# Each with one process at a time and with xargs -P "$(nproc)"; each pipeline, find
# included, timed by /usr/bin/time (wall, user and system seconds). Then the peak resident
# size of one `triangle_area --dirs` process over 10 and over all COUNT operands, beside
# the floor's over the same operands (the argument strings themselves are on the stack):
# the VmHWM of the process as it exits (bench/run_driver --peak-rss).
# Run by hand; it prints a Markdown table.
set -eu
build=${1:-build/default}
count=${2:-100000}
program=$(cd "$build/program" && pwd)/triangle_area
floor=$(cd "$build/bench" && pwd)/peer_floor
driver=$(cd "$build/bench" && pwd)/run_driver
[ -x "$program" ] && [ -x "$floor" ] || { echo "build $build first" >&2; exit 1; }
scratch=$(mktemp -d /tmp/many-directories.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# runs/NN/NNNNN, a hundred folders of up to a thousand; Park and Miller's generator.
awk -v count="$count" '
  function next_value(range) { seed = (seed * 16807) % 2147483647; return seed % range }
  BEGIN {
    seed = 20261217
    for (i = 0; i < 100; i++) print sprintf("runs/%02d", i) | "xargs mkdir -p"
    close("xargs mkdir -p")
    for (i = 0; i < count; i++) print sprintf("runs/%02d/%05d", i % 100, i) | "xargs mkdir"
    close("xargs mkdir")
    for (i = 0; i < count; i++) {
      dir = sprintf("runs/%02d/%05d", i % 100, i)
      input = dir "/input.txt"
      kind = (i % 10 == 9) ? int(i / 10) % 5 : -1
      if (kind == 0) printf "1\r\nx\r\n3\r\n" > input
      else if (kind == 1) printf "0\r\n46341\r\n0\r\n0\r\n0\r\n0\r\n" > input
      else if (kind == 2) printf "0\r\n111399\r\n0\r\n23816\r\n0\r\n69250\r\n" > input
      else if (kind == 3) system("mkdir " input)
      else {
        for (k = 0; k < 6; k++) printf "%d\r\n", next_value(2001) - 1000 > input
        if (kind == 4) system("mkdir " dir "/output.txt")
      }
      if (kind != 3) close(input)
    }
  }'

cores=$(nproc)
time_it() {  # time_it LABEL COMMAND: one line "LABEL wall user system"
  label=$1
  shift
  /usr/bin/time -q -a -o "$scratch/times" -f "$label %e %U %S" sh -c "$1" > /dev/null || true
}
one_a_process='sh -c '"'"'cd "$1" && '"$program"' > /dev/null || echo "$? $1"'"'"' sh'
for parallel in 1 "$cores"; do
  time_it "a P$parallel" "find runs -name input.txt -printf '%h\0' | xargs -0 -n 1 -P $parallel $one_a_process"
  time_it "b P$parallel" "find runs -name input.txt -printf '%h\0' | xargs -0 -P $parallel $program --dirs"
  time_it "c P$parallel" "find runs -name input.txt -printf '%h\0' | xargs -0 -P $parallel $floor --dirs"
done

# The peak resident size of one process: the operands all on one command line, which a
# larger stack limit allows.
ulimit -s 262144
find runs -name input.txt -printf '%h\n' | sort > "$scratch/all"
peak() {  # peak PROGRAM N: KiB, the VmHWM of the process as it exits
  # shellcheck disable=SC2046 # one argument a line; the names hold no blank
  "$driver" --peak-rss "$scratch" "$1" --dirs $(head -n "$2" "$scratch/all") |
    awk -v program="$1" '$1 == program { print $2 }'
}
echo "| form | processes at once | wall | user | system | directories a second of wall |"
echo "|---|---|---|---|---|---|"
while read -r form parallel wall user system; do
  case $form in
    a) name='(a) one process a directory' ;;
    b) name='(b) `xargs -0 triangle_area --dirs`' ;;
    c) name='(c) floor, `xargs -0 peer_floor --dirs`' ;;
  esac
  rate=$(awk -v n="$count" -v t="$wall" 'BEGIN { printf "%.0f", n / t }')
  echo "| $name | ${parallel#P} | $wall s | $user s | $system s | $rate |"
done < "$scratch/times"
all=$(wc -l < "$scratch/all")
echo
echo "| operands | triangle_area --dirs | peer_floor --dirs |"
echo "|---|---|---|"
echo "| 10 | $(peak "$program" 10) KiB | $(peak "$floor" 10) KiB |"
echo "| $all | $(peak "$program" "$all") KiB | $(peak "$floor" "$all") KiB |"
