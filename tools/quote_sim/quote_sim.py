#!/usr/bin/env python3
"""Scripted quote-server simulator for the client's tests.

Listens on 127.0.0.1 only, on an ephemeral port, and prints "PORT <n>" as
its first line on standard output.  Each accepted connection runs the entry
of the script's "connections" list with its index (the last entry serves
every later connection).  Everything the simulator receives is reported as
an event line on standard output and, with --record, as a JSON line in a
file, so that the test can wait for events and assert on them.

It stops by itself: when its standard input reaches end of file (the test
that started it is gone or asks it to stop), when the script's lifetime
ends, after "exit_after_connections" connections have closed, or at an
"exit" step.

Script (JSON):
  {
    "mask": 2050907673,            optional; else $VSKA_FRAME_CHECK_MASK
    "lifetime_s": 60,              hard stop
    "max_body_len": 67108864,      larger received lengths are bad frames
    "record_payload_max": 4096,    payloads up to this size are printed
    "exit_after_connections": 0,   0 = never
    "connections": [
      {
        "refuse": false,           true: reset the connection at once
        "handshake": [ ... ],      raw steps run before framing starts
        "recv": "frames",          "frames", "raw" or "none"
        "steps": [ ... ],          run in order, alongside the receiver
        "answers": [ ... ]         replies to received frames
      }
    ]
  }

Handshake steps (for a scripted proxy in front of the server):
  {"op": "read", "n": 3}                    read n bytes, report HANDSHAKE
  {"op": "read_until", "delim_hex": "0d0a0d0a", "max": 8192}
  {"op": "write", "hex": "0500"}  or  {"op": "write", "text": "..."}
  and every step below.

Steps:
  {"op": "send", "type": 1, "payload_hex"|"payload_text"|"payload_len": ..,
   "seed": 0, "count": 1, "flag": -1, "body_len": n, "check": n,
   "header_only": false, "truncate": n}       one or more frames (faults
                                              through the overrides)
  {"op": "raw", "hex": ".."}                  bytes as they are
  {"op": "wait_frames", "count": n, "timeout_s": 20}
  {"op": "wait_bytes", "count": n, "timeout_s": 20}     in "raw" mode
  {"op": "wait_closed", "timeout_s": 20}      until the peer closes
  {"op": "sleep", "ms": n}
  {"op": "close"}                             orderly close
  {"op": "reset"}                             close with RST
  {"op": "silence"}                           send nothing more
  {"op": "stop_listening"} / {"op": "listen"} refuse / accept new connects
  {"op": "exit"}

Answers, tried in order for every received frame:
  {"type": 10000, "reply": [steps]}    a frame of that type gets the steps
  {"type": "*", "handler": "echo"}     a named handler from HANDLERS
"""

import argparse
import asyncio
import json
import os
import socket
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import frame_codec  # noqa: E402


async def _echo(conn, frame):
    await conn.send_frame(frame.type, frame.payload)


# Named answer handlers.  Message-level handlers (login, subscriptions,
# queries, pushes) register here as they are added.
HANDLERS = {"echo": _echo}
# Step ops added by extension modules: op -> coroutine(conn, step).
STEP_OPS = {}

import quote_messages  # noqa: E402

quote_messages.register(HANDLERS, STEP_OPS)

import answer_pages  # noqa: E402

answer_pages.register(HANDLERS, STEP_OPS)

import market_push  # noqa: E402

market_push.register(HANDLERS, STEP_OPS)

import speed_test  # noqa: E402

speed_test.register(HANDLERS, STEP_OPS)



_PASSWORD_KEY = b"Password="


def masked_password(payload):
    """The payload with the value of a login frame's "Password=" line replaced by "*"s,
    so that event lines and the record file never show it."""
    at = payload.find(_PASSWORD_KEY)
    if at < 0:
        return payload
    start = at + len(_PASSWORD_KEY)
    end = start
    while end < len(payload) and payload[end] not in (0x0A, 0x00):
        end += 1
    return payload[:start] + b"*" * (end - start) + payload[end:]

class Simulator:
    def __init__(self, script, record_file):
        self.script = script
        self.mask = script.get("mask")
        if self.mask is None:
            self.mask = frame_codec.mask_from_env()
        self.mask &= 0xFFFFFFFF
        self.max_body_len = int(script.get("max_body_len", 64 << 20))
        self.record_payload_max = int(script.get("record_payload_max", 4096))
        self.exit_after = int(script.get("exit_after_connections", 0))
        self.conn_scripts = script.get("connections") or [{}]
        self.record_file = record_file
        self.server = None
        self.port = 0
        self.next_conn = 0
        self.closed_conns = 0
        self.done = asyncio.Event()
        self.tasks = set()

    def event(self, *fields, **record):
        line = " ".join(str(f) for f in fields)
        sys.stdout.write(line + "\n")
        sys.stdout.flush()
        if self.record_file:
            record["event"] = fields[0]
            self.record_file.write(json.dumps(record) + "\n")
            self.record_file.flush()

    async def listen(self):
        self.server = await asyncio.start_server(
            self.on_accept, host="127.0.0.1", port=self.port,
            reuse_address=True)
        self.port = self.server.sockets[0].getsockname()[1]

    async def stop_listening(self):
        if self.server is not None:
            self.server.close()
            await self.server.wait_closed()
            self.server = None

    async def on_accept(self, reader, writer):
        index = self.next_conn
        self.next_conn += 1
        conn_script = self.conn_scripts[min(index, len(self.conn_scripts) - 1)]
        conn = Connection(self, index, conn_script, reader, writer)
        task = asyncio.current_task()
        self.tasks.add(task)
        try:
            await conn.run()
        finally:
            self.tasks.discard(task)
            self.closed_conns += 1
            self.event("CLOSED", index, conn=index)
            if self.exit_after and self.closed_conns >= self.exit_after:
                self.done.set()


