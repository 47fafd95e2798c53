#!/usr/bin/env python3
"""Plain HTTP stand-in for the client's HTTP helpers.

Every request is recorded as kind "request" with method, path, version (of the request line),
agent, the content type, the cache headers, the Cookie header and the body (as text, bytes above
0x7f escaped).

Paths (any method):
  /text?body=T          200 with the body T (UTF-8)
  /status/N             status N with a short body "status N"
  /large?n=N            200 with N bytes: byte i is "a" + i % 26
  /slow?ms=M            waits M ms before the status line, then 200 "late"
  /stall?ms=M&n=N       sends the headers and N bytes of a body announced longer, waits M ms,
                        then the rest
  /drip?n=N&ms=M        sends N bytes one at a time, M ms apart
  /cut?n=N              announces 2N bytes, sends N of them ("a" + i % 26) and closes
  /endless              200 with no length announced, the pattern sent until the client leaves
  /redirect?to=PATH     302 to PATH
  /echo                 200 with the request's body
  /reply                200 with the UTF-8 text of the switch reply (default "提交成功")
  /cookies              200 with the request's Cookie header as the body (empty without one)
  /set-cookie?c=T[&c=T] 200 "set" with one Set-Cookie header of text T for each c
  /cookie-flood?n=N&size=S  200 "set" with N Set-Cookie headers "fI=<S bytes>; Path=/; Max-Age=3600"
                        (I from 0; S default 8)
  anything else         404

With --tls PEM the same paths are served over https.

Faults: delay_ms=M delays every reply by M ms before the status line."""

import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from harness import Harness


ALPHABET = bytes(range(ord("a"), ord("z") + 1))


def pattern(n, start=0):
    whole = ALPHABET * ((start % 26 + n) // 26 + 1)
    return whole[start % 26:start % 26 + n]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    harness = None

    def log_message(self, *_args):
        pass

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _send(self, status, body, extra=None, length=None):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        for name, value in (extra or {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def _handle(self):
        body = self._body()
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        self.harness.record(
            "request",
            method=self.command,
            path=self.path,
            version=self.request_version,
            agent=self.headers.get("User-Agent", ""),
            content_type=self.headers.get("Content-Type", ""),
            cache_control=self.headers.get("Cache-Control", ""),
            pragma=self.headers.get("Pragma", ""),
            cookie=self.headers.get("Cookie", ""),
            body=body.decode("utf-8", "backslashreplace"),
        )
        self.close_connection = True
        delay = self.harness.fault_int("delay_ms")
        if delay > 0:
            time.sleep(delay / 1000.0)

        path = url.path
        if path == "/text":
            self._send(200, query.get("body", "").encode("utf-8"))
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):] or 500)
            self._send(code, ("status %d" % code).encode())
        elif path == "/large":
            self._send(200, pattern(int(query.get("n", "0"))))
        elif path == "/slow":
            time.sleep(int(query.get("ms", "0")) / 1000.0)
            self._send(200, b"late")
        elif path == "/stall":
            n = int(query.get("n", "0"))
            total = 2 * n + 1
            self.send_response(200)
            self.send_header("Content-Length", str(total))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(pattern(n))
            self.wfile.flush()
            time.sleep(int(query.get("ms", "0")) / 1000.0)
            self.wfile.write(pattern(total - n, n))
            self.wfile.flush()
        elif path == "/drip":
            n = int(query.get("n", "0"))
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.flush()
            for i in range(n):
                time.sleep(int(query.get("ms", "0")) / 1000.0)
                self.wfile.write(pattern(1, i))
                self.wfile.flush()
        elif path == "/cut":
            n = int(query.get("n", "0"))
            self.send_response(200)
            self.send_header("Content-Length", str(2 * n))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(pattern(n))
            self.wfile.flush()
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = pattern(65536)
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:
                pass
        elif path == "/redirect":
            self._send(302, b"moved", {"Location": query.get("to", "/")})
        elif path == "/echo":
            self._send(200, body)
        elif path == "/cookies":
            self._send(200, self.headers.get("Cookie", "").encode("utf-8"))
        elif path == "/set-cookie":
            values = urllib.parse.parse_qs(url.query, keep_blank_values=True).get("c", [])
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", "3")
            self.send_header("Connection", "close")
            for value in values:
                self.send_header("Set-Cookie", value)
            self.end_headers()
            self.wfile.write(b"set")
            self.wfile.flush()
        elif path == "/cookie-flood":
            n = int(query.get("n", "0"))
            value = "v" * int(query.get("size", "8"))
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", "3")
            self.send_header("Connection", "close")
            for i in range(n):
                self.send_header("Set-Cookie", "f%d=%s; Path=/; Max-Age=3600" % (i, value))
            self.end_headers()
            self.wfile.write(b"set")
            self.wfile.flush()
        elif path == "/reply":
            self._send(200, self.harness.fault("reply", "提交成功").encode("utf-8"))
        else:
            self._send(404, b"not found")

    do_GET = _handle
    do_POST = _handle


def main():
    Harness(__doc__).serve_http(Handler)


if __name__ == "__main__":
    main()
