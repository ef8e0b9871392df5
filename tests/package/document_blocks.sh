# SPDX-License-Identifier: MIT
#
# Sourced by the checks that run a document's commands as the document shows them: the
# commands are taken from its sh blocks, so that a change to the document is what runs.
#
#   document_blocks DOCUMENT DIR
#       writes each sh block of DOCUMENT to DIR/block-N.sh, N counting from 1.
#   block NAME TEXT [OTHER...]
#       copies the one block that holds TEXT, and none of the OTHERs, to DIR/NAME.sh; with
#       none or more than one, ends the check through the caller's `fail`.

document_blocks() {
  blocks_document=$1
  blocks_dir=$2
  awk -v out="$blocks_dir/block" '
    /^```sh$/ { n++; inside = 1; next }
    inside && /^```$/ { inside = 0; next }
    inside { print > (out "-" n ".sh") }' "$blocks_document"
}

block() {
  block_name=$1
  block_text=$2
  shift 2
  found=""
  for file in "$blocks_dir"/block-*.sh; do
    [ -f "$file" ] && grep -qF -e "$block_text" "$file" || continue
    other_found=0
    for other; do
      if grep -qF -e "$other" "$file"; then other_found=1; fi
    done
    [ "$other_found" -eq 0 ] || continue
    [ -z "$found" ] || fail "$blocks_document shows more than one block with: $block_text"
    found=$file
  done
  [ -n "$found" ] || fail "$blocks_document shows no block with: $block_text"
  cp "$found" "$blocks_dir/$block_name.sh"
}
