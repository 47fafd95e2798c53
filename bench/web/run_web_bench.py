#!/usr/bin/env python3
"""Timed benchmark of the embedded browser: first page shown and peak memory of all processes
(the program and its web engine processes), the client's browser dialog beside a bare
QWebEngineView program, on the same stand-in page, in alternating runs.

  bench/web/run_web_bench.py BUILD_DIR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
sys.path.insert(0, os.path.join(root, "standin"))
from process import StandInProcess  # noqa: E402


def tree(pid):
    """pid and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def memory(pids):
    """Summed RSS and PSS (kB) of the processes."""
    rss = pss = 0
    for p in pids:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            pass
    return rss, pss


def run(program, mode, url):
    # Both programs run headless as root alike: no sandbox, no GPU.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QTWEBENGINE_DISABLE_SANDBOX="1",
               QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu")
    with tempfile.TemporaryFile(mode="w+") as log:
        proc = subprocess.Popen([program, mode, url], stdout=log, stderr=subprocess.DEVNULL, env=env)
        peak_rss = peak_pss = 0
        deadline = time.time() + 60
        while proc.poll() is None:
            if time.time() > deadline:
                proc.kill()
            rss, pss = memory(tree(proc.pid))
            peak_rss, peak_pss = max(peak_rss, rss), max(peak_pss, pss)
            time.sleep(0.02)
        log.seek(0)
        out = log.read()
    shown = [int(l.split("=")[1]) for l in out.splitlines() if l.startswith("shown_ms=")]
    return (shown[0] if shown else None), peak_rss, peak_pss


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    program = os.path.join(build, "bench", "web", "web_page_bench")
    server = StandInProcess("webapi_server.py").started()
    port = server.port
    url = "http://127.0.0.1:%d/web/video?id=K0001" % port
    results = {"--client": [], "--bare": []}
    loads = []
    try:
        for _ in range(runs):
            for mode in ("--client", "--bare"):
                results[mode].append(run(program, mode, url))
            loads.append(os.getloadavg()[0])
    finally:
        server.stop()
    med = {}

    def spread(values, scale=1.0, unit=""):
        return "%.1f / %.1f / %.1f%s" % (min(values) / scale, statistics.median(values) / scale, max(values) / scale,
                                         unit)

    for mode, rows in results.items():
        rows = [r for r in rows if r[0] is not None]
        med[mode] = tuple(statistics.median(r[i] for r in rows) for i in range(3))
        print("%-8s runs=%d (min / median / max) first page shown %s, peak RSS %s, peak PSS %s"
              % (mode[2:], len(rows), spread([r[0] for r in rows], 1, " ms"), spread([r[1] for r in rows], 1024, " MB"),
                 spread([r[2] for r in rows], 1024, " MB")))
    print("load average after each round: " + ", ".join("%.1f" % v for v in loads))
    _, rss, pss = run(program, "--none", url)
    print("no page: peak RSS %.1f MB, peak PSS %.1f MB (no web engine process)" % (rss / 1024, pss / 1024))
    c, b = med["--client"], med["--bare"]
    print("ratio client/bare: shown %.2f, RSS %.2f, PSS %.2f" % (c[0] / b[0], c[1] / b[1], c[2] / b[2]))


if __name__ == "__main__":
    main()
