#!/bin/sh
# SPDX-License-Identifier: MIT
#
# usage: test_hosts.sh run [-n COUNT] [-b] WORK COMMAND...
#        test_hosts.sh on WORK HOST COMMAND...
#        test_hosts.sh lose WORK HOST
#        test_hosts.sh idle WORK SECONDS
#        test_hosts.sh can [-b]
#
# run: makes COUNT test hosts (3 by default), runs COMMAND on a client beside them and
# tears everything down when COMMAND ends, fails or is interrupted; its exit status is
# COMMAND's. Each host is a network namespace with its own address on a bridge, running
# its own sshd on that address with a host key made for this run; one client key, made
# for this run too, logs in to every host as the caller's user. The bridge lives in a
# namespace of its own and COMMAND runs in a client namespace on it, so nothing that
# COMMAND sends can leave these namespaces for the machine's own network. The hosts share
# the machine's file system: a path names the same file on every host, as on a cluster
# with a shared file system. A session on a host has the caller's PATH and an empty home
# of the run's own, so no dotfile of the machine's user takes part.
# COMMAND sees:
#   TEST_HOSTS       the hosts' addresses, in order, separated by spaces
#   TEST_HOSTS_SSH   the ssh command that reaches them: "ssh -F WORK/ssh_config" (empty
#                    for bare hosts)
#   TEST_HOSTS_WORK  WORK, for "test_hosts.sh on", "lose" and "idle"
# With -b the hosts are bare: no sshd, no keys, and nothing runs on them but what COMMAND
# starts there with "test_hosts.sh on".
#
# on: runs COMMAND on host number HOST (from 1), or on the client where HOST is "client":
# in its network namespace, and otherwise as on the machine itself, in the machine's
# mount namespace (a daemon that looks for the machine's /sys finds it). Its status is
# COMMAND's; whatever it leaves running there ends with the host.
#
# lose: host number HOST (from 1) is lost for the rest of the run: its link goes down, so
# that nothing reaches it any more, then every process in its namespace (its sshd and all
# that its sessions started) is killed. The client learns of it only from ssh's timeouts.
# Prints the number of processes killed: more than one when sessions were running.
#
# idle: waits at most SECONDS until no host runs anything but its sshd's listener, as
# after the sessions of a lost client have ended.
#
# can: makes the bridge and the client alone and removes them: exits with 0 where run
# can make its hosts (bare ones with -b), else prints "SKIPPED: " and the reason and
# exits with 77.
#
# WORK is the helper's own folder, emptied at the start and removed at the end. Where no
# network namespace, bridge or virtual link can be made, or sshd is missing, run prints
# "SKIPPED: " and the reason and exits with 77.
set -eu

# 198.18.0.0/24 lies in the range set aside for testing network equipment; here it exists
# only on the bridge of these namespaces, which have no link to any other network.
SUBNET=198.18.0
CLIENT_ADDRESS=$SUBNET.1
host_address() { echo "$SUBNET.$((10 + $1))"; }

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

refuse() {
  echo "SKIPPED: $*"
  exit 77
}

# kill_namespace NAME: kills every process in the namespace until none is left, since a
# process may fork while the first ones die; their number in $killed.
kill_namespace() {
  killed=0
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pids=$(ip netns pids "$1" 2>/dev/null) || return 0
    [ -n "$pids" ] || return 0
    killed=$((killed + $(echo "$pids" | wc -l)))
    # shellcheck disable=SC2086
    kill -9 $pids 2>/dev/null || true
    sleep 0.1
  done
  echo "processes left in namespace $1: $(ip netns pids "$1" | tr '\n' ' ')" >&2
}

# The namespaces this run made, removed in the reverse order, whatever happened before.
made=""
tear_down() {
  for name in $made; do
    kill_namespace "$name"
    ip netns delete "$name" 2>/dev/null || echo "namespace $name not removed" >&2
  done
  rm -rf "$work"
}

