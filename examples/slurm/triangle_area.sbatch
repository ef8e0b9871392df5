#!/bin/bash
# SPDX-License-Identifier: MIT
#
# One task of a Slurm job array: triangle_area --dirs over the task's own slice of a list
# of directories, as doc/many-directories.md shows ("On a cluster scheduled by Slurm"):
#
#   sbatch --array=0-N triangle_area.sbatch PER_TASK
#
# Submitted from the folder that holds dirs.list (the directories, each ended by a NUL,
# as `find runs -name input.txt -printf '%h\0'` lists them) and the folders failures/
# and ended/. Task T takes the entries T * PER_TASK to (T + 1) * PER_TASK - 1 of the
# list (PER_TASK is 500 when not given). When its run goes to its end, whatever its
# directories gave, the task leaves
#   failures/T.txt  the line of each of its directories that failed, as triangle_area
#                   wrote it, "DIR: Runtime error NNN at LOCATION";
#   ended/T         the name of the node that ran it;
# and ends with 0. A task that does not end so did not run to its end (its node lost,
# its time limit, cancelled, interrupted) and left neither file. Running a task again is
# always safe: a directory's result depends only on its input.txt.
#SBATCH --job-name=triangle_area
#SBATCH --requeue
set -eu

per_task=${1:-500}
task=$SLURM_ARRAY_TASK_ID
[ -f dirs.list ] && [ -d failures ] && [ -d ended ] || {
  echo "no dirs.list, failures/ or ended/ in $PWD" >&2
  exit 1
}
mapfile -d '' dirs < <(tail -z -n "+$((task * per_task + 1))" dirs.list | head -z -n "$per_task")

# The lines go to a file of this run's own until it has ended: a run cut off never leaves
# part of a record as failures/T.txt, and a run on a lost node that still goes on writes
# no file that the task's run again writes.
partial=failures/$task.txt.$SLURM_JOB_ID.${SLURM_RESTART_COUNT:-0}
: > "$partial"
status=0
if [ "${#dirs[@]}" -gt 0 ]; then
  triangle_area --dirs "${dirs[@]}" > "$partial" || status=$?
fi
# A run that went to its end gives 0 or its first failed directory's number, and none of
# those is 217 (interrupted by SIGINT), 126 or 127 (triangle_area could not be started)
# or 129 to 192 (128 and the number of the signal that killed it).
if [ "$status" -eq 217 ] || [ "$status" -eq 126 ] || [ "$status" -eq 127 ] ||
  { [ "$status" -gt 128 ] && [ "$status" -le 192 ]; }; then
  echo "task $task: triangle_area --dirs did not run to its end (status $status)" >&2
  rm -f "$partial"
  exit "$status"
fi
mv -f "$partial" "failures/$task.txt"
echo "${SLURMD_NODENAME:-$(hostname)}" > "ended/$task"
