#!/usr/bin/env python3
"""The host side of the emulated 32-bit x86 machine: starts qemu-system-i386 on the cached
image, runs commands in it through the agent on its virtio serial ports, and stops it.

  machine.py start          make the image if need be, boot the guest if none is running
  machine.py run CMD ARG... run CMD in the guest, in this directory (see ./run)
  machine.py stop [--all]   end the guest, or every guest of this tree
  machine.py status         say which guests of this tree run

A guest per source tree and name: I386_MACHINE_GUEST names it (none by default), so that
builds of one tree that name guests of their own test at once, each on a processor of its
own. I386_MACHINE_GUESTS=N makes that a pool of N guests of the same image: NAME, NAME-2
... NAME-N, which `start` boots together and among which a run takes a free port, so that
one build's tests spread over N processors. Each guest's state (qemu's pid, the ports'
sockets and locks, the console log) lives in a folder named after the tree and the guest.
A run takes the first free port with flock, so concurrent runs each have their own, and
waits while all are taken.
"""
import concurrent.futures
import errno
import glob
import fcntl
import hashlib
import os
import resource
import secrets
import select
import signal
import socket
import stat
import struct
import subprocess
import sys
import time

# A run that finds one of its standard descriptors closed must not let a socket or a lock
# file take its number: the states are read before anything else is opened.
def _standard_states():
    states = []
    for fd in (0, 1, 2):
        try:
            states.append(os.fstat(fd))
        except OSError:
            states.append(None)
    for fd, state in enumerate(states):
        if state is None:
            null = os.open("/dev/null", os.O_RDWR)
            if null != fd:
                os.dup2(null, fd)
                os.close(null)
    return states


STANDARD_STATES = _standard_states()

MACHINE_DIR = os.path.dirname(os.path.realpath(__file__))
SOURCE_TREE = os.path.dirname(os.path.dirname(MACHINE_DIR))
PORTS = int(os.environ.get("I386_MACHINE_PORTS", "4"))
# One processor: with two, qemu's threads contend for the host's cores and every flush of
# the emulated TLBs stops both; a second one made the test step slower, not faster.
CPUS = os.environ.get("I386_MACHINE_CPUS", "1")
MEMORY = os.environ.get("I386_MACHINE_MEMORY", "1024")
BOOT_LIMIT = float(os.environ.get("I386_MACHINE_BOOT_LIMIT", "180"))
# The longest a run waits for a port while others hold them all, and the longest one
# command may take: a guest that hangs ends the run instead of a CI job.
PORT_WAIT_LIMIT = float(os.environ.get("I386_MACHINE_PORT_WAIT_LIMIT", "1800"))
RUN_LIMIT = float(os.environ.get("I386_MACHINE_RUN_LIMIT", "3600"))
HELLO_LIMIT = 20.0
START_WAIT_LIMIT = 3600.0
# The host's environment that reaches a command in the guest: the tests' settings, Wine's
# and the locale. I386_MACHINE_ENV adds names, separated by spaces.
PASSED_PREFIXES = ("TRIANGLE_", "GTEST_", "WINE", "BACKEND_TRACE_", "SOFT_EXTENDED_", "LC_")
PASSED_NAMES = {"REFERENCE_BUILD_CASES", "LANG", "TZ", "TERM"} | set(
    os.environ.get("I386_MACHINE_ENV", "").split())
# The guest's shares: the host's /tmp and the source tree (with its build trees under
# build/), each at its own path; I386_MACHINE_SHARES adds folders, separated by colons.
EXIT_MACHINE = 125
GUEST = os.environ.get("I386_MACHINE_GUEST", "")
POOL_SIZE = int(os.environ.get("I386_MACHINE_GUESTS", "1"))


def pool():
    """The names of the guests that this command's runs spread over."""
    def member(index):
        if index == 1:
            return GUEST
        return "%s-%d" % (GUEST, index) if GUEST else "%d" % index
    return [member(index) for index in range(1, max(1, POOL_SIZE) + 1)]


def shares():
    folders = ["/tmp", SOURCE_TREE]
    folders += [f for f in os.environ.get("I386_MACHINE_SHARES", "").split(":") if f]
    result = []
    for folder in folders:
        folder = os.path.realpath(folder)
        if folder not in result:
            result.append(folder)
    return result


