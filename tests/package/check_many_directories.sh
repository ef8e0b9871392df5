#!/bin/sh
# SPDX-License-Identifier: MIT
#
# usage: check_many_directories.sh DOCUMENT SCRATCH COUNT WORD...
#
# The ways of running the program over many directories that DOCUMENT shows, taken from
# its sh blocks and run as written over COUNT generated directories: many directories a
# process with xargs -P and --dirs, and the same under pv's count of the names read, find
# -execdir one directory after the other, xargs -P a process a directory, and GNU
# parallel over the machines of an ssh login file, here the local machine alone, many
# directories a job, with and without --eta. Each directory's output.txt, and each
# record of the runs that failed, must be those of single runs made one at a time.
# WORD... is the command that runs the program (an emulator and its options first, where
# there is one); it is put on PATH as triangle_area, as an installed program would be.
set -eu

# Set where the program runs without the floating-point faults: no input then wraps its
# squares, since those end with 207 only where the x87 unit faults at the store.
wrapping=1
if [ -n "${TRIANGLE_NO_ARITHMETIC_FAULTS:-}" ]; then
  echo "no squares that wrap: $TRIANGLE_NO_ARITHMETIC_FAULTS"
  wrapping=0
fi

document=$1
shift
scratch=$1
count=$2
shift 2
rm -rf "$scratch"
mkdir -p "$scratch/bin"

# The command as one word, for the find and xargs lines below.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/program_on_path.sh"
. "$here/generated_inputs.sh"
program_on_path "$scratch/bin" "$@"
# find refuses -execdir while PATH holds a relative folder.
PATH="$scratch/bin:/usr/bin:/bin"
export PATH

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The directories, of every kind of input (tests/package/generated_inputs.sh).
generate_inputs "$scratch/runs" "$count" "$wrapping"

# The document's sh blocks, one file each, and the one that holds each form.
. "$here/document_blocks.sh"
document_blocks "$document" "$scratch"
block dirs 'xargs -0 -P "$(nproc)" triangle_area --dirs' 'comm -z'
block plain '-execdir triangle_area \;' '-printf'
block sequential "-printf 'failed: %h\n'"
block several 'xargs -0 -n 1 -P "$(nproc)"'
block machines '--sshloginfile machines.txt' '--resume' '--eta'
block progress 'pv -0 -l -s'
block eta '--eta'
block unfinished 'runs.log' '--sshloginfile'
block resume 'comm -z'

# Each form in a copy of its own, as "FORM/runs", run from FORM as the document runs it.
for form in single dirs plain sequential several machines progress eta; do
  mkdir "$scratch/$form"
  cp -R "$scratch/runs" "$scratch/$form/runs"
done
(cd "$scratch" && find runs -name input.txt -printf '%h\n' | sort) > "$scratch/directories"
[ "$(wc -l < "$scratch/directories")" -eq "$count" ] || fail "the tree holds no $count directories"

# The single runs, one directory at a time: the failures as "status directory".
while IFS= read -r dir; do
  cd "$scratch/single/$dir"
  status=0
  triangle_area > /dev/null || status=$?
  [ "$status" -eq 0 ] || echo "$status $dir"
done < "$scratch/directories" | sort > "$scratch/expected-failures"
cd "$scratch"
cut -d " " -f 2- "$scratch/expected-failures" | sort > "$scratch/expected-failed-directories"

# run BLOCK [FORM]: the block, run from the copy of FORM (by default its own name);
# standard output to BLOCK.out.
run() {
  (cd "$scratch/${2:-$1}" && sh "$scratch/$1.sh") > "$scratch/$1.out" ||
    fail "the $1 block ended with status $?"
}

# The lines of failed directories, "DIR: Runtime error NNN at LOCATION" and CR LF, as the
# record of the other forms: "NNN DIR".
as_statuses() {
  sed -n 's/^\(.*\): Runtime error *\([0-9]*\) at [0-9A-F]\{8\}'"$(printf '\r')"'$/\2 \1/p' "$1" | sort
}

