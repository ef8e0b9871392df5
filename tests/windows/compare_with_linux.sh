#!/usr/bin/env bash
# compare_with_linux.sh [--dirs] RUNNER EXE LINUX_BINARY COUNT [SHELL]
#
# Runs the Windows program (through RUNNER, the build's Wine script) and the Linux build
# on COUNT random inputs, each in a directory of its own, and compares what each run
# leaves: output.txt byte for byte, the exit status, and the message line up to its
# location, which is each build's own code address. The inputs are drawn from a fixed
# seed, so every run compares the same cases: plain values, values around the largest
# side and the 32-bit wrap, hexadecimal forms, signs, malformed tokens and missing lines.
#
# The Linux build runs once per input, as a user would. The Windows program does too,
# or with --dirs it runs all the directories of a batch in one process, `--dirs DIR...`:
# each directory's message is then its own line of the batch's output, and the batch's
# status that of its first message.
#
# SHELL (default sh) is what runs the Windows runs, all of them in one script, such as
# the emulated 32-bit machine's run followed by sh: one call there for all the runs.
# Where TRIANGLE_NO_ARITHMETIC_FAULTS gives a reason, the processor that runs the Windows
# program raises no x87 fault at a store: a case that ends with 207 on Linux is counted
# and left uncompared.
set -uo pipefail
directory_operands=no
if [ "${1:-}" = --dirs ]; then
  directory_operands=yes
  shift
fi
runner=$1 exe=$2 linux=$3 count=$4 shell=${5:-sh}
# Directories a Windows process takes in --dirs mode: their operands stay well inside the
# longest command line that Windows passes, 32,767 characters.
batch_size=500

if [ ! -x "$linux" ]; then
  echo "SKIPPED: no Linux build at $linux to compare with"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build's Wine, run by root, runs as a user of its own: it reads each Windows case's
# input.txt and writes its output.txt.
chmod a+rx "$work"
umask 022
RANDOM=1013

# Appends one line of input, its token drawn from the kinds above, to `input`. Half the
# tokens are plain values small enough that no square or sum wraps.
add_line() {
  local token
  case $((RANDOM % 24)) in
    0) token=$((RANDOM % 100)) ;;
    1) token=$((RANDOM * 2 - 32768)) ;;
    2) token=$((46340 + RANDOM % 3 - 1)) ;;
    3) token=$(((RANDOM << 16 | RANDOM) - 1073741824)) ;;
    4) printf -v token '$%X' $((RANDOM * 7)) ;;
    5) printf -v token '0x%x' $((RANDOM << 15 | RANDOM)) ;;
    6) printf -v token -- '-x%X' $((RANDOM % 4096)) ;;
    7) token="+$((RANDOM % 1000))" ;;
    8) token="$((RANDOM % 50))abc" ;;
    9) token="  $((RANDOM % 30000)) trailing words" ;;
    10) token=2147483647 ;;
    *) token=$((RANDOM % 30000)) ;;
  esac
  input+="$token"$'\r\n'
}

# Runs the Linux program in its directory; its exit status goes to the file "status". The
# shell itself changes directory, so that a run costs one process.
run_linux_in() {
  cd "$1" || exit 1
  "$linux" > stdout 2> stderr
  echo $? > status
  cd "$work" || exit 1
}

# Sets the variable named $1 to the bytes of the file $2 (none where it is missing), with
# no process: the comparison below reads four files a case.
read_bytes() {
  IFS= read -r -d '' "$1" < "$2" || true
}

# The two runs left the same: status, message up to the location, no standard error, and
# output.txt byte for byte or absent from both.
same_outcome() {
  local LC_ALL=C first second
  read_bytes first "$1/status"
  read_bytes second "$2/status"
  [ "$first" = "$second" ] || return 1
  read_bytes first "$1/stdout"
  read_bytes second "$2/stdout"
  [ "${first:0:21}" = "${second:0:21}" ] || return 1
  [ ! -s "$1/stderr" ] && [ ! -s "$2/stderr" ] || return 1
  if [ -e "$1/output.txt" ] && [ -e "$2/output.txt" ]; then
    read_bytes first "$1/output.txt"
    read_bytes second "$2/output.txt"
    [ "$first" = "$second" ]
  else
    [ ! -e "$1/output.txt" ] && [ ! -e "$2/output.txt" ]
  fi
}

show() {
  echo "  $1: status $(cat "$2/status"); standard output:"
  od -An -c "$2/stdout"
  if [ -e "$2/output.txt" ]; then
    echo "  output.txt:"
    od -An -c "$2/output.txt"
  else
    echo "  no output.txt"
  fi
  if [ -s "$2/stderr" ]; then
    echo "  standard error:"
    cat "$2/stderr"
  fi
}

# Every case's directories, its input in both, and the Linux run.
case_dirs=()
for ((case = 1; case <= count; ++case)); do case_dirs+=("$work/$case/linux" "$work/$case/windows"); done
mkdir -p "${case_dirs[@]}"
chmod a+w "${case_dirs[@]}"
for ((case = 1; case <= count; ++case)); do
  input=""
  lines=$((RANDOM % 8 == 0 ? RANDOM % 6 : 6))
  for ((line = 0; line < lines; ++line)); do add_line; done
  printf '%s' "$input" > "$work/$case/linux/input.txt"
  printf '%s' "$input" > "$work/$case/windows/input.txt"
  run_linux_in "$work/$case/linux"
