#!/usr/bin/env python3
"""Measures the worker beside CGAL on the same generated inputs, side by side.

For every triangulation case (a point kind and a size) it times, in turn and
for each of --runs rounds: our triangulation core on the job's own points
(bench/tin_job_core, triangles to a counting sink), CGAL's Delaunay
triangulation and its constrained Delaunay triangulation with the breaklines
(bench/cgal/cgal_tin, same sink), and the whole worker from reading the text
to publishing the drawings. Then the band job on a triangle file and the
volume job on a closed terrain solid. Each program's peak resident memory is
taken from the kernel's accounting of the finished child (wait4, in
bench/peak_memory, so that this interpreter's own size does not enter it).

Prints median [min-max] of the runs and the ratios ours/CGAL, and writes the
same table as Markdown to WORK/results.md, with log-log plots of time and of
peak memory against points in WORK/time.png and WORK/memory.png
(tools/bench_plots.py). tools/bench.sh builds the programs first and passes
its arguments here.

Cases are KIND or KIND+boundary or KIND+holes (the boundary and 4 holes),
KIND one of uniform, clustered, grid, terrain.
"""
import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time

from bench_plots import write_plots

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_CASES = "uniform,clustered,grid,terrain,terrain+holes"


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def spawn(launcher, argv, stdout_path):
    """Runs argv to completion under the launcher; returns wall seconds, cpu
    seconds, peak KB and exit status of argv's own process."""
    report = stdout_path + ".usage"
    actions = [(os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    pid = os.posix_spawn(launcher, [launcher, report] + argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("could not run %s" % " ".join(argv))
    usage = fields(report)
    return float(usage["wall_s"]), float(usage["cpu_s"]), int(usage["peak_kb"]), int(usage["status"])


def fields(path):
    with open(path) as f:
        line = f.read().strip().splitlines()[-1]
    return dict(item.split("=", 1) for item in line.split())


def parse_case(name):
    kind, _, extra = name.partition("+")
    if kind not in ("uniform", "clustered", "grid", "terrain") or extra not in ("", "boundary", "holes"):
        raise SystemExit("unknown case %r (KIND, KIND+boundary or KIND+holes)" % name)
    flags = {"": [], "boundary": ["--boundary"], "holes": ["--boundary", "--holes", "4"]}[extra]
    return kind, flags


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.work = os.path.abspath(args.work)
        self.worker = os.path.join(self.build, "tinforge")
        self.core = os.path.join(self.build, "tin_job_core")
        self.cgal = os.path.join(self.build, "cgal_tin")
        self.generator = os.path.join(self.build, "bench_inputs")
        self.launcher = os.path.join(self.build, "peak_memory")
        for program in (self.worker, self.core, self.generator, self.launcher):
            if not os.access(program, os.X_OK):
                raise SystemExit("missing %s: build it first (tools/bench.sh does)" % program)
        self.have_cgal = os.access(self.cgal, os.X_OK)
        if not self.have_cgal:
            log("note: %s not built (CGAL missing): no peer columns" % self.cgal)
        os.makedirs(self.work, exist_ok=True)
        self.out = os.path.join(self.work, "out.txt")
        self.digests = []

    # A fresh exchange directory holding the job's inputs: the large files
    # linked, the small ones copied, since the worker rewrites or consumes them.
    def fresh_run_dir(self, inputs):
        run = os.path.join(self.work, "run")
        shutil.rmtree(run, ignore_errors=True)
        os.makedirs(run)
        for name in os.listdir(inputs):
            source = os.path.join(inputs, name)
            if name in ("tinforge.poi", "tinforge.lin"):
                os.link(source, os.path.join(run, name))
            else:
                shutil.copyfile(source, os.path.join(run, name))
        return run

    def run_worker(self, label, inputs, keep_digest):
        run = self.fresh_run_dir(inputs)
        wall, cpu, peak, _ = spawn(self.launcher, [self.worker, run], self.out)
        with open(os.path.join(run, "tinforge.ret")) as f:
            code = int(f.read())
        if keep_digest:
            for name in sorted(os.listdir(run)):
                if name in ("tinforge.poi", "tinforge.lin"):
                    continue
                with open(os.path.join(run, name), "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
                self.digests.append("%s %s %s" % (label, name, digest))
        return {"wall": wall, "cpu": cpu, "peak": peak, "code": code, "run": run}

    def run_probe(self, argv):
        wall, cpu, peak, status = spawn(self.launcher, argv, self.out)
        if status != 0:
            raise SystemExit("%s failed with status %d" % (" ".join(argv), status))
        result = fields(self.out)
        result.update({"wall": wall, "cpu": cpu, "peak": peak})
        return result

    def generate(self, argv, inputs):
        shutil.rmtree(inputs, ignore_errors=True)
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)

    def triangulation(self, case, size):
        kind, flags = parse_case(case)
        label = "%s-%d" % (case, size)
        inputs = os.path.join(self.work, "inputs", label)
        self.generate([self.generator, "points", kind, str(size), inputs, "--seed", str(self.args.seed),
                       "--option", str(self.args.option)] + flags, inputs)
        tools = ["core"] + (["dt", "cdt"] if self.have_cgal else []) + ["job"]
        samples = {t: [] for t in tools}
        for r in range(self.args.runs):
            for tool in tools:
                if tool == "core":
                    result = self.run_probe([self.core, inputs])
                elif tool in ("dt", "cdt"):
                    result = self.run_probe([self.cgal, inputs, tool])
                else:
                    result = self.run_worker(label, inputs, keep_digest=(r == 0))
                samples[tool].append(result)
            log("  %s run %d: %s" % (label, r + 1, "  ".join(
                "%s %.3fs" % (t, float(samples[t][-1].get("tin_s", samples[t][-1]["wall"]))) for t in tools)))
        core = samples["core"][0]
        job = samples["job"][0]
        notes = []
        if int(core["result"]) != 0:
            notes.append("core result %s" % core["result"])
        if job["code"] != int(core["triangles"]):
            notes.append("job wrote %d triangles, core %s" % (job["code"], core["triangles"]))
        if self.have_cgal and samples["cdt"][0]["triangles"] != core["triangles"]:
            notes.append("CGAL CDT %s triangles" % samples["cdt"][0]["triangles"])
        return {"case": case, "size": size, "points": int(core["kept"]), "samples": samples,
                "triangles": int(core["triangles"]), "notes": notes}

    def bands(self):
        inputs = os.path.join(self.work, "inputs", "bands")
        self.generate([self.generator, "bands", str(self.args.band_triangles), inputs,
                       "--seed", str(self.args.seed)], inputs)
        runs = []
        for r in range(self.args.runs):
            result = self.run_worker("bands", inputs, keep_digest=(r == 0))
            result["bytes"] = os.path.getsize(os.path.join(result["run"], "tinforge.dxf"))
            runs.append(result)
            log("  bands run %d: %.3fs" % (r + 1, result["wall"]))
        notes = [] if runs[0]["code"] == -10 else ["result %d" % runs[0]["code"]]
        return {"runs": runs, "notes": notes}

    def volume(self):
        inputs = os.path.join(self.work, "inputs", "volume")
        width, depth, spacing = self.args.volume_size[0], self.args.volume_size[1], self.args.volume_spacing
        shutil.rmtree(inputs, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_volume_demo.py"), inputs,
                        "--size", str(width), str(depth), "--cells", "200", "150",
                        "--spacing", repr(spacing)], check=True, stdout=subprocess.DEVNULL)
        runs = []
        for r in range(self.args.runs):
            result = self.run_worker("volume", inputs, keep_digest=(r == 0))
            runs.append(result)
            log("  volume run %d: %.3fs" % (r + 1, result["wall"]))
        notes = [] if runs[0]["code"] == -10 else ["result %d" % runs[0]["code"]]
        # every grid node under the solid's plan is sampled on the surface and on the base
        samples = 2 * (width / spacing) * (depth / spacing)
        return {"runs": runs, "notes": notes, "samples": samples}


def spread(values, digits=3):
    values = sorted(values)
    fmt = "%%.%df" % digits
    return (fmt + " [" + fmt + "-" + fmt + "]") % (statistics.median(values), values[0], values[-1])


def median(values):
    return statistics.median(values)


def megabytes(kb):
    return "%.0f" % (kb / 1024.0) if kb >= 10240 else "%.1f" % (kb / 1024.0)


def report(bench, cases, bands, volume, runs):
    lines = []
    have_cgal = bench.have_cgal
    lines.append("Triangulation: seconds, median [min-max] of %d runs; ours = our core (triangles to a "
                 "counting sink), job = whole worker (text in, DXF published); cpu = processor time of the "
                 "same section, median; ratios of medians." % runs)
    lines.append("")
    head = ["case", "points", "triangles", "ours core s", "ours cpu s"]
    if have_cgal:
        head += ["CGAL DT s", "DT cpu s", "CGAL CDT s", "ours/DT", "ours/CDT", "ours/DT cpu"]
    head += ["whole job s", "peak MiB ours"]
    if have_cgal:
        head += ["peak MiB DT", "peak MiB CDT"]
    head += ["peak MiB job"]
    rows = []
    for c in cases:
        s = c["samples"]
        ours = [float(x["tin_s"]) for x in s["core"]]
        ours_cpu = median([float(x["tin_cpu_s"]) for x in s["core"]])
        row = [c["case"], str(c["points"]), str(c["triangles"]), spread(ours), "%.3f" % ours_cpu]
        if have_cgal:
            dt = [float(x["tin_s"]) for x in s["dt"]]
            cdt = [float(x["tin_s"]) for x in s["cdt"]]
            dt_cpu = median([float(x["tin_cpu_s"]) for x in s["dt"]])
            row += [spread(dt), "%.3f" % dt_cpu, spread(cdt), "%.1f" % (median(ours) / median(dt)),
                    "%.1f" % (median(ours) / median(cdt)), "%.1f" % (ours_cpu / dt_cpu)]
        row += [spread([x["wall"] for x in s["job"]]), megabytes(max(x["peak"] for x in s["core"]))]
        if have_cgal:
            row += [megabytes(max(x["peak"] for x in s["dt"])), megabytes(max(x["peak"] for x in s["cdt"]))]
        row += [megabytes(max(x["peak"] for x in s["job"]))]
        rows.append(row)
    lines += markdown(head, rows)
    growth = []
    for c in cases:
        s = c["samples"]
        entry = "%s %d: ours %s MiB" % (c["case"], c["size"], megabytes(
            max(int(x["peak_kb"]) - int(x["peak_before_kb"]) for x in s["core"])))
        if have_cgal:
            entry += ", DT %s MiB, CDT %s MiB" % tuple(megabytes(
                max(int(x["peak_kb"]) - int(x["peak_before_kb"]) for x in s[t])) for t in ("dt", "cdt"))
        growth.append(entry)
    if growth:
        lines += ["", "Memory taken by the triangulation itself (peak growth after the inputs were read):"]
        lines += ["- " + g for g in growth]
    if bands or volume:
        lines += ["", "Band and volume jobs: whole worker, seconds median [min-max] of %d runs." % runs, ""]
        head = ["job", "input", "seconds", "throughput", "peak MiB"]
        rows = []
        if bands:
            t = median([r["wall"] for r in bands["runs"]])
            rows.append(["bands", "%d triangles -> %.0f MB DXF" % (bench.args.band_triangles,
                                                                    bands["runs"][0]["bytes"] / 1e6),
                         spread([r["wall"] for r in bands["runs"]]),
                         "%.2f M triangles/s" % (bench.args.band_triangles / t / 1e6),
                         megabytes(max(r["peak"] for r in bands["runs"]))])
        if volume:
            t = median([r["wall"] for r in volume["runs"]])
            rows.append(["volume", "about %.2g samples" % volume["samples"],
                         spread([r["wall"] for r in volume["runs"]]),
                         "%.1f M samples/s" % (volume["samples"] / t / 1e6),
                         megabytes(max(r["peak"] for r in volume["runs"]))])
        lines += markdown(head, rows)
    notes = [(c["case"] + " %d" % c["size"], n) for c in cases for n in c["notes"]]
    notes += [("bands", n) for n in (bands or {}).get("notes", [])]
    notes += [("volume", n) for n in (volume or {}).get("notes", [])]
    if notes:
        lines += ["", "Checks that failed:"] + ["- %s: %s" % n for n in notes]
    return "\n".join(lines) + "\n", not notes


def markdown(head, rows):
    widths = [max(len(str(r[i])) for r in [head] + rows) for i in range(len(head))]
    out = ["| " + " | ".join(h.ljust(w) for h, w in zip(head, widths)) + " |",
           "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    out += ["| " + " | ".join(str(v).ljust(w) for v, w in zip(r, widths)) + " |" for r in rows]
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="\n".join(__doc__.splitlines()[1:]))
    parser.add_argument("--sizes", default="10000,100000",
                        help="point counts, comma-separated (default 10000,100000; up to 1000000 "
                             "and 10000000 as you have time)")
    parser.add_argument("--runs", type=int, default=3, help="rounds of every measurement (default 3)")
    parser.add_argument("--cases", default=DEFAULT_CASES, help="default " + DEFAULT_CASES)
    parser.add_argument("--option", type=int, default=1, help="triangulation option of the jobs (default 1)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--band-triangles", type=int, default=1000000)
    parser.add_argument("--volume-size", type=float, nargs=2, default=(400.0, 300.0), metavar=("W", "D"))
    parser.add_argument("--volume-spacing", type=float, default=0.15,
                        help="grid spacing of the volume job (default 0.15: about 10^7 samples)")
    parser.add_argument("--no-bands", action="store_true")
    parser.add_argument("--no-volume", action="store_true")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--work", default=None, help="inputs and runs (default BUILD/runs)")
    parser.add_argument("--digest", metavar="FILE",
                        help="write the SHA-256 of every file the worker left, one line each, "
                             "to compare outputs before and after a change")
    args = parser.parse_args()
    args.work = args.work or os.path.join(args.build, "runs")
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    sizes = [int(s) for s in args.sizes.split(",") if s]
    cases = [c for c in args.cases.split(",") if c]
    for c in cases:
        parse_case(c)

    bench = Bench(args)
    results = []
    for size in sizes:
        for case in cases:
            log("%s, %d points" % (case, size))
            results.append(bench.triangulation(case, size))
    bands = volume = None
    if not args.no_bands:
        log("band job, %d triangles" % args.band_triangles)
        bands = bench.bands()
    if not args.no_volume:
        log("volume job, spacing %g" % args.volume_spacing)
        volume = bench.volume()
    shutil.rmtree(os.path.join(bench.work, "run"), ignore_errors=True)

    text, ok = report(bench, results, bands, volume, args.runs)
    print(text, end="")
    with open(os.path.join(bench.work, "results.md"), "w") as f:
        f.write(text)
    plots = [os.path.join(bench.work, name) for name in ("time.png", "memory.png")]
    if results and write_plots(results, *plots):
        log("plots: %s" % ", ".join(plots))
    elif results:
        log("note: no plots without matplotlib (Debian package python3-matplotlib)")
    if args.digest:
        with open(args.digest, "w") as f:
            f.write("\n".join(bench.digests) + "\n")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
