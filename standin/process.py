"""A stand-in server run as a child process, for the stand-ins' tests, the benchmarks and
scripts/lib: started on a free loopback port (the first line it prints), driven through its switch
line on standard input, stopped by closing that line.

    server = StandInProcess("trading_server.py", "--mode", "trade")
    server.wait_port()        # or StandInProcess(...).started()
    server.set("drop_after", "3")
    server.stop()
"""

import os
import queue
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


class StandInProcess:
    def __init__(self, script, *args, stderr=None, cwd=None, name=None):
        self.name = name or script
        self.port = None
        self._lines = queue.Queue()
        self.proc = subprocess.Popen([sys.executable, "-u", os.path.join(HERE, script), "--port", "0", *args],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr, text=True,
                                     cwd=cwd)
        # One reader for the whole run: the server never blocks on a full pipe, and a command waits
        # for its answer with a time limit.
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line.strip())
        self._lines.put(None)

    def _next_line(self, timeout):
        try:
            return self._lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def wait_port(self, timeout=15):
        line = self._next_line(timeout)
        if not line or not line.isdigit():
            self.stop()
            raise RuntimeError("stand-in %s did not start (%r)" % (self.name, line))
        self.port = int(line)
        return self.port

    def started(self, timeout=15):
        self.wait_port(timeout)
        return self

    def command(self, line, timeout=10):
        """Sends one switch command and waits until the server has taken it ("ok")."""
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self._next_line(timeout)
        if answer != "ok":
            raise RuntimeError("stand-in %s answered %r to %r" % (self.name, answer, line))

    def set(self, name, value="1"):
        self.command("set %s %s" % (name, value))

    def clear(self, name):
        self.command("clear %s" % name)

    def stop(self, timeout=5):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.close()
            except OSError:
                pass
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
