#!/bin/sh
# SPDX-License-Identifier: MIT
#
# usage: check_open_to_other_writers.sh SCRATCH WORD...
#
# Linux has no share modes: a run opens input.txt and output.txt although another process
# holds both open for writing, where a share mode that lets others only read would refuse
# the open. WORD... is the command that runs the program.
set -eu

scratch=$1
shift
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
printf '0\r\n3\r\n0\r\n4\r\n0\r\n0\r\n' > input.txt
printf 'previous\r\n' > output.txt

# This shell is the other process: it holds both files open for writing while the run
# opens them.
exec 3>> input.txt 4>> output.txt
status=0
message=$("$@") || status=$?
exec 3>&- 4>&-

if [ "$status" -ne 0 ] || [ -n "$message" ]; then
  echo "FAILED: exit status $status, standard output '$message'" >&2
  exit 1
fi
printf '    6.00\r\n' > expected.txt
if ! cmp -s expected.txt output.txt; then
  echo "FAILED: output.txt holds '$(cat output.txt)'" >&2
  exit 1
fi
echo "both files opened while another process had them open for writing"
cd /
rm -rf "$scratch"
