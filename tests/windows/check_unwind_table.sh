#!/usr/bin/env bash
# check_unwind_table.sh OBJDUMP IMAGE...
#
# On x86-64 Windows the exception dispatch walks the stack by the image's function table
# (.pdata): a frame whose instruction lies in no entry is taken for a leaf's, whose return
# address is at the stack pointer. A function that calls or moves the stack pointer is no
# leaf, and from inside one without an entry the walk goes astray before it reaches the
# entry point's handler. So every instruction of every such function of .text must lie in
# an entry of the table, and the table must be in address order, as the system's binary
# search of it needs.
#
# A function here is the code from one symbol of .text to the next. A leaf makes no call
# and writes no stack pointer (no push, pop, enter, leave, nor any instruction whose
# destination is %rsp, %esp or %sp); it may end with a return or a jump. Padding between
# functions (the nop family, xchg %ax,%ax) needs no entry. Data placed in .text, the
# constructor lists, is left out by its symbols' names, and so is any other symbol's run
# that decodes as bad instructions.
set -uo pipefail
objdump=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {
  local image=$1
  if ! "$objdump" -p "$image" > "$work/headers" 2> "$work/errors" ||
     ! "$objdump" -d --no-show-raw-insn -j .text "$image" > "$work/code" 2>> "$work/errors"; then
    echo "$objdump could not read $image:"
    cat "$work/errors"
    return 1
  fi

  # The entries' BeginAddress and EndAddress, one entry a line, in the table's order.
  awk '
    /^The Function Table/ { table = 1; next }
    table && /^$/ { exit }
    table && $1 ~ /^[0-9a-f]+:$/ { print $2, $3 }
  ' "$work/headers" > "$work/entries"

  awk -v image="$image" '
    function value(hex,    i, n) {
      n = 0
      for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
      return n
    }
    # Whether the instruction at `address` lies in an entry; the addresses come in ascending
    # order, so the entries are walked once.
    function covered(address) {
      while (next_entry <= entries && entry_end[next_entry] <= address) next_entry++
      return next_entry <= entries && entry_begin[next_entry] <= address
    }
    function end_function() {
      if (name != "" && !data && reason != "" && outside > 0) {
        printf "%s: %s at 0x%s: not a leaf (%s) and %d of its instructions lie in no function-table entry, the first at 0x%s\n", \
          image, name, start, reason, outside, first_outside
        failures++
      }
      name = ""
    }
    FILENAME == ARGV[1] {
      entries++
      entry_begin[entries] = value($1)
      entry_end[entries] = value($2)
      if (entries > 1 && entry_begin[entries] < entry_end[entries - 1]) unordered++
      next
    }
    FNR == 1 { next_entry = 1 }
    /^[0-9a-f]+ <.*>:$/ {
      end_function()
      functions++
      start = $1
      sub(/^0+/, "", start)
      name = substr($0, index($0, "<") + 1)
      sub(/>:$/, "", name)
      # The constructor and destructor lists are data, whatever their addresses decode as
      # (an entry whose low byte is 0x50 reads as a push).
      data = name ~ /^(\.ctors|\.dtors|__CTOR_LIST__|__DTOR_LIST__)/
      reason = ""; outside = 0
      next
    }
    name != "" && /^ *[0-9a-f]+:\t/ {
      address_text = substr($1, 1, length($1) - 1)
      address = value(address_text)
      instruction = $0
      sub(/^[^\t]*\t/, "", instruction)
      sub(/ *#.*$/, "", instruction)
      if (instruction ~ /\(bad\)/) data = 1
      if (instruction ~ /nop/ || instruction ~ /^xchg +%ax,%ax$/) next
      sub(/^((rex[.A-Z]*|data16|cs|ds|notrack|bnd|lock) +)+/, "", instruction)
      split(instruction, word, " ")
      mnemonic = word[1]
      if (reason == "" && (mnemonic ~ /^(call|push|pop|enter|leave)/ ||
                           (mnemonic !~ /^(cmp|test)/ && instruction ~ /,%(r|e)?sp$/) ||
                           (mnemonic ~ /^xchg/ && instruction ~ /%(r|e)?sp/))) {
        reason = sprintf("%s at 0x%s", instruction, address_text)
        gsub(/ +/, " ", reason)
      }
      if (!covered(address)) {
        if (outside == 0) first_outside = address_text
        outside++
      }
    }
    END {
      end_function()
      if (functions < 2) {
        print image ": no symbols in .text to tell its functions apart"
        exit 1
      }
      if (unordered) {
        print image ": the function table is not in ascending address order"
        failures++
      }
      if (failures) exit 1
      printf "%s: %d functions, %d function-table entries, every function that is not a leaf in one\n", \
        image, functions, entries
    }
  ' "$work/entries" "$work/code"
}

status=0
for image in "$@"; do
  check "$image" || status=1
done
exit $status
