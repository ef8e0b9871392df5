# SPDX-License-Identifier: MIT
#
# Sourced by the checks that run the program as an installed one would be found, on the
# PATH under the name triangle_area.
#
#   program_on_path DIR WORD...
#       DIR/triangle_area runs the command WORD... (an emulator and its options first,
#       where there is one) with its own arguments: a link to WORD when it is one word,
#       else a script that runs the words. DIR must exist.
#   pausing_program DIR PROGRAM SCRATCH
#       DIR/triangle_area runs PROGRAM, except that while the file SCRATCH/pause exists a
#       run over two or more directories runs the first half of them, then waits three
#       seconds with a file in SCRATCH/paused that names the host it runs on (long enough
#       for a check on a busy 2-core machine to act while it is there), then runs the rest:
#       a host lost while such a file names it is lost between two directories of a run.
#       Its status is that of the first half where that is not 0, else the second's. The
#       host is the Slurm node (SLURMD_NODENAME) or the address that an ssh session
#       reached (the third field of SSH_CONNECTION).

program_on_path() {
  on_path_dir=$1
  shift
  if [ $# -eq 1 ]; then
    case $1 in
      /*) ln -s "$1" "$on_path_dir/triangle_area" ;;
      *) ln -s "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" "$on_path_dir/triangle_area" ;;
    esac
    return
  fi
  {
    echo '#!/bin/sh'
    printf 'exec '
    for word in "$@"; do
      printf "'%s' " "$(printf '%s' "$word" | sed "s/'/'\\\\''/g")"
    done
    echo '"$@"'
  } > "$on_path_dir/triangle_area"
  chmod +x "$on_path_dir/triangle_area"
}

pausing_program() {
  {
    echo '#!/bin/sh'
    echo "program='$2'"
    echo "scratch='$3'"
    cat <<'SCRIPT'
if [ "$1" != --dirs ] || [ $# -lt 3 ] || [ ! -e "$scratch/pause" ]; then
  exec "$program" "$@"
fi
shift
# run_operands FROM TO OPERAND...: the program over operands FROM to TO (from 1).
run_operands() {
  from=$1 to=$2
  shift 2
  i=1 count=$#
  while [ "$i" -le "$count" ]; do
    if [ "$i" -ge "$from" ] && [ "$i" -le "$to" ]; then set -- "$@" "$1"; fi
    shift
    i=$((i + 1))
  done
  "$program" --dirs "$@"
}
first=0 second=0
run_operands 1 $(($# / 2)) "$@" || first=$?
host=${SLURMD_NODENAME:-$(echo "${SSH_CONNECTION:-}" | cut -d ' ' -f 3)}
marker="$scratch/paused/$host.$$"
: > "$marker"
sleep 3
rm -f "$marker"
run_operands $(($# / 2 + 1)) $# "$@" || second=$?
[ "$first" -ne 0 ] && exit "$first"
exit "$second"
SCRIPT
  } > "$1/triangle_area"
  chmod +x "$1/triangle_area"
}
