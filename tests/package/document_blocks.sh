# SPDX-License-Identifier: MIT
#
# Sourced by the checks that run a document's commands as the document shows them: the
# commands are taken from its sh blocks, so that a change to the document is what runs.
#
#   document_blocks DOCUMENT DIR
#       writes each sh block of DOCUMENT to DIR/block-N.sh, N counting from 1.
#   block NAME TEXT [OTHER]
#       copies the one block that holds TEXT, and not OTHER, to DIR/NAME.sh; with none or
#       more than one, ends the check through the caller's `fail`.

document_blocks() {
  blocks_document=$1
  blocks_dir=$2
  awk -v out="$blocks_dir/block" '
    /^```sh$/ { n++; inside = 1; next }
    inside && /^```$/ { inside = 0; next }
    inside { print > (out "-" n ".sh") }' "$blocks_document"
}

block() {
  found=""
  for file in "$blocks_dir"/block-*.sh; do
    [ -f "$file" ] && grep -qF -e "$2" "$file" || continue
    if [ $# -gt 2 ] && grep -qF -e "$3" "$file"; then continue; fi
    [ -z "$found" ] || fail "$blocks_document shows more than one block with: $2"
    found=$file
  done
  [ -n "$found" ] || fail "$blocks_document shows no block with: $2"
  cp "$found" "$blocks_dir/$1.sh"
}
