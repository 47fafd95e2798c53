#!/usr/bin/python3
"""The demo: the client against local stand-ins and the real broker (scripts/demo builds first).

With a display the client opens there and the demo waits until it exits. Without one it runs under
Xvfb, logs in with the first demo account by itself, opens every module, a course page, a lesson of
the study centre and a lesson's replay, saves screenshots and closes the client; each of these steps
is checked, and the demo ends with status 1 naming each step that failed (the test build runs this
tour as a test: tests/e2e/CMakeLists.txt). Every page the client opens is the web API stand-in's,
on loopback. A lesson reminder shows after the login (a lesson of today that already has its
replay: its button opens the replay with its replay bar), and a notice is published a few seconds
after the main window shows.

    demo.py --build BUILD --programs FOLDER [--window-manager openbox|xfwm4] [client arguments]
"""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clientenv  # noqa: E402
import xdisplay  # noqa: E402
from clientenv import ClientEnv, Control  # noqa: E402

NOTICE = ("欢迎使用霁岚炒股", "今晚 19:30 王牧之老师直播：周末特训，从零搭建交易系统")
WM_LBUTTONDBLCLK, WM_RBUTTONUP = 515, 517
WM_OPEN_MODULE = WM_BUTTON_NOTIFY = 1027  # the same number, to the main frame and to a dialog
TITLE_BAR_HEIGHT, TAB_COLUMN, BAND = 102, 180, 80  # the main window's title bar; 实战课's tabs and bands
REMINDER_SIZE, REMINDER_BUTTON = (300, 200), 1002
# The modules in the order of the title bar, then 趋势密码, which has no button.
MODULES = [(1009, "直播"), (1010, "行情"), (1011, "实战课"), (1012, "高级课"), (1013, "模拟"), (1014, "趋势密码")]
HOW_TO = """how to reach every module:
  the title bar's buttons 直播, 行情, 实战课, 高级课 and 模拟 open their modules. 趋势密码 has no button
  (nor had the original): the demo opens it once after the login, so its tab waits in the strip
  under the views; once that tab is closed, it comes back only with the next start.
  直播 opens today's lesson that is live; a lesson's 回看 in the schedule shows its replay page.
  When the client next fetches the day's schedule, ten minutes after the login, a reminder of a
  lesson that already has its replay pops up in the bottom-right corner: its button 进入直播 opens
  that replay in 直播, with its replay bar (play, pause, seek, full screen) under the video.
  (Without a display the demo shows it at once: it starts the client a second time unattended,
  "-auto", which logs in from the saved login and fetches the schedule straight away.)
  行情 embeds the outside quote program (here a stand-in that draws a board of quotes).
  实战课: a click on a course opens its course page; the tabs on the left show the course series.
  高级课 is the study centre's page: a lesson's 观看录播 plays its replay in that page. 高级课播放,
  the advanced-course player, has no opener a user can reach (nor had the original).
  a notice from the school pops up a few seconds after the main window shows."""
VOD_BADGE, CARD_YELLOW = (30, 110, 200), (192, 192, 0)  # the stand-in SDK's replay card
LESSON_LINK = (198, 91, 0)  # the study centre's 观看录播 links (standin/webapi_server.py)


class Steps:
    """The headless tour's checks: each step that fails is said at once and again at the end."""

    def __init__(self):
        self.failed = []

    def check(self, ok, what):
        if not ok:
            print("demo: step failed: " + what, flush=True)
            self.failed.append(what)
        return bool(ok)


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


def looks_empty(screen, main):
    """True when the module area under the title bar is nearly one colour (black or blank)."""
    x, y, w, h = main.x, main.y + TITLE_BAR_HEIGHT, main.w, main.h - TITLE_BAR_HEIGHT
    _, _, data = screen.pixels(max(x, 0), max(y, 0), w, h)
    colours = {}
    for i in range(0, len(data), 4 * 7):
        key = (data[i], data[i + 1], data[i + 2])
        colours[key] = colours.get(key, 0) + 1
    return max(colours.values()) > 0.97 * sum(colours.values()) if colours else True


def first_cluster(screen, area, colour):
    """The centre of the first run of pixels of that colour in an area, top to bottom, or None."""
    x0, y0, w, h = area
    width, height, data = screen.pixels(max(x0, 0), max(y0, 0), w, h)
    r, g, b = colour
    for row in range(0, height, 2):
        xs = [c for c in range(width) if (data[4 * (row * width + c) + 2], data[4 * (row * width + c) + 1],
                                          data[4 * (row * width + c)]) == (r, g, b)]
        if len(xs) > 10:
            return x0 + (xs[0] + xs[-1]) // 2, y0 + row + 3
    return None