# make_namespace NAME: a new namespace with its loopback up, removed by tear_down.
make_namespace() {
  ip netns add "$1" 2> "$work/ip-error" ||
    refuse "cannot make a network namespace: $(cat "$work/ip-error")"
  made="$1 $made"
  ip -n "$1" link set lo up
}

# attach NAME PORT ADDRESS: NAME's eth0 on the bridge, as the bridge's port PORT.
attach() {
  ip link add eth0 netns "$1" type veth peer name "$2" netns "$bridge"
  ip -n "$bridge" link set "$2" master br0 up
  ip -n "$1" addr add "$3/24" dev eth0
  ip -n "$1" link set eth0 up
}

# start_host I: host I's key, configuration and sshd. sshd wants its empty, root-owned
# /run/sshd; the host gets a /run of its own in its mount namespace, so that the machine's
# /run stays as it is.
start_host() {
  dir=$work/host-$1
  mkdir "$dir"
  ssh-keygen -q -t ed25519 -N '' -C "test host $1" -f "$dir/host_key"
  echo "$(host_address "$1") $(cut -d ' ' -f 1,2 "$dir/host_key.pub")" >> "$work/known_hosts"
  cat > "$dir/sshd_config" <<EOF
ListenAddress $(host_address "$1"):22
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $work/authorized_keys
# The run's files live under a temporary folder, whose modes sshd would refuse.
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
PrintMotd no
PrintLastLog no
UseDNS no
# GNU parallel opens many connections at once.
MaxStartups 200
SetEnv PATH=$PATH HOME=$work/home
EOF
  ip netns exec "$prefix-$1" sh -c \
    'mount -t tmpfs -o mode=755 tmpfs /run && mkdir -m 755 /run/sshd && exec "$1" -f "$2" -E "$3"' \
    sh "$sshd" "$dir/sshd_config" "$dir/sshd.log" ||
    fail "the sshd of host $1 did not start: $(cat "$dir/sshd.log" 2>/dev/null)"
}

# make_network: after the checks of what the hosts need, WORK and the bridge with the
# client on it, torn down however the script ends.
make_network() {
  [ "$(id -u)" -eq 0 ] || refuse "the test hosts are network namespaces, which only root makes"
  if [ "$bare" -eq 1 ]; then
    command -v nsenter > /dev/null || refuse "no nsenter here (util-linux)"
  else
    for tool in ssh ssh-keygen; do
      command -v "$tool" > /dev/null || refuse "no $tool here"
    done
    sshd=/usr/sbin/sshd
    [ -x "$sshd" ] || refuse "no $sshd here (Debian's openssh-server)"
  fi
  command -v ip > /dev/null || refuse "no ip here (iproute2)"

  rm -rf "$work"
  mkdir -p "$work/home"
  chmod 700 "$work"
  trap tear_down EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  # Names of this run alone, so that runs at the same time do not meet.
  prefix=testhosts-$$
  echo "$prefix" > "$work/prefix"
  # This shell stays in the machine's mount namespace until the end, for "on".
  echo "$$" > "$work/origin"
  bridge=$prefix-net
  make_namespace "$bridge"
  ip -n "$bridge" link add br0 type bridge 2> "$work/ip-error" ||
    refuse "cannot make a bridge: $(cat "$work/ip-error")"
  ip -n "$bridge" link set br0 up
  make_namespace "$prefix-client"
  ip link add eth0 netns "$prefix-client" type veth peer name client netns "$bridge" \
    2> "$work/ip-error" || refuse "cannot make a virtual link: $(cat "$work/ip-error")"
  ip -n "$bridge" link set client master br0 up
  ip -n "$prefix-client" addr add "$CLIENT_ADDRESS/24" dev eth0
  ip -n "$prefix-client" link set eth0 up
}

# can: whether the hosts can be made here; the reason when not, as run gives it.
can() {
  [ "${1:-}" != -b ] || bare=1
  work=$(mktemp -d)
  make_network
}

