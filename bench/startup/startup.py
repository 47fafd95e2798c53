#!/usr/bin/python3
"""Start-up of whole processes under Xvfb, beside a bare Qt Widgets program that shows one window:

  bare window   process start to its window painted
  login dialog  vqClient's process start to the login dialog painted
  main window   login accepted (the last answer of the login's fetch chain left the local web API
                stand-in) to the main window painted; also Enter to the main window painted
  peak RSS      VmHWM of vqClient right after the main window is painted
  RSS           VmRSS of vqClient after the main window (no web page opened) and after every
                native module was opened once (WM_OPEN_MODULE to the main window); the bare
                window's after it painted; then the study centre, whose course list is a web
                page: vqClient and all its processes (the web engine's)
  GL libraries  which of Mesa's and LLVM's libraries are mapped at the login dialog, after the
                main window and after the modules (none is wanted before the first web page)
  title bar     a repaint of the main window's title bar before any web page (invalidated and
                repainted at once, REPAINTS times after one warm-up, through the control line)
                beside the same drawing repainted in the bare program (the bar's stretched
                background, logo, user picture and texts, and a child widget with a translucent
                picture at each of the bar's child windows' places), and which GL libraries are
                mapped right after it (none: no GL can be in its profile)
  libraries     how many shared libraries are mapped at the login dialog, and whether libcurl is
                among them (it is opened by the first request)
  relocations   the dynamic loader's count before main (LD_DEBUG=statistics), once each
  before        with --before DIR: the vqClient of DIR (another build) and this build's, each
                started to its login dialog and stopped, in the same rounds and from the same folder,
                which goes first alternating by round: the two dialogs, libraries and relocations
  CPU           the CPU time each process had run (all threads, and its main thread) when its
                window was seen painted: /proc's scheduler count, which the machine's other load
                does not inflate as it does the wall-clock times
  load          the load average at the end of each round

"Painted" is seen on the screen: most of the window shows something other than the black root.
Run on a Release build:

  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCHMARKS=ON
  cmake --build build/bench && bench/startup/startup.py --build build/bench [--runs 5] [--before DIR]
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
sys.path.insert(0, os.path.join(ROOT, "bench", "web"))

import clientenv  # noqa: E402
from clientenv import MAIN_TITLE, ClientEnv, Control  # noqa: E402
from xdisplay import VirtualDisplay  # noqa: E402
from run_web_bench import tree  # noqa: E402

CHAIN_END = "/stock/clazz/getUserClazzes"
WM_OPEN_MODULE = 1027
# Quotes, practical courses, simulated trading, live (open from the start): no web page in them.
NATIVE_MODULES = (1010, 1011, 1013, 1009)
TITLE_BAR_HEIGHT = 102
REPAINTS = 200
WEB_MODULE = 1012  # the study centre shows its course list as a web page
GL_LIBRARIES = ("libLLVM", "swrast_dri", "libGLX_mesa", "libglapi", "libgallium")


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


def status_kb(pid, field):
    """A memory figure of /proc/PID/status (VmHWM, VmRSS) in kB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def gl_mapped(pid):
    """The GL driver's libraries mapped into the process (short names)."""
    found = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            name = os.path.basename(line.split()[-1]) if "/" in line else ""
            for lib in GL_LIBRARIES:
                if name.startswith(lib):
                    found.add(lib)
    return sorted(found)