def tree_state_prefix():
    """The path of this tree's state folders, but for the guest's name."""
    tree = hashlib.sha256(SOURCE_TREE.encode()).hexdigest()[:12]
    base = os.environ.get("XDG_RUNTIME_DIR") or "/tmp"
    return os.path.join(base, "triangle-area-i386-machine-%d" % os.getuid(), tree)


def state_dir(guest=None):
    guest = GUEST if guest is None else guest
    if not all(c.isalnum() or c in "._-" for c in guest):
        fail("a guest's name is letters, digits, '.', '_' and '-': %r" % guest)
    path = tree_state_prefix() + ("-" + guest if guest else "")
    os.makedirs(path, mode=0o700, exist_ok=True)
    return path


def tree_guests():
    """The names of this tree's guests that have a state folder."""
    prefix = tree_state_prefix()
    names = [""] if os.path.isdir(prefix) else []
    names += [path[len(prefix) + 1:] for path in glob.glob(glob.escape(prefix) + "-*")]
    return sorted(names)


def say(text):
    sys.stderr.write("i386-machine: %s\n" % text)
    sys.stderr.flush()


def fail(text, show_console_of=None):
    say(text)
    if show_console_of is not None:
        show_console_log(show_console_of)
    os._exit(EXIT_MACHINE)


def show_console_log(guest, lines=40):
    try:
        with open(os.path.join(state_dir(guest), "console.log"), "rb") as log:
            tail = log.read().splitlines()[-lines:]
    except OSError:
        return
    say("the console of %s, last %d lines:" % (guest_label(guest), len(tail)))
    for line in tail:
        sys.stderr.write("  | %s\n" % line.decode("utf-8", "replace"))
    sys.stderr.flush()


# ---- frames --------------------------------------------------------------------------

def frame(kind, payload=b""):
    return struct.pack("<cI", kind, len(payload)) + payload


class Channel:
    """A connection to one port of the agent."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""

    def send(self, kind, payload=b""):
        self.sock.sendall(frame(kind, payload))

    def fill(self, timeout):
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return True
        data = self.sock.recv(1 << 16)
        if not data:
            return False
        self.buffer += data
        return True

    def frames(self):
        while len(self.buffer) >= 5:
            kind, length = struct.unpack("<cI", self.buffer[:5])
            if len(self.buffer) < 5 + length:
                return
            payload = self.buffer[5:5 + length]
            self.buffer = self.buffer[5 + length:]
            yield kind, payload

    def greet(self, limit):
        """Says hello and skips whatever an earlier session left on the port, up to the
        echo of this hello. Returns False when the agent did not answer in time."""
        nonce = secrets.token_hex(16).encode()
        self.send(b"H", nonce)
        echo = frame(b"H", nonce)
        deadline = time.monotonic() + limit
        while True:
            at = self.buffer.find(echo)
            if at >= 0:
                self.buffer = self.buffer[at + len(echo):]
                return True
            left = deadline - time.monotonic()
            if left <= 0 or not self.fill(min(left, 0.5)):
                return False
            # Keep only what could still begin the echo.
            self.buffer = self.buffer[-(len(echo) - 1 + (1 << 16)):]

    def close(self):
        self.sock.close()


# ---- the guest -----------------------------------------------------------------------

def qemu_pid(guest=None):
    try:
        with open(os.path.join(state_dir(guest), "qemu.pid")) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        return None
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            if b"qemu-system-i386" not in f.read():
                return None
    except OSError:
        return None
    return pid


def port_socket(guest, number):
    return os.path.join(state_dir(guest), "cmd%d.sock" % number)


def answers(guest, limit):
    """Whether the agent answers on a port that no run holds, within limit seconds. Ports
    that runs hold all count as an answer."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        busy = 0
        for number in range(PORTS):
            lock = take_port(guest, number)
            if lock is None:
                busy += 1
                continue
            try:
                channel = Channel(port_socket(guest, number))
                ok = channel.greet(max(0.1, deadline - time.monotonic()))
                channel.close()
                return ok
            except OSError:
                return False
            finally:
                os.close(lock)
        if busy == PORTS:
            return True
        time.sleep(0.05)
    return False


