#!/usr/bin/env python3
"""The growth of the triangulation core from 1,000,000 to 10,000,000 uniform points.

Runs each given tin_job_core (built from different commits, say) in rounds of
1,000,000, 10,000,000 and 1,000,000 points, every binary at every step, so that
the machine's changes of speed fall on all of them alike; prints the medians of
wall and processor time, the ratio of the two sizes, and fails when two
binaries give different triangles.

Usage: tools/growth.py [--rounds N] [--build DIR] [TIN_JOB_CORE ...]
(default: DIR/tin_job_core; DIR is build/bench, as tools/bench.sh builds it; the
inputs are written once by DIR/bench_inputs into DIR/growth)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (1000000, 10000000)


def run_core(binary, job):
    out = subprocess.run([binary, job], check=True, capture_output=True, text=True).stdout
    return dict(item.split("=", 1) for item in out.split())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("cores", nargs="*")
    args = parser.parse_args()
    cores = args.cores or [os.path.join(args.build, "tin_job_core")]

    jobs = {}
    for size in SIZES:
        jobs[size] = os.path.join(args.build, "growth", "uniform-%d" % size)
        if not os.path.isdir(jobs[size]):
            # Written aside and renamed, so that an interrupted run leaves no
            # half-written survey to be measured next time.
            partial = jobs[size] + ".partial"
            shutil.rmtree(partial, ignore_errors=True)
            subprocess.run([os.path.join(args.build, "bench_inputs"), "points", "uniform", str(size),
                            partial, "--option", "1"], check=True, stdout=subprocess.DEVNULL)
            os.rename(partial, jobs[size])

    wall = {(core, size): [] for core in cores for size in SIZES}
    cpu = {(core, size): [] for core in cores for size in SIZES}
    triangles = {}
    for round_number in range(args.rounds):
        steps = []
        for size in (SIZES[0], SIZES[1], SIZES[0]):
            for core in cores:
                fields = run_core(core, jobs[size])
                result = (fields["result"], fields["triangles"], fields["checksum"])
                if fields["result"] != "0":
                    sys.exit("%s ended with result %s at %d points" % (core, fields["result"], size))
                if triangles.setdefault(size, result) != result:
                    sys.exit("%s gives other triangles at %d points: %s against %s"
                             % (core, size, result, triangles[size]))
                wall[core, size].append(float(fields["tin_s"]))
                cpu[core, size].append(float(fields["tin_cpu_s"]))
                steps.append("%.3f" % float(fields["tin_s"]))
        print("round %d: %s" % (round_number + 1, " ".join(steps)), flush=True)

    small, large = SIZES
    print("| core | %d points s (cpu) | %d points s (cpu) | ratio (cpu) |" % (small, large))
    print("|---|---|---|---|")
    for core in cores:
        m = {size: statistics.median(wall[core, size]) for size in SIZES}
        c = {size: statistics.median(cpu[core, size]) for size in SIZES}
        print("| %s | %.3f (%.3f) | %.3f (%.3f) | %.2f (%.2f) |"
              % (core, m[small], c[small], m[large], c[large], m[large] / m[small], c[large] / c[small]))


if __name__ == "__main__":
    main()
