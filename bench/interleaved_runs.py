#!/usr/bin/env python3
"""Times several commands against each other in interleaved rounds.

Each round runs every case once, in turn, so that a change in the machine's speed while the
benchmark runs (another guest on the host, a frequency step) falls on every case alike instead of
on whichever case happened to run at that time. A virtual machine's speed drifts by 10 % or more
within a minute, which is as large as the differences the ratios are meant to show.

Usage: interleaved_runs.py CASES RUNS [FILE_TO_REMOVE...]
CASES holds one case per line: name|floor name|target ratio|RSS limit MiB (0: none)|command.
Before every run the FILES_TO_REMOVE are deleted, so each conversion writes a fresh document.
Prints one table (median wall time, ratio of the medians to the case's floor, peak RSS, median
CPU time) and exits 1 when a target is missed.
"""
import os
import shlex
import statistics
import subprocess
import sys
import time

WARMUP_ROUNDS = 2


def remove(leftovers):
    for path in leftovers:
        if os.path.exists(path):
            os.unlink(path)


def run_once(argv, devnull, leftovers):
    """Wall and CPU time of one run, in ms."""
    remove(leftovers)
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({os.waitstatus_to_exitcode(status)}): {shlex.join(argv)}")
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def peak_rss_mib(argv, devnull, leftovers):
    """Peak memory of one run, taken by GNU time: a process started straight from this script
    would count the script's own pages, which it holds until exec replaces them."""
    remove(leftovers)
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=devnull,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


def main():
    cases = [line.rstrip("\n").split("|", 4) for line in open(sys.argv[1]) if line.strip()]
    runs = int(sys.argv[2])
    leftovers = sys.argv[3:]
    devnull = os.open(os.devnull, os.O_WRONLY)
    samples = {name: [] for name, *_ in cases}
    for round_no in range(WARMUP_ROUNDS + runs):
        for name, _, _, _, cmd in cases:
            sample = run_once(shlex.split(cmd), devnull, leftovers)
            if round_no >= WARMUP_ROUNDS:
                samples[name].append(sample)

    peak = {name: peak_rss_mib(shlex.split(cmd), devnull, leftovers)
            for name, _, _, _, cmd in cases}
    median = {name: statistics.median(s[0] for s in runs_) for name, runs_ in samples.items()}
    missed = 0
    print(f"{'case':<22} {'median ms':>10} {'ratio':>7} {'peak RSS MiB':>13} {'cpu ms':>8}  target")
    for name, floor, target, rss_limit, _ in cases:
        ms = median[name]
        cpu = statistics.median(s[1] for s in samples[name])
        mib = peak[name]
        ratio = ms / median[floor] if floor else 1.0
        goals, ok = [], True
        if target:
            goals.append(f"<= {target}x {floor}")
            ok &= ratio <= float(target)
        if rss_limit != "0":
            goals.append(f"<= {rss_limit} MiB")
            ok &= mib <= float(rss_limit)
        verdict = ("ok" if ok else "MISSED") if goals else ("-" if floor else "floor")
        missed += not ok
        print(f"{name:<22} {ms:>10.1f} {ratio:>7.2f} {mib:>13.1f} {cpu:>8.1f}  "
              f"{', '.join(goals) or '-'} {verdict}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
