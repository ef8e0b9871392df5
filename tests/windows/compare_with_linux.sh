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

token() {
  case $((RANDOM % 12)) in
    0) echo $((RANDOM % 100)) ;;
    1) echo $((RANDOM * 2 - 32768)) ;;
    2) echo $((46340 + RANDOM % 3 - 1)) ;;
    3) echo $(((RANDOM << 16 | RANDOM) - 1073741824)) ;;
    4) printf '$%X\n' $((RANDOM * 7)) ;;
    5) printf '0x%x\n' $((RANDOM << 15 | RANDOM)) ;;
    6) printf -- '-x%X\n' $((RANDOM % 4096)) ;;
    7) echo "+$((RANDOM % 1000))" ;;
    8) echo "$((RANDOM % 50))abc" ;;
    9) echo "  $((RANDOM % 30000)) trailing words" ;;
    10) echo "2147483647" ;;
    *) echo $((RANDOM % 65536)) ;;
  esac
}

make_input() {
  local lines=$((RANDOM % 8 == 0 ? RANDOM % 6 : 6))
  for ((line = 0; line < lines; ++line)); do printf '%s\r\n' "$(token)"; done
}

# What one run leaves: its exit status, the message up to the location, output.txt's bytes.
outcome() {
  local dir=$1
  shift
  (cd "$dir" && "$@" > stdout 2> stderr)
  local status=$?
  printf 'status %s\nmessage %s\nstderr %s\n' "$status" "$(head -c 21 "$dir/stdout" | od -An -c)" \
    "$(wc -c < "$dir/stderr")"
  if [ -f "$dir/output.txt" ]; then od -An -tx1 "$dir/output.txt"; else echo "no output.txt"; fi
}

differences=0
for ((case = 1; case <= count; ++case)); do
  input=$(make_input)
  mkdir -p "$work/linux" "$work/windows"
  printf '%s' "$input" > "$work/linux/input.txt"
  printf '%s' "$input" > "$work/windows/input.txt"
  expected=$(outcome "$work/linux" "$linux")
  # shellcheck disable=SC2086  # an empty runner runs the program directly
  actual=$(outcome "$work/windows" $runner "$exe")
  if [ "$expected" != "$actual" ]; then
    differences=$((differences + 1))
    echo "case $case differs; input:"
    printf '%s' "$input" | od -An -c
    diff <(echo "$expected") <(echo "$actual")
  fi
  rm -rf "$work/linux" "$work/windows"
done
echo "$count random inputs compared, $differences differing"
[ "$differences" -eq 0 ]
