"""Quote pushes and whole-market blocks built from scripted record tables.

Written from the wire description of the pushes alone (no client code), so
that a mistake on one side shows.  All integers are little-endian.  Values
in the tables are the raw wire integers (prices in 0.0001, volumes and
amounts in 0.01), so a test states the scaling it expects itself.

Step ops:
  {"op": "push_records", "type": 100, "records": [{...}, ...],
   "payload_len": n}
      one frame per record (type 170: one frame holding every record as an
      item); "payload_len" cuts (or zero-pads) each payload to n bytes to
      send short bodies.  Event: PUSHREC <conn> <type> <n_frames>
  {"op": "market_full", "data_type": 268435456, "prefix": 100000000,
   "group": 1, "width": 96, "records": [{...}, ...],
   "count": n, "head_width": n, "zlen": n, "cut_data": n, "cut_zlib": n,
   "raw_data_hex": ".."}
      a full block: count records of width words, zlib-compressed; the
      optional overrides write another count/width into the head, another
      compressed length, cut the uncompressed data or the zlib stream, or
      replace the uncompressed data.  The records become the group's state.
  {"op": "market_delta", "data_type": .., "prefix": .., "group": ..,
   "changes": [{"index": r, "fields": {..}, "words": {"7": n}}],
   "cut_data": n, "zlen": n, "raw_data_hex": ".."}
      a delta block against the group's state: per record a bitmap of
      ceil(width / 8) bytes (most significant bit first = word 0) and the
      changed words; the state is updated.
  Event of both: MARKET <conn> <full|delta> <data_type> <prefix> <group>
                 <count> <zlen> <raw_len>
  {"op": "push_quotes", "interval_ms": 1000, "rounds": 0, "seed": 1}
      live quotes for what the client subscribed: every interval, one type
      100 frame per security subscribed to 100 and one type 102 frame per
      security subscribed to 102, until "rounds" rounds (0: until the
      connection ends).  Each security walks from its own previous close
      (5.00 to 40.00, from its id; a security of foreign_markets.py from
      its own previous close by its market's step and band) by up to
      +-1.5 % a round within +-10 %,
      so that lists show rises, falls and changing sort orders; volume and
      amount grow.  Event: QUOTES <conn> <round> <frames>
      With "minutes_start": k (default 150) and "minute_every": n (default
      3), a security subscribed to 120 (minute lines) first gets its day so
      far in one type 120 frame: slots 0 .. k-1 (slot 0 is 09:30, slot 120
      13:00, slot 240 15:00), each 44 bytes (slot, pre_close, open, high,
      low, close, volume, amount, 4 spare), prices walking from the open
      toward the live last price, the minute's own volume and amount; then every n
      rounds the next slot alone, up to slot 240; every later
      subscription of its minute lines (made again, or once more while one
      stands) gets the day so far again, the same minutes as before, in one
      frame.  Event: MINUTES <conn> <security id> <first slot> <count>

  {"op": "live", "interval_ms": 1000, "rounds": 0, "seed": 1,
   "securities": [100600000, ...], "width": 96}
      the live market: every interval the scripted securities walk as in
      push_quotes (last, high, low, volume, amount); each security
      subscribed to 100 or 102 gets those pushes (type 110, a ten-level
      book a cent apart with volumes that change every round, and type
      130, one tick a round, and types 132 and 134, the day's money flow so
      far in the plain and the extended form, when subscribed to them; a
      subscriber of the alert pseudo-security 900888001 gets one market
      alert a round about a scripted A share
      instead: event ALERT <conn> <round> <kind> <security id>; a
      subscriber of the market-sentiment index 900888002 to 170 gets the
      simulated market's rising, falling and unchanged A shares as one
      statistic item of kind 1; a subscriber of a block to 136 gets one
      big order a round about a member share, kind 1 or -1), minute
      lines as in push_quotes ("minutes_start",
      "minute_every"), and each whole-market subscription (data type,
      prefix) gets the securities of its prefix as one block (for the
      index type 0x10000000 the indices of that market; for the gold
      markets' prefixes 1490000000 and 1090000000 their contracts with the
      previous settlement, the open interest and its day change of
      foreign_markets.py): a full block the first time, deltas after.  Event per round:
      QUOTES <conn> <round> <frames> and LIVE <conn> <round> <blocks>
      Pushed ticks take the kinds 1, 0, 2 in turn.  With "level2": true
      (the level-2 server) the subscribers of type 160 get the round's new
      trades and those of 166 the order queues of the best levels
      (level2_day.py, with the "level2_day" config of "answer_pages"); a
      security listed there as suspended keeps its previous close, carries
      the state 9 and gets neither.

  {"op": "flood", "seconds": 60, "securities": [100600000, ...],
   "frames": 20000}
      a push flood: one buffer of "frames" type 100 and 102 pushes (the
      scripted securities walking as in live; every other snapshot carries
      an id from 900000000 up that the code tables do not list) is written
      again and again as fast as the client reads, for "seconds".  Events: FLOOD <conn> start <buffer bytes> and
      FLOOD <conn> end <bytes sent> <frames sent> <seconds>

Record fields:
  100: security_id, time (hhmmssmmm), pre_close, open, high, low, last,
       state (9 suspended), volume, amount              (52 bytes)
  102: security_id, ext_ratio1, ext_percent, ext_volume1, ext_volume2,
       ext_ratio2, ext_price1, ext_price2, ext_value1, ext_value2 (108)
  110: security_id, bids, asks: up to ten [price, volume] (260 bytes)
  170: security_id, a, b, c, selector, kind              (28 per item)
  whole-market record (width words, 96 read by the client): security_id,
       pre_close, open, high, low, last, volume, amount, aux1..aux3,
       ext_ratio1, ext_percent, ext_volume1, ext_volume2, ext_ratio2,
       ext_price1, ext_price2, ext_value1, ext_value2, rise, fall, flat,
       flow0..flow7, flow9, flow10, kind3, ratio0..ratio7, and "words":
       {"k": uint32} for any word.
"""

