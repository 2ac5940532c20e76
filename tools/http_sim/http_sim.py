#!/usr/bin/env python3
"""Scripted HTTP server for the HTTP client's tests: the behaviours a static
file server will not show on demand.

Listens on 127.0.0.1 at an ephemeral port and prints "PORT <n>" on its first
output line. Bodies are the deterministic pattern byte(i) = (i * 7 + i // 4099) % 256
so a client's MD5 can be compared with pattern_md5(size).

Paths (SIZE in bytes):
  /data/SIZE            ranges honoured (206), ETag "sim-SIZE"
  /lower/SIZE           as /data, header names in lower case (as HTTP/2 sends)
  /norange/SIZE         says Accept-Ranges: bytes but ignores Range (200, whole body)
  /nolength/SIZE        no Content-Length (body ends when the connection closes)
  /failrange/SIZE/START a range request starting at START answers 500
  /slow/SIZE/MS         sends SIZE bytes spread over MS milliseconds, no ranges
  /redirect/N           302 to /redirect/N-1; /redirect/0 answers "done"
  /echo                 answers "METHOD body-length has-content-length body"
  /status/CODE          answers CODE with body "status CODE"
  /log                  the request log, one "METHOD PATH RANGE" line per request
"""

import http.server
import socketserver
import sys
import threading
import time

LOG = []
LOG_LOCK = threading.Lock()


# Byte i of the pattern is (7 * i + i // 4099) % 256. Within one run of 4099
# bytes the second term is constant, so each run is a slice of the repeating
# 7 * i sequence shifted by a translation table: built in C, not byte by byte
# in Python, so a part of several MiB is ready well inside the client's
# low-speed limit even on a loaded machine.
_SEVENS = bytes((7 * i) % 256 for i in range(256)) * (4099 // 256 + 2)
_SHIFTS = [bytes((x + b) % 256 for x in range(256)) for b in range(256)]


def pattern(start, end):
    """Pattern bytes [start, end)."""
    out = bytearray()
    i = start
    while i < end:
        run_end = min(end, (i // 4099 + 1) * 4099)
        offset = i % 256
        out += _SEVENS[offset:offset + run_end - i].translate(_SHIFTS[(i // 4099) % 256])
        i = run_end
    return bytes(out)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def record(self):
        with LOG_LOCK:
            LOG.append("%s %s %s" % (self.command, self.path,
                                     self.headers.get("Range", "-")))

    def parse_range(self, size):
        value = self.headers.get("Range")
        if not value or not value.startswith("bytes="):
            return None
        first, _, last = value[6:].partition("-")
        start = int(first)
        end = int(last) if last else size - 1
        return start, min(end, size - 1)

    def send_body(self, status, body, headers=(), length=True):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def serve_data(self, size, lower=False, ignore_range=False, fail_start=None):
        names = ("accept-ranges", "etag") if lower else ("Accept-Ranges", "ETag")
        headers = [(names[0], "bytes"), (names[1], '"sim-%d"' % size)]
        rng = None if ignore_range else self.parse_range(size)
        if self.command == "HEAD":
            self.send_response(200)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            return
        if rng is not None and fail_start is not None and rng[0] == fail_start:
            self.send_body(500, b"part failed")
            return
        if rng is None:
            self.send_body(200, pattern(0, size), headers)
            return
        start, end = rng
        if start >= size:
            self.send_body(416, b"", [("Content-Range", "bytes */%d" % size)])
            return
        headers.append(("Content-Range", "bytes %d-%d/%d" % (start, end, size)))
        self.send_body(206, pattern(start, end + 1), headers)

    def handle_any(self):
        self.record()
        parts = self.path.split("?")[0].strip("/").split("/")
        kind = parts[0]
        if kind == "data":
            self.serve_data(int(parts[1]))
        elif kind == "lower":
            self.serve_data(int(parts[1]), lower=True)
        elif kind == "norange":
            self.serve_data(int(parts[1]), ignore_range=True)
        elif kind == "failrange":
            self.serve_data(int(parts[1]), fail_start=int(parts[2]))
        elif kind == "nolength":
            self.send_body(200, pattern(0, int(parts[1])), length=False)
        elif kind == "slow":
            size, ms = int(parts[1]), int(parts[2])
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if self.command == "HEAD":
                return
            steps = 20
            chunk = max(1, size // steps)
            sent = 0
            while sent < size:
                piece = pattern(sent, min(size, sent + chunk))
                self.wfile.write(piece)
                self.wfile.flush()
                sent += len(piece)
                time.sleep(ms / 1000.0 / steps)
        elif kind == "redirect":
            n = int(parts[1])
            if n <= 0:
                self.send_body(200, b"done")
            else:
                self.send_body(302, b"", [("Location", "/redirect/%d" % (n - 1))])
        elif kind == "echo":
            length = self.headers.get("Content-Length")
            body = self.rfile.read(int(length)) if length else b""
            text = b"%s %d %s " % (self.command.encode(), len(body),
                                   b"yes" if length is not None else b"no")
            self.send_body(200, text + body)
        elif kind == "status":
            code = int(parts[1])
            self.send_body(code, b"status %d" % code)
        elif kind == "log":
            with LOG_LOCK:
                text = "\n".join(LOG).encode()
            self.send_body(200, text)
        else:
            self.send_body(404, b"not found")

    do_GET = handle_any
    do_HEAD = handle_any
    do_POST = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    # Ends when the test closes our stdin (or the process is killed).
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
