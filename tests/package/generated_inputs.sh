# SPDX-License-Identifier: MIT
#
# Sourced by the checks that run the program over many directories.
#
#   generate_inputs ROOT COUNT WRAPPING
#       makes COUNT directories under ROOT, in 12 batches ("ROOT/batch 07/case-00031"),
#       some names with a space and a quote, each with an input.txt of its own kind.
#       Park and Miller's generator (exact in awk's doubles) makes the same values on
#       every machine. Among the inputs: triangles, hexadecimal values, empty files
#       (area 0), malformed numbers (106), an input.txt that is a link to nothing (2)
#       and one that is a folder (5), and, where WRAPPING is 1, differences whose squares
#       wrap to a negative sum (207), which end so only where the x87 unit faults at the
#       store. Some directories hold an output.txt already, which a failure must leave
#       as it was.

generate_inputs() {
  awk -v root="$1" -v count="$2" -v wrapping="$3" '
    function next_value(range) { seed = (seed * 16807) % 2147483647; return seed % range }
    function directory(i) {
      return sprintf("%s/batch %02d/case-%05d%s", root, i % 12, i, i % 9 == 4 ? " it'\''s" : "")
    }
    BEGIN {
      seed = 20261217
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
        } else if (i % 97 == 10) {
          links = links " \"" input "\""
          continue
        } else if (i % 101 == 20) {
          folders = folders " \"" input "\""
          continue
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
      if (links != "") system("for input in" links "; do ln -s nothing \"$input\"; done")
      if (folders != "") system("for input in" folders "; do mkdir \"$input\"; done")
    }'
}

#   expect_single_runs SCRATCH COUNT PROGRAM STATUS...
#       lists the directories of SCRATCH/runs, which must be COUNT, in SCRATCH/directories;
#       runs PROGRAM once in each, in a copy of the tree (SCRATCH/single), as many at once
#       as there are processors; writes SCRATCH/single-results, a line
#       "STATUS<TAB>DIRECTORY<TAB>MESSAGE" for each failure (the message with its CR), and
#       SCRATCH/expected-record, the sorted record that many directories a process keep
#       of them, "DIRECTORY: MESSAGE". Each STATUS must be among the failures. Ends the
#       check through the caller's `fail`.

expect_single_runs() {
  singles=$1 singles_count=$2 singles_program=$3
  shift 3
  (cd "$singles" && find runs -name input.txt -printf '%h\n' | sort) > "$singles/directories"
  [ "$(wc -l < "$singles/directories")" -eq "$singles_count" ] ||
    fail "the tree holds no $singles_count directories"
  singles_started=$(date +%s)
  mkdir "$singles/single"
  cp -R "$singles/runs" "$singles/single/runs"
  (cd "$singles/single" && tr '\n' '\0' < "$singles/directories" |
    xargs -0 -n 100 -P "$(nproc)" sh -c '
      for dir; do
        status=0
        message=$(cd "$dir" && exec "$0") || status=$?
        [ "$status" -eq 0 ] || printf "%s\t%s\t%s\n" "$status" "$dir" "$message"
      done' "$singles_program") > "$singles/single-results"
  awk -F '\t' '{ print $2 ": " $3 }' "$singles/single-results" | sort > "$singles/expected-record"
  echo "single runs: $singles_count directories in $(($(date +%s) - singles_started)) s"
  for singles_status; do
    grep -q "^$singles_status	" "$singles/single-results" ||
      fail "no single run ended with $singles_status"
  done
}
