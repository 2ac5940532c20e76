"""Speed-test answers of the quote-server simulator.

The client's speed test sends one "serverInfo" call per connection on the
runtime's Send path: a 12-byte header of its own (n + 12 most significant
byte first, four zero bytes, n + 12 least significant byte first, where n is
the length of what follows) and a TBC request envelope.  This module reads
such packets, reports them and answers each with a quote frame whose payload
is a TBC envelope carrying the reply body.  The TBC reader and writer here
are written from the format description alone.

Step op (use it with "recv": "none", since it reads the connection itself):
  {"op": "serve_speed_test", "return_code": 0, "value0": 1500,
   "value1": -3, "reply_type": 0, "count": 0, "reply": true}
      answers every call until the peer goes away (or after "count" calls
      when it is above 0); "reply": false reads without answering.
  Event per call:
    SPEEDTEST <conn> <servant> <func> <intTag4> <intTag9> <body hex>
"""

import asyncio
import struct

# TBC type codes.
CHAR, SHORT, INT32, INT64, FLOAT, DOUBLE, STRING1, STRING4 = range(8)
MAP, LIST, STRUCT_BEGIN, STRUCT_END, ZERO, SIMPLE_LIST, DOUBLE_COMPRESS = range(8, 15)


class TbcError(Exception):
    pass


class TbcReader:
    """Reads the top-level fields of a record into {tag: value}."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise TbcError("overflow")
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def head(self):
        b = self.take(1)[0]
        kind, tag = b & 0x0F, b >> 4
        if tag == 15:
            tag = self.take(1)[0]
        return tag, kind

    def value(self, kind):
        if kind == CHAR:
            return struct.unpack(">b", self.take(1))[0]
        if kind == SHORT:
            return struct.unpack(">h", self.take(2))[0]
        if kind == INT32:
            return struct.unpack(">i", self.take(4))[0]
        if kind == INT64:
            return struct.unpack(">q", self.take(8))[0]
        if kind == FLOAT:
            return struct.unpack(">f", self.take(4))[0]
        if kind == DOUBLE:
            return struct.unpack(">d", self.take(8))[0]
        if kind == STRING1:
            return self.take(self.take(1)[0])
        if kind == STRING4:
            return self.take(struct.unpack(">I", self.take(4))[0])
        if kind in (MAP, LIST):
            _, ck = self.head()
            count = self.value(ck)
            items = [self.field()[1] for _ in range(count * (2 if kind == MAP else 1))]
            return items
        if kind == STRUCT_BEGIN:
            fields = {}
            while True:
                tag, k = self.head()
                if k == STRUCT_END:
                    return fields
                fields[tag] = self.value(k)
        if kind in (STRUCT_END, ZERO):
            return 0
        if kind == SIMPLE_LIST:
            self.head()  # the inner Char head
            _, ck = self.head()
            return self.take(self.value(ck))
        if kind == DOUBLE_COMPRESS:
            b = self.take(1)[0]
            n = b & 0x0F
            mant = int.from_bytes(self.take(n), "big", signed=True) if n else 0
            return mant / (10 ** (b >> 4))
        raise TbcError("bad type %d" % kind)

    def field(self):
        tag, kind = self.head()
        return tag, self.value(kind)

    def fields(self):
        out = {}
        while self.pos < len(self.data):
            tag, val = self.field()
            out[tag] = val
        return out


class TbcWriter:
    def __init__(self):
        self.out = bytearray()

    def head(self, kind, tag):
        if tag < 15:
            self.out.append((tag << 4) | kind)
        else:
            self.out += bytes([0xF0 | kind, tag])

    def int(self, value, tag):
        if value == 0:
            self.head(ZERO, tag)
        elif -128 <= value <= 127:
            self.head(CHAR, tag)
            self.out += struct.pack(">b", value)
        elif -32768 <= value <= 32767:
            self.head(SHORT, tag)
            self.out += struct.pack(">h", value)
        elif -(1 << 31) <= value < (1 << 31):
            self.head(INT32, tag)
            self.out += struct.pack(">i", value)
        else:
            self.head(INT64, tag)
            self.out += struct.pack(">q", value)

    def string(self, value, tag):
        if len(value) <= 255:
            self.head(STRING1, tag)
            self.out.append(len(value))
        else:
            self.head(STRING4, tag)
            self.out += struct.pack(">I", len(value))
        self.out += value

    def bytes_(self, value, tag):
        self.head(SIMPLE_LIST, tag)
        self.out.append(0x00)
        self.int(len(value), 0)
        self.out += value

    def begin(self, tag):
        self.head(STRUCT_BEGIN, tag)

    def end(self):
        self.out.append(0x0B)


def reply_envelope(servant, func, return_code, value0, value1):
    body = TbcWriter()
    body.int(return_code, 0)
    body.begin(2)
    body.int(value0, 0)
    body.int(value1, 1)
    body.end()
    env = TbcWriter()
    if servant:
        env.string(servant, 6)
    if func:
        env.string(func, 7)
    env.bytes_(bytes(body.out), 8)
    return bytes(env.out)


async def step_serve_speed_test(conn, step):
    limit = int(step.get("count", 0))
    served = 0
    while not conn.closed:
        try:
            head = await conn.reader.readexactly(12)
        except (asyncio.IncompleteReadError, ConnectionError):
            break
        total_be = struct.unpack(">I", head[0:4])[0]
        middle = struct.unpack("<I", head[4:8])[0]
        total_le = struct.unpack("<I", head[8:12])[0]
        if total_be != total_le or middle != 0 or total_be < 12 or total_be > (1 << 20):
            conn.sim.event("BADFRAME", conn.index, "bad_send_path_header",
                           conn=conn.index, error="bad send-path header")
            break
        try:
            data = await conn.reader.readexactly(total_be - 12)
        except (asyncio.IncompleteReadError, ConnectionError):
            break
        try:
            env = TbcReader(data).fields()
        except TbcError as e:
            conn.sim.event("BADFRAME", conn.index, "bad_envelope",
                           conn=conn.index, error=str(e))
            break
        servant = env.get(6, b"")
        func = env.get(7, b"")
        body = env.get(8, b"")
        conn.sim.event("SPEEDTEST", conn.index, servant.decode("latin-1") or "~",
                       func.decode("latin-1") or "~", env.get(4, 0), env.get(9, 0),
                       body.hex() or "~", conn=conn.index,
                       servant=servant.decode("latin-1"), func=func.decode("latin-1"),
                       body_hex=body.hex())
        if step.get("reply", True):
            payload = reply_envelope(servant, func, int(step.get("return_code", 0)),
                                     int(step.get("value0", 0)), int(step.get("value1", 0)))
            await conn.send_frame(int(step.get("reply_type", 0)), payload)
        served += 1
        if limit and served >= limit:
            break
    if limit:
        await conn.wait_closed(float(step.get("timeout_s", 20)))


def register(handlers, step_ops):
    del handlers  # this module adds a step op only
    step_ops["serve_speed_test"] = step_serve_speed_test


if __name__ == "__main__":
    raise SystemExit("imported by quote_sim.py")