done

# The Windows runs, one script for all: each in its directory, its status beside it.
run_each_directory() {
  local windows_dirs=()
  for ((case = 1; case <= count; ++case)); do windows_dirs+=("$work/$case/windows"); done
  # shellcheck disable=SC2016,SC2086  # the script is the inner shell's; SHELL is words
  (cd "$work" && $shell -c '
    runner=$1 exe=$2
    shift 2
    for dir; do
      (cd "$dir" && $runner "$exe" > stdout 2> stderr; echo $? > status)
    done' compare "$runner" "$exe" "${windows_dirs[@]}" < /dev/null)
}

# The Windows runs with --dirs, one script for all: batch B runs in $work with its
# directories as operands relative to it, its output in batches/B.stdout and .stderr and
# its status in batches/B.status.
run_directory_batches() {
  local batches=() first operands
  mkdir -p "$work/batches"
  chmod a+w "$work/batches"
  for ((first = 1; first <= count; first += batch_size)); do
    operands=""
    for ((case = first; case < first + batch_size && case <= count; ++case)); do
      operands+=" $case/windows"
    done
    batches+=("$operands")
  done
  # shellcheck disable=SC2016,SC2086  # the script is the inner shell's; SHELL is words
  (cd "$work" && $shell -c '
    runner=$1 exe=$2
    shift 2
    batch=0
    for operands; do
      batch=$((batch + 1))
      $runner "$exe" --dirs $operands > batches/$batch.stdout 2> batches/$batch.stderr
      echo $? > batches/$batch.status
    done' compare "$runner" "$exe" "${batches[@]}" < /dev/null)
}

# Gives each directory of the batches the stdout, stderr and status files of a run of its
# own: its message line without the operand (none when it has none), no standard error,
# and the number of its message (0 without one). Fails, saying why, when a batch's lines
# or status do not fit its operands: a line that names no directory of the batch, a
# directory with two lines, standard error written, or a status other than the first
# message's number.
split_batches() {
  local batch=0 first last line operand message number status_of_first faults=0
  for ((first = 1; first <= count; first += batch_size)); do
    batch=$((batch + 1))
    last=$((first + batch_size - 1 < count ? first + batch_size - 1 : count))
    for ((case = first; case <= last; ++case)); do
      : > "$work/$case/windows/stdout"
      : > "$work/$case/windows/stderr"
      echo 0 > "$work/$case/windows/status"
    done
    status_of_first=0
    while IFS= read -r line || [ -n "$line" ]; do
      operand=${line%%: Runtime error *}
      message=${line#"$operand: "}
      case=${operand%/windows}
      if [ "$operand" = "$line" ] || [ "$case/windows" != "$operand" ] ||
         [[ ! "$case" =~ ^[0-9]+$ ]] || [ "$case" -lt "$first" ] || [ "$case" -gt "$last" ] ||
         [ -s "$work/$case/windows/stdout" ]; then
        echo "batch $batch: a line that is no message of one of its directories: $line"
        faults=$((faults + 1))
        continue
      fi
      printf '%s\n' "$message" > "$work/$case/windows/stdout"
      # The number is right-aligned in three columns: "Runtime error   2 at ...".
      number=${message#Runtime error }
      number=${number#"${number%%[! ]*}"}
      number=${number%% *}
      echo "$number" > "$work/$case/windows/status"
      [ "$status_of_first" != 0 ] || status_of_first=$number
    done < "$work/batches/$batch.stdout"
    if [ -s "$work/batches/$batch.stderr" ]; then
      echo "batch $batch wrote to standard error:"
      cat "$work/batches/$batch.stderr"
      faults=$((faults + 1))
    fi
    if [ "$(cat "$work/batches/$batch.status")" != "$status_of_first" ]; then
      echo "batch $batch ended with $(cat "$work/batches/$batch.status"), its first message's number being $status_of_first"
      faults=$((faults + 1))
    fi
  done
  [ "$faults" -eq 0 ]
}

batch_faults=0
if [ "$directory_operands" = yes ]; then
  run_directory_batches
  split_batches || batch_faults=1
else
  run_each_directory
fi

differences=0
failed_runs=0
uncompared=0
for ((case = 1; case <= count; ++case)); do
  linux_dir=$work/$case/linux windows_dir=$work/$case/windows
  read -r status < "$linux_dir/status"
  [ "$status" = 0 ] || failed_runs=$((failed_runs + 1))
  if [ "$status" = 207 ] && [ -n "${TRIANGLE_NO_ARITHMETIC_FAULTS:-}" ]; then
    uncompared=$((uncompared + 1))
    continue
  fi
  if ! same_outcome "$linux_dir" "$windows_dir"; then
    differences=$((differences + 1))
    echo "case $case differs; input:"
    od -An -c "$linux_dir/input.txt"
    show linux "$linux_dir"
    show windows "$windows_dir"
  fi
done
runs="one run each"
[ "$directory_operands" = no ] || runs="$batch_size directories a Windows process"
echo "$count random inputs, $runs ($failed_runs of them end with a run-time error):" \
  "$((count - uncompared)) compared, $differences differing"
if [ "$uncompared" -gt 0 ]; then
  echo "$uncompared of them end with 207 on Linux and are left uncompared:" \
    "$TRIANGLE_NO_ARITHMETIC_FAULTS"
fi
[ "$differences" -eq 0 ] && [ "$batch_faults" -eq 0 ]