def make_image(quiet):
    """The boot and root entries, made if need be. Quiet, it keeps make-image's messages
    to itself unless it fails: a run that starts the guest adds nothing to the command's
    own standard error."""
    started = time.monotonic()
    result = subprocess.run([os.path.join(MACHINE_DIR, "make-image")], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE if quiet else None, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        if quiet:
            sys.stderr.write(result.stderr.decode("utf-8", "replace"))
        fail("the image could not be made")
    lines = result.stdout.decode().split()
    boot, root = lines[-2], lines[-1]
    return boot, root, time.monotonic() - started


def boot_guest(guest, boot, root):
    state = state_dir(guest)
    console = os.path.join(state, "console.log")
    for number in range(PORTS):
        try:
            os.unlink(port_socket(guest, number))
        except FileNotFoundError:
            pass
    command = [
        "qemu-system-i386", "-accel", "tcg", "-smp", CPUS, "-m", MEMORY,
        "-nodefaults", "-no-reboot", "-display", "none", "-nic", "none",
        "-serial", "file:" + console,
        "-kernel", os.path.join(boot, "vmlinuz"),
        "-initrd", os.path.join(boot, "initramfs.gz"),
        # Every write to the root goes to a temporary overlay: the cached image stays as it
        # was made, and guests of several trees may share it.
        "-drive", "file=%s,format=raw,if=virtio,cache=unsafe,snapshot=on"
        % os.path.join(root, "root.ext4"),
        "-device", "virtio-serial-pci,max_ports=%d" % (PORTS + 1),
        "-pidfile", os.path.join(state, "qemu.pid"),
    ]
    append = "console=ttyS0 panic=-1 quiet i386m.mode=agent i386m.guest=%s" % (guest or "-")
    for number, folder in enumerate(shares()):
        if any(c.isspace() for c in folder) or "," in folder:
            fail("a shared folder's path may hold no space or comma: %s" % folder)
        command += ["-virtfs", "local,path=%s,mount_tag=share%d,security_model=none"
                    % (folder, number)]
        append += " i386m.share=share%d:%s" % (number, folder)
    for number in range(PORTS):
        command += [
            "-chardev", "socket,id=cmd%d,path=%s,server=on,wait=off"
            % (number, port_socket(guest, number)),
            "-device", "virtserialport,chardev=cmd%d,name=cmd%d" % (number, number),
        ]
    command += ["-append", append]
    # The image entries stay in use while the guest runs: qemu keeps a shared lock on each.
    locks = []
    for entry in (boot, root):
        fd = os.open(os.path.join(entry, "in-use"), os.O_RDWR | os.O_CREAT, 0o644)
        fcntl.flock(fd, fcntl.LOCK_SH)
        locks.append(fd)
    with open(console, "wb"):
        pass
    log = open(os.path.join(state, "qemu.log"), "wb")
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                               start_new_session=True, pass_fds=locks)
    for fd in locks:
        os.close(fd)
    return process


def start(quiet=False):
    """Boots every guest of the pool that does not run already, beside each other."""
    boot, root, image_time = make_image(quiet)
    if not quiet:
        say("image ready in %.1f s" % image_time)
    with concurrent.futures.ThreadPoolExecutor(len(pool())) as boots:
        started = [boots.submit(start_guest, guest, boot, root, quiet) for guest in pool()]
        for each in started:
            each.result()


def start_guest(guest, boot, root, quiet):
    """Boots the guest unless it runs already, on the image's entries boot and root."""
    state = state_dir(guest)
    lock = os.open(os.path.join(state, "start.lock"), os.O_RDWR | os.O_CREAT, 0o600)
    # Another start may be booting this guest, within its own limits.
    deadline = time.monotonic() + START_WAIT_LIMIT
    while True:
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            break
        except OSError:
            if time.monotonic() > deadline:
                fail("another start held the guest for %.0f s" % START_WAIT_LIMIT)
            time.sleep(0.5)
    try:
        entries = os.path.join(state, "entries")
        if qemu_pid(guest) is not None and answers(guest, HELLO_LIMIT):
            try:
                with open(entries) as f:
                    if f.read().split() == [boot, root]:
                        if not quiet:
                            say("%s runs already" % guest_label(guest))
                        return
            except OSError:
                pass
            say("the image changed: booting %s again" % guest_label(guest))
        stop_guest(guest)
        with open(entries, "w") as f:
            f.write("%s\n%s\n" % (boot, root))
        started = time.monotonic()
        process = boot_guest(guest, boot, root)
        deadline = started + BOOT_LIMIT
        while True:
            if process.poll() is not None:
                with open(os.path.join(state, "qemu.log"), "rb") as log:
                    sys.stderr.write(log.read().decode("utf-8", "replace"))
                fail("qemu-system-i386 of %s ended with %d while booting"
                     % (guest_label(guest), process.returncode), guest)
            if all(os.path.exists(port_socket(guest, n)) for n in range(PORTS)) and \
                    answers(guest, 1.0):
                break
            if time.monotonic() > deadline:
                stop_guest(guest)
                fail("%s did not answer within %.0f s" % (guest_label(guest), BOOT_LIMIT), guest)
            time.sleep(0.2)
        if not quiet:
            say("%s booted in %.1f s" % (guest_label(guest), time.monotonic() - started))
    finally:
        os.close(lock)


