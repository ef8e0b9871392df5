#!/bin/sh
# SPDX-License-Identifier: MIT
#
# usage: check_slurm_cluster.sh DOCUMENT JOB_SCRIPT SCRATCH COUNT WORD...
#
# The commands that DOCUMENT shows for a cluster scheduled by Slurm, taken from its sh
# blocks and run as written, with JOB_SCRIPT (which DOCUMENT must show as it is), over
# COUNT generated directories, on a Slurm cluster made for the check: one munged and
# slurmctld on a client and a slurmd on each of three test hosts that
# tests/support/test_hosts.sh makes (network namespaces on a bridge of their own, which
# need root), from the Debian packages and with a configuration written here. Three runs,
# each in a copy of its own of the tree:
#   all        every node, to the end;
#   cancelled  the array cancelled once a third of its tasks ended, while others are
#              halfway through their directories, then the document's list of the tasks
#              that did not end and its command that runs them again;
#   lost node  one node lost while a task of it is halfway through its directories (its
#              link down, every process on it killed), the array left to Slurm.
# After each, every directory's output.txt (or its absence) is that of a single run, the
# document's record of the failures holds each failure of the single runs once, every
# task ended (its end marker, and COMPLETED with 0 in slurmctld's record) and the end
# markers show tasks on every node. The daemons end with the test hosts, on failure too,
# and none is left after them.
# No Slurm client runs without SLURM_CONF, and every one runs on the client; neither the
# client nor a node has a route out of the test hosts' network, so that nothing that the
# clients and daemons send reaches another machine, and none of them asks DNS.
# WORD... is the command that runs the program; it is put on PATH as triangle_area, at
# the same path on every node.
# The environment may set TEST_HOSTS_DIRECTORIES (in place of COUNT), TEST_HOSTS_COUNT
# (the number of nodes, 3 by default; with one node only "all" runs) and
# TEST_HOSTS_SLOTS (the tasks each node runs at once, its CPUs, 2 by default).
set -eu

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

now() { date +%s.%N; }
seconds_since() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.1f", to - from }'; }

# A lost node is set DOWN SlurmdTimeout seconds after its last answer, once a ping to it
# has given up (MessageTimeout); its tasks are requeued and start again once the
# credentials they were started with have expired (cred_expire) at the scheduler's next
# pass (sched_interval). All short, so that the loss costs seconds, not minutes.
SLURMD_TIMEOUT=5
MESSAGE_TIMEOUT=3
CRED_EXPIRE=10

# write_configuration: slurm.conf for the client and the nodes, under the scratch folder.
write_configuration() {
  slots=${TEST_HOSTS_SLOTS:-2}
  cat > "$cluster/slurm.conf" <<CONF
ClusterName=test
SlurmctldHost=$(hostname -s)($CLIENT_ADDRESS)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster/munge/socket,cred_expire=$CRED_EXPIRE
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool/%n
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd-%n.pid
SlurmctldLogFile=$cluster/log/slurmctld.log
SlurmdLogFile=$cluster/log/slurmd-%n.log
# No cgroup of the machine is made or used, and no accounting is kept.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
SlurmdTimeout=$SLURMD_TIMEOUT
MessageTimeout=$MESSAGE_TIMEOUT
SchedulerParameters=sched_interval=1
ReturnToService=2
# No task is requeued unless it asks to be: the job script's --requeue is what runs a
# lost node's tasks again, as on a cluster that requeues nothing by default.
JobRequeue=0
# Ended tasks stay in slurmctld's record, which the checks read, for the whole test.
MinJobAge=3600
# The nodes' CPUs are those given here, not this machine's.
SlurmdParameters=config_overrides
CONF
  i=1
  for address in $TEST_HOSTS; do
    echo "NodeName=n$i NodeAddr=$address CPUs=$slots State=UNKNOWN" >> "$cluster/slurm.conf"
    mkdir -p "$cluster/spool/n$i"
    i=$((i + 1))
  done
  echo "PartitionName=all Nodes=ALL Default=YES MaxTime=INFINITE State=UP" >> "$cluster/slurm.conf"
}

