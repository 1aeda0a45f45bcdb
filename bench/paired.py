#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds of morvane-cli timed against the first one, in pairs, for ratios
narrow enough to tell a few per cent.

    python3 bench/paired.py [--rounds 60] [--seed 1] MAP NAME=CLI NAME=CLI...

Each round runs every build's scan (--scan MAP) and transfer (MAP, with no
output there yet) once, in an order shuffled by the seed; before each run,
as bench/run.sh does, a file of 1.5 times the map's size is written beside
the map and removed, then sync. Prints, for each build after the first and
each mode, the median over the rounds of its time divided by the first
build's in the same round, with a 95 % interval of that median from a
bootstrap of the rounds, and the medians and minima of both.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import time


def flush(folder, mib):
    path = os.path.join(folder, "paired-flush")
    with open(path, "wb") as f:
        block = bytes(1 << 20)
        for _ in range(mib):
            f.write(block)
    os.remove(path)
    os.sync()


def remove_outputs(map_path):
    for path in (map_path + "_out.mp", map_path + "_out.mp.bak"):
        if os.path.exists(path):
            os.remove(path)


def run(cli, mode, map_path):
    args = [cli, "--scan", map_path] if mode == "scan" else [cli, map_path]
    start = time.perf_counter()
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"paired.py: {cli} {mode} ended with {done.returncode}")
    return seconds


def interval(ratios, rng, draws=2000):
    medians = sorted(statistics.median(rng.choices(ratios, k=len(ratios))) for _ in range(draws))
    return medians[int(draws * 0.025)], medians[int(draws * 0.975) - 1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=60)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("map")
    parser.add_argument("builds", nargs="+", metavar="NAME=CLI")
    options = parser.parse_args()
    builds = dict(item.split("=", 1) for item in options.builds)
    if len(builds) < 2:
        parser.error("give at least two builds, the first the baseline")
    map_path = os.path.abspath(options.map)
    flush_mib = os.path.getsize(map_path) * 3 // 2 // (1 << 20) + 1
    rng = random.Random(options.seed)
    times = {(name, mode): [] for name in builds for mode in ("scan", "transfer")}
    for round_number in range(options.rounds):
        jobs = list(times)
        rng.shuffle(jobs)
        for name, mode in jobs:
            remove_outputs(map_path)
            flush(os.path.dirname(map_path), flush_mib)
            times[(name, mode)].append(run(builds[name], mode, map_path))
        print(f"round {round_number + 1}/{options.rounds} done", file=sys.stderr)
    remove_outputs(map_path)

    base = next(iter(builds))
    print(f"{options.rounds} rounds, against {base}: median ratio (95 % interval); "
          "medians and minima in seconds")
    for name in list(builds)[1:]:
        for mode in ("scan", "transfer"):
            mine, theirs = times[(name, mode)], times[(base, mode)]
            ratios = [a / b for a, b in zip(mine, theirs)]
            low, high = interval(ratios, rng)
            print(f"{name:>12} {mode:<8} {statistics.median(ratios):.3f} ({low:.3f}-{high:.3f})"
                  f"   median {statistics.median(mine):.3f} / {statistics.median(theirs):.3f}"
                  f"   min {min(mine):.3f} / {min(theirs):.3f}")


if __name__ == "__main__":
    main()
