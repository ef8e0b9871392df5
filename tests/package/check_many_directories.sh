#!/bin/sh
# SPDX-License-Identifier: MIT
#
# usage: check_many_directories.sh SCRATCH COUNT WORD...
#
# The ways of running the program over many directories that the manual page shows, run
# as written over COUNT generated directories: find -execdir one directory after the
# other, and xargs -P several at once. Each directory's output.txt, and the list of
# the runs that failed, must be those of single runs made one at a time. WORD... is the
# command that runs the program (an emulator and its options first, where there is one);
# it is put on PATH as triangle_area, as an installed program would be.
set -eu

# Set where the program runs without the floating-point faults: no input then wraps its
# squares, since those end with 207 only where the x87 unit faults at the store.
wrapping=1
if [ -n "${TRIANGLE_NO_ARITHMETIC_FAULTS:-}" ]; then
  echo "no squares that wrap: $TRIANGLE_NO_ARITHMETIC_FAULTS"
  wrapping=0
fi

scratch=$1
count=$2
shift 2
rm -rf "$scratch"
mkdir -p "$scratch/bin"

# The command as one word, for the find and xargs lines below.
if [ $# -eq 1 ]; then
  ln -s "$1" "$scratch/bin/triangle_area"
else
  quote() { printf "'%s' " "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
  {
    echo '#!/bin/sh'
    printf 'exec '
    for word in "$@"; do quote "$word"; done
    echo '"$@"'
  } > "$scratch/bin/triangle_area"
  chmod +x "$scratch/bin/triangle_area"
fi
# find refuses -execdir while PATH holds a relative folder.
PATH="$scratch/bin:/usr/bin:/bin"
export PATH

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The directories in 12 batches, some names with a space. Park and Miller's generator
# (exact in awk's doubles) makes the same values on every machine. Among the inputs:
# triangles, hexadecimal values, empty files (area 0), malformed numbers (106) and
# differences whose squares wrap to a negative sum (207); some directories hold an
# output.txt already, which a failure must leave as it was.
awk -v root="$scratch/runs" -v count="$count" -v wrapping="$wrapping" '
  function next_value(range) { seed = (seed * 16807) % 2147483647; return seed % range }
  function directory(i) { return sprintf("%s/batch %02d/case-%03d", root, i % 12, i) }
  BEGIN {
    seed = 20261216
    make_directories = "xargs -d \"\\n\" mkdir -p"
    for (i = 0; i < count; i++) print directory(i) | make_directories
    close(make_directories)
    for (i = 0; i < count; i++) {
      dir = directory(i)
      input = dir "/input.txt"
      if (i % 17 == 5) {
        printf "" > input
      } else if (wrapping && i % 11 == 3) {
        printf "0\r\n40000\r\n0\r\n40000\r\n0\r\n0\r\n" > input
      } else if (i % 7 == 2) {
        printf "0\r\n3\r\n12abc\r\n4\r\n0\r\n0\r\n" > input
      } else {
        for (k = 0; k < 6; k++) {
          v = next_value(2001) - 1000
          if (i % 13 == 0) printf "%s$%X\r\n", (v < 0 ? "-" : ""), (v < 0 ? -v : v) > input
          else printf "%d\r\n", v > input
        }
      }
      close(input)
      if (i % 5 == 0) {
        printf "previous\r\n" > (dir "/output.txt")
        close(dir "/output.txt")
      }
    }
  }'

for copy in single sequential parallel; do cp -R "$scratch/runs" "$scratch/$copy"; done
(cd "$scratch/runs" && find . -name input.txt -printf '%h\n' | sort) > "$scratch/directories"
[ "$(wc -l < "$scratch/directories")" -eq "$count" ] || fail "the tree holds no $count directories"

# The single runs, one directory at a time: the failures as "status directory".
while IFS= read -r dir; do
  cd "$scratch/single/$dir"
  status=0
  triangle_area > /dev/null || status=$?
  [ "$status" -eq 0 ] || echo "$status $dir"
done < "$scratch/directories" > "$scratch/single-failures"
cd "$scratch"

# The manual page's sequential form, naming each directory whose run failed.
(cd "$scratch/sequential" &&
  find . -name input.txt \( -execdir triangle_area \; -o -printf 'failed: %h\n' \)) |
  sed -n 's/^failed: //p' | sort > "$scratch/sequential-failures"

# The manual page's parallel form, with more runs at once than this machine may have
# processors, and its failures collected by exit status.
(cd "$scratch/parallel" &&
  find . -name input.txt -printf '%h\0' |
  xargs -0 -n 1 -P 8 sh -c 'cd "$1" && triangle_area > /dev/null || echo "$? $1"' sh) |
  sort > "$scratch/parallel-failures"

sort "$scratch/single-failures" > "$scratch/expected-failures"
cmp -s "$scratch/expected-failures" "$scratch/parallel-failures" ||
  fail "failures of the parallel runs differ from the single runs':" \
    "$(diff "$scratch/expected-failures" "$scratch/parallel-failures")"
cut -d ' ' -f 2- "$scratch/expected-failures" | sort > "$scratch/expected-failed-directories"
cmp -s "$scratch/expected-failed-directories" "$scratch/sequential-failures" ||
  fail "failures of the sequential runs differ from the single runs':" \
    "$(diff "$scratch/expected-failed-directories" "$scratch/sequential-failures")"

# Every kind of input above gave its outcome at least once.
for status in 106 $([ "$wrapping" -eq 0 ] || echo 207); do
  grep -q "^$status " "$scratch/expected-failures" || fail "no single run ended with $status"
done
[ "$(grep -c . "$scratch/expected-failures")" -lt $((count / 2)) ] || fail "most single runs failed"

# Each single run that succeeded wrote an area; the other forms left every file as the
# single runs did.
(cd "$scratch/single" && grep -l '^ *[0-9]*\.[0-9][0-9]'"$(printf '\r')"'$' */*/output.txt) |
  sed 's|^|./|; s|/output.txt$||' | sort > "$scratch/areas"
sort "$scratch/directories" "$scratch/expected-failed-directories" | uniq -u |
  comm -23 - "$scratch/areas" > "$scratch/without-area"
[ ! -s "$scratch/without-area" ] ||
  fail "single runs that succeeded without writing an area: $(cat "$scratch/without-area")"
for copy in sequential parallel; do
  diff -r "$scratch/single" "$scratch/$copy" > "$scratch/differences" ||
    fail "$copy runs left other files than the single runs: $(cat "$scratch/differences")"
done

echo "$count directories: $(wc -l < "$scratch/expected-failures") failed runs, the same in every form"
rm -rf "$scratch"
