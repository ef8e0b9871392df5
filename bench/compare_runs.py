#!/usr/bin/env python3
"""Whole-run comparison of triangle_area with its peers on one input.

Runs triangle_area and each peer (stdio, iostream, and the floor that makes only the
system calls the job needs) in its own scratch directory. Timing comes from run_driver,
which runs the programs interleaved in one loop, so that all of them see the same machine
load. Then, one run each: the system calls after the execve (strace -f -c), the
instructions executed (callgrind's total Ir), the heap allocations (memcheck's heap
summary) and the peak resident set (run_driver --peak-rss). Every program runs with no
arguments and an empty environment.

    bench/compare_runs.py [--build-dir build/default] [--rounds 300] [--warmup 30]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent

# Name shown, path below the build folder.
PROGRAMS = [
    ("triangle_area", "program/triangle_area"),
    ("peer_stdio", "bench/peer_stdio"),
    ("peer_iostream", "bench/peer_iostream"),
    ("peer_floor", "bench/peer_floor"),
]
FLOOR = "peer_floor"


def run_quiet(command, cwd):
    return subprocess.run(command, cwd=cwd, env={}, capture_output=True, text=True)


def check_output(name, program, cwd, reference):
    """Runs once; returns the bytes of output.txt, or None after a warning."""
    (cwd / "output.txt").unlink(missing_ok=True)
    result = subprocess.run([program], cwd=cwd, env={}, capture_output=True)
    written = (cwd / "output.txt").read_bytes() if (cwd / "output.txt").exists() else None
    if result.returncode != 0 or result.stdout or written is None:
        sys.exit(f"{name}: status {result.returncode}, stdout {result.stdout!r}, "
                 f"output.txt {written!r}")
    if reference is not None and written != reference:
        print(f"warning: {name} wrote {written!r}, triangle_area {reference!r}",
              file=sys.stderr)
    return written


def count_system_calls(program, cwd, scratch):
    """System calls after the execve, and the calls per name."""
    if not shutil.which("strace"):
        return None, {}
    summary = scratch / "strace.txt"
    run_quiet(["strace", "-f", "-c", "-o", str(summary), program], cwd)
    calls = {}
    # "% time  seconds  usecs/call  calls  errors  syscall"; errors may be blank.
    row = re.compile(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?(\w+)\s*$")
    for line in summary.read_text().splitlines():
        match = row.match(line)
        if match and match.group(2) != "total":
            calls[match.group(2)] = int(match.group(1))
    total = sum(calls.values()) - calls.get("execve", 0)
    return total, calls


def count_instructions(program, cwd, scratch):
    if not shutil.which("valgrind"):
        return None
    result = run_quiet(["valgrind", "--tool=callgrind",
                        f"--callgrind-out-file={scratch / 'callgrind.out'}", program], cwd)
    match = re.search(r"Collected : (\d+)", result.stderr)
    return int(match.group(1)) if match else None


def count_heap_allocations(program, cwd):
    """(allocations, bytes) from memcheck's heap summary."""
    if not shutil.which("valgrind"):
        return None
    result = run_quiet(["valgrind", "--tool=memcheck", program], cwd)
    match = re.search(r"total heap usage: ([\d,]+) allocs, [\d,]+ frees, ([\d,]+) bytes",
                      result.stderr)
    if not match:
        return None
    return tuple(int(group.replace(",", "")) for group in match.groups())


def peak_rss(driver, program, cwd):
    result = subprocess.run([str(driver), "--peak-rss", str(cwd), program],
                            capture_output=True, text=True)
    return int(result.stdout.split()[1]) if result.returncode == 0 else None


def time_runs(driver, subjects, rounds, warmup):
    command = [str(driver), str(rounds), str(warmup)]
    for _, program, cwd in subjects:
        command += [str(cwd), program]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"run_driver failed:\n{result.stderr}")
    times = {}
    for line in result.stdout.splitlines():
        program, median, p10, p90, fastest = line.split()
        times[program] = (int(median), int(p10), int(p90), int(fastest))
    return times


def show(value, form="{:,}"):
    return "n/a" if value is None else form.format(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", type=Path, default=SOURCE_DIR / "build" / "default")
    parser.add_argument("--input", type=Path, default=SOURCE_DIR / "examples" / "input.txt")
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--warmup", type=int, default=30)
    parser.add_argument("--syscalls", action="store_true",
                        help="also list each program's system calls by name")
    args = parser.parse_args()

    build = args.build_dir.resolve()
    driver = build / "bench" / "run_driver"
    if not driver.exists():
        sys.exit(f"{driver} not found: build with TRIANGLE_BENCH=ON first")

    with tempfile.TemporaryDirectory(prefix="compare_runs_") as root:
        root = Path(root)
        subjects = []
        for name, relative in PROGRAMS:
            program = str(build / relative)
            cwd = root / name
            cwd.mkdir()
            shutil.copy(args.input, cwd / "input.txt")
            subjects.append((name, program, cwd))

        reference = None
        for name, program, cwd in subjects:
            written = check_output(name, program, cwd, reference)
            reference = reference or written

        times = time_runs(driver, subjects, args.rounds, args.warmup)
        floor_median = times[dict((n, p) for n, p, _ in subjects)[FLOOR]][0]

        print(f"{args.rounds} interleaved runs each after {args.warmup} warm-up rounds; "
              f"input {args.input}")
        print(f"{'program':<15}{'median':>10}{'p10-p90':>17}{'x floor':>9}{'syscalls':>10}"
              f"{'instructions':>14}{'heap allocs':>13}{'heap bytes':>12}{'peak RSS':>11}")
        details = []
        for name, program, cwd in subjects:
            scratch = root / (name + ".tools")
            scratch.mkdir()
            median, p10, p90, _ = times[program]
            syscalls, by_name = count_system_calls(program, cwd, scratch)
            instructions = count_instructions(program, cwd, scratch)
            heap = count_heap_allocations(program, cwd)
            rss = peak_rss(driver, program, cwd)
            spread = f"{p10 / 1000:.0f}-{p90 / 1000:.0f} us"
            print(f"{name:<15}{median / 1000:>7.0f} us{spread:>17}"
                  f"{median / floor_median:>9.2f}{show(syscalls):>10}{show(instructions):>14}"
                  f"{show(heap and heap[0]):>13}{show(heap and heap[1]):>12}"
                  f"{show(rss, '{} KiB'):>11}")
            details.append((name, by_name))

        if args.syscalls:
            for name, by_name in details:
                listed = ", ".join(f"{call} {count}" for call, count in
                                   sorted(by_name.items(), key=lambda item: -item[1]))
                print(f"\n{name}: {listed}")


if __name__ == "__main__":
    main()