def cpu_ms(pid):
    """CPU time the process has run so far, in ms: all its threads (ended ones too; /proc's user
    and system ticks) and its main thread (the scheduler's nanoseconds). Other load on the machine
    inflates these far less than the wall-clock times."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    total = (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")
    with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
        main = int(f.read().split()[0]) / 1e6
    return total, main


def libraries_mapped(pid):
    """The shared libraries mapped into the process (file names)."""
    found = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            name = os.path.basename(line.split()[-1]) if "/" in line else ""
            if ".so" in name:
                found.add(name)
    return found


def stop(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def relocations(command, env, log_dir, name, cwd=None):
    """The dynamic loader's relocation count before main, from LD_DEBUG=statistics."""
    out = os.path.join(log_dir, "ld-statistics-%s" % name)
    for old in [f for f in os.listdir(log_dir) if f.startswith("ld-statistics-%s." % name)]:
        os.remove(os.path.join(log_dir, old))
    proc = subprocess.Popen(command, env=dict(env, LD_DEBUG="statistics", LD_DEBUG_OUTPUT=out), cwd=cwd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    stop(proc)
    files = [f for f in os.listdir(log_dir) if f.startswith("ld-statistics-%s." % name)]
    for f in files:
        with open(os.path.join(log_dir, f)) as text:
            for line in text:
                if "number of relocations:" in line:
                    return int(line.split(":")[-1])
    return None


def bare_run(display, program):
    known = {w.id for w in display.x.clients()}
    env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
    start = time.perf_counter()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = wait_for(lambda: new_painted_window(display.x, known), 30)
    elapsed = time.perf_counter() - start
    cpu = cpu_ms(proc.pid) if window else None
    rss = status_kb(proc.pid, "VmRSS") if window else None
    proc.terminate()
    proc.wait()
    wait_gone(display.x, known)
    return {"painted": elapsed if window else None, "rss_kb": rss, "cpu": cpu}


def bare_repaint(display, program, bar):
    """The bare program's repaint of the same title bar (its size, its children's places):
    microseconds for REPAINTS of them."""
    known = {w.id for w in display.x.clients()}
    env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
    size, places = bar
    proc = subprocess.Popen([program, "--repaint", str(REPAINTS), str(size[0]), str(size[1])] + places, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = ""
    try:
        line = proc.stdout.readline()
    finally:
        proc.terminate()
        proc.wait()
        wait_gone(display.x, known)
    return int(line.split("=")[1]) if line.startswith("repaint_us=") else None


def title_bar_repaint(control, main):
    """The main window's title bar repainted REPAINTS times: (microseconds, (its size, the places
    of its visible child windows as "x,y,w,h" in the bar))."""
    bar = next((w for w in control.children(main.hwnd) if w.y == main.y and w.h == TITLE_BAR_HEIGHT), None)
    if bar is None:
        return None, None
    places = ["%d,%d,%d,%d" % (c.x - bar.x, c.y - bar.y, c.w, c.h) for c in control.children(bar.hwnd) if c.visible]
    answer = control.ask("repaint %d %d" % (bar.hwnd, REPAINTS), 120)
    return (int(answer) if answer.isdigit() else None), ((bar.w, bar.h), places)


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
    if dialog:
        result["cpu"] = cpu_ms(proc.pid)
        result["gl_at_dialog"] = gl_mapped(proc.pid)
        result["libs_at_dialog"] = libraries_mapped(proc.pid)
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
        result["peak_kb"] = status_kb(proc.pid, "VmHWM")
        ends = [r for r in env.records("webapi") if r.get("path", "").startswith(CHAIN_END)][chain_ends:]
        if ends and ends[-1]["time"] >= enter_wall - 1:
            result["accepted_to_main"] = painted_wall - ends[-1]["time"]
        time.sleep(2)  # the main window's own start-up requests settle
        result["rss_kb"] = status_kb(proc.pid, "VmRSS")
        result["gl_at_main"] = gl_mapped(proc.pid)
        hwnd = wait_for(lambda: control.main_window(), 10)
        top = next((w for w in control.top() if w.hwnd == getattr(hwnd, "hwnd", hwnd)), None) if hwnd else None
        if top:
            result["title_us"], result["title_bar"] = title_bar_repaint(control, top)
            result["gl_at_title"] = gl_mapped(proc.pid)
        if hwnd:
            for module in NATIVE_MODULES:
                control.post(getattr(hwnd, "hwnd", hwnd), WM_OPEN_MODULE, module, 0)
                time.sleep(2)
            result["modules_rss_kb"] = status_kb(proc.pid, "VmRSS")
            result["gl_after_modules"] = gl_mapped(proc.pid)
            control.post(getattr(hwnd, "hwnd", hwnd), WM_OPEN_MODULE, WEB_MODULE, 0)
            time.sleep(8)
            result["web_rss_kb"] = status_kb(proc.pid, "VmRSS")
            result["web_tree_rss_kb"] = sum(status_kb(p, "VmRSS") for p in tree(proc.pid))
            result["gl_after_web"] = gl_mapped(proc.pid)
    stop(proc)
    wait_gone(screen, before)
    return result


def dialog_run(display, env, program, serial):
    """Another build's client from its start to its login dialog painted, then stopped."""
    screen = display.x
    known = {w.id for w in screen.clients()}
    start = time.perf_counter()
    proc = env.start_client([], {"DISPLAY": display.name, "VQ_DEBUG": ""}, log_name="bench-before-%d" % serial,
                            program=program)
    dialog = wait_for(lambda: new_painted_window(screen, known), 60)
    result = {"dialog": time.perf_counter() - start if dialog else None}
    if dialog:
        result["cpu"] = cpu_ms(proc.pid)
        result["libs_at_dialog"] = libraries_mapped(proc.pid)
    stop(proc)
    wait_gone(screen, known)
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
    parser.add_argument("--before", help="folder of another build's vqClient to start to its login dialog in the "
                        "same rounds (the build before a change)")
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
    before_name = "vqClient-before"
    try:
        env.start()
        if args.before:
            shutil.copy2(os.path.join(os.path.abspath(args.before), "vqClient"), os.path.join(env.folder, before_name))
        bare_runs, client_runs, before_runs, after_runs, loads = [], [], [], [], []
        for i in range(args.runs):  # interleaved, so both see the same machine
            bare_runs.append(bare_run(display, bare))
            if args.before:
                pair = [("after", "vqClient"), ("before", before_name)]
                for key, program in pair if i % 2 == 0 else reversed(pair):
                    (after_runs if key == "after" else before_runs).append(dialog_run(display, env, program, i))
            client_runs.append(client_run(display, env, i))
            bar = client_runs[-1].get("title_bar")
            bare_runs[-1]["title_us"] = bare_repaint(display, bare, bar) if bar else None
            loads.append(os.getloadavg())
            time.sleep(0.5)
        relocs = {
            "bare": relocations([bare], dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb"), out, "bare"),
            "client": relocations([os.path.join(env.folder, "vqClient")],
                                  env.client_environment({"DISPLAY": display.name}), out, "client", env.folder),
        }
        if args.before:
            relocs["before"] = relocations([os.path.join(env.folder, before_name)],
                                           env.client_environment({"DISPLAY": display.name}), out, "before",
                                           env.folder)
    finally:
        env.stop()
        display.stop()
    bare_painted = [r["painted"] for r in bare_runs]
    print("runs: %d, interleaved; min / median / max" % args.runs)

    def row(label, values, unit=ms, note=""):
        values = [v for v in values if v is not None]
        if not values:
            print("%-30s n/a" % label)
            return
        print("%-30s %s / %s / %s%s" % (label, unit(min(values)), unit(statistics.median(values)), unit(max(values)),
                                        note))

    def mb(kb):
        return "%.1f MB" % (kb / 1024)

    dialog = [r.get("dialog") for r in client_runs]
    ratio = [d / b for d, b in zip(dialog, bare_painted) if d and b]
    row("bare window painted", bare_painted)
    row("login dialog painted", dialog)
    row("  / bare window (goal 2x)", ratio, lambda v: "%.2fx" % v)
    cpu = lambda v: "%.0f ms" % v  # noqa: E731
    times = lambda v: "%.2fx" % v  # noqa: E731

    def cpu_rows(label, runs):
        row(label, [r["cpu"][0] for r in runs if r.get("cpu")], cpu)
        row("  its main thread", [r["cpu"][1] for r in runs if r.get("cpu")], cpu)

    cpu_rows("CPU to it, bare window", bare_runs)
    cpu_rows("CPU to it, login dialog", client_runs)
    row("  / bare window", [c["cpu"][0] / b["cpu"][0] for c, b in zip(client_runs, bare_runs)
                            if c.get("cpu") and b.get("cpu")], times)
    if before_runs:
        before = [r.get("dialog") for r in before_runs]
        after = [r.get("dialog") for r in after_runs]
        row("login dialog, dialog-only runs", after)
        row("  / bare window", [d / b for d, b in zip(after, bare_painted) if d and b], lambda v: "%.2fx" % v)
        row("  before (--before)", before)
        row("  before / bare window", [d / b for d, b in zip(before, bare_painted) if d and b], lambda v: "%.2fx" % v)
        row("  this / before", [d / b for d, b in zip(after, before) if d and b], lambda v: "%.2fx" % v)
        cpu_rows("CPU to it, dialog-only runs", after_runs)
        cpu_rows("CPU to it, before", before_runs)
        row("  this / before", [a["cpu"][0] / b["cpu"][0] for a, b in zip(after_runs, before_runs)
                                if a.get("cpu") and b.get("cpu")], times)
    row("login accepted -> main", [r.get("accepted_to_main") for r in client_runs], note="  (goal 200 ms)")
    row("Enter -> main window", [r.get("enter_to_main") for r in client_runs], note="  (the whole fetch chain)")
    row("bare window RSS", [r.get("rss_kb") for r in bare_runs], mb)
    row("RSS after main window", [r.get("rss_kb") for r in client_runs], mb, "  (goal 80 MB)")
    row("peak RSS after main window", [r.get("peak_kb") for r in client_runs], mb)
    row("RSS after every native module", [r.get("modules_rss_kb") for r in client_runs], mb, "  (goal 120 MB)")
    title = [r.get("title_us") for r in client_runs]
    bare_title = [r.get("title_us") for r in bare_runs]
    per = lambda us: "%.0f us" % (us / REPAINTS)  # noqa: E731
    row("title-bar repaint", title, per)
    row("  the same bar, bare", bare_title, per)
    row("  / bare (goal 1.5x)", [t / b for t, b in zip(title, bare_title) if t and b], lambda v: "%.2fx" % v)
    row("RSS with a web page", [r.get("web_rss_kb") for r in client_runs], mb, "  (vqClient)")
    row("  all its processes", [r.get("web_tree_rss_kb") for r in client_runs], mb)
    for key, label in (("gl_at_dialog", "at the login dialog"), ("gl_at_main", "after the main window"),
                       ("gl_at_title", "at the title-bar repaint"),
                       ("gl_after_modules", "after the native modules"), ("gl_after_web", "with a web page")):
        seen = sorted({lib for r in client_runs for lib in r.get(key, [])})
        print("GL libraries %-22s %s" % (label, ", ".join(seen) if seen else "none"))
    def libraries(runs, label):
        counts = [len(r["libs_at_dialog"]) for r in runs if r.get("libs_at_dialog")]
        curl = any(any(n.startswith("libcurl") for n in r["libs_at_dialog"]) for r in runs if r.get("libs_at_dialog"))
        if counts:
            print("libraries at the login dialog  %s %d-%d (libcurl %s)" % (label, min(counts), max(counts),
                                                                          "mapped" if curl else "not mapped"))

    libraries(client_runs, "vqClient")
    libraries(before_runs, "before")
    print("relocations before main        vqClient %s, bare window %s%s" % (
        relocs.get("client"), relocs.get("bare"), ", before %s" % relocs["before"] if "before" in relocs else ""))
    for i, r in enumerate(client_runs):
        print("  run %d: bare %s, dialog %s%s, accepted->main %s, Enter->main %s, rss %s, modules %s, title bar %s "
              "(bare %s), load %.2f" % (
                  i, ms(bare_painted[i]), ms(r.get("dialog")),
                  " (dialog-only %s, before %s)" % (ms(after_runs[i].get("dialog")), ms(before_runs[i].get("dialog")))
                  if before_runs else "", ms(r.get("accepted_to_main")),
                  ms(r.get("enter_to_main")), mb(r["rss_kb"]) if r.get("rss_kb") else "n/a",
                  mb(r["modules_rss_kb"]) if r.get("modules_rss_kb") else "n/a",
                  per(r["title_us"]) if r.get("title_us") else "n/a",
                  per(bare_runs[i]["title_us"]) if bare_runs[i].get("title_us") else "n/a", loads[i][0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
