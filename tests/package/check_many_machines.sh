#!/bin/sh
# SPDX-License-Identifier: MIT
#
# usage: check_many_machines.sh DOCUMENT SCRATCH COUNT WORD...
#
# The commands that DOCUMENT shows for many machines, taken from its sh blocks and run as
# written with GNU parallel over ssh, to test hosts that tests/support/test_hosts.sh makes
# (network namespaces on a bridge of their own, each with its own sshd; they need root),
# over COUNT generated directories. Three runs, each in a copy of its own of the tree:
#   all          every host, to the end;
#   lost client  parallel and its ssh connections killed in mid-run, then the document's
#                command that resumes;
#   lost host    one host lost in mid-run: its link down, every process on it killed.
# After each, every directory's output.txt (or its absence) is that of a single run, the
# record of the failures holds each failure of the single runs once, and every job ended
# with 0 in the joblog, which shows jobs on every host.
# WORD... is the command that runs the program; it is put on PATH as triangle_area, as an
# installed program would be, at the same path on every host.
# The environment may set TEST_HOSTS_DIRECTORIES (in place of COUNT), TEST_HOSTS_COUNT
# (the number of hosts, 3 by default; with one host only "all" runs) and
# TEST_HOSTS_SLOTS (the jobs each host runs at once, 2 by default).
set -eu

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

now() { date +%s.%N; }
seconds_since() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.1f", to - from }'; }

# check_outcome RUN: RUN/runs and RUN/failures.txt against the single runs. The lost
# client's record may hold a line twice, as the document says, and is taken once.
check_outcome() {
  if [ "$1" = lost-client ]; then
    sort -u "$scratch/$1/failures.txt" > "$scratch/$1.record"
  else
    sort "$scratch/$1/failures.txt" > "$scratch/$1.record"
  fi
  cmp -s "$scratch/expected-record" "$scratch/$1.record" ||
    fail "$1: the record differs from the single runs':" \
      "$(diff "$scratch/expected-record" "$scratch/$1.record" | head -20)"
  diff -r --no-dereference "$scratch/single/runs" "$scratch/$1/runs" > "$scratch/$1.differences" ||
    fail "$1: the runs left other files than the single runs:" \
      "$(head -20 "$scratch/$1.differences")"
  # The joblog: the job that counted of every job, each once, all ended with 0, on every
  # host. After a resume the first run's failed or unfinished jobs show twice.
  awk -F '\t' -v run="$1" -v hosts="$TEST_HOSTS" '
    BEGIN { for (i = split(hosts, h, " "); i > 0; i--) unseen[h[i]] = 1 }
    NR > 1 {
      if ($7 == 0 && $8 == 0) ended[$1]++; else if (run != "lost-client") failed++
      delete unseen[$2]
      if ($1 > jobs) jobs = $1
    }
    END {
      for (host in unseen) { print run ": no job on " host; bad = 1 }
      if (failed) { print run ": " failed " jobs did not end with 0"; bad = 1 }
      for (j = 1; j <= jobs; j++) if (ended[j] != 1) { print run ": job " j " ended " ended[j] + 0 " times"; bad = 1 }
      exit bad
    }' "$scratch/$1/runs.log" > "$scratch/$1.joblog-check" ||
    fail "$(cat "$scratch/$1.joblog-check")"
  (cd "$scratch/$1" && sh "$scratch/unfinished.sh") > "$scratch/$1.unfinished"
  [ "$1" = lost-client ] || [ ! -s "$scratch/$1.unfinished" ] ||
    fail "$1: the document's list of unfinished jobs is not empty: $(cat "$scratch/$1.unfinished")"
}

# wait_for_jobs RUN N [HOST]: until RUN's joblog holds N jobs (on HOST, where given).
wait_for_jobs() {
  deadline=$(($(date +%s) + 120))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    [ "$(awk -F '\t' -v host="${3:-}" 'NR > 1 && (host == "" || $2 == host)' \
      "$scratch/$1/runs.log" 2>/dev/null | wc -l)" -lt "$2" ] || return 0
    sleep 0.02
  done
  fail "$1: no $2 jobs in the joblog after two minutes"
}

# paused_on ADDRESS: whether a job on the host at ADDRESS waits halfway.
paused_on() {
  for marker in "$scratch/paused/$1".*; do
    [ -e "$marker" ] && return 0
  done
  return 1
}

