#!/usr/bin/python3
"""Start-up of whole processes under Xvfb, beside a bare Qt Widgets program that shows one window:

  bare window   process start to its window painted
  login dialog  vqClient's process start to the login dialog painted
  main window   login accepted (the last answer of the login's fetch chain left the local web API
                stand-in) to the main window painted; also Enter to the main window painted
  peak RSS      VmHWM of vqClient right after the main window is painted

"Painted" is seen on the screen: most of the window shows something other than the black root.
Run on a Release build:

  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCHMARKS=ON
  cmake --build build/bench && bench/startup/startup.py --build build/bench [--runs 5]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))

import clientenv  # noqa: E402
from clientenv import MAIN_TITLE, ClientEnv, Control  # noqa: E402
from xdisplay import VirtualDisplay  # noqa: E402

CHAIN_END = "/stock/clazz/getUserClazzes"


def wait_for(predicate, timeout, step=0.002):
    deadline = time.perf_counter() + timeout
    while time.perf_counter() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def new_painted_window(screen, known, title=None):
    for w in screen.clients():
        if w.id in known:
            continue
        try:
            if title is not None and screen.title(w) != title:
                continue
        except Exception:
            continue
        if screen.painted(w):
            return w
    return None


def wait_gone(screen, before):
    """Waits until the window manager has let go of every window that was not there `before`: X
    reuses the ids of a program that ended, so a window of the next run could look already known."""
    wait_for(lambda: {w.id for w in screen.clients()} <= before, 10, 0.02)


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def bare_run(display, program):
    known = {w.id for w in display.x.clients()}
    env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
    start = time.perf_counter()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = wait_for(lambda: new_painted_window(display.x, known), 30)
    elapsed = time.perf_counter() - start
    proc.terminate()
    proc.wait()
    wait_gone(display.x, known)
    return elapsed if window else None


def client_run(display, env, serial):
    screen = display.x
    control_path = os.path.join(env.folder, ".run", "bench-control-%d" % serial)
    known = {w.id for w in screen.clients()}
    before = set(known)
    start = time.perf_counter()
    proc = env.start_client([clientenv.CONTROL_SWITCH + control_path], {"DISPLAY": display.name, "VQ_DEBUG": ""},
                            log_name="bench-client-%d" % serial)
    dialog = wait_for(lambda: new_painted_window(screen, known), 60)
    to_dialog = time.perf_counter() - start
    result = {"dialog": to_dialog if dialog else None}
    control = Control(control_path)
    if not dialog or not control.connect(20):
        proc.kill()
        proc.wait()
        wait_gone(screen, before)
        return result
    login = wait_for(lambda: next((w for w in control.top() if w.visible and control.child(w.hwnd, 1012)), None), 20)
    for control_id, text in ((1012, clientenv.ACCOUNTS[0][0]), (1013, clientenv.ACCOUNTS[0][1])):
        edit = control.child(login.hwnd, control_id)
        screen.click(*edit.centre)
        select_all(screen)
        screen.type(text)
    known = {w.id for w in screen.clients()}
    chain_ends = len([r for r in env.records("webapi") if r.get("path", "").startswith(CHAIN_END)])
    screen.key("Return")
    enter_wall = time.time()
    enter = time.perf_counter()
    main = wait_for(lambda: new_painted_window(screen, known, MAIN_TITLE), 60)
    painted_wall = time.time()
    result["enter_to_main"] = time.perf_counter() - enter if main else None
    if main:
        result["rss_kb"] = peak_rss_kb(proc.pid)
        ends = [r for r in env.records("webapi") if r.get("path", "").startswith(CHAIN_END)][chain_ends:]
        if ends and ends[-1]["time"] >= enter_wall - 1:
            result["accepted_to_main"] = painted_wall - ends[-1]["time"]
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    wait_gone(screen, before)
    return result


def select_all(screen):
    from Xlib import X, XK
    from Xlib.ext import xtest
    d = screen.d
    ctrl, a = d.keysym_to_keycode(XK.XK_Control_L), d.keysym_to_keycode(XK.XK_a)
    for kind, code in ((X.KeyPress, ctrl), (X.KeyPress, a), (X.KeyRelease, a), (X.KeyRelease, ctrl)):
        xtest.fake_input(d, kind, code)
    d.sync()
    time.sleep(0.05)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def ms(v):
    return "%.0f ms" % (v * 1000) if v is not None else "n/a"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--programs", help="folder of vqClient (default: the build folder)")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    programs = os.path.abspath(args.programs or build)
    bare = os.path.join(build, "bench", "startup", "bare_window")
    for needed in (bare, os.path.join(programs, "vqClient")):
        if not os.path.exists(needed):
            print("startup: %s is not built" % needed)
            return 1
    out = os.path.join(build, "startup-bench")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    display = VirtualDisplay(log_dir=out).start()
    env = ClientEnv(build, folder=os.path.join(out, "client"), log_dir=os.path.join(out, "logs"), programs_dir=programs)
    try:
        env.start()
        bare_runs, client_runs = [], []
        for i in range(args.runs):  # interleaved, so both see the same machine
            bare_runs.append(bare_run(display, bare))
            client_runs.append(client_run(display, env, i))
            time.sleep(0.5)
    finally:
        env.stop()
        display.stop()
    bare_ms = median(bare_runs)
    dialog = median([r.get("dialog") for r in client_runs])
    accepted = median([r.get("accepted_to_main") for r in client_runs])
    enter = median([r.get("enter_to_main") for r in client_runs])
    rss = median([r.get("rss_kb") for r in client_runs])
    print("runs: %d (medians)" % args.runs)
    print("bare window painted         %s" % ms(bare_ms))
    print("login dialog painted        %s  (%.1fx the bare window; goal 3x)" % (
        ms(dialog), dialog / bare_ms if dialog and bare_ms else float("nan")))
    print("login accepted -> main      %s  (goal 200 ms)" % ms(accepted))
    print("Enter -> main window        %s  (the whole fetch chain)" % ms(enter))
    print("peak RSS after main window  %s  (goal 80 MB)" % ("%.1f MB" % (rss / 1024) if rss else "n/a"))
    for i, r in enumerate(client_runs):
        print("  run %d: bare %s, dialog %s, accepted->main %s, Enter->main %s, rss %s" % (
            i, ms(bare_runs[i]), ms(r.get("dialog")), ms(r.get("accepted_to_main")), ms(r.get("enter_to_main")),
            "%.1f MB" % (r["rss_kb"] / 1024) if r.get("rss_kb") else "n/a"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