import asyncio
import random
import struct
import time
import zlib

import answer_pages
import foreign_markets
import frame_codec
import level2_day
import quote_messages

PUSH_LAYOUTS = {
    100: (52, {
        "security_id": (0, "i"), "time": (4, "i"), "pre_close": (8, "I"),
        "open": (12, "I"), "high": (16, "I"), "low": (20, "I"),
        "last": (24, "I"), "state": (28, "i"), "volume": (36, "q"),
        "amount": (44, "q"),
    }),
    102: (108, {
        "security_id": (0, "i"), "ext_ratio1": (20, "i"),
        "ext_percent": (28, "i"), "ext_volume1": (36, "q"),
        "ext_volume2": (44, "q"), "ext_ratio2": (60, "i"),
        "ext_price1": (64, "i"), "ext_price2": (68, "i"),
        "ext_value1": (92, "q"), "ext_value2": (100, "q"),
    }),
    110: (260, {"security_id": (0, "i")}),
    170: (28, {
        "security_id": (0, "i"), "a": (8, "i"), "b": (12, "i"),
        "c": (16, "i"), "selector": (20, "i"), "kind": (24, "i"),
    }),
}

MARKET_FIELDS = {
    "security_id": (0, "i"), "pre_close": (4, "I"), "open": (8, "I"),
    "high": (12, "I"), "low": (16, "I"), "last": (20, "I"),
    "volume": (32, "q"), "amount": (40, "q"),
    "aux1": (48, "i"), "aux2": (52, "i"), "aux3": (56, "i"),
    "ext_ratio1": (64, "i"), "ext_percent": (72, "i"),
    "ext_volume1": (80, "q"), "ext_volume2": (88, "q"),
    "ext_ratio2": (104, "i"), "ext_price1": (108, "i"),
    "ext_price2": (112, "i"), "ext_value1": (144, "q"),
    "ext_value2": (152, "q"), "rise": (160, "h"), "fall": (162, "h"),
    "flat": (164, "h"),
    "flow0": (168, "q"), "flow2": (176, "q"), "flow4": (184, "q"),
    "flow6": (192, "q"), "flow1": (200, "q"), "flow3": (208, "q"),
    "flow5": (216, "q"), "flow7": (224, "q"), "flow10": (232, "q"),
    "flow9": (240, "q"), "kind3": (248, "h"),
    "ratio0": (252, "i"), "ratio1": (256, "i"), "ratio2": (260, "i"),
    "ratio3": (268, "i"), "ratio4": (272, "i"), "ratio5": (276, "i"),
    "ratio6": (288, "i"), "ratio7": (292, "i"),
}


def _put_fields(buf, fields, values):
    for name, value in values.items():
        if name in ("words", "bids", "asks"):
            continue
        if name not in fields:
            raise ValueError("unknown record field %r" % name)
        offset, fmt = fields[name]
        struct.pack_into("<" + fmt, buf, offset, int(value))


def push_payload(quote_type, record):
    """The payload of one push of |quote_type| (for 170: one item)."""
    size, fields = PUSH_LAYOUTS[quote_type]
    buf = bytearray(size)
    _put_fields(buf, fields, record)
    if quote_type == 110:
        for key, base in (("bids", 8), ("asks", 140)):
            for i, level in enumerate(record.get(key, [])[:10]):
                struct.pack_into("<Iq", buf, base + 12 * i, int(level[0]),
                                 int(level[1]))
    return bytes(buf)


def market_record(width, record):
    """A whole-market record of |width| 32-bit words."""
    buf = bytearray(4 * width)
    _put_fields(buf, MARKET_FIELDS, record)
    for k, value in record.get("words", {}).items():
        struct.pack_into("<I", buf, 4 * int(k), int(value) & 0xFFFFFFFF)
    return buf


