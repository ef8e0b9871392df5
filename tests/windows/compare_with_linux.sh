#!/usr/bin/env bash
# compare_with_linux.sh RUNNER EXE LINUX_BINARY COUNT
#
# Runs the Windows program (through RUNNER, the build's Wine script) and the Linux build
# on COUNT random inputs, each in a directory of its own, and compares what each run
# leaves: output.txt byte for byte, the exit status, and the message line up to its
# location, which is each build's own code address. The inputs are drawn from a fixed
# seed, so every run compares the same cases: plain values, values around the largest
# side and the 32-bit wrap, hexadecimal forms, signs, malformed tokens and missing lines.
set -uo pipefail
runner=$1 exe=$2 linux=$3 count=$4

if [ ! -x "$linux" ]; then
  echo "SKIPPED: no Linux build at $linux to compare with"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

# Runs one program in its directory; its exit status goes to the file "status".
run_in() {
  local dir=$1
  shift
  (cd "$dir" && "$@" > stdout 2> stderr; echo $? > status)
}

# The two runs left the same: status, message up to the location, no standard error, and
# output.txt byte for byte or absent from both.
same_outcome() {
  cmp -s "$1/status" "$2/status" && cmp -s -n 21 "$1/stdout" "$2/stdout" &&
    [ ! -s "$1/stderr" ] && [ ! -s "$2/stderr" ] &&
    { cmp -s "$1/output.txt" "$2/output.txt" ||
      { [ ! -e "$1/output.txt" ] && [ ! -e "$2/output.txt" ]; }; }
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

differences=0
failed_runs=0
for ((case = 1; case <= count; ++case)); do
  input=""
  lines=$((RANDOM % 8 == 0 ? RANDOM % 6 : 6))
  for ((line = 0; line < lines; ++line)); do add_line; done
  mkdir -p "$work/linux" "$work/windows"
  printf '%s' "$input" > "$work/linux/input.txt"
  printf '%s' "$input" > "$work/windows/input.txt"
  run_in "$work/linux" "$linux"
  # shellcheck disable=SC2086  # an empty runner runs the program directly
  run_in "$work/windows" $runner "$exe"
  [ "$(cat "$work/linux/status")" = 0 ] || failed_runs=$((failed_runs + 1))
  if ! same_outcome "$work/linux" "$work/windows"; then
    differences=$((differences + 1))
    echo "case $case differs; input:"
    printf '%s' "$input" | od -An -c
    show linux "$work/linux"
    show windows "$work/windows"
  fi
  rm -rf "$work/linux" "$work/windows"
done
echo "$count random inputs compared ($failed_runs of them end with a run-time error)," \
  "$differences differing"
[ "$differences" -eq 0 ]
