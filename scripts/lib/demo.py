#!/usr/bin/python3
"""The demo: the client against local stand-ins and the real broker (scripts/demo builds first).

With a display the client opens there and the demo waits until it exits. Without one it runs under
Xvfb, logs in with the first demo account by itself, opens every module, a course page and a
lesson's replay, saves screenshots and closes the client. Every page the client opens is the web
API stand-in's, on loopback. A lesson reminder shows after the login (a lesson of today that
already has its replay: its button opens the replay with its replay bar), and a notice is
published a few seconds after the main window shows.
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
WM_OPEN_MODULE = 1027
TITLE_BAR_HEIGHT, TAB_COLUMN, BAND = 102, 180, 80  # the main window's title bar; 实战课's tabs and bands
REMINDER_SIZE, REMINDER_BUTTON = (300, 200), 1002
# The modules in the order of the title bar, and the two opened from other modules' pages.
MODULES = [(1009, "直播"), (1010, "行情"), (1011, "实战课"), (1012, "高级课"), (1013, "模拟"), (1014, "趋势密码"),
           (1015, "高级课播放")]
HOW_TO = """how to reach every module:
  the title bar's buttons 直播, 行情, 实战课, 高级课 and 模拟 open their modules; 趋势密码 has no button
  (nor had the original): the demo opens it once after the login, so its tab waits in the strip
  under the views; 高级课播放 opens from a lesson of the 高级课 page.
  直播 opens today's lesson that is live. When the client next fetches the day's schedule, ten
  minutes after the login, a reminder of a lesson that already has its replay pops up in the
  bottom-right corner: its button 进入直播 opens that replay in 直播, with its replay bar (play,
  pause, seek, full screen) under the video. (Without a display the demo shows it at once: it
  starts the client a second time unattended, "-auto", which logs in from the saved login and
  fetches the schedule straight away.)
  实战课: a click on a course opens its course page; the tabs on the left show the course series.
  a notice from the school pops up a few seconds after the main window shows."""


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


def grid_first_course(main):
    """The middle of the first course cell of 实战课's grid (right of its category banner)."""
    width = main.w - TAB_COLUMN - 19
    margin = next(((width - need) // 2 for need in (1251, 996, 741) if width >= need), 0)
    return (main.x + TAB_COLUMN + margin + 255 + 115, main.y + TITLE_BAR_HEIGHT + BAND + 70)


def tour(screen, control, shots):
    """Under Xvfb: every module, a series tab and a course page, each with its screenshot."""
    main = control.main_window()
    for ident, title in MODULES:
        control.post(main.hwnd, WM_OPEN_MODULE, ident, 0)
        time.sleep(5)
        screen.screenshot(os.path.join(shots, "module-%d.png" % ident))
        if ident == 1011:
            # The first series tab, then back to the latest courses and a course's page.
            screen.click(main.x + TAB_COLUMN // 2, main.y + TITLE_BAR_HEIGHT + 40 + 60 + 30)
            time.sleep(2)
            screen.screenshot(os.path.join(shots, "module-1011-series.png"))
            screen.click(main.x + TAB_COLUMN // 2, main.y + TITLE_BAR_HEIGHT + 40 + 30)
            time.sleep(2)
            screen.click(*grid_first_course(main))
            time.sleep(6)
            screen.screenshot(os.path.join(shots, "module-1016.png"))


def exit_from_tray(screen, control, shot=None):
    main = control.main_window()
    icons = control.tray(main.hwnd) if main else []
    if not icons:
        return False
    control.tray_click(main.hwnd, icons[0][0], WM_RBUTTONUP)
    time.sleep(1)
    if shot:
        screen.screenshot(shot)
    for key in ("Down", "Down", "Down", "Return"):  # 接受消息, 关于霁岚炒股, 退出
        screen.key(key, pause=0.15)
    return True


def reminded_replay(env, display, shots):
    """Under Xvfb, after the first client: an unattended start ("-auto", the saved login) fetches the
    schedule at once, so the reminder of the lesson with a replay pops up; its button opens the
    replay with its bar. Nothing live then, so the main window's own refresh opens no live lesson
    over the replay."""
    env.standins["webapi"].clear("live_now")
    path = os.path.join(env.folder, ".run", "demo-control-auto")
    client = env.start_client(["-auto"], {"DISPLAY": display.name, "VQ_TEST_CONTROL": path}, log_name="client-auto")
    control = Control(path)
    control.connect(60)
    reminder = wait(lambda: next((w for w in control.top() if w.visible and (w.w, w.h) == REMINDER_SIZE), None), 60)
    if not reminder:
        print("demo: no lesson reminder showed")
    else:
        # The reminder comes with the login's schedule step: answered before the login is through
        # it would ask for the login again.
        wait(lambda: (lambda m: m and control.tray(m.hwnd))(control.main_window()), 30)
        time.sleep(4)
        display.x.screenshot(os.path.join(shots, "reminder.png"))
        button = control.child(reminder.hwnd, REMINDER_BUTTON)
        if button:
            display.x.click(*button.centre)
            time.sleep(8)
            display.x.screenshot(os.path.join(shots, "module-1009-replay.png"))
    exit_from_tray(display.x, control)
    try:
        return client.wait(30)
    except Exception:
        return None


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
        print(HOW_TO)
        # The reminded lesson with its replay, besides the lesson in progress.
        env.standins["webapi"].set("reminded_replay")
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
            # 趋势密码's tab in the strip, 直播 shown again.
            time.sleep(2)
            control.post(main.hwnd, WM_OPEN_MODULE, 1014, 0)
            time.sleep(1)
            control.post(main.hwnd, WM_OPEN_MODULE, 1009, 0)
        if main and display:
            time.sleep(3)
            tour(display.x, control, shots)
        if main:
            time.sleep(3)
            env.publish_notice(*NOTICE)
            print("notice published")
        if display:
            time.sleep(3)
            display.x.screenshot(os.path.join(shots, "main-with-notice.png"))
            exit_from_tray(display.x, control, os.path.join(shots, "tray-menu.png"))
            try:
                client.wait(20)
            except Exception:
                pass
        code = client.wait()
        print("client exited with %d" % code)
        if display and code == 0:
            print("unattended start for the reminded replay: exited with %r" % reminded_replay(env, display, shots))
        if display:
            print("screenshots: " + ", ".join(sorted(os.listdir(shots))))
        logs = clientenv.browser_logs(env.log_dir)
        outside = sorted(set().union(*(clientenv.outside_hosts(p) for p in logs))) if logs else []
        print("the browser's pages and lookups, from its network log: %s" % (
            "outside loopback: " + ", ".join(outside) if outside else "all on loopback"))
        return 0 if code == 0 else 1
    finally:
        env.stop()
        if display:
            display.stop()
        print("stopped the stand-ins and the broker")


if __name__ == "__main__":
    sys.exit(main())
