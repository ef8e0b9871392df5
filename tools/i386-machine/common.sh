# Shared by the machine's shell scripts: where the cache is, what the host's apt knows,
# and how a step reports its time. Sourced, never run.

machine_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/triangle-area/i386-machine

say() { echo "i386-machine: $*" >&2; }
die() {
  say "$*"
  exit 1
}

# The host's own release: the guest is made of the same release's i386 packages.
host_suite() {
  (. /etc/os-release && echo "${VERSION_CODENAME:?the host names no release}")
}

# The mirror of the suite's main component, as the host's apt configuration has it. It is
# read here each time and written into no file of the project.
host_mirror() {
  local suite
  suite=$(host_suite)
  apt-cache policy | awk -v s="$suite/main" '$3 == s && $4 == "i386" { print $2; exit }'
}

require_i386_lists() {
  dpkg --print-foreign-architectures | grep -qx i386 ||
    die "the host's apt has no i386 packages: dpkg --add-architecture i386 && apt-get update"
}

# What an apt query prints. apt takes seconds to answer, and a cached guest should boot in
# seconds: the answer is kept under the state of the host's package lists, and the
# question asked again once those change.
apt_answer() {
  local lists memo
  lists=$(ls -l --time-style=+%s /var/lib/apt/lists/ 2>/dev/null | short_hash)
  memo=$cache_root/apt-answers/$lists-$(echo "$*" | short_hash)
  if [ ! -f "$memo" ]; then
    mkdir -p "$cache_root/apt-answers"
    find "$cache_root/apt-answers" -type f ! -name "$lists-*" -delete
    "$@" > "$memo.$$" 2>/dev/null || true
    mv "$memo.$$" "$memo"
  fi
  cat "$memo"
}

# "name version" for each package named (name:i386 for an i386 one): the version apt
# would fetch, or "none".
candidates() {
  apt_answer apt-cache policy "$@" | awk '
    /^[^ ]/ { name = $1; sub(/:$/, "", name) }
    $1 == "Candidate:" { print name, $2 }'
}

# A setting of the Windows build's Wine (wine-settings): wine_setting NAME.
wine_setting() { sed -n "s/^$1=//p" "$machine_dir/wine-settings"; }

# The key of a Wine prefix made for the build's user and overrides, as cmake/Wine.cmake
# names it to wine-prefix: the hash of "PE32 USER_ID OVERRIDES", hashed again.
wine_prefix_key() {
  printf 'PE32 %s %s' "$(wine_setting wine_user_id)" "$(wine_setting wine_overrides)" |
    sha256sum | cut -d' ' -f1 | tr -d '\n' | short_hash
}

# A short hash of the text on standard input: the name of a cache entry.
short_hash() { sha256sum | cut -c1-16; }

# Makers of cache entries take turns: two guests' starts, or a start and a Bochs run, would
# otherwise make the same entry at once, and one remove the other's.
lock_cache() {
  mkdir -p "$cache_root"
  exec 9> "$cache_root/lock"
  flock -w 3600 9 || die "the cache stayed locked for an hour: $cache_root/lock"
}

now() { date +%s.%N; }
# elapsed START: seconds since START, to a tenth.
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