def stop_guest(guest=None):
    pid = qemu_pid(guest)
    if pid is None:
        return False
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 10
    while qemu_pid(guest) == pid and time.monotonic() < deadline:
        time.sleep(0.05)
    if qemu_pid(guest) == pid:
        os.kill(pid, signal.SIGKILL)
    return True


def guest_label(guest):
    return "the guest %s" % guest if guest else "the guest"


def take_port(guest, number):
    fd = os.open(os.path.join(state_dir(guest), "cmd%d.lock" % number), os.O_RDWR | os.O_CREAT,
                 0o600)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        os.close(fd)
        return None
    return fd


def free_port():
    """A free port of the pool's guest that has the most free ones (each guest has one
    processor: the runs spread evenly), with its lock taken; None when all are taken."""
    free = {}
    for guest in pool():
        taken = ((number, take_port(guest, number)) for number in range(PORTS))
        free[guest] = [(number, lock) for number, lock in taken if lock is not None]
    # Ties go to any of the guests, so that runs that start together spread too.
    guest = max(sorted(free, key=lambda _: secrets.randbits(16)), key=lambda g: len(free[g]))
    kept = free[guest].pop(secrets.randbelow(len(free[guest]))) if free[guest] else None
    for ports in free.values():
        for _, lock in ports:
            os.close(lock)
    return None if kept is None else (guest, *kept)


def connect():
    """A greeted channel on a free port, and the port's lock; the pool's guests are started
    first if one of them does not answer."""
    waited_since = time.monotonic()
    started_once = False
    while True:
        taken = free_port()
        if taken is None:
            if time.monotonic() - waited_since > PORT_WAIT_LIMIT:
                fail("no port of the guests came free within %.0f s" % PORT_WAIT_LIMIT)
            time.sleep(0.02)
            continue
        guest, number, lock = taken
        try:
            channel = Channel(port_socket(guest, number))
            if channel.greet(HELLO_LIMIT):
                return guest, channel, lock
            channel.close()
        except OSError:
            pass
        os.close(lock)
        if started_once:
            fail("%s does not answer" % guest_label(guest), guest)
        start(quiet=True)
        started_once = True


# ---- a run ---------------------------------------------------------------------------

def shared_input_file():
    """The path of standard input where it is a regular file of a share, else None: the
    command then reads the file itself, from this run's offset, and takes no more of it
    than it reads, as a command run here would."""
    state = STANDARD_STATES[0]
    if state is None or not stat.S_ISREG(state.st_mode):
        return None
    try:
        path = os.readlink("/proc/self/fd/0")
        named = os.stat(path)
    except OSError:
        return None
    if (named.st_dev, named.st_ino) != (state.st_dev, state.st_ino) or \
            not shared_directory(os.path.dirname(path)):
        return None
    return path


def descriptor_mode(fd):
    """How the command's descriptor fd is to be made in the guest (see guest/agent.c)."""
    state = STANDARD_STATES[fd]
    if state is None:
        return "c"
    if fd == 0 and shared_input_file() is not None:
        return "r"
    if stat.S_ISCHR(state.st_mode):
        if state.st_rdev == os.makedev(1, 3):
            return "n"
        if state.st_rdev == os.makedev(1, 7):
            return "f"
    if fd == 2 and STANDARD_STATES[1] is not None and \
            (state.st_dev, state.st_ino) == (STANDARD_STATES[1].st_dev, STANDARD_STATES[1].st_ino):
        return "1"
    if fd > 0 and stat.S_ISFIFO(state.st_mode):
        poller = select.poll()
        poller.register(fd, select.POLLOUT)
        for _, events in poller.poll(0):
            if events & select.POLLERR:
                return "g"
    return "p"


def shared_directory(directory):
    for folder in shares():
        if directory == folder or directory.startswith(folder.rstrip("/") + "/"):
            return True
    return False