# check_record FORM WHAT: FORM/failures.txt, the record that the document's command for
# FORM keeps of the failed directories' messages, holds each failure of the single runs
# once and nothing else.
check_record() {
  as_statuses "$scratch/$1/failures.txt" > "$scratch/$1-failures"
  cmp -s "$scratch/expected-failures" "$scratch/$1-failures" ||
    fail "failures of $2 differ from the single runs':" \
      "$(diff "$scratch/expected-failures" "$scratch/$1-failures")"
  [ "$(grep -c . "$scratch/$1/failures.txt")" -eq "$(grep -c . "$scratch/expected-failures")" ] ||
    fail "$2 wrote lines that are no failed directory's: $(cat "$scratch/$1/failures.txt")"
}

# nproc says 8, so that more runs overlap than this machine may have processors.
printf '#!/bin/sh\necho 8\n' > "$scratch/bin/nproc"
chmod +x "$scratch/bin/nproc"
# Many directories a process: each xargs may start several, as their command lines fill.
(cd "$scratch/dirs" && sh "$scratch/dirs.sh") > "$scratch/dirs.out" || true
check_record dirs "the runs of many directories a process"
# The same with pv counting the names that xargs reads, where pv is installed.
if command -v pv > /dev/null; then
  (cd "$scratch/progress" && sh "$scratch/progress.sh") > "$scratch/progress.out" || true
  check_record progress "the runs of many directories a process under pv"
  watched=progress
else
  progress_note="; the form with pv not run: pv is not installed"
  watched=""
fi

# Many directories a process, stopped in mid-run by a control-C to the whole command as a
# terminal gives it, then resumed with the document's commands, in a tree with no
# output.txt before the first run, as the document asks: every directory then holds what
# a single run leaves in such a tree, and the record, each line once, is the single runs'.
# The run is held in mid-run by a FIFO in place of one input.txt, about halfway along the
# order in which find lists them, which the control-C finds it waiting on; the input is
# put back before the resumption.
mkdir "$scratch/stopped"
cp -R "$scratch/runs" "$scratch/stopped/runs"
find "$scratch/stopped/runs" -name output.txt -delete
held=$(cd "$scratch/stopped" && find runs -name input.txt -type f -size +0 -printf '%h\n' |
  sed -n "$((count / 2))p")
rm "$scratch/stopped/$held/input.txt"
mkfifo "$scratch/stopped/$held/input.txt"
(cd "$scratch/stopped" && exec setsid sh "$scratch/dirs.sh") > "$scratch/stopped.out" 2>&1 &
stopped=$!
# Held once the count of outputs stays put for a while, past a fifth of them.
written=-1
waited=0
while :; do
  now=$(find "$scratch/stopped/runs" -name output.txt | wc -l)
  [ "$now" -lt $((count / 5)) ] || [ "$now" -ne "$written" ] || break
  [ "$waited" -lt 300 ] || fail "the run held by the FIFO in $held never came to wait on it"
  written=$now
  sleep 0.2
  waited=$((waited + 1))
done
env kill -INT -- "-$stopped"  # the external kill, which takes a process group
wait "$stopped" || true
grep -q "^$held: Runtime error 217 at " "$scratch/stopped/failures.txt" ||
  fail "the run stopped by a control-C at $held wrote no line of 217: $(cat "$scratch/stopped/failures.txt")"
left=$(find "$scratch/stopped/runs" -name output.txt | wc -l)
rm "$scratch/stopped/$held/input.txt"
cp "$scratch/$held/input.txt" "$scratch/stopped/$held/input.txt"
(cd "$scratch/stopped" && sh "$scratch/resume.sh") > "$scratch/resume.out" ||
  fail "the resume block ended with status $?"
as_statuses "$scratch/resume.out" > "$scratch/stopped-failures"
cmp -s "$scratch/expected-failures" "$scratch/stopped-failures" ||
  fail "failures of the stopped and resumed runs differ from the single runs':" \
    "$(diff "$scratch/expected-failures" "$scratch/stopped-failures")"
[ "$(grep -c . "$scratch/resume.out")" -eq "$(grep -c . "$scratch/expected-failures")" ] ||
  fail "the resumed record holds lines that are no failed directory's, or one twice: $(cat "$scratch/resume.out")"
