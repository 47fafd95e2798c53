"""What the client talks to, started on free loopback ports, and a client folder that points at it.

Used by scripts/demo, the end-to-end walk (tests/e2e) and the start-up benchmark, so the set-up
exists once. Everything started here is a child of this process and is stopped by stop() (also at
exit and on SIGTERM); the stand-ins stop by themselves when our end of their stdin closes.

    env = ClientEnv(build_dir)            # the build folder holding vqClient and vqUpdate
    env.start()                           # stand-ins, broker, client folder
    client = env.start_client(["-auto"])  # a subprocess.Popen in the client folder
    env.publish_notice("标题", "内容")
    env.records("usage")                  # what the usage-event stand-in received
    env.stop()
"""

import atexit
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STANDIN = os.path.join(ROOT, "standin")
sys.path.insert(0, STANDIN)
from process import StandInProcess  # noqa: E402

BROKER_USER = "vqmqconnector"
BROKER_PASSWORD = "0123456789abcdef0123456789abcdef"
NOTICE_TOPIC = "TarsenMessageDefaultTopic"
JARS = ["activemq-client.jar", "geronimo-jms_1.1_spec.jar", "geronimo-j2ee-management-1.1-spec.jar",
        "hawtbuf.jar", "slf4j-api.jar", "slf4j-nop.jar"]
ACCOUNTS = [("zhangwei88", "jilan2026", "张伟"), ("lixiaomei", "meimei666", "李小梅")]
VERSION = "2.6.0.1216"
QUOTE_PROGRAM = "QuoteStandIn"  # the stem of the quotes module's outside program (config.ini [HQ] exe names it)
QUOTE_BACKGROUND = "1d3557"  # what the stand-in quote program paints under its board of quotes
CHANNEL = "12"  # the registry's "channel": exit then sends the device unbind with it


