# The steps of a CI run and how they are run: sourced by .ci/run, never run.
#
#   step NAME LANE "AFTER..." COMMAND [ARG...]
#       declares a step: COMMAND (a function or a program) runs once every step named in
#       AFTER has passed and every earlier step of its lane has ended. The steps of one
#       lane run one after the other, in the order declared; the lanes run beside each
#       other. A step's output goes to build/ci/NAME.log, shown whole once it ends.
#   run_steps
#       runs the declared steps; the first that fails stops the others and ends the run
#       with its status, its log shown again at the end.
#   timed NAME COMMAND [ARG...]
#       runs one step now, in the foreground, and counts it in the summary.
#   note_retry COUNT WHAT WHY
#       in a step: says that COUNT of WHAT (such as "tests of build/windows") ran again,
#       and WHY; the summary lists every such line, so that no retry goes unseen.
#   print_summary
#       each step's lane, start, wall time, CPU time and result, the totals, and what ran
#       again.
#
# A step's CPU time is the user and system time of all its processes that it waited for
# (from bash's `times`); daemons that outlive their caller, such as the emulated machine's
# qemu or a wineserver, are not in it: the summary gives the guest's own apart.

ci_logs=build/ci
ci_began=$SECONDS
# What ran again in this run's steps, a line each (note_retry).
ci_retries=$ci_logs/retries
rm -f "$ci_retries"
step_names=()
declare -A step_lane step_after step_command step_state step_began step_wall step_cpu
declare -A step_of_pid

step() {
  local name=$1 lane=$2 after=$3
  shift 3
  step_names+=("$name")
  step_lane[$name]=$lane
  step_after[$name]=$after
  step_command[$name]=$(printf '%q ' "$@")
  step_state[$name]=waiting
}

# Seconds of user and system time that `times` gives for this shell and its children:
# `times` runs in this shell itself, since a forked one starts with none of its children's.
cpu_seconds() {
  local file=$ci_logs/.times.$BASHPID
  times > "$file"
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); sum += t[1] * 60 + t[2] } }
       END { printf "%.1f", sum }' "$file"
  rm -f "$file"
}

# The body of a step, in a shell of its own whose process group is the step's. The command
# runs in a further subshell, so that `set -e` holds in it, and its status is this one's.
step_body() {
  local name=$1 status=0
  set +m
  ( CI_STEP=$name; eval "${step_command[$name]}" ) &
  wait $! || status=$?
  cpu_seconds > "$ci_logs/$name.cpu.new"
  mv "$ci_logs/$name.cpu.new" "$ci_logs/$name.cpu"
  return $status
}

note_retry() {
  mkdir -p "$ci_logs"
  echo "${CI_STEP:-?}: $1 $2 ran again: $3" >> "$ci_retries"
}

clock() {
  local s=$(($1 - ci_began))
  printf '%d:%02d' $((s / 60)) $((s % 60))
}

show_log() {
  local name=$1 result=$2
  echo "==== $name ($result in ${step_wall[$name]} s, ${step_cpu[$name]} s CPU): $ci_logs/$name.log"
  cat "$ci_logs/$name.log"
  echo "==== end of $name"
}

timed() {
  local name=$1
  shift
  mkdir -p "$ci_logs"
  step "$name" - "" "$@"
  step_began[$name]=$SECONDS
  step_state[$name]=running
  local status=0 before after
  cpu_seconds > "$ci_logs/$name.cpu"
  before=$(< "$ci_logs/$name.cpu")
  "$@" || status=$?
  cpu_seconds > "$ci_logs/$name.cpu"
  after=$(< "$ci_logs/$name.cpu")
  step_wall[$name]=$((SECONDS - step_began[$name]))
  step_cpu[$name]=$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", b - a }')
  if [ "$status" -eq 0 ]; then
    step_state[$name]=passed
  else
    step_state[$name]=failed
    echo "$name failed with status $status"
    exit "$status"
  fi
}

# Whether step NAME may start now: it waits, its lane runs nothing and holds no earlier
# step that waits, and every step it comes after has passed.
step_ready() {
  local name=$1 other
  [ "${step_state[$name]}" = waiting ] || return 1
  for other in "${step_names[@]}"; do
    [ "$other" = "$name" ] && break
    if [ "${step_lane[$other]}" = "${step_lane[$name]}" ] &&
       [ "${step_state[$other]}" != passed ]; then
      return 1
    fi
  done
  for other in ${step_after[$name]}; do
    [ -n "${step_state[$other]:-}" ] || { echo "step $name comes after $other, which no step is"; exit 2; }
    [ "${step_state[$other]}" = passed ] || return 1
  done
}