def passed_environment():
    entries = []
    for name, value in os.environ.items():
        if name in PASSED_NAMES or name.startswith(PASSED_PREFIXES):
            entries.append("%s=%s" % (name, value))
    return entries


def write_all(fd, data):
    while data:
        try:
            data = data[os.write(fd, data):]
        except BlockingIOError:
            select.select([], [fd], [])
        except OSError:
            return False  # the caller's reader is gone: the rest is dropped
    return True


def run(arguments):
    if not arguments:
        fail("usage: run CMD [ARG...]")
    directory = os.getcwd()
    if not shared_directory(directory):
        fail("%s is not shared with the guest (shared: %s; I386_MACHINE_SHARES adds more)"
             % (directory, " ".join(shares())))
    modes = "".join(descriptor_mode(fd) for fd in (0, 1, 2))
    input_path, input_offset = "", ""
    if modes[0] == "r":
        input_path = shared_input_file()
        input_offset = str(os.lseek(0, 0, os.SEEK_CUR))
    file_size = resource.getrlimit(resource.RLIMIT_FSIZE)[0]
    mask = os.umask(0)
    os.umask(mask)
    environment = passed_environment()
    strings = ["2", directory, "%o" % mask,
               str(-1 if file_size == resource.RLIM_INFINITY else file_size), modes,
               input_path, input_offset, str(len(environment))] + environment + list(arguments)
    request = b"".join(s.encode("utf-8", "surrogateescape") + b"\0" for s in strings)

    guest, channel, lock = connect()
    # Signals for this run go to the command in the guest; how it ends is this run's end.
    forwarded = []
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(number, lambda n, _: forwarded.append(n))
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)

    channel.send(b"R", request)
    # Standard input is read only when select finds bytes there, so it stays blocking
    # (its file description may be the caller's terminal).
    stdin_open = modes[0] == "p"
    outputs = {b"O": 1, b"E": 2}
    deadline = time.monotonic() + RUN_LIMIT
    ended = None
    while ended is None:
        while forwarded:
            channel.send(b"K", bytes([forwarded.pop(0)]))
        if time.monotonic() > deadline:
            channel.close()
            fail("the command did not end within %.0f s" % RUN_LIMIT)
        watched = [channel.sock] + ([0] if stdin_open else [])
        try:
            ready, _, _ = select.select(watched, [], [], 1.0)
        except InterruptedError:
            continue
        if 0 in ready:
            try:
                data = os.read(0, 1 << 16)
            except OSError:
                data = b""
            if data:
                channel.send(b"I", data)
            else:
                channel.send(b"i")
                stdin_open = False
        if channel.sock in ready:
            data = channel.sock.recv(1 << 16)
            if not data:
                fail("%s left during the command" % guest_label(guest), guest)
            channel.buffer += data
            for kind, payload in channel.frames():
                if kind in outputs:
                    write_all(outputs[kind], payload)
                elif kind == b"X":
                    ended = payload.decode()
                    break
    channel.close()
    os.close(lock)
    words = ended.split()
    how, number = words[0], int(words[1])
    if len(words) == 4 and words[2] == "at":
        os.lseek(0, int(words[3]), os.SEEK_SET)
    if how == "signal":
        # The same end as the command's, without a core file of this script.
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        if number not in (signal.SIGKILL, signal.SIGSTOP):
            signal.signal(number, signal.SIG_DFL)
            signal.pthread_sigmask(signal.SIG_UNBLOCK, [number])
        os.kill(os.getpid(), number)
        os._exit(128 + number)
    os._exit(number)


def main():
    if len(sys.argv) < 2:
        fail("usage: machine.py start|run|stop|status|image ...")
    command = sys.argv[1]
    if command == "run":
        run(sys.argv[2:])
    elif command == "start":
        start()
    elif command == "stop":
        guests = tree_guests() if sys.argv[2:] == ["--all"] else pool()
        for guest in guests:
            if stop_guest(guest):
                say("%s stopped" % guest_label(guest))
    elif command == "image":
        # The cache entries that the running guest booted: boot, then root.
        try:
            with open(os.path.join(state_dir(), "entries")) as f:
                sys.stdout.write(f.read())
        except OSError:
            fail("no guest has booted for this tree")
    elif command == "status":
        # A line for each guest of this tree that runs.
        for guest in tree_guests():
            pid = qemu_pid(guest)
            if pid:
                print("%s running (qemu pid %d)" % (guest_label(guest), pid))
    else:
        fail("unknown command %s" % command)


if __name__ == "__main__":
    main()
