#!/usr/bin/python3
"""The demo: the client against local stand-ins and the real broker (scripts/demo builds first).

With a display the client opens there and the demo waits until it exits. Without one it runs under
Xvfb, logs in with the first demo account by itself, saves screenshots and closes the client.
A notice is published a few seconds after the main window shows, so the pop-up appears.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clientenv  # noqa: E402
from clientenv import ClientEnv, Control  # noqa: E402

NOTICE = ("欢迎使用霁岚炒股", "今晚 19:30 王牧之老师直播：周末特训，从零搭建交易系统")
WM_RBUTTONUP = 517


def wait(predicate, timeout, step=0.2):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = predicate()
        except (OSError, RuntimeError):
            value = None
        if value:
            return value
        time.sleep(step)
    return None


def main_shown(control):
    main = control.main_window()
    return main if main and main.visible else None


def headless_login(screen, control, shots):
    dialog = wait(lambda: next((w for w in control.top() if w.visible and control.child(w.hwnd, 1012)), None), 60)
    if not dialog:
        print("demo: the login dialog did not show")
        return False
    time.sleep(0.5)
    from Xlib import X, XK
    from Xlib.ext import xtest
    for control_id, text in ((1012, clientenv.ACCOUNTS[0][0]), (1013, clientenv.ACCOUNTS[0][1])):
        screen.click(*control.child(dialog.hwnd, control_id).centre)
        d = screen.d
        ctrl, a = d.keysym_to_keycode(XK.XK_Control_L), d.keysym_to_keycode(XK.XK_a)
        for kind, code in ((X.KeyPress, ctrl), (X.KeyPress, a), (X.KeyRelease, a), (X.KeyRelease, ctrl)):
            xtest.fake_input(d, kind, code)
        d.sync()
        screen.type(text)
    screen.screenshot(os.path.join(shots, "login.png"))
    screen.key("Return")
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--programs")
    args, client_args = parser.parse_known_args()
    # The client folder is temporary; the logs stay in the build folder.
    env = ClientEnv(args.build, quiet=False, programs_dir=args.programs,
                    log_dir=os.path.join(os.path.abspath(args.build), "demo-logs"))
    clientenv.stop_on_signals(env)
    display = None
    try:
        env.start()
        print("client folder: " + env.folder)
        print("demo accounts (user name / password):")
        for user, password, name in clientenv.ACCOUNTS:
            print("  %-12s %-12s %s" % (user, password, name))
        extra = {}
        shots = os.path.join(env.build, "demo-screenshots")
        if not os.environ.get("DISPLAY"):
            from xdisplay import VirtualDisplay
            os.makedirs(shots, exist_ok=True)
            display = VirtualDisplay(log_dir=env.log_dir).start()
            extra["DISPLAY"] = display.name
            print("no display: running under Xvfb %s, screenshots in %s" % (display.name, shots))
        control_path = os.path.join(env.folder, ".run", "demo-control")
        client = env.start_client([clientenv.CONTROL_SWITCH + control_path] + list(client_args), extra)
        print("client log: " + client.log_path)
        control = Control(control_path)
        control.connect(60)
        if display and not headless_login(display.x, control, shots):
            return 1
        main = wait(lambda: main_shown(control), 3600 if not display else 90)
        if main:
            time.sleep(3)
            env.publish_notice(*NOTICE)
            print("notice published")
        if display:
            time.sleep(3)
            display.x.screenshot(os.path.join(shots, "main-with-notice.png"))
            main = control.main_window()
            icons = control.tray(main.hwnd) if main else []
            if icons:
                control.tray_click(main.hwnd, icons[0][0], WM_RBUTTONUP)
                time.sleep(1)
                display.x.screenshot(os.path.join(shots, "tray-menu.png"))
                for key in ("Down", "Down", "Down", "Return"):
                    display.x.key(key, pause=0.15)
            print("screenshots: " + ", ".join(sorted(os.listdir(shots))))
            try:
                client.wait(20)
            except Exception:
                pass
        code = client.wait()
        print("client exited with %d" % code)
        return 0 if code == 0 else 1
    finally:
        env.stop()
        if display:
            display.stop()
        print("stopped the stand-ins and the broker")


if __name__ == "__main__":
    sys.exit(main())