class Connection:
    def __init__(self, sim, index, script, reader, writer):
        self.sim = sim
        self.index = index
        self.script = script
        self.reader = reader
        self.writer = writer
        self.frames = 0
        self.raw_bytes = 0
        self.progress = asyncio.Condition()
        self.peer_closed = False
        self.closed = False

    async def run(self):
        sim = self.sim
        sim.event("ACCEPT", self.index, conn=self.index)
        if self.script.get("refuse"):
            self.reset()
            return
        try:
            for step in self.script.get("handshake", []):
                await self.step(step, handshake=True)
                if self.closed:
                    return
            mode = self.script.get("recv", "frames")
            receiver = None
            if mode == "frames":
                receiver = asyncio.ensure_future(self.receive_frames())
            elif mode == "raw":
                receiver = asyncio.ensure_future(self.receive_raw())
            for i, step in enumerate(self.script.get("steps", [])):
                if self.closed:
                    break
                await self.step(step)
                sim.event("DONE", self.index, i, step.get("op"),
                          conn=self.index, step=i, op=step.get("op"))
            if receiver is not None:
                await receiver
            elif not self.closed:
                await self.wait_closed(None)
        except (ConnectionError, asyncio.IncompleteReadError) as e:
            sim.event("ERROR", self.index, type(e).__name__,
                      conn=self.index, error=str(e))
        finally:
            self.close()

    # -- receiving -------------------------------------------------------
    async def receive_frames(self):
        sim = self.sim
        while not self.closed:
            try:
                frame = await frame_codec.read_frame(self.reader, sim.mask,
                                                     sim.max_body_len)
            except frame_codec.FrameError as e:
                sim.event("BADFRAME", self.index, str(e).replace(" ", "_"),
                          conn=self.index, error=str(e))
                break
            except (ConnectionError, asyncio.IncompleteReadError):
                break
            if frame is None:
                break
            seq = self.frames
            payload = frame.payload
            shown = (masked_password(payload).hex()
                     if len(payload) <= sim.record_payload_max else "-")
            crc = frame_codec.crc32(payload)
            sim.event("FRAME", self.index, seq, frame.type, frame.body_len,
                      int(frame.check_ok), "%08x" % crc, shown or "~",
                      conn=self.index, seq=seq, type=frame.type,
                      body_len=frame.body_len, check_ok=frame.check_ok,
                      crc32=crc, payload_hex=shown)
            async with self.progress:
                self.frames += 1
                self.progress.notify_all()
            if not frame.check_ok:
                continue
            await self.answer(frame)
        await self.mark_peer_closed()

    async def receive_raw(self):
        while not self.closed:
            try:
                chunk = await self.reader.read(65536)
            except ConnectionError:
                break
            if not chunk:
                break
            self.sim.event("RAW", self.index, len(chunk), chunk.hex(),
                           conn=self.index, hex=chunk.hex())
            async with self.progress:
                self.raw_bytes += len(chunk)
                self.progress.notify_all()
        await self.mark_peer_closed()

    async def mark_peer_closed(self):
        async with self.progress:
            self.peer_closed = True
            self.progress.notify_all()

    async def answer(self, frame):
        for rule in self.script.get("answers", []):
            want = rule.get("type", "*")
            if want != "*" and int(want) != frame.type:
                continue
            if "handler" in rule:
                await HANDLERS[rule["handler"]](self, frame)
            for step in rule.get("reply", []):
                await self.step(step)
            return

    async def wait_for(self, predicate, timeout_s):
        """Waits for |predicate|; a timeout is reported and not fatal."""
        try:
            async with self.progress:
                await asyncio.wait_for(self.progress.wait_for(predicate),
                                       timeout_s)
        except asyncio.TimeoutError:
            self.sim.event("TIMEOUT", self.index, conn=self.index)

    async def wait_closed(self, timeout_s):
        if self.reader is None:
            return
        # Nobody else reads: drain until the peer goes away.
        async def drain():
            while True:
                chunk = await self.reader.read(65536)
                if not chunk:
                    return
        try:
            await asyncio.wait_for(drain(), timeout_s)
        except (ConnectionError, asyncio.TimeoutError):
            pass

    # -- sending ---------------------------------------------------------
    async def send_frame(self, frame_type, payload, **overrides):
        data = frame_codec.encode(frame_type, payload, self.sim.mask,
                                  **overrides)
        await self.write(data)

    async def write(self, data):
        if self.closed:
            return
        self.writer.write(data)
        await self.writer.drain()

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            self.writer.close()
        except Exception:  # noqa: BLE001 - already gone
            pass

    def reset(self):
        sock = self.writer.get_extra_info("socket")
        if sock is not None:
            try:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                struct.pack("ii", 1, 0))
            except OSError:
                pass
        self.close()

    # -- script steps ----------------------------------------------------
    async def step(self, step, handshake=False):
        op = step.get("op")
        sim = self.sim
        timeout = float(step.get("timeout_s", 20))
        if op == "read":
            data = await self.reader.readexactly(int(step["n"]))
            sim.event("HANDSHAKE", self.index, data.hex(), conn=self.index,
                      hex=data.hex())
        elif op == "read_until":
            delim = bytes.fromhex(step["delim_hex"])
            limit = int(step.get("max", 8192))
            data = b""
            while not data.endswith(delim):
                if len(data) >= limit:
                    break
                data += await self.reader.readexactly(1)
            sim.event("HANDSHAKE", self.index, data.hex(), conn=self.index,
                      hex=data.hex())
        elif op in ("write", "raw"):
            if "text" in step:
                data = step["text"].encode("latin-1")
            else:
                data = bytes.fromhex(step.get("hex", ""))
            await self.write(data)
        elif op == "send":
            payload = self.payload_of(step)
            overrides = {k: step[k] for k in ("flag", "body_len", "check")
                         if k in step}
            data = frame_codec.encode(int(step.get("type", 0)), payload,
                                      sim.mask, **overrides)
            if step.get("header_only"):
                data = data[:frame_codec.HEADER_LEN]
            if "truncate" in step:
                data = data[:int(step["truncate"])]
            for _ in range(int(step.get("count", 1))):
                await self.write(data)
        elif op == "wait_frames":
            n = int(step["count"])
            await self.wait_for(lambda: self.frames >= n or self.peer_closed,
                                timeout)
        elif op == "wait_bytes":
            n = int(step["count"])
            await self.wait_for(
                lambda: self.raw_bytes >= n or self.peer_closed, timeout)
        elif op == "wait_closed":
            if self.script.get("recv", "frames") in ("frames", "raw"):
                await self.wait_for(lambda: self.peer_closed, timeout)
            else:
                await self.wait_closed(timeout)
        elif op == "sleep":
            await asyncio.sleep(float(step.get("ms", 0)) / 1000.0)
        elif op == "close":
            self.close()
        elif op == "reset":
            self.reset()
        elif op == "silence":
            pass
        elif op == "stop_listening":
            await sim.stop_listening()
        elif op == "listen":
            await sim.listen()
        elif op == "exit":
            sim.done.set()
        elif op in STEP_OPS:
            await STEP_OPS[op](self, step)
        else:
            raise ValueError("unknown step op %r" % op)

    @staticmethod
    def payload_of(step):
        if "payload_hex" in step:
            return bytes.fromhex(step["payload_hex"])
        if "payload_text" in step:
            return step["payload_text"].encode("latin-1")
        if "payload_len" in step:
            return frame_codec.pattern(int(step["payload_len"]),
                                       int(step.get("seed", 0)))
        return b""