run() {
  count=3
  while :; do
    case ${1:-} in
      -n) count=$2; shift 2 ;;
      -b) bare=1; shift ;;
      *) break ;;
    esac
  done
  [ $# -ge 2 ] || fail "usage: test_hosts.sh run [-n COUNT] [-b] WORK COMMAND..."
  [ "$count" -ge 1 ] && [ "$count" -le 200 ] || fail "no room for $count hosts"
  work=$1
  shift
  case $work in /*) ;; *) work=$PWD/$work ;; esac

  make_network
  [ "$bare" -eq 1 ] || make_client_key
  addresses=""
  i=1
  while [ "$i" -le "$count" ]; do
    make_namespace "$prefix-$i"
    attach "$prefix-$i" "host$i" "$(host_address "$i")"
    [ "$bare" -eq 1 ] || start_host "$i"
    addresses="$addresses $(host_address "$i")"
    i=$((i + 1))
  done
  addresses=${addresses# }
  # Every host answers, with the key it was given, before COMMAND starts.
  if [ "$bare" -eq 0 ]; then
    for address in $addresses; do
      ip netns exec "$prefix-client" ssh -F "$work/ssh_config" "$address" true ||
        fail "no login to the test host at $address"
    done
  fi

  status=0
  ssh_command="ssh -F $work/ssh_config"
  [ "$bare" -eq 0 ] || ssh_command=""
  TEST_HOSTS=$addresses TEST_HOSTS_SSH=$ssh_command TEST_HOSTS_WORK=$work \
    ip netns exec "$prefix-client" "$@" || status=$?
  exit "$status"
}

# make_client_key: the client's key, which every host takes, and its ssh configuration.
make_client_key() {
  ssh-keygen -q -t ed25519 -N '' -C "test client" -f "$work/client_key"
  cp "$work/client_key.pub" "$work/authorized_keys"
  : > "$work/known_hosts"
  # ConnectTimeout and ServerAlive*: a host that is lost ends its connections in seconds.
  cat > "$work/ssh_config" <<EOF
Host *
  User $(id -un)
  IdentityFile $work/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 5
  ServerAliveInterval 2
  ServerAliveCountMax 2
EOF
}

on() {
  [ $# -ge 3 ] || fail "usage: test_hosts.sh on WORK HOST COMMAND..."
  prefix=$(cat "$1/prefix")
  origin=$(cat "$1/origin")
  namespace=/run/netns/$prefix-$2
  shift 2
  [ -e "$namespace" ] || fail "no test host ${namespace##*-}"
  exec nsenter --mount="/proc/$origin/ns/mnt" --net="$namespace" --wd="$PWD" "$@"
}

lose() {
  [ $# -eq 2 ] || fail "usage: test_hosts.sh lose WORK HOST"
  prefix=$(cat "$1/prefix")
  ip netns pids "$prefix-$2" > /dev/null || fail "no test host $2"
  ip -n "$prefix-$2" link set eth0 down
  kill_namespace "$prefix-$2"
  echo "$killed"
}

idle() {
  [ $# -eq 2 ] || fail "usage: test_hosts.sh idle WORK SECONDS"
  prefix=$(cat "$1/prefix")
  tries=$(($2 * 10))
  while [ "$tries" -gt 0 ]; do
    busy=""
    for dir in "$1"/host-*; do
      host=${dir##*/host-}
      listener=$(cat "$dir/sshd.pid" 2>/dev/null || true)
      if ip netns pids "$prefix-$host" | grep -qvx "${listener:-none}"; then busy="$busy $host"; fi
    done
    [ -n "$busy" ] || return 0
    tries=$((tries - 1))
    sleep 0.1
  done
  fail "hosts still running sessions after $2 s:$busy"
}

bare=0
case ${1:-} in
  run) shift; run "$@" ;;
  on) shift; on "$@" ;;
  lose) shift; lose "$@" ;;
  idle) shift; idle "$@" ;;
  can) shift; can "$@" ;;
  *) fail "usage: test_hosts.sh run [-n COUNT] [-b] WORK COMMAND... | on WORK HOST COMMAND... | lose WORK HOST | idle WORK SECONDS | can [-b]" ;;
esac
