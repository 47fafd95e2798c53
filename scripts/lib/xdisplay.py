"""A virtual X display with a window manager, and a user's hands and eyes on it: XTest key presses
and clicks, window titles as the window manager sees them, and screenshots saved as PNG.
Needs Debian's xvfb, openbox (or xfwm4 with dbus-daemon) and python3-xlib."""

import os
import signal
import struct
import subprocess
import time
import zlib

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest


# The window managers a display can run: openbox, or xfwm4, which reads its settings from xfconf
# over a session bus (a bus of its own here, ended with it).
WINDOW_MANAGERS = {"openbox": ["openbox", "--sm-disable"],
                   "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"]}


class VirtualDisplay:
    """Xvfb on a free display number of its own choosing, with a window manager on it (openbox
    unless told otherwise)."""

    def __init__(self, width=1280, height=800, log_dir=None, window_manager="openbox"):
        self.width, self.height = width, height
        self.window_manager = window_manager
        self.number = None
        self.xvfb = None
        self.wm = None
        self.log_dir = log_dir

    def start(self):
        # The server picks a free display number itself and writes it once it accepts
        # connections, so displays started side by side never collide.
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.log_dir, "xvfb.log"), "w") if self.log_dir else subprocess.DEVNULL
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "%dx%dx24" % (self.width, self.height), "-nolisten", "tcp", "-noreset", "-br"],
                                     stdout=log, stderr=subprocess.STDOUT, pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            line = reader.readline().strip()
        if line.isdigit():
            self.number = int(line)
        else:
            self.xvfb.kill()
            self.xvfb.wait()
        if self.number is None:
            raise RuntimeError("no virtual display could be started")
        env = dict(os.environ, DISPLAY=self.name, NO_AT_BRIDGE="1")
        log = (open(os.path.join(self.log_dir, self.window_manager + ".log"), "w") if self.log_dir
               else subprocess.DEVNULL)
        self.wm = subprocess.Popen(WINDOW_MANAGERS[self.window_manager], env=env, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        self.x = Screen(self.name)
        deadline = time.time() + 10
        while time.time() < deadline and not self.x.window_manager_running():
            time.sleep(0.05)
        return self

    @property
    def name(self):
        return ":%d" % self.number

    def stop(self):
        if self.wm and self.wm.poll() is None:
            try:
                os.killpg(self.wm.pid, signal.SIGTERM)  # with what it started (xfwm4's bus)
            except OSError:
                pass
        for proc in (self.wm, self.xvfb):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


class Screen:
    """One connection to a display: what is on it, and input into it."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.atom = lambda n: self.d.intern_atom(n)

    def window_manager_running(self):
        prop = self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
        return prop is not None

    # -- windows ------------------------------------------------------------------------------
    def clients(self):
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
        return [self.d.create_resource_object("window", w) for w in (prop.value if prop else [])]

    def pid(self, window):
        """The process id the window's program gave it (_NET_WM_PID), or None."""
        try:
            prop = window.get_full_property(self.atom("_NET_WM_PID"), X.AnyPropertyType)
        except Exception:
            return None
        return int(prop.value[0]) if prop and len(prop.value) else None

    def title(self, window):
        prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        if prop and prop.value:
            v = prop.value
            return v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)
        name = window.get_wm_name()
        return name.decode("latin-1") if isinstance(name, bytes) else (name or "")

    def find(self, title, timeout=0):
        deadline = time.time() + timeout
        while True:
            for w in self.clients():
                try:
                    if self.title(w) == title:
                        return w
                except Exception:
                    pass
            if time.time() >= deadline:
                return None
            time.sleep(0.1)

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Exception:
            return False

    def geometry(self, window):
        """x, y, width, height of the window's inside, in root coordinates."""
        g = window.get_geometry()
        t = self.root.translate_coords(window, 0, 0)
        return t.x, t.y, g.width, g.height

    def painted(self, window, fraction=0.5):
        """True when most of the window shows something other than the black root beneath it (an
        unpainted window under Xvfb shows the root's black). Seven rows across it are looked at, so
        the check stays quick enough to time start-up with."""
        try:
            if not self.viewable(window):
                return False
            x, y, w, h = self.geometry(window)
            root = self.root.get_geometry()
            x0, y0 = max(x, 0), max(y, 0)
            w, h = min(x + w, root.width) - x0, min(y + h, root.height) - y0
            if w < 4 or h < 8:
                return False
            seen = lit = 0
            for k in range(1, 8):
                data = self.root.get_image(x0, y0 + h * k // 8, w, 1, X.ZPixmap, 0xFFFFFFFF).data
                for i in range(0, w, 4):
                    seen += 1
                    if data[4 * i] or data[4 * i + 1] or data[4 * i + 2]:
                        lit += 1
        except Exception:
            return False
        return seen > 0 and lit >= fraction * seen

    def active_window(self):
        prop = self.root.get_full_property(self.atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
        return prop.value[0] if prop and len(prop.value) else 0

    # -- input --------------------------------------------------------------------------------
    def _sync(self):
        self.d.sync()

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=int(x), y=int(y))
        self._sync()

    def click(self, x, y, button=1, pause=0.05):
        self.move(x, y)
        time.sleep(pause)
        xtest.fake_input(self.d, X.ButtonPress, button)
        self._sync()
        time.sleep(pause)
        xtest.fake_input(self.d, X.ButtonRelease, button)
        self._sync()

    def key(self, name, pause=0.03):
        keysym = XK.string_to_keysym(name)
        code = self.d.keysym_to_keycode(keysym)
        shifted = self.d.keycode_to_keysym(code, 0) != keysym
        if shifted:
            xtest.fake_input(self.d, X.KeyPress, self.d.keysym_to_keycode(XK.XK_Shift_L))
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        if shifted:
            xtest.fake_input(self.d, X.KeyRelease, self.d.keysym_to_keycode(XK.XK_Shift_L))
        self._sync()
        time.sleep(pause)

    def type(self, text):
        names = {" ": "space", ".": "period", "-": "minus", "_": "underscore", "@": "at"}
        for ch in text:
            self.key(names.get(ch, ch))

    # -- eyes ---------------------------------------------------------------------------------
    def pixels(self, x=0, y=0, w=None, h=None):
        geo = self.root.get_geometry()
        w = geo.width - x if w is None else w
        h = geo.height - y if h is None else h
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return w, h, image.data  # BGRX, 4 bytes a pixel

    def count(self, x, y, w, h, colour):
        """How many pixels of a rectangle of the screen are of exactly that colour (r, g, b)."""
        _, _, data = self.pixels(max(x, 0), max(y, 0), w, h)
        r, g, b = colour
        return sum(1 for i in range(0, len(data), 4) if data[i + 2] == r and data[i + 1] == g and data[i] == b)

    def pixel(self, x, y):
        _, _, data = self.pixels(x, y, 1, 1)
        return data[2], data[1], data[0]

    def screenshot(self, path, x=0, y=0, w=None, h=None):
        w, h, data = self.pixels(x, y, w, h)
        rows = []
        for row in range(h):
            line = data[row * w * 4:(row + 1) * w * 4]
            rgb = bytearray(w * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(b"\0" + bytes(rgb))
        raw = zlib.compress(b"".join(rows), 6)

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", raw) + chunk(b"IEND", b""))
        return path