# start_cluster: munged and slurmctld on the client, a slurmd on each node; returns once
# every node is idle. They all end with the test hosts.
start_cluster() {
  mkdir -p "$cluster/munge" "$cluster/state" "$cluster/log"
  # munged's socket must be reached by every node's slurmd; its key read by it alone.
  chmod 755 "$cluster" "$cluster/munge"
  dd if=/dev/urandom of="$cluster/munge/key" bs=1024 count=1 2>/dev/null
  chmod 400 "$cluster/munge/key"
  write_configuration
  # The origin that its credentials carry is the loopback address, whose name slurmctld
  # finds in /etc/hosts: the client's own address has none there, and its lookup would
  # be a question to DNS, if one that could not leave. --force: the build folder's
  # parents may be writable by others, which munged refuses for its own files otherwise.
  on client munged --socket="$cluster/munge/socket" --key-file="$cluster/munge/key" \
    --pid-file="$cluster/munge/munged.pid" --log-file="$cluster/log/munged.log" \
    --seed-file="$cluster/munge/seed" --origin=127.0.0.1 --force ||
    fail "munged did not start: $(cat "$cluster/log/munged.log" 2>/dev/null)"
  on client slurmctld -i -f "$SLURM_CONF" ||
    fail "slurmctld did not start: $(tail -n 20 "$cluster/log/slurmctld.log" 2>/dev/null)"
  i=1
  for _ in $TEST_HOSTS; do
    on "$i" slurmd -N "n$i" -f "$SLURM_CONF" ||
      fail "the slurmd of n$i did not start: $(tail -n 20 "$cluster/log/slurmd-n$i.log" 2>/dev/null)"
    i=$((i + 1))
  done
  deadline=$(($(date +%s) + 60))
  while [ "$(sinfo -h -N -t idle -o '%N' 2>/dev/null | sort -u | wc -l)" -lt "$nodes" ]; do
    [ "$(date +%s)" -lt "$deadline" ] ||
      fail "not every node idle after a minute: $(sinfo -N 2>&1)"
    sleep 0.2
  done
}

on() { sh "$hosts_helper" on "$TEST_HOSTS_WORK" "$@"; }

# in_run RUN BLOCK...: the document's BLOCKs, in this order, in one shell in the copy of
# RUN, which first reads the shell variables that its submitting block set ("session")
# and afterwards keeps them; standard output to RUN.out.
in_run() {
  run=$1
  shift
  {
    [ ! -f "$scratch/$run/session" ] || cat "$scratch/$run/session"
    for name; do cat "$scratch/$name.sh"; done
    echo 'echo "job=$job tasks=$tasks per_task=$per_task missing=${missing:-}" > session'
  } > "$scratch/$run/commands.sh"
  (cd "$scratch/$run" && sh -eu commands.sh) >> "$scratch/$run.out" ||
    fail "$run: the document's commands ($*) ended with status $?: $(tail -n 5 "$scratch/$run.out")"
}

session() { sed -n "s/.*\\<$2=\\([^ ]*\\).*/\\1/p" "$scratch/$1/session"; }

