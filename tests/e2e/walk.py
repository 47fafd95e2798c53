#!/usr/bin/python3
"""The end-to-end walk: the real vqClient against the stand-ins and the real broker, under Xvfb with
openbox, driven with XTest like a user. Log in with the demo account, check the main window, open
every module, see a pushed notice, use the tray menu and the About box, start a second client,
exit, start again unattended ("-auto") and answer a lesson's reminder with its replay, sought on
the replay bar, paused and played; install and start the installed client, which shows what the
payload ships (the client's pictures, the sample content); every page the browser asked for was
on loopback.

    walk.py --build BUILD_DIR [--programs FOLDER] [--out FOLDER] [--clock HH:MM]

Screenshots and logs go to FOLDER (default BUILD_DIR/e2e). Exit status 0 when every check held.
--clock places the stand-in's regular lessons as at that hour of the school's clock (UTC+8), so
the walk meets the schedule of any hour whenever it runs.
"""

import argparse
import os
import shutil
import subprocess
import urllib.parse
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
sys.path.insert(0, HERE)

import clientenv  # noqa: E402
from clientenv import CONTROL_SWITCH, MAIN_TITLE, ClientEnv, Control  # noqa: E402
from modules import MODULES  # noqa: E402
import content  # noqa: E402
import replay  # noqa: E402
from xdisplay import VirtualDisplay  # noqa: E402

WM_OPEN_MODULE = 1027
WM_LBUTTONDBLCLK = 515
WM_RBUTTONUP = 517
TITLE_BAR_HEIGHT = 102
TAB_WIDTH = 91
ID_HIDE = 1001
ACCOUNT = clientenv.ACCOUNTS[0]
ACCOUNT_ID = "U20260001"  # the web API stand-in's user id of that account
NOTICE = ("今晚直播提醒", "19:30 王牧之老师：周末特训，从零搭建交易系统")
FEEDBACK_BUTTON = 1092  # 意见反馈, at the right end of the tab bar
FEEDBACK_EDIT, FEEDBACK_SUBMIT, BOX_OK = 1091, 1090, 1002
FEEDBACK_SIZE = (570, 300)
INSTALLER_TITLE, INSTALLER_SIZE = "vq_Install", (688, 367)
PRODUCT = "霁岚炒股"
FEEDBACK_TEXT = "Replay seek works; a+b=c & 100% fine"  # blanks, a plus, an ampersand, a percent sign


class Failed(Exception):
    pass