mkdir "$scratch/fresh"
cp -R "$scratch/single/runs" "$scratch/fresh/runs"
grep -rlx "previous$(printf '\r')" --include=output.txt "$scratch/fresh/runs" | tr '\n' '\0' |
  xargs -0 rm -f
diff -r --no-dereference "$scratch/fresh/runs" "$scratch/stopped/runs" > "$scratch/differences" ||
  fail "the stopped and resumed runs left other files than single runs: $(cat "$scratch/differences")"
resumed_note="; stopped at $held with $left outputs written, then resumed"

run plain

run sequential
sed -n 's/^failed: //p' "$scratch/sequential.out" | sort > "$scratch/sequential-failures"
cmp -s "$scratch/expected-failed-directories" "$scratch/sequential-failures" ||
  fail "failures of the sequential runs differ from the single runs':" \
    "$(diff "$scratch/expected-failed-directories" "$scratch/sequential-failures")"

run several
sort "$scratch/several/failures.txt" > "$scratch/several-failures"
cmp -s "$scratch/expected-failures" "$scratch/several-failures" ||
  fail "failures of the runs at once differ from the single runs':" \
    "$(diff "$scratch/expected-failures" "$scratch/several-failures")"

# GNU parallel with this machine alone as the login file's one machine, eight jobs at once,
# many directories a job. Its joblog holds each job, on this machine, all ended with 0: a
# directory's failure is a line of the record, not a failed job.
if parallel --version 2>/dev/null | grep -q '^GNU parallel'; then
  echo '8/:' > "$scratch/machines/machines.txt"
  run machines
  check_record machines "the runs by GNU parallel"
  awk -F '\t' 'NR > 1 { jobs++; if ($2 != ":" || $7 != 0) odd++ } END { exit !(jobs && !odd) }' \
    "$scratch/machines/runs.log" ||
    fail "the joblog holds no jobs, or others than ended jobs on this machine: $(cat "$scratch/machines/runs.log")"
  run unfinished machines
  [ ! -s "$scratch/unfinished.out" ] ||
    fail "the joblog shows unfinished jobs: $(cat "$scratch/unfinished.out")"
  # The same with parallel's count of the jobs on its standard error.
  echo '8/:' > "$scratch/eta/machines.txt"
  (cd "$scratch/eta" && sh "$scratch/eta.sh") > "$scratch/eta.out" 2> "$scratch/eta.err" ||
    fail "the eta block ended with status $?: $(cat "$scratch/eta.err")"
  check_record eta "the runs by GNU parallel with --eta"
  grep -q 'ETA: ' "$scratch/eta.err" || fail "parallel --eta showed no time left: $(cat "$scratch/eta.err")"
  compared="dirs plain sequential several machines eta $watched"
else
  machines_note="; the form with GNU parallel not run: GNU parallel is not installed"
  compared="dirs plain sequential several $watched"
fi

# Every kind of input above gave its outcome at least once.
for status in 2 5 106 $([ "$wrapping" -eq 0 ] || echo 207); do
  grep -q "^$status " "$scratch/expected-failures" || fail "no single run ended with $status"
done
[ "$(grep -c . "$scratch/expected-failures")" -lt $((count / 2)) ] || fail "most single runs failed"

# Each single run that succeeded wrote an area; the other forms left every file as the
# single runs did.
(cd "$scratch/single" && grep -l '^ *[0-9]*\.[0-9][0-9]'"$(printf '\r')"'$' runs/*/*/output.txt) |
  sed 's|/output.txt$||' | sort > "$scratch/areas"
sort "$scratch/directories" "$scratch/expected-failed-directories" | uniq -u |
  comm -23 - "$scratch/areas" > "$scratch/without-area"
[ ! -s "$scratch/without-area" ] ||
  fail "single runs that succeeded without writing an area: $(cat "$scratch/without-area")"
for form in $compared; do
  diff -r --no-dereference "$scratch/single/runs" "$scratch/$form/runs" > "$scratch/differences" ||
    fail "the $form runs left other files than the single runs: $(cat "$scratch/differences")"
done

echo "$count directories: $(wc -l < "$scratch/expected-failures") failed runs, the same in every form${resumed_note:-}${machines_note:-}${progress_note:-}"
rm -rf "$scratch"