def study_centre_lesson(env, screen, main, shots, steps):
    """The study centre's first lesson link plays its replay in the study centre's page."""
    # The page comes once the web engine is up, which on a loaded machine is a while.
    at = wait(lambda: first_cluster(screen, (main.x, main.y + TITLE_BAR_HEIGHT, main.w, main.h - TITLE_BAR_HEIGHT),
                                    LESSON_LINK), 40, step=1)
    if not steps.check(at, "the study centre lists its lessons with their 观看录播 links"):
        return
    screen.click(*at)
    shown = wait(lambda: any(r.get("path", "").startswith("/sy/pages/replay.html")
                             for r in env.records("webapi", "page")), 20)
    time.sleep(2)
    screen.screenshot(os.path.join(shots, "module-1012-lesson.png"))
    steps.check(shown, "a lesson's 观看录播 opens its replay in the study centre")


def tour(env, screen, control, shots, steps):
    """Under Xvfb: every module, a series tab, a course page and a lesson of the study centre, each
    with its screenshot."""
    main = control.main_window()
    for ident, title in MODULES:
        control.post(main.hwnd, WM_OPEN_MODULE, ident, 0)
        time.sleep(5)
        screen.screenshot(os.path.join(shots, "module-%d.png" % ident))
        steps.check(not looks_empty(screen, main), "module %d %s shows something" % (ident, title))
        if ident == 1010:
            board = clientenv.quote_board(screen, main.x, main.y + TITLE_BAR_HEIGHT, main.w,
                                          main.h - TITLE_BAR_HEIGHT)
            steps.check(board["rise"] > 100 and board["fall"] > 100,
                        "行情 shows the quote program's board inside the client (%r)" % board)
        if ident == 1012:
            study_centre_lesson(env, screen, main, shots, steps)
        if ident == 1011:
            # The first series tab, then back to the latest courses and a course's page.
            screen.click(main.x + TAB_COLUMN // 2, main.y + TITLE_BAR_HEIGHT + 40 + 60 + 30)
            time.sleep(2)
            screen.screenshot(os.path.join(shots, "module-1011-series.png"))
            screen.click(main.x + TAB_COLUMN // 2, main.y + TITLE_BAR_HEIGHT + 40 + 30)
            time.sleep(2)
            screen.click(*grid_first_course(main))
            opened = wait(lambda: any(r.get("path", "").startswith("/web/course")
                                      for r in env.records("webapi", "page")), 40, step=0.5)
            time.sleep(4)
            screen.screenshot(os.path.join(shots, "module-1016.png"))
            steps.check(opened, "a course of 实战课 opens its course page")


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


def reminded_replay(env, display, shots, steps):
    """Under Xvfb, after the first client: an unattended start ("-auto", the saved login) fetches the
    schedule at once, so the reminder of the lesson with a replay pops up. A student first looks at
    a lesson's replay page (its 回看 in the schedule), then answers the reminder: its button opens
    the reminded replay with its bar, in place of that page. Nothing live then, so the main
    window's own refresh opens no live lesson over the replay."""
    env.standins["webapi"].clear("live_now")
    path = os.path.join(env.folder, ".run", "demo-control-auto")
    client = env.start_client(["-auto", clientenv.CONTROL_SWITCH + path], {"DISPLAY": display.name},
                              log_name="client-auto")
    control = Control(path)
    if not steps.check(control.connect(60), "the unattended client answers on its control line"):
        return None
    reminder = wait(lambda: next((w for w in control.top() if w.visible and (w.w, w.h) == REMINDER_SIZE), None), 60)
    if steps.check(reminder, "a lesson reminder shows after the unattended start"):
        # The reminder comes with the login's schedule step: answered before the login is through
        # it would ask for the login again.
        wait(lambda: (lambda m: m and control.tray(m.hwnd))(control.main_window()), 30)
        time.sleep(4)
        display.x.screenshot(os.path.join(shots, "reminder.png"))
        button = control.child(reminder.hwnd, REMINDER_BUTTON)
        face = display.x.pixel(button.x + 6, button.y + 6) if button else None
        # The unattended client waits in the tray: its icon shows the main window, with 直播.
        main = control.main_window()
        icons = control.tray(main.hwnd) if main else []
        if icons:
            control.tray_click(main.hwnd, icons[0][0], WM_LBUTTONDBLCLK)
        main = wait(lambda: main_shown(control), 20)
        time.sleep(3)
        # The lesson rows' buttons (70 x 30): 回看 is the blue one, 等待开课 grey, 正在直播 red.
        cells = [w for w in control.children(main.hwnd) if w.visible and (w.w, w.h) == (70, 30)] if main else []
        faces = [display.x.pixel(w.x + 4, w.y + 4) for w in cells]
        replays = [w for w, (r, g, b) in zip(cells, faces) if b > r + 40 and b > g + 20]
        replay_button = replays[-1] if replays else None
        if steps.check(replay_button, "the schedule offers a lesson's 回看 (main window %s, buttons %r)" % (
                "shown" if main else "not shown", faces)):
            display.x.click(*replay_button.centre)
            # The page is there (the web engine's first page takes a while on a loaded machine)
            # before the student turns to the reminder.
            steps.check(wait(lambda: any(r.get("path", "").startswith("/web/replay")
                                         for r in env.records("webapi", "page")), 40, step=0.5),
                        "回看 opens the lesson's replay page")
            time.sleep(3)
            display.x.screenshot(os.path.join(shots, "module-1009-replay-page.png"))
        if steps.check(button, "the reminder has its button 进入直播"):
            if display.x.pixel(button.x + 6, button.y + 6) == face:
                display.x.click(*button.centre)
            else:
                # A window manager that stacks the shown main window over the topmost reminder
                # (openbox): the button is pressed by its message, as its click would.
                print("demo: the main window covers the lesson reminder; its button is pressed by message")
                control.post(reminder.hwnd, WM_BUTTON_NOTIFY, 0, REMINDER_BUTTON)
            main = control.main_window()
            area = (main.x, main.y, main.w, main.h) if main else (0, 0, 1, 1)
            card = wait(lambda: display.x.count(*area, VOD_BADGE) > 1000 and display.x.count(*area, CARD_YELLOW) > 5000,
                        20)
            display.x.screenshot(os.path.join(shots, "module-1009-replay.png"))
            steps.check(card, "进入直播 plays the reminded replay (its video, not the page shown before)")
    exit_from_tray(display.x, control)
    try:
        return client.wait(30)
    except Exception:
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--programs")
    parser.add_argument("--window-manager", default="openbox", choices=sorted(xdisplay.WINDOW_MANAGERS),
                        help="the window manager under Xvfb (without a display)")
    args, client_args = parser.parse_known_args()
    steps = Steps()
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
            shutil.rmtree(shots, ignore_errors=True)  # only this run's screenshots
            os.makedirs(shots, exist_ok=True)
            display = xdisplay.VirtualDisplay(log_dir=env.log_dir, window_manager=args.window_manager).start()
            extra["DISPLAY"] = display.name
            print("no display: running under Xvfb %s, screenshots in %s" % (display.name, shots))
        control_path = os.path.join(env.folder, ".run", "demo-control")
        client = env.start_client([clientenv.CONTROL_SWITCH + control_path] + list(client_args), extra)
        print("client log: " + client.log_path)
        control = Control(control_path)
        control.connect(60)
        if display and not steps.check(headless_login(display.x, control, shots), "the login dialog shows"):
            return 1
        main = wait(lambda: main_shown(control), 3600 if not display else 90)
        steps.check(main, "the main window shows after the login")
        if main:
            # 趋势密码's tab in the strip, 直播 shown again.
            time.sleep(2)
            control.post(main.hwnd, WM_OPEN_MODULE, 1014, 0)
            time.sleep(1)
            control.post(main.hwnd, WM_OPEN_MODULE, 1009, 0)
        if main and display:
            time.sleep(3)
            tour(env, display.x, control, shots, steps)
        if main:
            time.sleep(3)
            env.publish_notice(*NOTICE)
            print("notice published")
        if display:
            time.sleep(3)
            display.x.screenshot(os.path.join(shots, "main-with-notice.png"))
            steps.check(exit_from_tray(display.x, control, os.path.join(shots, "tray-menu.png")),
                        "the tray menu's 退出 ends the client")
            try:
                client.wait(20)
            except Exception:
                pass
        code = client.wait()
        print("client exited with %d" % code)
        steps.check(code == 0, "the client exits with 0 (%d)" % code)
        if display and code == 0:
            second = reminded_replay(env, display, shots, steps)
            print("unattended start for the reminded replay: exited with %r" % second)
            steps.check(second == 0, "the unattended client exits with 0 (%r)" % second)
        if display:
            print("screenshots: " + ", ".join(sorted(os.listdir(shots))))
        logs = clientenv.browser_logs(env.log_dir)
        outside = sorted(set().union(*(clientenv.outside_hosts(p) for p in logs))) if logs else []
        print("the browser's pages and lookups, from its network log: %s" % (
            "outside loopback: " + ", ".join(outside) if outside else "all on loopback" if logs else "no log"))
        steps.check(logs and any(clientenv.loopback_pages(p) for p in logs), "the browser's network log names its pages")
        steps.check(not outside, "every page and lookup of the browser stayed on loopback")
        if steps.failed:
            print("demo: %d step(s) failed: %s" % (len(steps.failed), "; ".join(steps.failed)))
            return 1
        return 0
    finally:
        env.stop()
        if display:
            display.stop()
        print("stopped the stand-ins and the broker")


if __name__ == "__main__":
    sys.exit(main())