# On the client, beside the test hosts: the three runs and their checks.
on_client() {
  scratch=$1
  slots=${TEST_HOSTS_SLOTS:-2}
  PARALLEL_SSH=$TEST_HOSTS_SSH
  export PARALLEL_SSH
  count=$(wc -l < "$scratch/directories")
  for run in all lost-client lost-host; do
    mkdir "$scratch/$run"
    cp -R "$scratch/runs" "$scratch/$run/runs"
    for address in $TEST_HOSTS; do echo "$slots/$address"; done > "$scratch/$run/machines.txt"
  done
  # shellcheck disable=SC2086
  set -- $TEST_HOSTS
  hosts=$#

  started=$(now)
  (cd "$scratch/all" && sh "$scratch/machines.sh") > "$scratch/all.out" || fail "all: the command ended with status $?"
  took=$(seconds_since "$started")
  check_outcome all
  jobs=$(($(wc -l < "$scratch/all/runs.log") - 1))
  echo "all: $count directories in $jobs jobs over $hosts hosts, $slots jobs at once each: $took s," \
    "$(awk -v n="$count" -v t="$took" 'BEGIN { printf "%.0f", n / t }') directories a second"
  if [ "$hosts" -lt 2 ]; then
    echo "one host: nothing to lose"
    return
  fi

  # The client lost: parallel and its ssh connections killed once a third of the jobs
  # ended; the hosts' sessions end as their connections do. Then the document's resume.
  (cd "$scratch/lost-client" && exec setsid sh "$scratch/machines.sh") > /dev/null &
  client=$!
  wait_for_jobs lost-client $((jobs / 3 + 1))
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pids=$(ps -o pid= -s "$client" | tr '\n' ' ')
    [ -n "${pids% }" ] || break
    # shellcheck disable=SC2086
    kill -9 $pids 2>/dev/null || true
    sleep 0.1
  done
  wait "$client" 2>/dev/null || true
  logged=$(($(wc -l < "$scratch/lost-client/runs.log") - 1))
  [ "$logged" -lt "$jobs" ] || fail "lost client: all $jobs jobs had ended before parallel was killed"
  sh "$hosts_helper" idle "$TEST_HOSTS_WORK" 30
  (cd "$scratch/lost-client" && sh "$scratch/resume.sh") > "$scratch/lost-client.out" ||
    fail "lost client: the resume ended with status $?"
  check_outcome lost-client
  echo "lost client: killed after $logged of $jobs jobs, resumed: every directory as run alone"

  # A host lost once it has ended a job, while another of its jobs waits halfway through
  # its directories: that one's first half has written its files and its lines.
  lost_address=$2
  : > "$scratch/pause"
  (cd "$scratch/lost-host" && sh "$scratch/machines.sh") > "$scratch/lost-host.out" &
  recipe=$!
  wait_for_jobs lost-host 1 "$lost_address"
  deadline=$(($(date +%s) + 120))
  while [ "$(date +%s)" -lt "$deadline" ] && ! paused_on "$lost_address"; do
    sleep 0.02
  done
  paused_on "$lost_address" || fail "lost host: no job of $lost_address halfway through its directories"
  lost_at=$(now)
  killed=$(sh "$hosts_helper" lose "$TEST_HOSTS_WORK" 2)
  rm "$scratch/pause"
  status=0
  wait "$recipe" || status=$?
  after_loss=$(seconds_since "$lost_at")
  [ "$status" -eq 0 ] || fail "lost host: the command ended with status $status"
  check_outcome lost-host
  echo "lost host: $lost_address lost with $killed processes halfway through a job," \
    "the end $after_loss s later: every directory as run alone, every failure recorded once"
}

if [ "${1:-}" = --on-client ]; then
  hosts_helper=$2
  on_client "$3"
  exit 0
fi

document=$1
shift
scratch=$1
count=${TEST_HOSTS_DIRECTORIES:-$2}
shift 2
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
hosts_helper=$(cd "$(dirname "$0")/../support" && pwd)/test_hosts.sh
case $scratch in /*) ;; *) scratch=$PWD/$scratch ;; esac
rm -rf "$scratch"
mkdir -p "$scratch/bin"

# The command as one word in program/, for the single runs, and bin/triangle_area on the
# PATH of the sessions on the hosts, as an installed program would be: the program, which
# pauses halfway through a job's directories while the file "pause" exists
# (tests/package/program_on_path.sh).
. "$(dirname "$self")/program_on_path.sh"
. "$(dirname "$self")/generated_inputs.sh"
mkdir "$scratch/program" "$scratch/paused"
program_on_path "$scratch/program" "$@"
pausing_program "$scratch/bin" "$scratch/program/triangle_area" "$scratch"
PATH="$scratch/bin:/usr/bin:/bin:/usr/sbin:/sbin"
export PATH
command -v parallel > /dev/null && parallel --version 2>/dev/null | grep -q '^GNU parallel' || {
  echo "SKIPPED: GNU parallel is not installed"
  rm -rf "$scratch"
  exit 0
}
status=0
sh "$hosts_helper" can || status=$?
[ "$status" -ne 77 ] || { rm -rf "$scratch"; exit 0; }
[ "$status" -eq 0 ] || exit "$status"

# The directories, of every kind of input (tests/package/generated_inputs.sh).
generate_inputs "$scratch/runs" "$count" 1

# The document's sh blocks, one file each, and the one that holds each command.
. "$(dirname "$self")/document_blocks.sh"
document_blocks "$document" "$scratch"
block machines '--sshloginfile machines.txt' '--resume' '--eta'
block resume '--resume'
block unfinished 'runs.log' '--sshloginfile'

# The single runs, one process a directory, in a copy, and the record that they give.
expect_single_runs "$scratch" "$count" "$scratch/program/triangle_area" 2 106 207

# The runs on the test hosts; their helper tears them down however the runs end.
status=0
sh "$hosts_helper" run -n "${TEST_HOSTS_COUNT:-3}" "$scratch/hosts" \
  sh "$self" --on-client "$hosts_helper" "$scratch" || status=$?
[ "$status" -ne 77 ] || exit 0
[ "$status" -eq 0 ] || exit "$status"
echo "$count directories, $(wc -l < "$scratch/single-results") failed: the same in every run"
rm -rf "$scratch"
