#!/usr/bin/python3
"""What an idle, logged-in client costs while no lesson plays: wake-ups a second, over windows of
WINDOW seconds under Xvfb, against the stand-ins.

  main thread   voluntary context switches of the GUI thread (/proc/<pid>/status) a second
  all threads   voluntary switches of every thread of vqClient (/proc/<pid>/task/*/status)
  CPU           the CPU time of all threads over the window, in percent of one core

in two states: "live" (the module the login opens, nothing else opened) and "after trading"
(the simulated-trading module opened once, then the live module shown again: its view hidden).
At the end of each state the running window-layer timers are listed (the control line's
"timers": window, id, period, ticks so far, visible, class), for docs/idle.md.

  bench/startup/idle.py --build build/bench [--windows 3] [--window 30]
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "bench", "web"))

import clientenv  # noqa: E402
from clientenv import MAIN_TITLE, ClientEnv, Control  # noqa: E402
from startup import new_painted_window, select_all, stop, wait_for  # noqa: E402
from xdisplay import VirtualDisplay  # noqa: E402

WM_OPEN_MODULE = 1027
TRADING, LIVE = 1013, 1009


def switches(pid, task=None):
    path = "/proc/%d/task/%d/status" % (pid, task) if task else "/proc/%d/status" % pid
    with open(path) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def all_switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            total += switches(pid, int(task))
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def measure(pid, seconds):
    main0, all0, cpu0, t0 = switches(pid), all_switches(pid), cpu_ticks(pid), time.time()
    time.sleep(seconds)
    main1, all1, cpu1, t1 = switches(pid), all_switches(pid), cpu_ticks(pid), time.time()
    span = t1 - t0
    hz = os.sysconf("SC_CLK_TCK")
    return (main1 - main0) / span, (all1 - all0) / span, 100.0 * (cpu1 - cpu0) / hz / span


def report(label, rows):
    print("%s:" % label)
    for i, name in enumerate(("main thread /s", "all threads /s", "CPU %")):
        values = [r[i] for r in rows]
        print("  %-15s min %.2f  median %.2f  max %.2f" % (name, min(values), statistics.median(values),
                                                          max(values)))
    print("  load: %s" % open("/proc/loadavg").read().strip())


def timers(control):
    for item in control.ask("timers").split(";"):
        if item.strip():
            print("    " + item)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--programs", help="the folder of vqClient and vqUpdate (default: the build's shell/)")
    parser.add_argument("--windows", type=int, default=3)
    parser.add_argument("--window", type=float, default=30)
    args = parser.parse_args()
    out = os.path.join(os.path.abspath(args.build), "idle-logs")
    os.makedirs(out, exist_ok=True)
    display = VirtualDisplay(log_dir=out).start()
    env = ClientEnv(args.build, log_dir=out, programs_dir=args.programs or os.path.join(args.build, "shell"))
    clientenv.stop_on_signals(env)
    try:
        env.start()
        screen = display.x
        control_path = os.path.join(env.folder, ".run", "idle-control")
        proc = env.start_client([clientenv.CONTROL_SWITCH + control_path], {"DISPLAY": display.name, "VQ_DEBUG": ""},
                                log_name="idle-client")
        control = Control(control_path)
        if not control.connect(60):
            print("the client's control line does not answer")
            return 1
        login = wait_for(lambda: next((w for w in control.top() if w.visible and control.child(w.hwnd, 1012)), None),
                         60)
        for control_id, text in ((1012, clientenv.ACCOUNTS[0][0]), (1013, clientenv.ACCOUNTS[0][1])):
            screen.click(*control.child(login.hwnd, control_id).centre)
            select_all(screen)
            screen.type(text)
        known = {w.id for w in screen.clients()}
        screen.key("Return")
        if not wait_for(lambda: new_painted_window(screen, known, MAIN_TITLE), 90):
            print("the main window did not show")
            return 1
        main_window = wait_for(lambda: control.main_window(), 10)
        hwnd = getattr(main_window, "hwnd", main_window)
        time.sleep(10)  # the start-up requests settle
        report("live", [measure(proc.pid, args.window) for _ in range(args.windows)])
        timers(control)
        control.post(hwnd, WM_OPEN_MODULE, TRADING, 0)
        time.sleep(10)  # the trading login and its loading box
        control.post(hwnd, WM_OPEN_MODULE, LIVE, 0)
        time.sleep(3)
        report("after trading", [measure(proc.pid, args.window) for _ in range(args.windows)])
        timers(control)
        stop(proc)
    finally:
        env.stop()
        display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
