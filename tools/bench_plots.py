"""Log-log plots of a tools/bench.py run: triangulation time against points and
peak memory against points, ours beside CGAL's Delaunay and constrained
Delaunay triangulations (and the whole job), one line per tool and case, the
median with a bar from the fastest to the slowest run. Drawn from the
measurements the run already took; nothing is measured here."""
import statistics

TOOLS = [  # key in a case's samples, label, colour
    ("core", "ours (core)", "#d62728"),
    ("dt", "CGAL Delaunay", "#1f77b4"),
    ("cdt", "CGAL constrained Delaunay", "#2ca02c"),
    ("job", "ours (whole job)", "#ff7f0e"),
]


def seconds(tool, sample):
    """The triangulation's own seconds for the probes, the wall time of the
    worker for the whole job."""
    return float(sample["tin_s"]) if tool != "job" else sample["wall"]


def mebibytes(tool, sample):
    return sample["peak"] / 1024.0


def write_plots(cases, time_path, memory_path):
    """Writes the two plots, one panel a case; returns False when matplotlib
    is not there."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        return False
    names = sorted({c["case"] for c in cases}, key=[c["case"] for c in cases].index)
    columns = min(3, len(names))
    rows = (len(names) + columns - 1) // columns
    for path, measure, ylabel, title, tools in [
        (time_path, seconds, "seconds (median; bar: fastest to slowest run)",
         "Triangulation time against points", ["core", "dt", "cdt"]),
        (memory_path, mebibytes, "peak resident memory, MiB (largest run)",
         "Peak memory of the whole process against points", ["core", "dt", "cdt", "job"]),
    ]:
        figure, grid = plt.subplots(rows, columns, figsize=(4.2 * columns + 0.6, 3.4 * rows + 0.8),
                                    dpi=100, sharex=True, sharey=True, squeeze=False)
        for panel, name in zip(grid.flat, names):
            for tool, label, colour in TOOLS:
                runs = sorted((c for c in cases if c["case"] == name and tool in c["samples"]),
                              key=lambda c: c["points"])
                if tool not in tools or not runs:
                    continue
                points = [c["points"] for c in runs]
                values = [[measure(tool, s) for s in c["samples"][tool]] for c in runs]
                if measure is mebibytes:
                    middle, spread = [max(v) for v in values], None
                else:
                    middle = [statistics.median(v) for v in values]
                    spread = [[m - min(v) for m, v in zip(middle, values)],
                              [max(v) - m for m, v in zip(middle, values)]]
                panel.errorbar(points, middle, yerr=spread, color=colour, marker="o", markersize=4,
                               capsize=2, linewidth=1.3, label=label)
            panel.set_title(name, fontsize=10)
            panel.set_xscale("log")
            panel.set_yscale("log")
            panel.grid(True, which="both", linewidth=0.4, alpha=0.5)
        for index, panel in enumerate(grid.flat):
            if index >= len(names):
                panel.set_visible(False)
            elif index + columns >= len(names):  # nothing drawn below it
                panel.xaxis.set_tick_params(labelbottom=True)
                panel.set_xlabel("points kept")
        for panel in grid[:, 0]:
            panel.set_ylabel(ylabel, fontsize=8)
        handles, labels = grid.flat[0].get_legend_handles_labels()
        figure.legend(handles, labels, loc="lower center", ncol=len(labels), fontsize=8, frameon=False)
        figure.suptitle(title)
        figure.tight_layout(rect=(0, 0.05, 1, 1))
        figure.savefig(path)
        plt.close(figure)
    return True
