#!/bin/sh
# SPDX-License-Identifier: MIT
#
# usage: check_slurm_job_script.sh JOB_SCRIPT SCRATCH [PROGRAM]
#
# The job script of a Slurm array task, run as a task would run it, without Slurm, with
# stand-ins for triangle_area that end in each way a run can end. A task must end with 0
# and leave its record and its end marker exactly when its run went to its end, whatever
# its directories gave; otherwise it must end with another status, leave the record of
# its last run that ended as it was, no end marker, and none of its run's partial lines.
# Each task must take its own slice of the list, names with blanks and line ends whole.
# With PROGRAM, the program itself too: a task whose run a control-C stops in mid-run
# (its status 217) does not end with 0.
set -eu

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

command -v bash > /dev/null || { echo "SKIPPED: no bash here"; exit 0; }
job_script=$1
scratch=$2
case $scratch in /*) ;; *) scratch=$PWD/$scratch ;; esac
rm -rf "$scratch"
mkdir -p "$scratch/bin"

# The stand-in writes its operands, one a line, to operands.txt, then the line that its
# first operand's run would give, then ends as $ENDING says: "exit N", or "kill SIGNAL"
# (killed by that signal).
cat > "$scratch/bin/triangle_area" <<'STUB'
#!/bin/sh
[ "$1" = --dirs ] || exit 99
shift
printf '%s\n' "$@" > operands.txt
printf '%s: Runtime error 106 at 000013A7\r\n' "$1"
case $ENDING in
  exit*) exit "${ENDING#exit }" ;;
  kill*) kill -s "${ENDING#kill }" $$; sleep 5 ;;
esac
STUB
chmod +x "$scratch/bin/triangle_area"

# run_task DIR TASK PER_TASK ENDING: the job script as task TASK in DIR; its status.
run_task() {
  status=0
  (cd "$1" && ENDING=$4 SLURM_ARRAY_TASK_ID=$2 SLURM_JOB_ID=$((100 + $2)) SLURMD_NODENAME=n7 \
    PATH="$scratch/bin:$PATH" bash "$job_script" "$3") > /dev/null 2> "$1/stderr" || status=$?
  echo "$status"
}

# A fresh submit folder: dirs.list of seven names, failures/ holding an earlier run's
# record of task 1, and ended/.
new_folder() {
  rm -rf "$scratch/task"
  mkdir -p "$scratch/task/failures" "$scratch/task/ended"
  printf 'runs/a\0runs/b c\0runs/d\0runs/line\nend\0runs/e\0runs/f\0runs/g\0' > "$scratch/task/dirs.list"
  printf 'earlier\r\n' > "$scratch/task/failures/1.txt"
}

# ENDING|1 where the run went to its end, 0 where it did not
while IFS='|' read -r ending ended; do
  new_folder
  status=$(run_task "$scratch/task" 1 3 "$ending")
  printf 'runs/line\nend\nruns/e\nruns/f\n' > "$scratch/expected-operands"
  cmp -s "$scratch/expected-operands" "$scratch/task/operands.txt" ||
    fail "$ending: task 1, three directories a task, ran over: $(cat "$scratch/task/operands.txt")"
  partials=$(find "$scratch/task/failures" -name '1.txt.*' | wc -l)
  if [ "$ended" -eq 1 ]; then
    [ "$status" -eq 0 ] || fail "$ending: a run that ran to its end, and the task ended with $status"
    [ "$(cat "$scratch/task/ended/1")" = n7 ] || fail "$ending: no end marker naming the node"
    printf 'runs/line\nend: Runtime error 106 at 000013A7\r\n' | cmp -s - "$scratch/task/failures/1.txt" ||
      fail "$ending: the record is not the run's lines: $(cat "$scratch/task/failures/1.txt")"
  else
    [ "$status" -ne 0 ] || fail "$ending: a run that did not end, and the task ended with 0"
    [ ! -e "$scratch/task/ended/1" ] || fail "$ending: an end marker for a run that did not end"
    [ "$(cat "$scratch/task/failures/1.txt")" = "$(printf 'earlier\r')" ] ||
      fail "$ending: the earlier record replaced by a run that did not end"
  fi
  [ "$partials" -eq 0 ] || fail "$ending: the run's partial record left in failures/"
done <<'CASES'
exit 0|1
exit 106|1
exit 2|1
exit 207|1
exit 255|1
exit 217|0
kill KILL|0
kill TERM|0
kill INT|0
kill SEGV|0
exit 127|0
CASES

# The last task takes what is left of the list; a task past its end runs nothing and
# ends with 0 and an empty record; no list is an error.
new_folder
[ "$(run_task "$scratch/task" 2 3 'exit 0')" -eq 0 ] && [ "$(cat "$scratch/task/operands.txt")" = runs/g ] ||
  fail "task 2, three directories a task, did not take the last name alone: $(cat "$scratch/task/operands.txt")"
rm "$scratch/task/operands.txt"
[ "$(run_task "$scratch/task" 3 3 'exit 0')" -eq 0 ] && [ ! -e "$scratch/task/operands.txt" ] &&
  [ -f "$scratch/task/failures/3.txt" ] && [ ! -s "$scratch/task/failures/3.txt" ] ||
  fail "a task past the end of the list ran the program or left no empty record"
rm "$scratch/task/dirs.list"
[ "$(run_task "$scratch/task" 0 3 'exit 0')" -ne 0 ] && [ ! -e "$scratch/task/ended/0" ] ||
  fail "a task without dirs.list ended with 0"

# The program's own run, stopped by a control-C while it waits to read the input.txt of
# its second directory, a FIFO: it ends with 217 and writes that directory's line.
if [ -n "${3:-}" ]; then
  new_folder
  mkdir -p "$scratch/real/bin" "$scratch/task/runs/a" "$scratch/task/runs/b c"
  ln -s "$3" "$scratch/real/bin/triangle_area"
  printf '0\r\n3\r\n0\r\n4\r\n0\r\n0\r\n' > "$scratch/task/runs/a/input.txt"
  mkfifo "$scratch/task/runs/b c/input.txt"
  (cd "$scratch/task" && exec env SLURM_ARRAY_TASK_ID=0 SLURM_JOB_ID=100 SLURMD_NODENAME=n7 \
    PATH="$scratch/real/bin:$PATH" bash "$job_script" 3) 2> "$scratch/task/stderr" &
  task=$!
  program=""
  tries=0
  while [ -z "$program" ] && [ "$tries" -lt 500 ]; do
    program=$(ps -o pid=,comm= --ppid "$task" | awk '$2 == "triangle_area" { print $1 }')
    [ -n "$program" ] && [ -e "$scratch/task/runs/a/output.txt" ] || { program=""; sleep 0.02; }
    tries=$((tries + 1))
  done
  [ -n "$program" ] || fail "the program's run did not reach its second directory"
  sleep 0.2
  kill -INT "$program"
  status=0
  wait "$task" || status=$?
  [ "$status" -eq 217 ] || fail "a task whose run was stopped by a control-C ended with $status"
  [ ! -e "$scratch/task/ended/0" ] && [ ! -e "$scratch/task/failures/0.txt" ] &&
    [ -z "$(find "$scratch/task/failures" -name '0.txt.*')" ] ||
    fail "a task whose run was stopped by a control-C left an end marker or a record"
  real_note="; and so with the program stopped by a control-C"
fi
echo "the job script ends a task with 0 exactly when its run went to its end${real_note:-}"
rm -rf "$scratch"
