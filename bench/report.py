#!/usr/bin/env python3
"""usage: report.py RESULTS.json

Prints each figure of the benchmark run (Google Benchmark's JSON output) as
a ratio to the bound it was measured beside, with its goal. Each time is the
median over the run's repetitions.
"""
import json
import sys

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def medians(results):
    """run name -> its median entry (the entry itself without repetitions)."""
    found = {}
    for entry in results["benchmarks"]:
        name = entry["run_name"]
        if entry.get("aggregate_name") == "median" or (entry["run_type"] == "iteration" and name not in found):
            found[name] = entry
    return found


def seconds(entry):
    return entry["real_time"] * SECONDS[entry["time_unit"]]


def shown(value):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if value >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1]) as file:
        runs = medians(json.load(file))
    rows = []  # figure, measured, bound, ratio, goal, met (None: no goal)

    def ratio(figure, measured, bound, limit):
        value = measured / bound
        rows.append((figure, shown(measured), shown(bound), f"{value:.2f}x",
                     f"<= {limit}x" if limit else "report", value <= limit if limit else None))

    down = runs.get("BM_DownKey/manual_time")
    if down:
        ratio("Down key in the Files pane / open+read+close", down["key_time"], down["bare_time"], 2)
        ratio("  the same / the reads again at once (warm)", down["key_time"], down["warm_time"], None)
    process = runs.get("BM_DownKeyProcess/iterations:4")
    if process:
        ratio("Down key, whole processes, CPU per key / open+read+close", process["key_cpu"], process["read_cpu"], 1.5)
        ratio("  the same, wall time per key", process["key_wall"], process["read_wall"], None)
        ratio("  the same / the reads as DOS makes them", process["key_cpu"], process["dos_read_cpu"], None)
    for benchmark, kind in (("BM_ScanDirectory", "entries"), ("BM_ScanLongNames", "long host names")):
        scans = {n: runs.get(f"{benchmark}/{n}/manual_time") for n in (1000, 10000)}
        if scans[10000]:
            big = scans[10000]
            ratio(f"Entering + ScanDirectory, 11,000 {kind} / readdir+stat+DOS attribute", seconds(big),
                  big["listing_time"], 2)
            ratio("  the same / readdir+stat alone", seconds(big), big["status_time"], None)
        if all(scans.values()):
            per = {n: seconds(scans[n]) / scans[n]["entries"] for n in scans}
            host = {n: scans[n]["listing_time"] / scans[n]["entries"] for n in scans}
            growth = per[10000] / per[1000]
            rows.append((f"Scan time per entry, 11,000 / 1,100 {kind}", shown(per[10000]), shown(per[1000]),
                         f"{growth:.2f}x", "< 2x (square: 10x)", growth < 2))
            rows.append(("  host listing per entry, the same", shown(host[10000]), shown(host[1000]),
                         f"{host[10000] / host[1000]:.2f}x", "", None))
    many = runs.get("BM_ScanLongNames/100000/manual_time")
    if many:
        ratio("Entering + ScanDirectory, 110,000 long host names / readdir+stat+DOS attribute", seconds(many),
              many["listing_time"], 1.5)
    for benchmark, kind, limit in (("BM_PeakLongNames", "long host names", 1), ("BM_PeakShortNames", "8.3 names", None)):
        peak = runs.get(f"{benchmark}/iterations:1")
        if peak:
            rows.append((f"Peak resident size, 110,000 {kind} / ls -l (KiB)", f"{peak['peak_kib']:.0f}",
                         f"{peak['ls_peak_kib']:.0f}", f"{peak['peak_kib'] / peak['ls_peak_kib']:.2f}x",
                         f"<= {limit}x" if limit else "report",
                         peak["peak_kib"] <= limit * peak["ls_peak_kib"] if limit else None))
    start = runs.get("BM_StartUp")
    hello = runs.get("BM_StartHello")
    if start and hello:
        ratio("Start-up to the first key wait / hello", seconds(start), seconds(hello), 3)
    peak = runs.get("BM_PeakResident/iterations:3")
    if peak:
        kib = peak["peak_kib"]
        rows.append(("Peak resident size, 11,000 entries (KiB)", f"{kib:.0f}", f"{peak['hello_peak_kib']:.0f} (hello)",
                     f"{kib / 1024:.2f} MiB", "< 8 MiB", kib < 8 * 1024))

    widths = [max(len(str(row[i])) for row in rows + [("figure", "measured", "beside", "ratio", "goal")])
              for i in range(5)]
    header = ("figure", "measured", "beside", "ratio", "goal")
    print("  ".join(text.ljust(width) for text, width in zip(header, widths)))
    missed = 0
    for row in rows:
        verdict = "" if row[5] is None else ("met" if row[5] else "MISSED")
        missed += row[5] is False
        print("  ".join(str(text).ljust(width) for text, width in zip(row[:5], widths)) + "  " + verdict)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