start_ready_steps() {
  local name
  for name in "${step_names[@]}"; do
    step_ready "$name" || continue
    step_state[$name]=running
    step_began[$name]=$SECONDS
    echo "[$(clock $SECONDS)] $name starts (lane ${step_lane[$name]})"
    step_body "$name" > "$ci_logs/$name.log" 2>&1 < /dev/null &
    step_of_pid[$!]=$name
  done
}

# Ends every step that still runs, each with its whole process group.
stop_running_steps() {
  local pid
  for pid in "${!step_of_pid[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  for pid in "${!step_of_pid[@]}"; do
    wait "$pid" 2>/dev/null || true
    step_state[${step_of_pid[$pid]}]=stopped
    step_wall[${step_of_pid[$pid]}]=$((SECONDS - step_began[${step_of_pid[$pid]}]))
    unset "step_of_pid[$pid]"
  done
}

run_steps() {
  mkdir -p "$ci_logs"
  # Each step in a process group of its own, which a failure elsewhere ends whole.
  set -m
  local pid name status
  while :; do
    start_ready_steps
    [ ${#step_of_pid[@]} -gt 0 ] || break
    status=0
    wait -n -p pid "${!step_of_pid[@]}" || status=$?
    name=${step_of_pid[$pid]}
    unset "step_of_pid[$pid]"
    step_wall[$name]=$((SECONDS - step_began[$name]))
    step_cpu[$name]=$(cat "$ci_logs/$name.cpu" 2>/dev/null || echo "?")
    if [ "$status" -eq 0 ]; then
      step_state[$name]=passed
      echo "[$(clock $SECONDS)] $name passed"
      show_log "$name" passed
    else
      step_state[$name]=failed
      echo "[$(clock $SECONDS)] $name FAILED with status $status: stopping the other steps"
      stop_running_steps
      show_log "$name" "FAILED with status $status"
      failed_step=$name
      set +m
      return "$status"
    fi
  done
  set +m
  for name in "${step_names[@]}"; do
    if [ "${step_state[$name]}" = waiting ]; then
      echo "step $name never started: it waits for a step that did not pass"
      return 2
    fi
  done
}

# The CPU seconds that the running qemu-system-i386 of this tree's guests have used.
guest_cpu_seconds() {
  local pids
  pids=$(python3 tools/i386-machine/machine.py status 2>/dev/null |
         sed -n 's/.*qemu pid \([0-9]*\).*/\/proc\/\1\/stat/p') || true
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086  # one /proc path a word
  awk -v tick="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); sum += $12 + $13 }
    END { if (NR) printf "%.0f", sum / tick }' $pids 2>/dev/null || true
}

print_summary() {
  local name wall_total=$((SECONDS - ci_began)) cpu_total=0 guest
  echo
  echo "CI summary on $(nproc) cores: wall and CPU seconds of each step"
  printf '%-14s %-6s %6s %7s %7s  %s\n' step lane start wall CPU result
  for name in "${step_names[@]}"; do
    [ "${step_state[$name]}" = waiting ] && { printf '%-14s %-6s %6s %7s %7s  %s\n' "$name" \
      "${step_lane[$name]}" - - - "not started"; continue; }
    printf '%-14s %-6s %6s %7s %7s  %s\n' "$name" "${step_lane[$name]}" \
      "$(clock "${step_began[$name]}")" "${step_wall[$name]:-?}" "${step_cpu[$name]:-?}" \
      "${step_state[$name]}"
    [[ "${step_cpu[$name]:-}" =~ ^[0-9.]+$ ]] &&
      cpu_total=$(awk -v a="$cpu_total" -v b="${step_cpu[$name]}" 'BEGIN { printf "%.1f", a + b }')
  done
  printf '%-14s %-6s %6s %7s %7s\n' total "" "" "$wall_total" "$cpu_total"
  guest=$(guest_cpu_seconds)
  [ -n "$guest" ] && echo "the emulated machine's qemu, not counted above: $guest s CPU since the guests' boot"
  if [ -s "$ci_retries" ]; then
    echo "ran again, $(wc -l < "$ci_retries") time(s):"
    sed 's/^/  /' "$ci_retries"
  else
    echo "ran again: nothing"
  fi
  if [ -n "${failed_step:-}" ]; then
    echo
    echo "$failed_step failed; the last lines of $ci_logs/$failed_step.log:"
    tail -n 60 "$ci_logs/$failed_step.log"
  fi
}