def _watch_stdin(loop, done):
    """End of standard input means the test is finished with us."""
    fd = sys.stdin.fileno()

    def on_readable():
        try:
            data = os.read(fd, 4096)
        except BlockingIOError:
            return
        except OSError:
            data = b""
        if not data:
            loop.remove_reader(fd)
            done.set()

    try:
        os.set_blocking(fd, False)
        loop.add_reader(fd, on_readable)
    except (OSError, ValueError, PermissionError):
        pass  # not a pipe (a terminal or a file): rely on the lifetime


async def main_async(args):
    if args.script == "-":
        raise SystemExit("the script must be a file; stdin is the stop pipe")
    with open(args.script, "r", encoding="utf-8") as f:
        script = json.load(f)
    record = open(args.record, "w", encoding="utf-8") if args.record else None
    sim = Simulator(script, record)
    await sim.listen()
    sim.event("PORT", sim.port, port=sim.port)
    loop = asyncio.get_running_loop()
    if not args.no_stdin_watch:
        _watch_stdin(loop, sim.done)
    lifetime = float(script.get("lifetime_s", 60))
    reason = "stdin"
    try:
        await asyncio.wait_for(sim.done.wait(), lifetime)
        reason = "done"
    except asyncio.TimeoutError:
        reason = "lifetime"
    await sim.stop_listening()
    for task in list(sim.tasks):
        task.cancel()
    sim.event("EXIT", reason, reason=reason)
    if record:
        record.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--script", required=True, help="JSON script file")
    parser.add_argument("--record", help="JSON-lines file of every event")
    parser.add_argument("--no-stdin-watch", action="store_true",
                        help="do not stop at end of standard input")
    args = parser.parse_args()
    asyncio.run(main_async(args))


if __name__ == "__main__":
    main()