def delta_bytes(old_records, new_records, width):
    """Per record: the bitmap of changed words, then those words."""
    out = bytearray()
    nbytes = (width + 7) // 8
    for old, new in zip(old_records, new_records):
        bitmap = bytearray(nbytes)
        words = bytearray()
        for k in range(width):
            if old[4 * k:4 * k + 4] != new[4 * k:4 * k + 4]:
                bitmap[k // 8] |= 0x80 >> (k % 8)
                words += new[4 * k:4 * k + 4]
        out += bitmap + words
    return bytes(out)


class MarketState:
    """The records the simulator last sent per (prefix, group)."""

    def __init__(self):
        self.groups = {}


def _market_state(conn):
    state = getattr(conn, "market_push_state", None)
    if state is None:
        state = MarketState()
        conn.market_push_state = state
    return state


def _block(step, full, count, width, raw):
    compressed = zlib.compress(raw)
    if "cut_zlib" in step:
        compressed = compressed[:int(step["cut_zlib"])]
    zlen = int(step.get("zlen", len(compressed)))
    head = struct.pack("<iiiiii", int(step["prefix"]), int(step["group"]),
                       0 if full else int(step.get("delta_flag", 1)),
                       int(step.get("count", count)) if full else 0,
                       int(step.get("head_width", width)) if full else 0,
                       zlen)
    return head + compressed, zlen


async def step_push_records(conn, step):
    quote_type = int(step["type"])
    records = step.get("records", [])
    payloads = []
    if quote_type == 170:
        payloads.append(b"".join(push_payload(170, r) for r in records))
    else:
        payloads = [push_payload(quote_type, r) for r in records]
    if "payload_len" in step:
        n = int(step["payload_len"])
        payloads = [(p + bytes(max(0, n - len(p))))[:n] for p in payloads]
    for payload in payloads:
        await conn.send_frame(quote_type, payload)
    conn.sim.event("PUSHREC", conn.index, quote_type, len(payloads),
                   conn=conn.index, type=quote_type, frames=len(payloads))


async def _send_rows(conn, data_type, prefix, rows, width, sent):
    """Sends a whole-market block of |rows|: whole the first time or when its
    row count changed, else only the changed fields since the last round."""
    key = (data_type, prefix)
    block_step = {"prefix": prefix, "group": 1, "data_type": data_type}
    old = sent.get(key)
    if old is None or len(old) != len(rows):
        await _send_block(conn, block_step, "full", len(rows), b"".join(rows), True, width)
    else:
        await _send_block(conn, block_step, "delta", len(rows),
                          delta_bytes(old, rows, width), False, width)
    sent[key] = rows


async def _send_block(conn, step, kind, count, raw, full, width):
    body, zlen = _block(step, full, count, width, raw)
    data_type = int(step.get("data_type", 0x10000000))
    await conn.send_frame(data_type, body)
    conn.sim.event("MARKET", conn.index, kind, data_type, step["prefix"],
                   step["group"], count, zlen, len(raw), conn=conn.index,
                   kind=kind, type=data_type, count=count, zlen=zlen,
                   raw_len=len(raw))


async def step_market_full(conn, step):
    width = int(step.get("width", 96))
    records = [market_record(width, r) for r in step.get("records", [])]
    raw = b"".join(bytes(r) for r in records)
    if "raw_data_hex" in step:
        raw = bytes.fromhex(step["raw_data_hex"])
    if "cut_data" in step:
        raw = raw[:int(step["cut_data"])]
    key = (int(step["prefix"]), int(step["group"]))
    _market_state(conn).groups[key] = (width, records)
    await _send_block(conn, step, "full", len(records), raw, True, width)


async def step_market_delta(conn, step):
    key = (int(step["prefix"]), int(step["group"]))
    width, records = _market_state(conn).groups.get(key, (96, []))
    new_records = [bytearray(r) for r in records]
    for change in step.get("changes", []):
        rec = new_records[int(change["index"])]
        _put_fields(rec, MARKET_FIELDS, change.get("fields", {}))
        for k, value in change.get("words", {}).items():
            struct.pack_into("<I", rec, 4 * int(k), int(value) & 0xFFFFFFFF)
    raw = delta_bytes(records, new_records, width)
    if "raw_data_hex" in step:
        raw = bytes.fromhex(step["raw_data_hex"])
    if "cut_data" in step:
        raw = raw[:int(step["cut_data"])]
    _market_state(conn).groups[key] = (width, new_records)
    await _send_block(conn, step, "delta", len(records), raw, False, width)


def _quote_state(conn, security_id, seed):
    """The walk of one security on |conn| (made on first use)."""
    walks = getattr(conn, "quote_walks", None)
    if walks is None:
        walks = {}
        conn.quote_walks = walks
    walk = walks.get(security_id)
    if walk is None:
        rng = random.Random(security_id * 7919 + seed)
        pre_close = answer_pages.pre_close_of(security_id)
        # The global lists' securities walk from their own price level by
        # their market's step (an exchange rate moves far less than a share).
        step, band = 0.015, 0.1
        foreign = foreign_markets.BY_ID.get(security_id)
        if foreign is not None:
            pre_close = foreign_markets.wire_price(foreign.pre_close)
            step, band = foreign.step, foreign.band
        walk = {"rng": rng, "pre_close": pre_close, "step": step, "band": band,
                "last": int(pre_close * (1 + rng.uniform(-band * 0.4, band * 0.4))),
                "open": int(pre_close * (1 + rng.uniform(-band * 0.1, band * 0.1))),
                "volume": rng.randint(10000, 900000) * 100,
                "high": 0, "low": 0}
        walk["high"] = max(walk["open"], walk["last"])
        walk["low"] = min(walk["open"], walk["last"])
        walks[security_id] = walk
    return walk


def _records_of(conn, security_id, seed):
    """The type 100 and 102 values of a security's round: from the
    script's simulated market (answer_pages.model_of) when it has one and
    lists the security, else from the security's walk."""
    model = answer_pages.model_of(conn)
    if model is not None and security_id in model.by_id:
        return model.wire_snapshot(security_id)
    return _quote_records(_quote_state(conn, security_id, seed), security_id)


_WALK_START = time.monotonic()


def _walk_stamp():
    """HHMMSSmmm of a walk's snapshot. A walk has no market clock of its
    own, and a snapshot that trades must be of a trading minute whatever
    the hour the simulator runs at (a wall clock before 09:30 makes every
    quote one from before the open): 10:00:00 when the simulator starts,
    running with the wall clock through the morning session."""
    t = 10 * 3600 + int(time.monotonic() - _WALK_START) % 5400
    return ((t // 3600) * 10000 + t % 3600 // 60 * 100 + t % 60) * 1000


def _quote_records(walk, security_id):
    rng = walk["rng"]
    pre = walk["pre_close"]
    step, band = walk.get("step", 0.015), walk.get("band", 0.1)
    last = int(walk["last"] * (1 + rng.uniform(-step, step)))
    last = max(int(pre * (1 - band)), min(int(pre * (1 + band)), last))
    walk["last"] = last
    walk["high"] = max(walk["high"], last)
    walk["low"] = min(walk["low"], last)
    walk["volume"] += rng.randint(100, 5000) * 100
    stamp = _walk_stamp()
    # The walked prices of the last five minutes, for the rise speed.
    history = walk.setdefault("history", [])
    now = time.monotonic()
    history.append((now, last))
    while len(history) > 1 and history[1][0] <= now - RISE_SPEED_SECONDS:
        history.pop(0)
    amount = walk["volume"] * last // 10000  # raw volume x price, in 0.01
    snapshot = {"security_id": security_id, "time": stamp, "pre_close": pre,
                "open": walk["open"], "high": walk["high"], "low": walk["low"],
                "last": last, "volume": walk["volume"], "amount": amount}
    calc = {"security_id": security_id,
            "ext_ratio1": rng.randint(40, 320),           # volume ratio x 100
            "ext_percent": rng.randint(20, 1500),         # turnover x 10000
            "ext_volume1": walk["volume"] // 2, "ext_volume2": walk["volume"] // 3,
            "ext_ratio2": rng.randint(-2000, 9000),       # P/E x 100
            "ext_price1": int(pre * 1.1), "ext_price2": int(pre * 0.9),
            "ext_value1": (security_id % 900 + 100) * 10 ** 11,  # total value x 100
            "ext_value2": (security_id % 700 + 50) * 10 ** 11}
    return snapshot, calc


# The rise speed is the change over the last five minutes.
RISE_SPEED_SECONDS = 300


def walk_rise_speed(walk):
    """The whole-market record's "aux3" of a walked security, by the shares'
    rule: the change of the last price over the last five minutes in percent
    x 10,000, against the open while the walk is younger than that."""
    cut = time.monotonic() - RISE_SPEED_SECONDS
    before = walk["open"]
    for stamp, price in walk.get("history", ()):
        if stamp > cut:
            break
        before = price
    if before <= 0:
        return 0
    return int(round((walk["last"] - before) / before * 100 * 10000))


MINUTE = struct.Struct("<iIIIIIqq4x")


def _minute_record(walk, slot):
    rng = walk["minute_rng"]
    pre = walk["pre_close"]
    last = walk.get("minute_last", walk["open"])
    # Each minute drifts a tenth of the way to the live last price, so that
    # the day's line ends where the quotes stand.
    close = int(last * (1 + rng.uniform(-0.004, 0.004)) + (walk["last"] - last) * 0.1)
    close = max(int(pre * 0.9), min(int(pre * 1.1), close))
    high = max(last, close) + rng.randint(0, 20)
    low = max(1, min(last, close) - rng.randint(0, 20))
    walk["minute_last"] = close
    volume = rng.randint(50, 3000) * 100  # the minute's own, in shares
    # The amount in 0.01 yuan: shares x price (close is in 0.0001).
    return MINUTE.pack(slot, pre, walk["open"], high, low, close, volume,
                       volume * close // 100)


async def _push_minutes(conn, security_id, walk, first, count):
    """Slots first .. first+count-1 of the day in one frame: the ones sent
    before as they were, the others made now."""
    records = walk.setdefault("minute_records", [])
    while len(records) < first + count:
        records.append(_minute_record(walk, len(records)))
    body = struct.pack("<i", security_id) + b"".join(records[first:first + count])
    await conn.send_frame(120, body + b"\0" * 4)
    walk["minute_next"] = max(walk.get("minute_next") or 0, first + count)
    conn.sim.event("MINUTES", conn.index, security_id, first, count, conn=conn.index,
                   security_id=security_id, first=first, count=count)


async def _model_minute_round(conn, model, security_id):
    """The simulated market's minutes of a security: its day so far (the
    finished slots) on the first round of each subscription, then every
    slot as it finishes on the market clock."""
    walk = _quote_state(conn, security_id, 1)
    done = model.completed_slots()
    nxt = walk.get("minute_next")
    if nxt is None or walk.pop("minute_resend", False):
        first, count = 0, done
    elif done > nxt:
        first, count = nxt, done - nxt
    else:
        return 0
    records = [MINUTE.pack(*r) for r in model.minutes(security_id, first, count)]
    walk["minute_next"] = done
    if not records:
        return 0
    body = struct.pack("<i", security_id) + b"".join(records)
    await conn.send_frame(120, body + b"\0" * 4)
    conn.sim.event("MINUTES", conn.index, security_id, first, len(records), conn=conn.index,
                   security_id=security_id, first=first, count=len(records))
    return 1


async def _minute_round(conn, security_id, types, seed, done, minutes_start, minute_every):
    """The minute lines of one round for a security: its day so far on the
    first round it is subscribed to 120 and on the round after each new
    subscription (made again, or once more while it stands), then every
    minute_every rounds the next slot up to 240.  Returns the frames sent."""
    if 120 not in types:
        return 0
    model = answer_pages.model_of(conn)
    if model is not None and security_id in model.by_id:
        return await _model_minute_round(conn, model, security_id)
    walk = _quote_state(conn, security_id, seed)
    walk.setdefault("minute_rng", random.Random(security_id * 104729 + seed))
    nxt = walk.get("minute_next")
    if nxt is None:
        walk.pop("minute_resend", None)
        await _push_minutes(conn, security_id, walk, 0, minutes_start)
        return 1
    if walk.pop("minute_resend", False):
        await _push_minutes(conn, security_id, walk, 0, nxt)
        return 1
    if nxt <= 240 and done % minute_every == 0:
        await _push_minutes(conn, security_id, walk, nxt, 1)
        return 1
    return 0


async def _quote_pushes(conn, types, snapshot, calc):
    """The type 100 and 102 pushes of one security's round, as subscribed.
    Returns the frames sent."""
    frames = 0
    if 100 in types:
        await conn.send_frame(100, push_payload(100, snapshot))
        frames += 1
    if 102 in types:
        await conn.send_frame(102, push_payload(102, calc))
        frames += 1
    return frames


async def step_push_quotes(conn, step):
    state = quote_messages.state_of(conn)
    interval = float(step.get("interval_ms", 1000)) / 1000.0
    rounds = int(step.get("rounds", 0))
    seed = int(step.get("seed", 1))
    minutes_start = max(1, min(241, int(step.get("minutes_start", 150))))
    minute_every = max(1, int(step.get("minute_every", 3)))
    done = 0
    while not conn.closed and not conn.peer_closed and (rounds == 0 or done < rounds):
        frames = 0
        for security_id in sorted(state.subs):
            types = state.subs.get(security_id, ())
            frames += await _minute_round(conn, security_id, types, seed, done,
                                          minutes_start, minute_every)
            if 100 not in types and 102 not in types:
                continue
            snapshot, calc = _quote_records(_quote_state(conn, security_id, seed),
                                            security_id)
            frames += await _quote_pushes(conn, types, snapshot, calc)
        done += 1
        conn.sim.event("QUOTES", conn.index, done, frames, conn=conn.index,
                       round=done, frames=frames)
        await asyncio.sleep(interval)


# The market-alert pseudo-security (market 9, "888001"): its ticks name an
# alert kind (word 36) and the security concerned (word 40); the value
# fields are the alert's own (price in 0.01 %, volume in hands).
ALERT_SECURITY_ID = 900888001
# The market-sentiment index 888002 (market 9).
BREADTH_SECURITY_ID = 900888002
# The rise/fall distribution 888201 (market 9): one statistic item of kind 2
# per change class (the count in a for a rise, b for a fall, c unchanged).
DISTRIBUTION_SECURITY_ID = 900888201
# A class the server marks as having no count (a count beyond 87654321).
NO_COUNT = 90000000
# The market-strength index 888003 (market 9).
STRENGTH_SECURITY_ID = 900888003
ALERT_KINDS = (10300, 10400, 10301, 10500, 12002)
# The kinds whose value is a price and a volume (主力买入, 主力卖出, 封涨停板).
PRICED_ALERT_KINDS = (10300, 10301, 12002)


async def _alert_push(conn, scripted, done):
    stocks = [i for i in scripted if i // 100000000 in (0, 1)] or [100600000]
    # Stamped on the simulated market's clock when there is one, so a new
    # alert follows the day's earlier ones; else the local time.
    model = answer_pages.model_of(conn)
    if model is not None:
        stamp = model.stamp()
    else:
        now = time.localtime()
        stamp = (now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec) * 1000
    kind = ALERT_KINDS[done % len(ALERT_KINDS)]
    security = stocks[done % len(stocks)]
    if kind in PRICED_ALERT_KINDS:
        # A big order at the stock's price or a seal at its limit (0.0001
        # yuan), and the lots (in 0.01 lot).
        quote = model.quote(security) if model is not None else None
        level = 12.5
        if quote:
            level = quote["limit_up"] if kind == 12002 and quote["limit_up"] else quote["last"]
        price = int(round(level * 10000))
        volume = 100 * (500 + 37 * (done % 23))
    else:
        # A fast move: the change in 0.01 %.
        price, volume = 150 + 37 * (done % 7), 0
    # Numbered after the day's alerts (answer_pages), so a pushed one adds
    # to the list instead of replacing one of them.
    serial = answer_pages.ALERT_TICKS + done
    tick = struct.pack("<iiiiIq8xii4x", ALERT_SECURITY_ID, stamp, serial, 0,
                       price, volume, kind, security)
    await conn.send_frame(130, tick)
    conn.sim.event("ALERT", conn.index, done, kind, security,
                   conn=conn.index, round=done, kind=kind, security=security)
    return 1


def ten_level_book(security_id, last, tick, done, limit_up=0, limit_down=0):
    """The type 110 order book: ten levels |tick| apart around |last| (wire
    prices), the volumes (in 0.01 hands) changing from round to round. No
    order stands beyond the day's price limits (wire prices, 0 for none): at
    the limit up the asks are empty, at the limit down the bids; an empty
    level is price 0 and volume 0, as the exchange sends it."""
    last = last // tick * tick
    vol = lambda k, side: 100 * (10 * (k + 1) + (done * (k + side + 3)) % 17)
    bids = [[last - tick * k, vol(k, 0)] for k in range(10)]
    asks = [[last + tick * (k + 1), vol(k, 1)] for k in range(10)]
    if limit_up > 0:
        asks = [a for a in asks if a[0] <= limit_up]
    if limit_down > 0:
        bids = [b for b in bids if b[0] >= limit_down]
    empty = [[0, 0]] * 10
    return {"security_id": security_id, "bids": (bids + empty)[:10], "asks": (asks + empty)[:10]}


def level2_prices(last, limit_up=0, limit_down=0):
    """The best bid and ask (wire prices) the level-2 round trades and
    queues at, a cent apart below and above |last|; None for a side that
    the day's limit leaves empty (at the limit up no one sells above it,
    at the limit down no one buys below it)."""
    bid = last // 100 * 100
    ask = bid + 100
    if limit_up > 0 and ask > limit_up:
        return bid, None
    if limit_down > 0 and bid <= limit_down:
        return None, limit_down
    return bid, ask


async def _level2_round(conn, security_id, types, snapshot, config, done, calc=None):
    """The level-2 pushes of one security's round, as subscribed: its new
    trades (type 160) and the order queues of its best levels (type 166).
    Returns the frames sent."""
    frames = 0
    calc = calc or {}
    bid, ask = level2_prices(snapshot["last"], calc.get("ext_price1", 0), calc.get("ext_price2", 0))
    if 160 in types:
        model = answer_pages.model_of(conn)
        day = level2_day.day_of(config, security_id, model)
        # Every other trade at the ask; at a limit, all at the one side left.
        new = day.add_live_trades(bid if bid is not None else ask, 1 + done % 3,
                                  level2_day.now_hhmmss(model),
                                  ceiling=ask if ask is not None else bid)
        await conn.send_frame(160, struct.pack("<iii", security_id, len(day.trades), len(new)) +
                              b"".join(level2_day.trade_bytes(r) for r in new))
        conn.sim.event("TRADES", conn.index, security_id, len(day.trades), conn=conn.index,
                       security_id=security_id, total=len(day.trades))
        frames += 1
    if 166 in types:
        body = level2_day.order_queue_body(security_id, bid, ask, done)
        await conn.send_frame(166, body)
        sides = (bid is not None) + (ask is not None)
        conn.sim.event("QUEUES", conn.index, security_id, len(body), sides,
                       conn=conn.index, security_id=security_id, sides=sides)
        frames += 1
    return frames


async def _model_block(conn, model, data_type, prefix, width, sent):
    """The whole-market block of a data type and prefix from the simulated
    market: the indices of that market for the index type, else every
    security with that prefix (a full block first, then deltas). Returns
    the blocks sent."""
    ids = model.ids_of_block(data_type, prefix)
    if not ids:
        return 0
    rows = []
    for i in ids:
        snap, calc = model.wire_snapshot(i)
        fields = {k: v for k, v in snap.items() if k != "time"}
        fields.update({k: v for k, v in calc.items() if k != "security_id"})
        fields.update(model.wire_extras(i))
        rows.append(bytes(market_record(width, fields)))
    await _send_rows(conn, data_type, prefix, rows, width, sent)
    return 1


async def _big_order_push(conn, model, security_id, done):
    """One big order (push type 136) of block |security_id|: a member share
    picked by the round, its walked price, 800 to 5,000 hands, kind 1 (a
    big buy) when the share's main-force net is positive, else -1."""
    block = model.by_id.get(security_id)
    if block is None or block.members is None or len(block.members) == 0:
        return 0
    row = int(block.members[(done * 7) % len(block.members)])
    live = model._share_live(None)
    last = float(live["last"][row])
    words = model.flow_words(row, last, float(live["amount"][row]))
    kind = 1 if words["flow9"] >= 0 else -1
    hands = 800 + (done * 613 + row * 37) % 4200
    stamp = model.stamp()
    serial = done + 1
    record = struct.pack("<iiiiiIqqh10x", security_id, model.shares[row].sid, stamp, serial, 0,
                         int(round(last * 10000)), hands * 100,
                         int(round(hands * 100 * last * 100)), kind)
    await conn.send_frame(136, record)
    return 1


async def step_live(conn, step):
    state = quote_messages.state_of(conn)
    interval = float(step.get("interval_ms", 1000)) / 1000.0
    rounds = int(step.get("rounds", 0))
    seed = int(step.get("seed", 1))
    width = int(step.get("width", 96))
    minutes_start = max(1, min(241, int(step.get("minutes_start", 150))))
    minute_every = max(1, int(step.get("minute_every", 3)))
    scripted = sorted(int(i) for i in step.get("securities", []))
    sent = conn.__dict__.setdefault("live_blocks", {})  # (data type, prefix) -> records
    level2 = bool(step.get("level2"))
    l2_config = conn.sim.script.get("answer_pages", {}).get("level2_day", {})
    suspended = {int(i) for i in l2_config.get("suspended", [])}
    done = 0
    while not conn.closed and not conn.peer_closed and (rounds == 0 or done < rounds):
        frames = 0
        blocks = 0
        records = {}
        model = answer_pages.model_of(conn)
        if model is not None:
            model.freeze()
        for security_id in sorted(set(scripted) | set(state.subs)):
            if security_id == BREADTH_SECURITY_ID:
                # The market-sentiment index: the whole market's rising,
                # falling and unchanged A shares (statistic item kind 1).
                if model is not None and 170 in state.subs.get(security_id, ()):
                    rising, falling, flat = model.market_breadth()
                    item = {"security_id": security_id, "a": rising, "b": falling, "c": flat,
                            "selector": 0, "kind": 1}
                    # The limit counts (kind 3) in the same frame: one snapshot.
                    up, down = model.market_limits()
                    limits = {"security_id": security_id, "a": up, "b": down, "c": 0,
                              "selector": 0, "kind": 3}
                    await conn.send_frame(170, push_payload(170, item) + push_payload(170, limits))
                    frames += 1
                continue
            if security_id == STRENGTH_SECURITY_ID:
                # The strength index: new highs and lows (item kind 7) and
                # the crossings of the 5-day average (kind 8).
                if model is not None and 170 in state.subs.get(security_id, ()):
                    high, low, above, below = model.market_strength()
                    body = b"".join(
                        push_payload(170, {"security_id": security_id, "a": a, "b": b, "c": 0,
                                           "selector": 0, "kind": kind})
                        for kind, a, b in ((7, high, low), (8, above, below)))
                    await conn.send_frame(170, body)
                    frames += 1
                continue
            if security_id == DISTRIBUTION_SECURITY_ID:
                if model is not None and 170 in state.subs.get(security_id, ()):
                    classes = model.rise_fall_distribution()
                    body = b""
                    for key in range(-11, 12):
                        count = classes.get(key, 0)
                        slot = "a" if key > 0 else ("b" if key < 0 else "c")
                        item = {"security_id": security_id, "a": 0, "b": 0, "c": 0,
                                "selector": key, "kind": 2}
                        item[slot] = count
                        body += push_payload(170, item)
                    # One class without a count, which the client must not add.
                    body += push_payload(170, {"security_id": security_id, "a": NO_COUNT,
                                               "b": 0, "c": 0, "selector": 5, "kind": 2})
                    await conn.send_frame(170, body)
                    frames += 1
                continue
            snapshot, calc = _records_of(conn, security_id, seed)
            if snapshot is None:
                continue
            if security_id in suspended:
                # Suspended: no trading, the previous close stands.
                pre = snapshot["pre_close"]
                snapshot = dict(snapshot, open=pre, high=pre, low=pre, last=pre, state=9)
            records[security_id] = (snapshot, calc)
            types = state.subs.get(security_id, ())
            frames += await _minute_round(conn, security_id, types, seed, done,
                                          minutes_start, minute_every)
            frames += await _quote_pushes(conn, types, snapshot, calc)
            counts = model.member_counts(security_id) if model is not None and 170 in types else None
            if counts is not None:
                # The member counts of an index or block (statistic item
                # kind 1: rising, falling, unchanged).
                item = {"security_id": security_id, "a": counts[0], "b": counts[1],
                        "c": counts[2], "selector": 0, "kind": 1}
                await conn.send_frame(170, push_payload(170, item))
                frames += 1
            if 110 in types:
                # Ten levels a cent apart around the last price (a global
                # list's security: one unit of its last price decimal, so an
                # exchange rate's bid and ask are a pip apart); the volumes
                # (in 0.01 hands) change from round to round.
                foreign = foreign_markets.BY_ID.get(security_id)
                tick = 10 ** (4 - min(4, foreign.decimals)) if foreign is not None else 100
                book = ten_level_book(security_id, snapshot["last"], tick, done,
                                      calc.get("ext_price1", 0), calc.get("ext_price2", 0))
                await conn.send_frame(110, push_payload(110, book))
                frames += 1
            if 130 in types and security_id == ALERT_SECURITY_ID:
                # The market alerts: one a round, about a scripted security.
                frames += await _alert_push(conn, scripted, done)
            elif 130 in types:
                # One tick a round at the walked price, stamped with the
                # local time of day (HHMMSSmmm).
                now = time.localtime()
                stamp = (now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec) * 1000
                if model is not None:
                    stamp = model.stamp()
                serial = done
                if model is not None and security_id // 100000000 == 8:
                    # A block's ticks are keyed by minute (the day's ticks of
                    # answer_pages): this one after those of its minute.
                    serial = model.completed_slots() * 1000 + 1 + done % 999
                tick = struct.pack("<iiiiIq8xii4x", security_id, stamp, serial, 0,
                                   snapshot["last"], 100 * (5 + done % 23),
                                   (1, 0, 2)[done % 3], 0)
                await conn.send_frame(130, tick)
                frames += 1
                # The trade the tick reports: a trades query of a server
                # without level-2 pushes answers up to it.
                conn.sim.__dict__.setdefault("last_trades", {})[security_id] = (
                    snapshot["last"], stamp // 1000, (conn.index, done),
                    100 * (5 + done % 23), {1: 2, 2: 1}.get((1, 0, 2)[done % 3]))
            if 136 in types and model is not None and security_id // 100000000 == 8:
                # The block's big orders: one a round about a member share,
                # bought or sold with the share's lean.
                frames += await _big_order_push(conn, model, security_id, done)
            if level2 and security_id not in suspended:
                frames += await _level2_round(conn, security_id, types, snapshot, l2_config,
                                              done, calc)
            if 132 in types:
                # Today's money flow of the security, swinging round by
                # round: the four classes' inflows and outflows (wire
                # amounts, 1/100 yuan) as in a day page's record.
                await conn.send_frame(132, answer_pages.mflow_record(security_id, 0, done))
                frames += 1
            if 134 in types:
                # The same in the extended form, with the main force's net,
                # inflow and outflow (a block's subscription asks for this
                # one alone).
                await conn.send_frame(134, answer_pages.mflow_record_ex(security_id, 0, done))
                frames += 1
        for data_type, prefixes in sorted(state.full_market.items()):
            for prefix_text in sorted(prefixes):
                try:
                    prefix = int(prefix_text)
                except ValueError:
                    continue
                foreign = foreign_markets.market_of_block(prefix)
                if foreign is not None:
                    # A gold market's contracts, walking as their pushes do,
                    # with their settlement and open interest.
                    rows = []
                    for s in foreign_markets.SECURITIES:
                        if s.market != foreign or s.sid < foreign_markets.FOREIGN_BASE:
                            continue
                        snap, calc = records.get(s.sid) or _records_of(conn, s.sid, seed)
                        fields = {k: v for k, v in snap.items() if k not in ("time", "state")}
                        fields.update({k: v for k, v in calc.items() if k != "security_id"})
                        fields.update(foreign_markets.contract_fields(s, done))
                        fields["aux3"] = walk_rise_speed(_quote_state(conn, s.sid, seed))
                        rows.append(bytes(market_record(width, fields)))
                    await _send_rows(conn, data_type, prefix, rows, width, sent)
                    blocks += 1
                    frames += 1
                    continue
                if model is not None:
                    blocks += await _model_block(conn, model, data_type, prefix, width, sent)
                    frames += 1
                    continue
                ids = [i for i in scripted if i // 100000000 == prefix // 100000000]
                if not ids:
                    continue
                rows = []
                for i in ids:
                    snap, calc = records[i]
                    # The whole-market record has no trading state.
                    fields = {k: v for k, v in snap.items() if k not in ("time", "state")}
                    fields.update({k: v for k, v in calc.items() if k != "security_id"})
                    rows.append(market_record(width, fields))
                await _send_rows(conn, data_type, prefix, rows, width, sent)
                blocks += 1
                frames += 1
        done += 1
        conn.sim.event("QUOTES", conn.index, done, frames, conn=conn.index,
                       round=done, frames=frames)
        conn.sim.event("LIVE", conn.index, done, blocks, conn=conn.index,
                       round=done, blocks=blocks)
        await asyncio.sleep(interval)


async def step_flood(conn, step):
    seconds = float(step.get("seconds", 60))
    frames = max(2, int(step.get("frames", 20000)))
    scripted = sorted(int(i) for i in step.get("securities", [])) or [100600000]
    seed = int(step.get("seed", 1))
    # One buffer written again and again: building frames in Python would be far slower
    # than the client decodes them.
    parts = []
    for n in range(frames // 2):
        security_id = scripted[n % len(scripted)]
        snapshot, calc = _quote_records(_quote_state(conn, security_id, seed), security_id)
        if n % 2:
            snapshot = dict(snapshot, security_id=900000000 + n)
        parts.append(frame_codec.encode(100, push_payload(100, snapshot), conn.sim.mask))
        parts.append(frame_codec.encode(102, push_payload(102, calc), conn.sim.mask))
    buffer = b"".join(parts)
    per_pass = len(parts)
    conn.sim.event("FLOOD", conn.index, "start", len(buffer), conn=conn.index,
                   phase="start", bytes=len(buffer))
    start = time.monotonic()
    sent = 0
    passes = 0
    while not conn.closed and not conn.peer_closed and time.monotonic() - start < seconds:
        try:
            conn.writer.write(buffer)
            await conn.writer.drain()
        except (ConnectionError, OSError):
            break
        sent += len(buffer)
        passes += 1
    elapsed = time.monotonic() - start
    conn.sim.event("FLOOD", conn.index, "end", sent, passes * per_pass, "%.1f" % elapsed,
                   conn=conn.index, phase="end", bytes=sent, frames=passes * per_pass,
                   seconds=round(elapsed, 1))


def register(handlers, step_ops):
    del handlers  # no answer handlers: everything here is pushed
    step_ops.update({
        "push_records": step_push_records,
        "push_quotes": step_push_quotes,
        "live": step_live,
        "flood": step_flood,
        "market_full": step_market_full,
        "market_delta": step_market_delta,
    })


__all__ = ["register", "push_payload", "market_record", "delta_bytes"]

if __name__ == "__main__":
    raise SystemExit("imported by quote_sim.py")