# Names the client folder a client works in (settings, data, user.dat, log.txt); without it the
# client works in its program's folder.
CLIENT_FOLDER_VARIABLE = "VQ_CLIENT_FOLDER"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def port_open(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


def hexed(text):
    return text.encode("utf-8").hex()


class StandIn(StandInProcess):
    """One server of standin/: its port, its record file and its switch line."""

    def __init__(self, name, script, args, record, log):
        super().__init__(script, "--record", record, *args, stderr=log, cwd=STANDIN, name=name)
        self.record = record

    def records(self, kind=None):
        out = []
        try:
            with open(self.record, encoding="utf-8") as f:
                for line in f:
                    line = line.strip()
                    if line:
                        item = json.loads(line)
                        if kind is None or item.get("kind") == kind:
                            out.append(item)
        except FileNotFoundError:
            pass
        return out


NETLOG_SUFFIX = ".netlog.json"
LOOPBACK = {"127.0.0.1", "localhost", "::1", "[::1]"}


def browser_logs(log_dir):
    """The web engine's network logs of the clients started with this log folder."""
    try:
        return sorted(os.path.join(log_dir, n) for n in os.listdir(log_dir) if n.endswith(NETLOG_SUFFIX))
    except OSError:
        return []


def _logged_hosts(path):
    """The hosts a network log names: those of the addresses requested and of the lookups."""
    import re
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return set()
    hosts = set()
    for m in re.finditer(r'"(?:url|original_url|scheme_host_port|host|hostname)":\s*"(?:[a-z]+://)?(\[[^\]]*\]|[^/:"?]+)', text):
        hosts.add(m.group(1).lower())
    return hosts


def loopback_pages(path):
    """True when the log names a loopback host (the browser did open the stand-in's pages)."""
    return bool(_logged_hosts(path) & LOOPBACK)


def outside_hosts(path):
    """The hosts other than loopback a network log names; empty when every page and every lookup
    stayed on this machine."""
    return {h for h in _logged_hosts(path) if h not in LOOPBACK and "." in h}


def quote_board(screen, x, y, w, h):
    """What the stand-in quote program's board shows in a rectangle of a screen (xdisplay.Screen):
    the share of its background, and how many pixels are rises (red) and falls (green)."""
    background = tuple(int(QUOTE_BACKGROUND[i:i + 2], 16) for i in (0, 2, 4))
    width, height, data = screen.pixels(max(x, 0), max(y, 0), w, h)
    back = rise = fall = 0
    for i in range(0, width * height * 4, 4):
        b, g, r = data[i], data[i + 1], data[i + 2]
        back += all(abs(p - q) <= 4 for p, q in zip((r, g, b), background))
        rise += r > 200 and g < 100 and b < 100
        fall += g > 180 and r < 80 and b < 120
    return {"back": round(back / max(1, width * height), 2), "rise": rise, "fall": fall}


class ClientEnv:
    def __init__(self, build_dir, folder=None, log_dir=None, quiet=True, programs_dir=None):
        self.build = os.path.abspath(build_dir)
        self.programs = os.path.abspath(programs_dir) if programs_dir else self.build
        self._own_folder = folder is None  # a temporary folder of ours goes at stop()
        self.folder = os.path.abspath(folder) if folder else tempfile.mkdtemp(prefix="vqclient-")
        self.log_dir = os.path.abspath(log_dir) if log_dir else os.path.join(self.folder, "logs")
        self.quiet = quiet
        self.standins = {}
        self.broker = None
        self.broker_port = None
        self.publisher = None
        self.clients = []
        self._stopped = False
        atexit.register(self.stop)

    # -- start-up -----------------------------------------------------------------------------
    def start(self):
        os.makedirs(self.folder, exist_ok=True)
        os.makedirs(self.log_dir, exist_ok=True)
        self._start_broker()
        plan = [("trade", "trading_server.py", ["--mode", "trade", "--name", "trade"]),
                ("record", "trading_server.py", ["--mode", "record", "--name", "record"]),
                ("usage", "usage_server.py", []),
                ("webapi", "webapi_server.py", ["--write-series", self.folder, "--fault", "live_now=1",
                                                 "--fault", "local_pages=1"]),
                ("http", "http_basic.py", [])]
        for name, script, args in plan:
            log = open(os.path.join(self.log_dir, "standin-%s.log" % name), "w")
            record = os.path.join(self.log_dir, "record-%s.jsonl" % name)
            if os.path.exists(record):
                os.remove(record)
            self.standins[name] = StandIn(name, script, args, record, log)
        for s in self.standins.values():
            s.wait_port()
        self._wait_broker()
        self.write_folder()
        self._say("stand-ins: " + ", ".join("%s %d" % (n, s.port) for n, s in self.standins.items()) +
                  ", broker %d" % self.broker_port)
        return self

    def _say(self, text):
        if not self.quiet:
            print(text, flush=True)

    def _start_broker(self, port=None):
        self.broker_port = port or free_port()
        data = os.path.join(self.folder, ".broker")
        os.makedirs(os.path.join(data, "data"), exist_ok=True)
        argv = ["java", "-Xms32m", "-Xmx160m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1",
                "-Djava.awt.headless=true", "-Dvq.port=%d" % self.broker_port, "-Dvq.data=%s/data" % data,
                "-Dvq.user=" + BROKER_USER, "-Dvq.password=" + BROKER_PASSWORD,
                "-Dactivemq.home=/usr/share/activemq", "-Dactivemq.base=" + data, "-Dactivemq.conf=" + data,
                "-Dactivemq.data=%s/data" % data, "-jar", "/usr/share/activemq/bin/activemq.jar", "start",
                "xbean:file:" + os.path.join(ROOT, "tests/broker/activemq.xml")]
        log = open(os.path.join(self.log_dir, "broker.log"), "a")
        self.broker = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)

    def _wait_broker(self, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.broker.poll() is not None:
                raise RuntimeError("the broker ended; see %s/broker.log" % self.log_dir)
            if port_open(self.broker_port):
                return
            time.sleep(0.1)
        raise RuntimeError("the broker did not open port %d" % self.broker_port)

    def restart_broker(self, down=0.0):
        """Stops the broker, waits `down` seconds and starts it again on the same port and data.
        The notice publisher's connection goes with it: the next notice starts a new one."""
        if self.publisher and self.publisher.poll() is None:
            self.publisher.kill()
            self.publisher.wait()
        self.publisher = None
        if self.broker and self.broker.poll() is None:
            self.broker.terminate()
            try:
                self.broker.wait(20)
            except subprocess.TimeoutExpired:
                self.broker.kill()
                self.broker.wait()
        time.sleep(down)
        self._start_broker(self.broker_port)
        self._wait_broker()

    def host(self, name):
        return "127.0.0.1:%d" % self.standins[name].port

    def _place(self, source, name):
        """`source` in the client folder as `name`: a link of its own (not a symbolic one; the
        client takes the folder of its own executable as its folder), else a copy."""
        target = os.path.join(self.folder, name)
        if os.path.exists(target):
            os.remove(target)
        if os.path.exists(source):
            try:
                os.link(source, target)
            except OSError:
                shutil.copy2(source, target)

    def write_folder(self):
        for program in ("vqClient", "vqUpdate"):
            self._place(os.path.join(self.programs, program), program)
        # The web engine module beside the program, as an installation has it: the programs carry
        # no path of the build and load only the module of their own folder.
        self._place(os.path.join(self.build, "platform", "web", "libvq_web_engine.so"), "libvq_web_engine.so")
        self.copy_pictures()
        web = self.host("webapi")
        config = [
            ("TRADE", [("IP", "127.0.0.1"), ("PORT", self.standins["trade"].port)]),
            ("RECORD", [("IP", "127.0.0.1"), ("PORT", self.standins["record"].port)]),
            ("log", [("IP", "127.0.0.1"), ("PORT", self.standins["usage"].port)]),
            ("arp", [("host", "127.0.0.1"), ("port", self.broker_port), ("user", BROKER_USER),
                     ("password", BROKER_PASSWORD), ("context_path", "")]),
            ("update", [("updatehost", web)]),
            ("web", [(k, web) for k in ("webhost", "coursehost", "communityhost", "openapihost", "messagehost",
                                        "picturehost")] +
             [("playeraddress", "http://%s/web/video?uu=jl6x2k9q&vu=&auto_play=1" % web)]),
            ("client", [("server", "127.0.0.1"), ("videosite", web),
                        ("servicechat", "http://%s/text?body=kefu" % self.host("http"))]),
            ("RegisterSource", [("source", "14")]),
        ]
        quote_program = self.write_quote_program()
        if quote_program:
            config.append(("HQ", [("exe", os.path.basename(quote_program))]))
        with open(os.path.join(self.folder, "config.ini"), "w", encoding="gbk", newline="\r\n") as f:
            for section, keys in config:
                f.write("[%s]\n" % section)
                for key, value in keys:
                    f.write("%s=%s\n" % (key, value))
                f.write("\n")
        with open(os.path.join(self.folder, "version.data"), "wb") as f:
            f.write(VERSION.encode("ascii").ljust(32, b"\0"))
        registry = os.path.join(self.folder, ".registry")
        os.makedirs(registry, exist_ok=True)
        with open(os.path.join(registry, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write("[Software/VQ/DRNWB]\nchannel=1:%s\n" % CHANNEL)
        for sub in (".xdg/config", ".xdg/data", ".xdg/cache", ".run"):
            os.makedirs(os.path.join(self.folder, sub), mode=0o700, exist_ok=True)
        os.chmod(os.path.join(self.folder, ".run"), 0o700)

    def copy_pictures(self):
        """The pictures the client ships as files (drawn by the build), as an installation has them."""
        drawn = os.path.join(self.build, "resources", "payload-pictures")
        if os.path.isdir(drawn):
            shutil.copytree(drawn, self.folder, dirs_exist_ok=True)

    def write_quote_program(self):
        """The quotes module's outside program: the tests' stand-in (an X11 window with a board of
        quotes), chosen in hqconfig.ini. Returns its path, or None when the build has none."""
        source = os.path.join(self.build, "tests", "market", "quotes", "fake_quote_program")
        if not os.path.exists(source):
            return None
        folder = os.path.join(self.folder, "quotes")
        os.makedirs(folder, exist_ok=True)
        # A name of this set-up's own: the client takes over a running program of the chosen name
        # wherever it runs, so two set-ups side by side (a walk and a soak) must not share one.
        target = os.path.join(folder, "%s-%d" % (QUOTE_PROGRAM, os.getpid()))
        if os.path.exists(target):
            os.remove(target)
        shutil.copy2(source, target)  # a copy: the program is found by its executable's own name
        with open(target + ".conf", "w") as f:
            f.write("title=QuoteStandIn\ncolor=%s\ntable=1\nsize=900x600\n" % QUOTE_BACKGROUND)
            f.write("report=%s\n" % os.path.join(self.log_dir, "quote-program.txt"))
        report = os.path.join(self.log_dir, "quote-program.txt")
        if os.path.exists(report):
            os.remove(report)
        with open(os.path.join(self.folder, "hqconfig.ini"), "w", encoding="gbk", newline="\r\n") as f:
            f.write("[HQ]\ndefaultexe=%s\ndefaultname=%s\n" % (target, "模拟行情"))
        return target

    def client_environment(self, extra=None):
        env = dict(os.environ)
        env.update({
            "VQ_REGISTRY_DIR": os.path.join(self.folder, ".registry"),
            "XDG_CONFIG_HOME": os.path.join(self.folder, ".xdg/config"),
            "XDG_DATA_HOME": os.path.join(self.folder, ".xdg/data"),
            "XDG_CACHE_HOME": os.path.join(self.folder, ".xdg/cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.folder, ".run"),
            "VQ_COOKIE_FILE": os.path.join(self.folder, ".xdg/data/vqClient/cookies.txt"),
            "VQ_KEYRING": "off",
            "VQ_DEBUG": "1",
            "QT_QPA_PLATFORM": "xcb",
            # Leaks are the unit tests' business; here the exit code is what the walk checks. The
            # web engine's own code trips the new/delete size check once a page has been shown.
            "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0:new_delete_type_mismatch=0",
        })
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if extra:
            env.update(extra)
        return env

    def browser_log_environment(self, log_name):
        """The web engine's flag that has it log its network traffic (requests and host lookups)
        into the log folder, as <log_name>.netlog.json."""
        flags = os.environ.get("QTWEBENGINE_CHROMIUM_FLAGS", "")
        path = os.path.join(self.log_dir, log_name + NETLOG_SUFFIX)
        return {"QTWEBENGINE_CHROMIUM_FLAGS": (flags + " --log-net-log=" + path).strip()}

    def start_client(self, args=(), extra_env=None, log_name="client", cwd=None, program="vqClient",
                     named_folder=True):
        """The client, working in this set-up's folder, which it is told by CLIENT_FOLDER_VARIABLE
        (it works in its program's folder otherwise, whatever `cwd` is). named_folder=False
        leaves it to find its folder itself, as an installed client does."""
        log = open(os.path.join(self.log_dir, "%s.log" % log_name), "w")
        env = self.browser_log_environment(log_name)
        if named_folder:
            env[CLIENT_FOLDER_VARIABLE] = self.folder
        env.update(extra_env or {})
        proc = subprocess.Popen([os.path.join(self.folder, program)] + list(args), cwd=cwd or self.folder,
                                env=self.client_environment(env), stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT)
        proc.log_path = log.name
        self.clients.append(proc)
        return proc

    # -- notices ------------------------------------------------------------------------------
    def _publisher_dir(self):
        return os.path.join(self.build, "tests/broker/java")

    def publish_notice(self, title, content, link="http://%s/text?body=notice"):
        if self.publisher is None:
            cp = ":".join([self._publisher_dir()] + ["/usr/share/java/" + j for j in JARS])
            self.publisher = subprocess.Popen(
                ["java", "-Xms16m", "-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1", "-cp", cp,
                 "NoticePublisher", "tcp://127.0.0.1:%d" % self.broker_port, BROKER_USER, BROKER_PASSWORD,
                 NOTICE_TOPIC], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if self.publisher.stdout.readline().strip() != "ready":
                raise RuntimeError("the notice publisher did not start")
        if "%s" in link:
            link = link % self.host("http")
        line = "map title=%s content=%s buttons=%s\n" % (hexed(title), hexed(content), hexed(link))
        self.publisher.stdin.write(line)
        self.publisher.stdin.flush()
        answer = self.publisher.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError("publisher: " + answer)

    # -- records ------------------------------------------------------------------------------
    def records(self, name, kind=None):
        return self.standins[name].records(kind)

    # -- take-down ----------------------------------------------------------------------------
    def stop(self):
        if self._stopped:
            return
        self._stopped = True
        for proc in self.clients:
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if self.publisher and self.publisher.poll() is None:
            try:
                self.publisher.stdin.write("quit\n")
                self.publisher.stdin.flush()
                self.publisher.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                self.publisher.kill()
                self.publisher.wait()
        for s in self.standins.values():
            s.stop()
        if self.broker and self.broker.poll() is None:
            self.broker.terminate()
            try:
                self.broker.wait(10)
            except subprocess.TimeoutExpired:
                self.broker.kill()
                self.broker.wait()
        if self._own_folder:
            shutil.rmtree(self.folder, ignore_errors=True)


def stop_on_signals(env):
    def handler(signum, _frame):
        env.stop()
        sys.exit(128 + signum)
    for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(s, handler)


MAIN_TITLE = "霁岚炒股"


class Window:
    def __init__(self, fields, with_id):
        it = iter(fields)
        self.hwnd = int(next(it))
        self.id = int(next(it)) if with_id else 0
        self.visible = next(it) == "1"
        self.x, self.y, self.w, self.h = (int(next(it)) for _ in range(4))
        title = next(it, "")
        self.title = bytes.fromhex(title).decode("gbk", "replace") if title else ""

    @property
    def centre(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def __repr__(self):
        return "<%d id=%d %s %d,%d %dx%d %r>" % (self.hwnd, self.id, "shown" if self.visible else "hidden", self.x,
                                                 self.y, self.w, self.h, self.title)


# The client's switch that makes its test control line, followed by the socket's path (in a
# folder of mode 0700).
CONTROL_SWITCH = "--test-control="


class Control:
    """The program's test control line (CONTROL_SWITCH): windows and tray icons as the program
    holds them, and posted messages."""

    # The program drops a line that has been idle for two minutes (its cap on idle connections):
    # after a pause this long the next question goes on a new line.
    IDLE_SECONDS = 60

    def __init__(self, path):
        self.path = path
        self.sock = None
        self.used = 0.0

    def connect(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(self.path)
                s.settimeout(10)
                self.sock = s
                self.reader = s.makefile("r", encoding="ascii")
                self.used = time.time()
                return True
            except OSError:
                time.sleep(0.1)
        return False

    def ask(self, line, timeout=30):
        if self.sock is not None and time.time() - self.used > self.IDLE_SECONDS:
            self.close()
        if self.sock is None and not self.connect():
            raise RuntimeError("the program's control line does not answer")
        try:
            self.sock.settimeout(timeout)
            self.sock.sendall((line + "\n").encode("ascii"))
            answer = self.reader.readline()
            self.used = time.time()
        except OSError:
            # A busy program (a loaded machine, a web engine starting) may answer after the time:
            # the late answer must not be read as the next one's, so the line starts afresh.
            self.close()
            raise
        return answer.rstrip("\n")

    def close(self):
        if self.sock is not None:
            try:
                self.reader.close()
                self.sock.close()
            except OSError:
                pass
            self.sock = None

    def _list(self, answer, with_id):
        return [Window(item.split(" "), with_id) for item in answer.split(";") if item.strip()]

    def top(self):
        return self._list(self.ask("top"), False)

    def children(self, hwnd):
        return self._list(self.ask("children %d" % hwnd), True)

    def child(self, hwnd, control_id):
        for w in self.children(hwnd):
            if w.id == control_id:
                return w
        return None

    def post(self, hwnd, msg, wparam=0, lparam=0):
        return self.ask("post %d %d %d %d" % (hwnd, msg, wparam, lparam)) == "ok"

    def tray(self, hwnd):
        icons = []
        for item in self.ask("tray %d" % hwnd).split(";"):
            if item.strip():
                ident, _, tip = item.partition(" ")
                icons.append((int(ident), bytes.fromhex(tip).decode("gbk", "replace")))
        return icons

    def tray_click(self, hwnd, ident, mouse_message):
        return self.ask("trayclick %d %d %d" % (hwnd, ident, mouse_message)) == "ok"

    def main_window(self):
        for w in self.top():
            if w.title == MAIN_TITLE:
                return w
        return None

    def wait(self, predicate, timeout=30, step=0.1):
        deadline = time.time() + timeout
        while True:
            value = predicate()
            if value or time.time() >= deadline:
                return value
            time.sleep(step)
