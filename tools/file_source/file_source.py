#!/usr/bin/env python3
"""A local file source for the program's runs (scripts/run and the
program's Xvfb stage, started by scripts/simulators.sh): serves one folder
on 127.0.0.1 at an ephemeral port, prints "PORT <n>" first and stops at the
end of its standard input."""
import functools
import http.server
import sys
import threading

folder = sys.argv[1]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print("PORT %d" % server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
sys.stdin.read()
server.shutdown()
