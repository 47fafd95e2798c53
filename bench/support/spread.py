#!/usr/bin/env python3
"""Runs a Google Benchmark program with interleaved repetitions and prints, per benchmark, the
min / median / max of its repetitions (real and CPU time) and the load average before and after.

  bench/support/spread.py PROGRAM [--repetitions N] [benchmark arguments...]
  e.g. bench/support/spread.py build/bench/bench/market/list_bench --benchmark_filter=Fill
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    program, rest = args[0], args[1:]
    repetitions = "5"
    if "--repetitions" in rest:
        i = rest.index("--repetitions")
        repetitions = rest[i + 1]
        del rest[i:i + 2]
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    load_before = os.getloadavg()
    subprocess.run([program, "--benchmark_enable_random_interleaving",
                    "--benchmark_repetitions=" + repetitions, "--benchmark_out=" + path,
                    "--benchmark_out_format=json"] + rest, check=True, stdout=subprocess.DEVNULL)
    load_after = os.getloadavg()
    with open(path, encoding="utf-8", errors="replace") as f:  # labels may hold GBK bytes
        runs = json.load(f)["benchmarks"]
    os.unlink(path)
    by_name = {}
    for r in runs:
        if r.get("run_type") != "iteration":
            continue
        by_name.setdefault(r["run_name"], []).append(r)
    print("load average %.1f before, %.1f after; %s repetitions, interleaved" %
          (load_before[0], load_after[0], repetitions))
    print("%-60s %-30s %-30s" % ("benchmark", "real min / median / max", "cpu min / median / max"))
    for name in sorted(by_name):
        rs = by_name[name]
        unit = rs[0].get("time_unit", "ns")
        real = [r["real_time"] for r in rs]
        cpu = [r["cpu_time"] for r in rs]
        fmt = lambda v: "%.3g / %.3g / %.3g %s" % (min(v), statistics.median(v), max(v), unit)
        print("%-60s %-30s %-30s" % (name, fmt(real), fmt(cpu)))
        for r in rs:
            if r.get("error_occurred"):
                print("    error: %s" % r.get("error_message"))
        counters = sorted(k for k in rs[0] if k not in (
            "name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
            "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"))
        for k in counters:
            v = [r[k] for r in rs if isinstance(r.get(k), (int, float))]
            if v:
                print("    %-56s %.4g / %.4g / %.4g" % (k, min(v), statistics.median(v), max(v)))


if __name__ == "__main__":
    main()