class Walk:
    def __init__(self, build, programs, out, clock=None):
        self.build = build
        self.programs = programs
        self.out = out
        self.clock = clock
        self.failures = []
        self.client = None
        self.control = None
        self.serial = 0
        self.open_tabs = [1009]  # the modules whose tabs are open, left to right
        self.strays = []  # (pid, program) of what programs of ours started (the installed client)

    # -- helpers for the steps ----------------------------------------------------------------
    def expect(self, condition, text):
        print(("  ok    " if condition else "  FAIL  ") + text, flush=True)
        if not condition:
            self.failures.append(text)
        return condition

    def require(self, condition, text):
        if not self.expect(condition, text):
            raise Failed(text)
        return condition

    def shot(self, name, window=None):
        path = os.path.join(self.out, "%s.png" % name)
        if window is not None:
            self.screen.screenshot(path, max(window.x, 0), max(window.y, 0), window.w, window.h)
        else:
            self.screen.screenshot(path)
        print("        screenshot " + path, flush=True)
        return path

    def start_client(self, args=(), name="client", cwd=None, extra=None):
        self.serial += 1
        path = os.path.join(self.env.folder, ".run", "control-%d" % self.serial)
        # The web engine's own code trips AddressSanitizer's new/delete size check when a page
        # goes (a sanitizer build): waived, as in the tests that open pages.
        env = {"DISPLAY": self.display.name,
               "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0:new_delete_type_mismatch=0"}
        env.update(extra or {})
        # The control line is there only with its switch, which goes first: "-auto" must stay last.
        proc = self.env.start_client([CONTROL_SWITCH + path] + list(args), env, log_name=name, cwd=cwd)
        return proc, Control(path)

    def switch(self, name, value="1"):
        """Sets (value None: clears) a switch of the web API stand-in; it has taken it on return."""
        webapi = self.env.standins["webapi"]
        try:
            if value is None:
                webapi.clear(name)
            else:
                webapi.set(name, value)
            taken = True
        except RuntimeError:
            taken = False
        self.require(taken, "the web API stand-in takes its switch %s" % name)

    def wait(self, predicate, timeout=20, step=0.1):
        deadline = time.time() + timeout
        while True:
            try:
                value = predicate()
            except (OSError, RuntimeError):
                value = None
            if value or time.time() >= deadline:
                return value
            time.sleep(step)

    def main(self):
        return self.control.main_window()

    def settled(self, read, timeout=20, still=1.0, step=0.1, want=None):
        """What read() gives once it has stayed the same for `still` seconds, and (while the time
        lasts) once want(value) holds. A window is shown and then maximised, and the window
        manager's answers to both come back late on a loaded machine: one reading can be of a
        size the window is about to leave. None when read() never gives anything."""
        deadline = time.time() + timeout
        last, since = None, time.time()
        while True:
            try:
                value = read()
            except (OSError, RuntimeError):
                value = None
            now = time.time()
            if value != last:
                last, since = value, now
            elif value is not None and now - since >= still and (want is None or want(value)):
                return value
            if now >= deadline:
                return last
            time.sleep(step)

    def settled_main(self, timeout=20):
        """The shown main window once its place and size, and the place of its tab bar, have
        settled; while the time lasts, once it fills the screen too (the program maximises it)."""
        def read():
            m = self.main()
            if m is None or not m.visible:
                return None
            bar = self.tab_bar(m)
            return (m.x, m.y, m.w, m.h), bar and (bar.x, bar.y, bar.w, bar.h)

        full = (0, 0, self.display.width, self.display.height)
        self.settled(read, timeout, want=lambda v: v[0] == full)
        m = self.main()
        return m if m and m.visible else None

    def menus(self):
        """The X windows shown over all others (popup menus): viewable and override-redirect."""
        from Xlib import X
        shown = set()
        for w in self.screen.root.query_tree().children:
            try:
                a = w.get_attributes()
                if a.map_state == X.IsViewable and a.override_redirect:
                    shown.add(w.id)
            except Exception:
                pass
        return shown

    def main_on_screen(self):
        """A window titled as the main window is mapped on the X server (not minimised, not hidden)."""
        from Xlib import X
        d = self.screen.d
        name, utf8 = d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING")
        stack = list(self.screen.root.query_tree().children)
        while stack:
            w = stack.pop()
            try:
                p = w.get_full_property(name, utf8)
                if p and p.value.decode("utf-8", "replace") == MAIN_TITLE and \
                        w.get_attributes().map_state == X.IsViewable:
                    return True
                stack.extend(w.query_tree().children)  # a window manager's frame holds the window
            except Exception:
                pass
        return False

    def open_tray_menu(self, control, main):
        """Clicks the tray icon with the right button and waits for its menu to show."""
        icons = control.tray(main.hwnd)
        if not icons:
            return False
        before = self.menus()
        control.tray_click(main.hwnd, icons[0][0], WM_RBUTTONUP)
        shown = self.wait(lambda: self.menus() - before, 10)
        time.sleep(0.3)  # the menu takes the keyboard once it is up
        return bool(shown)

    def visible_popups(self, exclude=()):
        return [w for w in self.control.top() if w.visible and w.title != MAIN_TITLE and w.hwnd not in exclude]

    def records(self, name, kind="request"):
        return self.env.records(name, kind)

    def unbinds(self):
        return [r for r in self.records("webapi") if "/api/device/unbind" in r.get("path", "")]

    def exit_from_tray(self, control, main):
        self.screen.move(self.display.width - 120, self.display.height - 60)
        if not self.open_tray_menu(control, main):
            return False
        for key in ("Down", "Down", "Down", "Return"):  # 接受消息, 关于霁岚炒股, 退出
            self.screen.key(key, pause=0.15)
        return True

    # -- tabs, read from the screen -------------------------------------------------------------
    def tab_bar(self, main):
        for w in self.control.children(main.hwnd):
            if w.h == 30 and w.y - main.y == main.h - 60:
                return w
        return None

    def tabs(self, main):
        """The colours of the open tabs, left to right (the selected one differs)."""
        bar = self.tab_bar(main)
        if bar is None:
            return None
        # The bar's own colour, left of the feedback and service buttons at its right end: as many
        # tabs fit left of there as modules have.
        free = bar.w - 230
        background = self.screen.pixel(bar.x + free, bar.y + 3)
        colours = []
        for k in range(free // TAB_WIDTH):
            c = self.screen.pixel(bar.x + k * TAB_WIDTH + 10, bar.y + 3)
            if c == background:
                break
            colours.append(c)
        return colours

    def selected_tab(self, colours):
        """The one tab in the selected colour (learnt from the single tab at start)."""
        chosen = [i for i, c in enumerate(colours or []) if c == self.selected_colour]
        return chosen[0] if len(chosen) == 1 else None

    # -- the walk -------------------------------------------------------------------------------
    def run(self):
        os.makedirs(self.out, exist_ok=True)
        logs = os.path.join(self.out, "logs")
        shutil.rmtree(logs, ignore_errors=True)
        self.display = VirtualDisplay(log_dir=self.out).start()
        self.screen = self.display.x
        self.env = ClientEnv(self.build, folder=os.path.join(self.out, "client"), log_dir=logs,
                             programs_dir=self.programs)
        shutil.rmtree(self.env.folder, ignore_errors=True)
        try:
            self.env.start()
            if self.clock:
                self.switch("clock", self.clock)
            for step in (self.login, self.main_window, self.open_modules, self.feedback, self.notice,
                         self.tray_and_about, self.second_start, self.exit, self.unattended_start, self.install,
                         self.pages_on_loopback):
                print(step.__name__, flush=True)
                try:
                    step()
                except Failed:
                    break
                except Exception:
                    traceback.print_exc()
                    self.failures.append("%s raised" % step.__name__)
                    break
        finally:
            for pid, program in self.strays:
                try:
                    if os.readlink("/proc/%d/exe" % pid) == program:
                        os.kill(pid, 15)
                except OSError:
                    pass
            self.env.stop()
            self.display.stop()
        print("client logs: " + logs)
        if self.failures:
            print("%d checks failed:\n  %s" % (len(self.failures), "\n  ".join(self.failures)))
            return 1
        print("the walk passed")
        return 0

    def login(self):
        # The hot courses' pages on the web API stand-in, so the course page can open them.
        self.switch("course_pages")
        self.client, self.control = self.start_client()
        self.log_in()

    def log_in(self, shot="login"):
        """The login dialog of the program on self.control: the demo account typed in, Enter."""
        self.require(self.control.connect(60), "the program answers on its control line")
        dialog = self.wait(lambda: next((w for w in self.visible_popups() if self.control.child(w.hwnd, 1012)), None),
                           60)
        self.require(dialog is not None, "the login dialog shows")
        self.login_dialog = dialog
        # The window manager may still place it: its edits are clicked once it stays put.
        self.settled(lambda: next(((w.x, w.y, w.w, w.h) for w in self.control.top()
                                   if w.hwnd == dialog.hwnd and w.visible), None), 10, still=0.5)
        for control_id, text in ((1012, ACCOUNT[0]), (1013, ACCOUNT[1])):
            edit = self.control.child(dialog.hwnd, control_id)
            self.screen.click(*edit.centre)
            self.select_all()
            self.screen.type(text)
        time.sleep(0.3)
        self.shot(shot, dialog)
        self.screen.key("Return")

    def type_text(self, text):
        names = {" ": "space", ".": "period", "-": "minus", "_": "underscore", "@": "at", "+": "plus", "=": "equal",
                 "&": "ampersand", "%": "percent", ";": "semicolon", ",": "comma", "/": "slash"}
        for ch in text:
            self.screen.key(names.get(ch, ch))

    def select_all(self):
        # The edits show their cue as text: a select-all first, so typing replaces it.
        from Xlib import X, XK
        from Xlib.ext import xtest
        d = self.screen.d
        ctrl = d.keysym_to_keycode(XK.XK_Control_L)
        a = d.keysym_to_keycode(XK.XK_a)
        for kind, code in ((X.KeyPress, ctrl), (X.KeyPress, a), (X.KeyRelease, a), (X.KeyRelease, ctrl)):
            xtest.fake_input(d, kind, code)
        d.sync()
        time.sleep(0.1)

    def main_window(self):
        main = self.wait(lambda: (lambda m: m if m and m.visible else None)(self.main()), 60)
        self.require(main is not None, "the main window shows after the login")
        main = self.settled_main()
        self.require(main is not None, "the main window stays shown")
        self.expect(self.screen.find(MAIN_TITLE, 5) is not None, "the window manager sees the title " + MAIN_TITLE)
        self.expect(main.w >= 1000 and main.h >= 720, "the main window is at least 1000x720 (%dx%d)" % (main.w, main.h))
        self.expect(not any(w.hwnd == self.login_dialog.hwnd and w.visible for w in self.control.top()),
                    "the login dialog is gone")
        self.main_shown_at = time.time()
        colours = self.wait(lambda: (lambda c: c if c and len(c) == 1 else None)(self.tabs(main)), 10)
        self.shot("main")
        self.require(colours is not None and len(colours) == 1, "one module tab at start (%r)" % (colours,))
        self.selected_colour = colours[0]
        self.expect(self.wait(lambda: any(r.get("command") == 1000001 for r in self.records("usage")), 10),
                    "the start event reached the usage server")
        # The login's cookies are in the one store, and the web requests after it carry them.
        web = self.records("webapi")
        first = next((i for i, r in enumerate(web) if r.get("path", "").startswith("/acct/dl")), len(web))
        later = web[first + 1:]
        self.expect(any("_tarsen_user_id=%s" % ACCOUNT_ID in r.get("cookie", "") for r in later),
                    "requests after the login carry its cookies (%d later requests)" % len(later))

    def open_modules(self):
        main = self.settled_main()
        title_bar = next((w for w in self.control.children(main.hwnd)
                          if w.y == main.y and w.h == TITLE_BAR_HEIGHT), None)
        self.require(title_bar is not None, "the title bar is there")
        expected = self.open_tabs
        for module in MODULES:
            # A modal box a module left up (a login's loading box) takes the clicks: it goes first.
            self.wait(lambda: not self.visible_popups(), 30)
            if module.opener == "button":
                button = self.control.child(title_bar.hwnd, module.ident)
                if not self.expect(button is not None and button.visible, "module %d has a title-bar button" % module.ident):
                    continue
                self.screen.click(*button.centre)
            else:
                self.control.post(main.hwnd, WM_OPEN_MODULE, module.ident, 0)
            if module.ident not in expected:
                expected.append(module.ident)
            want = expected.index(module.ident)
            colours = self.wait(lambda: (lambda c: c if c and len(c) == len(expected) and
                                         self.selected_tab(c) == want else None)(self.tabs(main)), 30)
            self.expect(colours is not None, "module %d %s opens: %d tabs, tab %d selected (%r)" % (
                module.ident, module.title, len(expected), want + 1, colours or self.tabs(main)))
            time.sleep(0.5)
            if module.check:
                module.check(self, module)
        def titles():
            events = [r for r in self.records("usage") if r.get("command") == 1000002 and r.get("event_kind") == 5]
            return {bytes.fromhex(r.get("text1", "")).decode("gbk", "replace") for r in events}

        self.wait(lambda: all(module.title in titles() for module in MODULES), 10)
        titles = titles()
        for module in MODULES:
            self.expect(module.title in titles, "the module event of %s reached the usage server" % module.title)

    def feedback(self):
        """意见反馈 in the tab bar opens the form; a text typed into it goes to the community host with
        the user's id, signed; the form closes and the box says 提交成功."""
        main = self.settled_main()
        self.require(self.wait(lambda: not self.visible_popups(), 30), "no box is left over the main window")
        bar = self.tab_bar(main)
        button = self.control.child(bar.hwnd, FEEDBACK_BUTTON) if bar else None
        self.require(button is not None and button.visible, "the tab bar has its 意见反馈 button")
        before = {w.hwnd for w in self.visible_popups()}
        self.screen.click(*button.centre)
        form = self.wait(lambda: next((w for w in self.visible_popups(before) if (w.w, w.h) == FEEDBACK_SIZE), None), 15)
        self.require(form is not None, "意见反馈 opens the 570x300 feedback form")
        self.settled(lambda: next(((w.x, w.y, w.w, w.h) for w in self.control.top()
                                   if w.hwnd == form.hwnd and w.visible), None), 10, still=0.5)
        form = next((w for w in self.control.top() if w.hwnd == form.hwnd), form)
        edit = self.control.child(form.hwnd, FEEDBACK_EDIT)
        submit = self.control.child(form.hwnd, FEEDBACK_SUBMIT)
        self.require(edit is not None and submit is not None, "the form has its text box and its submit button")

        def text_pixels(test):
            # The hint is drawn in grey (195, 195, 195), typed text in black.
            _, _, data = self.screen.pixels(edit.x + 2, edit.y + 2, edit.w - 4, edit.h - 4)
            return sum(1 for i in range(0, len(data), 4) if test(data[i + 2], data[i + 1], data[i]))

        grey = lambda r, g, b: abs(r - 195) < 12 and abs(g - 195) < 12 and abs(b - 195) < 12  # noqa: E731
        black = lambda r, g, b: r + g + b < 150  # noqa: E731
        # The form opens with the grey hint in its box (the focus rests on the submit button).
        self.expect(self.wait(lambda: text_pixels(grey) > 30, 5) and text_pixels(black) == 0,
                    "the form opens with the grey hint in its text box")
        self.shot("feedback-form", form)
        self.screen.click(*edit.centre)
        self.expect(self.wait(lambda: text_pixels(grey) < 5, 5), "a click into the text box clears the hint")
        # A click on the form outside its controls, the box being empty, shows the grey hint again.
        self.screen.click(form.x + 12, form.y + form.h - 20)
        self.expect(self.wait(lambda: text_pixels(grey) > 30, 5) and text_pixels(black) == 0,
                    "a click beside the empty box brings the grey hint back")
        self.shot("feedback-hint", form)
        self.screen.click(*edit.centre)
        self.expect(self.wait(lambda: text_pixels(grey) < 5, 5), "a click into the text box clears the hint")
        self.type_text(FEEDBACK_TEXT)
        self.expect(self.wait(lambda: text_pixels(black) > 50, 5), "the typed text shows in black")
        self.shot("feedback-typed", form)
        sent = len(self.feedback_requests())
        self.screen.click(*submit.centre)
        request = self.wait(lambda: self.feedback_requests()[sent:], 15)
        self.require(request, "提交反馈 posts the form to the community host")
        form_fields = dict(urllib.parse.parse_qsl(request[0]["body"], keep_blank_values=True))
        self.expect(request[0].get("method") == "POST" and form_fields.get("appId") == "180666" and
                    form_fields.get("clientType") == "4" and form_fields.get("userId") == ACCOUNT_ID,
                    "the post names the application, the client type and the user (%r)" % (form_fields,))
        self.expect(urllib.parse.unquote_plus(form_fields.get("content", "")) == FEEDBACK_TEXT,
                    "the content is the typed text, encoded twice (%r)" % form_fields.get("content"))
        self.expect(request[0].get("sign_ok") is True, "the stand-in accepts the post's sign")
        self.expect(self.wait(lambda: not any(w.hwnd == form.hwnd and w.visible for w in self.control.top()), 10),
                    "the form closes after the post")
        box = self.wait(lambda: next((w for w in self.visible_popups(before) if w.hwnd != form.hwnd and
                                      self.control.child(w.hwnd, BOX_OK)), None), 10)
        if not self.expect(box is not None, "a box tells how the post went"):
            return
        time.sleep(0.4)
        self.shot("feedback-sent", box)
        self.screen.click(*self.control.child(box.hwnd, BOX_OK).centre)
        self.expect(self.wait(lambda: not any(w.hwnd == box.hwnd and w.visible for w in self.control.top()), 10),
                    "确定 closes the box")

    def feedback_requests(self):
        return [r for r in self.records("webapi") if r.get("path", "").startswith("/feedback/addOneFeedback")]

    def notice(self):
        main = self.settled_main()
        before = {w.hwnd for w in self.visible_popups()}
        wait_left = 3 - (time.time() - self.main_shown_at)
        if wait_left > 0:
            time.sleep(wait_left)
        popup = None
        for _ in range(3):
            self.env.publish_notice(*NOTICE)
            popup = self.wait(lambda: next((w for w in self.visible_popups(before) if w.w == 300 and w.h == 200), None),
                              15)
            if popup:
                break
        self.require(popup is not None, "the pushed notice shows in the pop-up")
        self.settled(lambda: next(((w.x, w.y, w.w, w.h) for w in self.control.top()
                                   if w.hwnd == popup.hwnd and w.visible), None), 10, still=0.5)
        popup = next((w for w in self.control.top() if w.hwnd == popup.hwnd), popup)
        self.expect(popup.x + popup.w == main.x + main.w and popup.y + popup.h == self.display.height,
                    "the pop-up sits in the work area's bottom-right corner (%d,%d)" % (popup.x, popup.y))
        time.sleep(0.5)
        self.shot("notice", popup)
        self.shot("main-with-notice")
        self.notice_popup = popup

    def tray_and_about(self):
        main = self.main()
        icons = self.control.tray(main.hwnd)
        self.require(len(icons) == 1 and icons[0][1] == MAIN_TITLE, "one tray icon with the tip %s (%r)" % (
            MAIN_TITLE, icons))
        before = {w.hwnd for w in self.visible_popups()}
        self.screen.move(self.display.width - 200, self.display.height - 250)
        self.require(self.open_tray_menu(self.control, main), "the tray icon's right button shows its menu")
        self.shot("tray-menu")
        for key in ("Down", "Down", "Return"):  # 接受消息, 关于霁岚炒股
            self.screen.key(key, pause=0.15)
        about = self.wait(lambda: next((w for w in self.visible_popups(before) if self.control.child(w.hwnd, 1001)
                                        and w.w != 300), None), 10)
        self.require(about is not None, "关于霁岚炒股 in the tray menu shows the About box")
        time.sleep(0.5)
        self.shot("about", about)
        close = self.control.child(about.hwnd, 1001)
        self.screen.click(*close.centre)
        self.expect(self.wait(lambda: not any(w.hwnd == about.hwnd and w.visible for w in self.control.top()), 15),
                    "确定 closes the About box")

    def second_start(self):
        main = self.settled_main()
        title_bar = next(w for w in self.control.children(main.hwnd) if w.y == main.y and w.h == TITLE_BAR_HEIGHT)
        hide = self.control.child(title_bar.hwnd, ID_HIDE)
        self.require(self.main_on_screen(), "the main window is on the screen")
        self.screen.click(*hide.centre)
        # The display has no notification area: the button minimises the window instead of hiding it.
        self.require(self.wait(lambda: not self.main_on_screen(), 15), "the hide button takes the window off the screen")
        self.expect(self.main().visible, "with no notification area the hide button minimises the window")
        unbinds = len(self.unbinds())
        second, _ = self.start_client(name="client-second")
        try:
            code = second.wait(60)
        except Exception:
            code = None
        self.expect(code == 0, "a second vqClient exits with 0 (%r)" % code)
        self.expect(self.wait(lambda: self.main().visible and self.main_on_screen(), 30),
                    "the second start shows the running client")
        full = (0, 0, self.display.width, self.display.height)
        self.expect(self.wait(lambda: (lambda m: (m.x, m.y, m.w, m.h))(self.main()) == full, 10),
                    "minimised while maximised, the window comes back maximised")
        self.expect(self.client.poll() is None, "the first client still runs")
        time.sleep(1.0)
        self.expect(len(self.unbinds()) == unbinds, "the second start sent no device unbind")

    def exit(self):
        main = self.main()
        ends = len([r for r in self.records("usage") if r.get("command") == 1000003])
        self.require(self.exit_from_tray(self.control, main), "退出 is in the tray menu")
        try:
            code = self.client.wait(60)
        except Exception:
            code = None
        self.expect(code == 0, "退出 ends the client with 0 (%r)" % code)
        self.expect(self.wait(lambda: len([r for r in self.records("usage") if r.get("command") == 1000003]) > ends, 15),
                    "the end event reached the usage server")
        unbinds = self.unbinds()
        self.expect(len(unbinds) == 1 and "assignedChannel=%s" % clientenv.CHANNEL in unbinds[-1]["path"],
                    "the device unbind reached the web API (%d)" % len(unbinds))
        self.expect(os.path.getsize(os.path.join(self.env.folder, "user.dat")) > 260,
                    "user.dat keeps the login in the protected form")

    def unattended_start(self):
        """"-auto" from another folder: logged in from user.dat, in the tray, the main window
        hidden. The day's schedule holds a lesson that begins within the reminder window and
        already has its replay, and nothing live (the window's show refreshes the schedule, which
        would open a live lesson over the replay): the reminder shows, and its button opens the
        replay in the live view, where the replay bar seeks, pauses and plays it."""
        self.switch("live_now", None)
        self.switch("reminded_replay")
        try:
            self.unattended_with_reminder()
        finally:
            self.switch("reminded_replay", None)
            self.switch("live_now")

    def unattended_with_reminder(self):
        logins = len([r for r in self.records("webapi") if r.get("path", "").startswith("/acct/dl")])
        scenario = os.path.join(self.out, "replay-scenario.json")
        with open(scenario, "w") as f:
            f.write('{"duration_ms": %d}' % replay.DURATION_MS)
        # Started from another folder: "-auto" must read the client's own config.ini.
        self.client, self.control = self.start_client(["-auto"], name="client-auto", cwd="/",
                                                      extra={"VQ_PLAYER_SCENARIO": scenario})
        self.require(self.control.connect(60), "the unattended client answers on its control line")
        main = self.wait(self.main, 30)
        self.require(main is not None, "the unattended start makes its main window")
        self.expect(self.wait(lambda: len([r for r in self.records("webapi")
                                           if r.get("path", "").startswith("/acct/dl")]) > logins, 40),
                    "the unattended start logs in from user.dat with the folder's settings")
        icons = self.wait(lambda: self.control.tray(main.hwnd), 30)
        self.expect(bool(icons), "the unattended client has its tray icon")
        reminder = self.wait(lambda: next((w for w in self.visible_popups() if (w.w, w.h) == replay.NOTICE_SIZE),
                                          None), 40)
        time.sleep(3)
        self.expect(not self.main().visible, "the unattended client keeps its main window hidden")
        shown = self.visible_popups()
        self.expect(not any(self.control.child(w.hwnd, 1012) for w in shown),
                    "the unattended client shows no login dialog")
        self.require(reminder is not None and [w.hwnd for w in shown] == [reminder.hwnd],
                     "the lesson's reminder is the one window it shows (%r)" % (shown,))
        self.settled(lambda: next(((w.x, w.y, w.w, w.h) for w in self.control.top()
                                   if w.hwnd == reminder.hwnd and w.visible), None), 10, still=0.5)
        reminder = next((w for w in self.control.top() if w.hwnd == reminder.hwnd), reminder)
        self.expect(reminder.x + reminder.w == self.display.width and reminder.y + reminder.h == self.display.height,
                    "the reminder sits in the work area's bottom-right corner (%d,%d)" % (reminder.x, reminder.y))
        self.shot("unattended")
        self.shot("reminder", reminder)
        replay.from_reminder(self, reminder)
        self.expect(not self.visible_popups(), "the reminder answered, the unattended client shows no other window (%r)"
                    % (self.visible_popups(),))
        self.require(self.exit_from_tray(self.control, self.main()), "the unattended client's tray menu")
        try:
            code = self.client.wait(60)
        except Exception:
            code = None
        self.expect(code == 0, "the unattended client ends with 0 (%r)" % code)

    def install(self):
        """vq_Install, as a user runs it: a fresh folder typed into its folder page, 运行软件 unticked,
        立即安装; the finish page; the site's config.ini put in; 立即体验 starts the installed client
        (through its updater), which passes the same login."""
        installer = os.path.join(self.build, "installer", "vq_Install")
        self.require(os.access(installer, os.X_OK), "vq_Install is built (%s)" % installer)
        root = os.path.join(self.out, "install")
        shutil.rmtree(root, ignore_errors=True)
        home, start_in, target = (os.path.join(root, n) for n in ("home", "download", "jilan"))
        for folder in (home, start_in):
            os.makedirs(folder)
        # The installer reads the folder it is started in for its update host (the web API stand-in).
        shutil.copy(os.path.join(self.env.folder, "config.ini"), start_in)
        user = {"DISPLAY": self.display.name, "HOME": home, "XDG_DATA_HOME": os.path.join(home, ".local/share"),
                "XDG_CONFIG_HOME": os.path.join(home, ".config"), "VQ_REGISTRY_DIR": os.path.join(root, "hive"),
                "VQ_COOKIE_FILE": os.path.join(home, "cookies.txt"), "VQ_INSTALL_SCOPE": "user"}
        env = self.env.client_environment({**user, **self.env.browser_log_environment("installed")})
        reports = len(self.setup_reports())
        log = open(os.path.join(self.env.log_dir, "installer.log"), "w")
        proc = subprocess.Popen([installer], cwd=start_in, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT)
        self.env.clients.append(proc)
        window = self.wait(lambda: (lambda w: w if w is not None and self.screen.painted(w) else None)(
            self.screen.find(INSTALLER_TITLE)), 60)
        self.require(window is not None, "vq_Install shows its window")
        place = self.settled(lambda: self.screen.geometry(window), 10, still=0.5)
        x, y, w, h = place
        self.expect((w, h) == INSTALLER_SIZE, "the installer's window is %dx%d (%dx%d)" % (INSTALLER_SIZE + (w, h)))
        shot = lambda name: self.screen.screenshot(os.path.join(self.out, name + ".png"), x, y, w, h)  # noqa: E731
        page_y = y + 43  # under the title band
        self.wait(lambda: self.screen.pixel(x + 453, page_y + 189 + 80 + 17) == (65, 126, 253), 10)
        shot("install-folder")
        self.screen.click(x + 300, page_y + 189 + 42)  # the folder box
        self.select_all()
        self.type_text(target)
        run_after = (x + 170 + 7, page_y + 189 + 75)  # the 运行软件 box
        ticked = self.screen.pixels(run_after[0] - 7, run_after[1] - 8, 16, 16)[2]
        self.screen.click(*run_after)
        self.expect(self.wait(lambda: self.screen.pixels(run_after[0] - 7, run_after[1] - 8, 16, 16)[2] != ticked, 5),
                    "a click on 运行软件 unticks it")
        time.sleep(0.3)
        shot("install-folder-typed")
        self.screen.click(x + 448 + 50, page_y + 189 + 80 + 17)  # 立即安装
        # The finish page's 立即体验 is blue where the folder page has its dark band.
        finish = (x + 600, page_y + 254 + 5)
        self.require(self.wait(lambda: self.screen.pixel(*finish) == (65, 126, 253), 120),
                     "立即安装 installs and shows the finish page")
        time.sleep(0.5)
        shot("install-finish")
        for name in ("vqClient", "vqUpdate", "vq_Uninstall"):
            self.expect(os.access(os.path.join(target, name), os.X_OK), "the installation holds %s, executable" % name)
        self.expect(os.path.exists(os.path.join(target, "install-record.ini")), "the install record is written")
        entry = os.path.join(home, ".local/share/applications", PRODUCT, PRODUCT + ".desktop")
        try:
            with open(entry, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            text = ""
        self.expect(("Exec=%s/vqUpdate" % target) in text, "the menu entry starts the installed updater")
        self.expect(self.wait(lambda: len(self.setup_reports()) > reports, 15),
                    "the installation was reported to the update host")

        # The site's servers, as the school's own config.ini names them, then 立即体验. The course
        # pictures fail for the installed client, so its grid shows the shipped default picture.
        shutil.copy(os.path.join(self.env.folder, "config.ini"), target)
        self.switch("fail_picture", "1@/course/")
        self.screen.click(*finish)
        try:
            code = proc.wait(30)
        except subprocess.TimeoutExpired:
            code = None
        self.expect(code == 0, "立即体验 ends the installer with 0 (%r)" % code)
        installed = os.path.realpath(os.path.join(target, "vqClient"))
        started = self.wait(lambda: self.process_of(installed), 10)
        self.expect(started is not None, "立即体验 starts the installed client through the updater")
        if started is not None:
            self.strays.append((started, installed))
            # That client has no control line (only its switch makes one): its login dialog is
            # seen on the screen; then it is closed and the installed client started again with it.
            # Its window is told by its process, not by a new id: the server hands the ids of a
            # program that has ended (the installer) to the next one that connects.
            self.expect(self.wait(lambda: next((w for w in self.screen.clients()
                                                if self.screen.pid(w) == started and self.screen.painted(w)),
                                               None), 60),
                        "the client 立即体验 started shows its login dialog")
            os.kill(started, 15)
            self.expect(self.wait(lambda: not os.path.exists("/proc/%d" % started) or self.zombie(started), 30),
                        "the client 立即体验 started ends when told to")
        self.serial += 1
        control_path = os.path.join(self.env.folder, ".run", "control-%d" % self.serial)
        # Started in the download folder and naming no folder: the installed client works in its
        # own folder all the same.
        self.env.start_client([CONTROL_SWITCH + control_path], user, log_name="installed-client", cwd=start_in,
                              program=os.path.join(target, "vqClient"), named_folder=False)
        self.control = Control(control_path)
        logins = len([r for r in self.records("webapi") if r.get("path", "").startswith("/acct/dl")])
        self.log_in("installed-login")
        client = self.wait(lambda: self.process_of(installed), 10)
        self.expect(client is not None, "the running client is the installed one")
        if client is not None:
            self.strays.append((client, installed))
        main = self.wait(lambda: (lambda m: m if m and m.visible else None)(self.main()), 60)
        self.require(main is not None, "the installed client shows its main window after the login")
        main = self.settled_main()
        self.expect(main is not None and main.w >= 1000 and main.h >= 720, "its main window fills the screen")
        self.expect(self.wait(lambda: len([r for r in self.records("webapi")
                                           if r.get("path", "").startswith("/acct/dl")]) > logins, 10),
                    "the installed client logged in with the web API stand-in")
        time.sleep(1.0)
        self.shot("installed-main")
        try:
            content.check(self, target, main)
        finally:
            self.switch("fail_picture", None)
        self.require(self.exit_from_tray(self.control, self.main()), "the installed client's tray menu")
        self.expect(self.wait(lambda: client is None or not os.path.exists("/proc/%d" % client) or
                              self.zombie(client), 60), "退出 ends the installed client")

    def pages_on_loopback(self):
        """The browser's network logs of every client of the walk name no host but loopback: no
        page, and no lookup, left this machine."""
        logs = clientenv.browser_logs(self.env.log_dir)
        self.expect(logs and any(clientenv.loopback_pages(p) for p in logs),
                    "the browser logged its requests (%d logs)" % len(logs))
        outside = sorted(set().union(*(clientenv.outside_hosts(p) for p in logs))) if logs else []
        self.expect(not outside, "every page the browser opened was on loopback (%r)" % outside)

    def setup_reports(self):
        return [r for r in self.records("webapi") if r.get("path", "").startswith("/client/loggingSetup?")]

    @staticmethod
    def process_of(program):
        """The pid of a running process whose program is `program`."""
        for name in os.listdir("/proc"):
            if name.isdigit():
                try:
                    if os.readlink("/proc/%s/exe" % name) == program:
                        return int(name)
                except OSError:
                    pass
        return None

    @staticmethod
    def zombie(pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] == "Z"
        except OSError:
            return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--programs", help="the folder of vqClient and vqUpdate (default: the build folder)")
    parser.add_argument("--out")
    parser.add_argument("--clock", help="HH:MM of the school's clock the stand-in's lessons are placed for")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    programs = os.path.abspath(args.programs or build)
    if not os.path.exists(os.path.join(programs, "vqClient")):
        print("walk: %s/vqClient is not built" % programs)
        return 1
    return Walk(build, programs, os.path.abspath(args.out or os.path.join(build, "e2e")), args.clock).run()


if __name__ == "__main__":
    sys.exit(main())