# wait_for_array RUN: until no task of RUN's latest array waits or runs.
wait_for_array() {
  job=$(session "$1" job)
  deadline=$(($(date +%s) + 600))
  while [ -n "$(squeue -h -j "$job" -o '%i' 2>/dev/null)" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$1: the array $job has not ended after ten minutes"
    sleep 0.2
  done
}

# check_outcome RUN ARRAY...: RUN/runs and its record against the single runs, its end
# markers, and each task of the ARRAYs (job ids) in slurmctld's record.
check_outcome() {
  run=$1
  shift
  (cd "$scratch/$run" && sh "$scratch/record.sh") > "$scratch/$run.record"
  cmp -s "$scratch/expected-record" "$scratch/$run.record" ||
    fail "$run: the record differs from the single runs':" \
      "$(diff "$scratch/expected-record" "$scratch/$run.record" | head -20)"
  diff -r --no-dereference "$scratch/single/runs" "$scratch/$run/runs" > "$scratch/$run.differences" ||
    fail "$run: the runs left other files than the single runs:" \
      "$(head -20 "$scratch/$run.differences")"
  in_run "$run" missing
  [ "$(tail -n 1 "$scratch/$run.out")" = 'tasks that did not end: none' ] ||
    fail "$run: the document's list of tasks that did not end: $(tail -n 1 "$scratch/$run.out")"
  tasks=$(session "$run" tasks)
  [ "$(ls "$scratch/$run/ended" | wc -l)" -eq "$tasks" ] ||
    fail "$run: $(ls "$scratch/$run/ended" | wc -l) end markers for $tasks tasks"
  for node in $(sinfo -h -N -o '%N' | sort -u); do
    grep -qx "$node" "$scratch/$run"/ended/* || fail "$run: no task ended on $node"
  done
  # Each task of the arrays that ran, as slurmctld still holds it: every one that was
  # not cancelled COMPLETED with 0, and each task number completed once.
  for array in "$@"; do scontrol -o show job "$array"; done > "$scratch/$run.jobs"
  awk -v run="$run" -v tasks="$tasks" '
    function field(name,   i) {
      for (i = 1; i <= NF; i++) if (index($i, name "=") == 1) return substr($i, length(name) + 2)
      return ""
    }
    {
      state = field("JobState")
      if (state == "CANCELLED") next  # a task cancelled in the array that ran again
      if (state != "COMPLETED" || field("ExitCode") != "0:0") {
        print run ": task " field("ArrayTaskId") " of " field("ArrayJobId") ": " state " " field("ExitCode")
        bad = 1
      }
      completed[field("ArrayTaskId")]++
      restarts += field("Restarts")
    }
    END {
      # A task cancelled just after its end marker was written is not run again.
      for (t = 0; t < tasks; t++) if (completed[t] > 1 || (completed[t] == 0 && run != "cancelled")) { print run ": task " t " completed " completed[t] + 0 " times"; bad = 1 }
      print restarts > "/dev/stderr"
      exit bad
    }' "$scratch/$run.jobs" > "$scratch/$run.jobs-check" 2> "$scratch/$run.restarts" ||
    fail "$(cat "$scratch/$run.jobs-check")"
}

# wait_for FILE-TEST SECONDS WHAT: until the shell test FILE-TEST holds.
wait_for() {
  deadline=$(($(date +%s) + $2))
  until eval "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$3 after $2 s"
    sleep 0.02
  done
}

ended_count() { ls "$scratch/$1/ended" 2>/dev/null | wc -l; }

# On the client, beside the nodes: the cluster, the three runs and their checks.
on_client() {
  scratch=$1
  cluster=$scratch/cluster
  CLIENT_ADDRESS=198.18.0.1
  SLURM_CONF=$cluster/slurm.conf
  export SLURM_CONF
  # shellcheck disable=SC2086
  set -- $TEST_HOSTS
  nodes=$#
  started=$(now)
  start_cluster
  echo "cluster: munged, slurmctld and $nodes slurmd, every node idle after $(seconds_since "$started") s"
  count=$(wc -l < "$scratch/directories")
  for run in all cancelled lost-node; do
    mkdir "$scratch/$run"
    cp -R "$scratch/runs" "$scratch/$run/runs"
    cp "$job_script" "$scratch/$run/triangle_area.sbatch"
  done

  started=$(now)
  in_run all submit
  wait_for_array all
  took=$(seconds_since "$started")
  in_run all watch
  grep -qx "$(session all tasks) of $(session all tasks) tasks ended" "$scratch/all.out" ||
    fail "all: the document's view of the ended array: $(tail -n 1 "$scratch/all.out")"
  check_outcome all "$(session all job)"
  echo "all: $count directories in $(session all tasks) tasks over $nodes nodes," \
    "${TEST_HOSTS_SLOTS:-2} tasks at once each: $took s," \
    "$(awk -v n="$count" -v t="$took" 'BEGIN { printf "%.0f", n / t }') directories a second"
  if [ "$nodes" -lt 2 ]; then
    echo "one node: nothing to lose"
    return
  fi

  # Cancelled once a third of the tasks ended, while others wait halfway through their
  # directories, then the tasks that did not end run again. The cancelled ones leave
  # their partial records, which are no part of the record.
  started=$(now)
  : > "$scratch/pause"
  in_run cancelled submit
  first=$(session cancelled job)
  tasks=$(session cancelled tasks)
  wait_for "[ \$(ended_count cancelled) -gt $((tasks / 3)) ]" 120 "cancelled: no third of the tasks ended"
  wait_for "ls '$scratch/paused' | grep -q ." 120 "cancelled: no task halfway through its directories"
  scancel "$first"
  wait_for_array cancelled
  # The tasks cut off while they waited left their markers.
  rm -f "$scratch/pause" "$scratch"/paused/*
  ended=$(ended_count cancelled)
  [ "$ended" -lt "$tasks" ] || fail "cancelled: all $tasks tasks had ended before the array was cancelled"
  in_run cancelled missing rerun
  [ "$(session cancelled job)" != "$first" ] || fail "cancelled: the document's command ran no task again"
  wait_for_array cancelled
  check_outcome cancelled "$first" "$(session cancelled job)"
  partials=$(find "$scratch/cancelled/failures" -name '*.txt.*' | wc -l)
  [ "$partials" -gt 0 ] || fail "cancelled: no task cut off in mid-run left its partial record"
  echo "cancelled: after $ended of $tasks tasks, $partials cut off in mid-run;" \
    "the $((tasks - ended)) others run again," \
    "$(seconds_since "$started") s in all: every directory as run alone"

  # A node lost once it has ended a task, while another of its tasks waits halfway
  # through its directories: that one's first half has written its files and its lines.
  lost=2
  started=$(now)
  : > "$scratch/pause"
  in_run lost-node submit
  wait_for "grep -qx n$lost '$scratch/lost-node'/ended/* 2>/dev/null" 120 "lost node: no task ended on n$lost"
  wait_for "ls '$scratch/paused' | grep -q '^n$lost\\.'" 120 "lost node: no task of n$lost halfway through its directories"
  lost_at=$(now)
  killed=$(sh "$hosts_helper" lose "$TEST_HOSTS_WORK" "$lost")
  # The document's view of the run, which does not know of the loss yet.
  in_run lost-node watch
  rm "$scratch/pause"
  job=$(session lost-node job)
  grep -q "^ *${job}_[0-9]* .* R .* n$lost\$" "$scratch/lost-node.out" &&
    grep -q "^[0-9]* of $(session lost-node tasks) tasks ended\$" "$scratch/lost-node.out" ||
    fail "lost node: the document's view of the running array shows no task running on n$lost:" \
      "$(cat "$scratch/lost-node.out")"
  wait_for_array lost-node
  after_loss=$(seconds_since "$lost_at")
  check_outcome lost-node "$(session lost-node job)"
  [ "$(cat "$scratch/lost-node.restarts")" -ge 1 ] || fail "lost node: no task ran again"
  echo "lost node: n$lost lost with $killed processes halfway through a task," \
    "$(cat "$scratch/lost-node.restarts") tasks ran again, the end $after_loss s later," \
    "$(seconds_since "$started") s in all" \
    "(SlurmdTimeout=$SLURMD_TIMEOUT, MessageTimeout=$MESSAGE_TIMEOUT, cred_expire=$CRED_EXPIRE): every directory as run alone, every failure recorded once"
}

if [ "${1:-}" = --on-client ]; then
  hosts_helper=$2
  job_script=$3
  on_client "$4"
  exit 0
fi

document=$1
job_script=$2
scratch=$3
count=${TEST_HOSTS_DIRECTORIES:-$4}
shift 4
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
here=$(dirname "$self")
hosts_helper=$(cd "$here/../support" && pwd)/test_hosts.sh
case $scratch in /*) ;; *) scratch=$PWD/$scratch ;; esac
case $job_script in /*) ;; *) job_script=$PWD/$job_script ;; esac
rm -rf "$scratch"
mkdir -p "$scratch/bin"

# The command as one word in program/, for the single runs, and bin/triangle_area on the
# PATH of the tasks, as an installed program would be: the program, which pauses halfway
# through a task's directories while the file "pause" exists
# (tests/package/program_on_path.sh).
. "$here/program_on_path.sh"
. "$here/generated_inputs.sh"
mkdir "$scratch/program" "$scratch/paused"
program_on_path "$scratch/program" "$@"
pausing_program "$scratch/bin" "$scratch/program/triangle_area" "$scratch"
PATH="$scratch/bin:/usr/bin:/bin:/usr/sbin:/sbin"
export PATH
for tool in munged slurmctld slurmd sbatch squeue scontrol scancel sinfo; do
  command -v "$tool" > /dev/null || {
    echo "SKIPPED: no $tool here (Debian's munge, slurmctld, slurmd and slurm-client)"
    rm -rf "$scratch"
    exit 0
  }
done
status=0
sh "$hosts_helper" can -b || status=$?
[ "$status" -ne 77 ] || { rm -rf "$scratch"; exit 0; }
[ "$status" -eq 0 ] || exit "$status"

# The directories, of every kind of input (tests/package/generated_inputs.sh).
generate_inputs "$scratch/runs" "$count" 1

# The document's sh blocks, one file each, and the one that holds each command; the job
# script that it shows must be the one shipped.
. "$here/document_blocks.sh"
document_blocks "$document" "$scratch"
block submit 'sbatch --parsable --array=0-'
block watch 'squeue -j "$job"'
block record 'cat failures/*.txt'
block missing 'missing=$(seq 0'
block rerun 'sbatch --parsable --array="$missing"'
awk '/^```bash$/ { inside = 1; next } inside && /^```$/ { exit } inside' "$document" > "$scratch/shown.sbatch"
cmp -s "$job_script" "$scratch/shown.sbatch" ||
  fail "$document shows another job script than $job_script: $(diff "$job_script" "$scratch/shown.sbatch" | head -20)"

# The single runs, one process a directory, in a copy, and the record that they give.
expect_single_runs "$scratch" "$count" "$scratch/program/triangle_area" 2 5 106 207

# The cluster on the test hosts, which end its daemons however the runs end.
status=0
sh "$hosts_helper" run -b -n "${TEST_HOSTS_COUNT:-3}" "$scratch/hosts" \
  sh "$self" --on-client "$hosts_helper" "$job_script" "$scratch" || status=$?
# No daemon outlives the test hosts.
for pid_file in "$scratch"/cluster/*.pid "$scratch"/cluster/munge/*.pid; do
  [ -f "$pid_file" ] || continue
  pid=$(cat "$pid_file")
  if kill -0 "$pid" 2>/dev/null && grep -q "$scratch" "/proc/$pid/cmdline" 2>/dev/null; then
    kill -9 "$pid"
    fail "$(basename "$pid_file" .pid) (process $pid) was still running after the test hosts had gone"
  fi
done
[ "$status" -ne 77 ] || exit 0
[ "$status" -eq 0 ] || exit "$status"
echo "$count directories, $(wc -l < "$scratch/single-results") failed: the same in every run"
rm -rf "$scratch"
