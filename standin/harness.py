"""Common runner of the stand-in servers.

Every stand-in listens on 127.0.0.1 (a given port or a free one), prints the port it got as the
first line of standard output, appends what it receives to a JSON-lines record file, and takes
fault switches, both on the command line (--fault name=value) and at run time from standard
input:

    set NAME VALUE   set a switch (answered "ok")
    clear NAME       remove it (answered "ok")
    ping             answered "ok"; lets a test wait until earlier commands took effect
    NAME ARGS...     a command of the stand-in's own (see `commands`), answered "ok"

End of standard input or SIGTERM stops the server. A stand-in on the session bus, which has no
port, announces 1 once its names are taken (`serve_bus`).
"""

import argparse
import http.server
import json
import os
import signal
import socket
import socketserver
import sys
import threading
import time


class Harness:
    def __init__(self, description, extra_args=None):
        parser = argparse.ArgumentParser(description=description)
        parser.add_argument("--host", default="127.0.0.1")
        parser.add_argument("--port", type=int, default=0)
        parser.add_argument("--record", default=None, help="JSON-lines file of what was received")
        parser.add_argument("--fault", action="append", default=[], metavar="NAME=VALUE")
        parser.add_argument("--tls", default=None, metavar="PEM",
                            help="serve HTTP over TLS with the certificate and key of this file")
        if extra_args:
            extra_args(parser)
        self.args = parser.parse_args()
        self._lock = threading.Lock()
        self._faults = {}
        for item in self.args.fault:
            name, _, value = item.partition("=")
            self._faults[name] = value if value else "1"
        self._record_file = open(self.args.record, "a", encoding="utf-8") if self.args.record else None
        self._stop = threading.Event()
        # name -> function(rest of the line): commands of a stand-in's own, run on the control thread
        self.commands = {}

    # -- fault switches -------------------------------------------------------------------------
    def fault(self, name, default=None):
        with self._lock:
            return self._faults.get(name, default)

    def fault_int(self, name, default=0):
        value = self.fault(name)
        try:
            return int(value) if value is not None else default
        except ValueError:
            return default

    def set_fault(self, name, value):
        with self._lock:
            self._faults[name] = value

    def clear_fault(self, name):
        with self._lock:
            self._faults.pop(name, None)

    def take_count(self, name):
        """Decrements a counting switch; True while it was above zero."""
        with self._lock:
            try:
                left = int(self._faults.get(name, "0"))
            except ValueError:
                left = 0
            if left <= 0:
                return False
            self._faults[name] = str(left - 1)
            return True

    # -- recording ------------------------------------------------------------------------------
    def record(self, kind, **fields):
        entry = {"kind": kind, "time": time.time()}
        entry.update(fields)
        line = json.dumps(entry, ensure_ascii=False)
        with self._lock:
            if self._record_file:
                self._record_file.write(line + "\n")
                self._record_file.flush()

    # -- serving --------------------------------------------------------------------------------
    def _announce(self, port):
        sys.stdout.write("%d\n" % port)
        sys.stdout.flush()

    def _control_loop(self):
        for line in sys.stdin:
            words = line.split(None, 2)
            if not words:
                continue
            if words[0] == "set" and len(words) >= 2:
                self.set_fault(words[1], words[2].strip() if len(words) > 2 else "1")
            elif words[0] == "clear" and len(words) >= 2:
                self.clear_fault(words[1])
            elif words[0] in self.commands:
                self.commands[words[0]](line.strip()[len(words[0]):].strip())
            sys.stdout.write("ok\n")
            sys.stdout.flush()
        self._stop.set()

    def _run(self, server, port):
        signal.signal(signal.SIGTERM, lambda *_: self._stop.set())
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        thread.start()
        self._announce(port)
        threading.Thread(target=self._control_loop, daemon=True).start()
        self._stop.wait()
        server.shutdown()
        server.server_close()
        if self._record_file:
            self._record_file.close()

    def serve_tcp(self, handle_connection):
        """Runs handle_connection(sock, peer) on its own thread for every accepted connection."""
        harness = self

        class Handler(socketserver.BaseRequestHandler):
            def handle(self):
                harness.record("connect", peer="%s:%d" % self.client_address[:2])
                try:
                    handle_connection(self.request, self.client_address)
                except (ConnectionError, OSError):
                    pass
                harness.record("disconnect", peer="%s:%d" % self.client_address[:2])

        class Server(socketserver.ThreadingTCPServer):
            daemon_threads = True
            allow_reuse_address = True

        server = Server((self.args.host, self.args.port), Handler)
        self._run(server, server.server_address[1])

    def serve_http(self, handler_class):
        """Serves HTTP with handler_class (a BaseHTTPRequestHandler with a `harness` attribute)."""
        handler_class.harness = self

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        server = Server((self.args.host, self.args.port), handler_class)
        if self.args.tls:
            import ssl
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(self.args.tls)
            server.socket = context.wrap_socket(server.socket, server_side=True)
        self._run(server, server.server_address[1])

    def serve_bus(self, run, quit):
        """Runs run() (a main loop serving names already taken on the session bus) until the end of
        standard input calls quit() (thread-safe). SIGTERM is the main loop's to handle: a Python
        handler would not run while the loop waits."""
        self._announce(1)

        def control():
            self._control_loop()
            quit()
        threading.Thread(target=control, daemon=True).start()
        run()
        if self._record_file:
            self._record_file.close()


def recv_exact(sock, n):
    """Reads exactly n bytes; raises ConnectionError when the peer closes first."""
    chunks = []
    while n > 0:
        chunk = sock.recv(n)
        if not chunk:
            raise ConnectionError("peer closed")
        chunks.append(chunk)
        n -= len(chunk)
    return b"".join(chunks)
