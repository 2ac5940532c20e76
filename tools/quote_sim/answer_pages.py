"""Scripted answers of the simulator: K-line pages, tick pages, file
information and pieces, a login reply with a status, and pushes of ticks,
minutes and money flow.

Answer handler (name it in a script's "answers"):
  {"type": "*", "handler": "answer_pages"}
    10001 login   as quote_messages' login (check, LOGIN event), but the
                  reply body is 12 bytes then the int32 status: 200 accepted,
                  403 refused; sub-code 2 is the level-2 verification
                  (quote_messages' "level2")
    10020 query   QUERY event as quote_messages, then by sub-code:
      90-94, 300-304  "<id>=<date>,<count>": up to <count> bars of the
                      security's scripted history dated up to <date> (the
                      newest ones), one reply; KPAGE <conn> <reqid> <n>;
                      a lost query (spec "lose") gets none: KLOST <conn>
                      <reqid> <ordinal>
      99, 380         "<id>=<date>,<count>": the daily money flow (380 the
                      extended records) of the same days as the bars;
                      MPAGE <conn> <reqid> <n>
      61              "<id>=<first>-<last>": the ticks first..last that
                      exist; TPAGE <conn> <reqid> <start> <n> (with
                      "level2_day" the day of level2_day.py); the
                      market-alert security 900888001 (888001) has 60
                      alerts of A shares unless "ticks" names it
      62              the level-2 trades of level2_day.py; without
                      "level2_day" (a server that pushes no trades) the
                      day goes on by one trade of the price, time, volume
                      and side of the tick pushed last (once per tick)
      501             "<id>=CMFB;<date>,<n>": the security's chip
                      distribution of that day (chip_record), compressed;
                      CHIP <conn> <id>
      98              "<id>=NXM;0,1": the market state of the CSI 300
                      (100000300): 1 bull, 0 range, -1 bear by the simulated
                      market's 20-day average (or "market_state" of the
                      answer_pages config); NXM <conn> <id> <state>
      71              "<range>=-<field>;0-<count>;100,102": a ranking of the
                      simulated market by its day's change, largest first
                      (range 5 the Shanghai shares, 6 the Shenzhen shares,
                      132 the blocks): <count> + 1 entries of 112 bytes
                      (security id, price, the change in 0.01 % at 60 for
                      field 2007 or 108 for 2016); RANK <conn> <range> <n>
      77              "<name>=?": the file's size (0 for an unknown name)
      76              "<name>=<first>-<last>": that piece of the file;
                      PIECE <conn> <name> <offset> <len>
    any other type    quote_messages' "quote" handler

Script (top level):
  "answer_pages": {
    "kline": {"<security id>": {"bars": 2500, "first_date": 20100104,
                                "mflow_today": true, "mflow_sentinel": 3,
                                "wave": 0, "base": 100000,
                                "lose": [2], "claim": {"1": [1000000, 5]}}},
              (the key "*" serves every security without an entry of its own;
              "lose" lists the ordinals, from 1, of the security's K-line
              queries that get no reply, "claim" those whose reply says
              [count] bars but carries only the first [n])
    "ticks": {"<security id>": 1020},
    "level2_day": {"end": 143000, "suspended": [..]}   (level2_day.py)
    "files": {"<name>": {"size": 50000, "seed": 3, "trade_date": 20240105}}
  }
  Day bars fall on consecutive calendar days from first_date; bar i has
  open 10.00 + i/10000 (wire 100000 + i) and volume 100 * (i + 1). With
  "wave" > 0 (wire units) the days swing instead: the open moves on two
  sines of that amplitude around "base" (wire units), the close sits above
  or below it by turns, so that indicators find turns, crossings and rising
  and falling days. "base": "live" follows the live market instead (the
  market_push walk): the days swing by a sixteenth of the security's
  previous close (pre_close_of), the last bar closes at it, and each day
  trades 200 to 600 thousand lots, as a day of the live market does.
  "weekdays": true puts the scripted days on Monday to Friday from
  first_date (a Monday) instead. "walk": true makes the days a random walk
  from "base" instead of sines: each day's close moves by at most "wave"
  (wire units, a day's largest move) from the one before, drawn back a
  little towards "base", so that an index moves a few percent a month as
  a real one does. A month-line query (sub-code 92) of a
  scripted security gets its day bars summed up by calendar month (dated
  on the month's last day, the first day's previous close): the newest
  <count> months up to <date>.
  "base": "market" (with a script "market" section, below) serves the
  simulated market's pages instead (market_model): day lines up to
  yesterday, minute lines of <count> trading days (sub-codes 300 to 304:
  the request's count is a number of days), and the several-day minutes
  of sub-code 300 with kind 3 (variant 3 replies, event HISMIN <conn>
  <reqid> <n>).

Script (top level) "market": {"seed": 1, "shares": 5000, "anchor": <epoch s>,
  "today": YYYYMMDD, "minutes_start": 150, "minute_every": 3,
  "interval_ms": 1000} makes the simulated market of market_model.py
  (needs numpy); the live op's pushes then follow it too (market_push).
  Day i's money flow: inflows and outflows of the four order sizes that
  swing with i (wire amounts, 1/100 yuan); the extended record adds three
  more amounts. "mflow_today" ends each money-flow page with a record dated
  today (the page keeps its count); "mflow_sentinel": n gives the n-th
  record from the newest the no-value amount 7654321.0 in every field.
  Tick i has serial i, price 10.00 + i/10000 and volume 100 * (i + 1).
  File bytes are frame_codec.pattern(size, seed); "trade_date" overwrites
  bytes 4 to 7 with that int32.

Step ops:
  {"op": "push_ticks", "security_id": n, "count": k, "first": 0}   type 130
  {"op": "push_minutes", "security_id": n, "count": k}            type 120
  {"op": "push_mflow", "security_id": n, "extended": false}       132 / 134
"""

import calendar
import datetime
import math
import random
import struct
import zlib

import frame_codec
import level2_day
import quote_messages

try:
    import market_model
except ImportError:  # numpy missing: only scripts without "market" run
    market_model = None

HEAD = struct.Struct("<iiii")
BAR = struct.Struct("<iiIIIIIqq")
TICK = struct.Struct("<iiiiIq8xii4x")


def _config(conn):
    return conn.sim.script.get("answer_pages", {})


def model_of(conn):
    """The simulated market of the script's "market" section (market_model),
    or None: then the scripted pages and walks answer."""
    spec = conn.sim.script.get("market")
    if spec is None or market_model is None:
        return None
    return market_model.from_spec(spec)


# Minutes per bar of the minute K-line sub-codes.
_MINUTE_PERIODS = {300: 1, 301: 5, 302: 15, 303: 30, 304: 60}


async def _model_kline(conn, msg, model):
    """A K-line page of the simulated market. Day lines (90 to 94): the
    newest <count> history days up to <date>. Minute lines (300 to 304):
    <count> is a number of trading days (the request asks for about 300
    bars' worth), so the reply holds that many days of bars, today's
    finished minutes last. Sub-code 300 with kind 3: the minutes of the
    last <count> days up to <date> (today when below 1), as one-minute
    records of each slot (variant 3); for today, as the real server does,
    the <count> finished days before it (today is not a finished day) and
    then today's minutes so far."""
    left, _, right = msg.text.partition("=")
    date_text, _, count_text = right.partition(",")
    sid, date, count = int(left), int(date_text or 0), int(count_text or 0)
    if date > 99999999:
        date //= 10000
    records = []
    if msg.sub_code == 300 and msg.kind == 3:
        until = date if date >= 1 else market_model.yyyymmdd(model.today)
        days = model.his_minute_days(sid, until + 1, max(1, count))
        if until >= market_model.yyyymmdd(model.today) and sid in model.by_id:
            path, vols, o, prev = model.today_minutes_arrays(sid)
            days.append((market_model.yyyymmdd(model.today), path, vols, o, prev))
        for day, path, vols, o, prev in days:
            y, m, d = day // 10000, day // 100 % 100, day % 100
            for k in range(len(path)):
                minute = market_model.slot_minute(k)
                secs = datetime.datetime(y, m, d, minute // 60, minute % 60,
                                         tzinfo=datetime.timezone.utc).timestamp()
                w = lambda p: int(round(float(p) * 10000))
                records.append(BAR.pack(0, int(secs), w(prev), w(o), w(path[k]), w(path[k]),
                                        w(path[k]), int(vols[k]),
                                        int(round(float(vols[k]) * float(path[k]) * 100))))
        conn.sim.event("HISMIN", conn.index, msg.req_id, len(records),
                       conn=conn.index, req_id=msg.req_id, n=len(records))
        await _reply(conn, msg.req_id, msg.sub_code, struct.pack("<ii", sid, len(records)) +
                     b"".join(records), variant=3)
        return
    if msg.sub_code in _MINUTE_PERIODS:
        bars = model.minute_bars(sid, _MINUTE_PERIODS[msg.sub_code], max(1, count))
    else:
        bars = [(d, pre, o, h, lo, c, v, a) for d, pre, o, h, lo, c, v, a in
                model.day_bars(sid, date or None, max(0, abs(count)))]
    records = [BAR.pack(0, *bar) for bar in bars]
    conn.sim.event("KPAGE", conn.index, msg.req_id, len(records),
                   conn=conn.index, req_id=msg.req_id, n=len(records))
    await _reply(conn, msg.req_id, msg.sub_code,
                 struct.pack("<ii", sid, len(records)) + b"".join(records))


def _day(first_date, i):
    d = datetime.date(first_date // 10000, first_date // 100 % 100,
                      first_date % 100) + datetime.timedelta(days=i)
    return d.year * 10000 + d.month * 100 + d.day


def pre_close_of(security_id):
    """The live market's previous close of a security, in wire units
    (5.00 to 40.00 yuan)."""
    return 50000 + (security_id * 2654435761 % 350000)


def _live_bar(first_date, i, last, security_id, pre=None):
    """Day i of the history that leads to the live market's day: it swings
    around the previous close (|pre|, the live market's by default) and
    ends there on day |last|."""
    if pre is None:
        pre = pre_close_of(security_id)
    wave = pre // 16

    def open_of(k):
        return wave * (math.sin(k / 6.0) + 0.5 * math.sin(k / 2.3))

    def close_of(k):
        return open_of(k) + wave * 0.15 * math.sin(k * 1.7)

    shift = pre - close_of(last)
    price, close = int(open_of(i) + shift), int(close_of(i) + shift)
    high = max(price, close) + wave // 20
    low = min(price, close) - wave // 20
    shares = int(100 * (400000 + 200000 * math.sin(i / 3.3 + security_id % 7)))
    return BAR.pack(0, _day(first_date, i), int(close_of(i - 1) + shift), price, high, low,
                    close, shares, shares * close // 100)


def _minute_bars_of_day(day_bar, period):
    """The minute bars of |period| minutes of a packed day bar: the day's
    240 minutes (09:31 to 11:30, 13:01 to 15:00) go from its open to its
    close with a swing that touches its high and low, each bar stamped with
    the unix seconds (UTC clock) of its last minute."""
    _, date, pre, o, h, lo, c, v, a = BAR.unpack(day_bar)
    y, m, d = date // 10000, date // 100 % 100, date % 100
    def price(k):  # minute k of 0 .. 239, 240 the close
        t = k / 240.0
        swing = math.sin(math.pi * t) * math.sin(3 * math.pi * t)
        mid = o + (c - o) * t
        return int(min(h, max(lo, mid + swing * ((h - lo) / 2))))
    bars, last = [], pre
    for start in range(0, 240, period):
        ks = list(range(start, start + period))
        prices = [price(k + 1) for k in ks]
        first = price(start) if start else o
        end = 570 + ks[-1] + 1 if ks[-1] < 120 else 660 + ks[-1] + 1
        secs = calendar.timegm((y, m, d, end // 60, end % 60, 0))
        vol = v * period // 240
        bars.append(BAR.pack(0, secs, last, first, max(prices + [first]), min(prices + [first]),
                             prices[-1], vol, vol * prices[-1] // 100))
        last = prices[-1]
    return bars


def _weekday(first_monday, i):
    """The |i|-th weekday (Monday to Friday) from the Monday |first_monday|."""
    return _day(first_monday, 7 * (i // 5) + i % 5)


def _spec_day(spec, first_date, i):
    # "weekdays": the scripted days are trading weeks from a Monday, not
    # calendar days.
    return _weekday(first_date, i) if spec.get("weekdays") else _day(first_date, i)


def _bar(first_date, i, wave=0, base=100000, date=None):
    date = _day(first_date, i) if date is None else date
    if wave <= 0:
        price = 100000 + i
        return BAR.pack(0, date, price - 50, price,
                        price + 500, price - 500, price + 100, 100 * (i + 1),
                        10000 * (i + 1))
    def open_of(k):
        return int(base + wave * (math.sin(k / 6.0) + 0.5 * math.sin(k / 2.3)))
    def close_of(k):
        return open_of(k) + int(wave * 0.15 * math.sin(k * 1.7))
    price, close = open_of(i), close_of(i)
    high = max(price, close) + wave // 20
    low = min(price, close) - wave // 20
    return BAR.pack(0, date, close_of(i - 1), price, high, low,
                    close, 100 * (i + 1), 10000 * (i + 1))


# Close levels of the random walks by (base, wave): day k's close is entry k.
_walks = {}


def _walk_close(base, wave, k):
    """Day |k|'s close of the walk from |base| whose daily move is at most
    |wave|: a fixed pseudo-random step of each day (the same on every run),
    pulled back by a tenth of a percent of the distance to |base| a day so
    that years of days stay within a believable band."""
    levels, draw = _walks.setdefault((base, wave), ([float(base)], random.Random(base ^ wave)))
    while len(levels) <= k:
        step = draw.uniform(-1.0, 1.0)
        last = levels[-1]
        levels.append(last + wave * step - 0.001 * (last - base))
    return int(levels[max(k, 0)])


def _walk_bar(first_date, i, wave, base, date):
    pre, close = _walk_close(base, wave, i - 1), _walk_close(base, wave, i)
    gap = ((i * 40503) % 1001) / 1000.0 - 0.5  # the open lies near the previous close
    price = int(pre + wave * 0.2 * gap)
    high = max(price, close) + wave // 4
    low = min(price, close) - wave // 4
    return BAR.pack(0, date, pre, price, high, low, close, 100 * (i + 1), 10000 * (i + 1))


def _mflow_scale(security_id):
    """Wire units (1/100 yuan) of one class's typical flow: a block or an
    index moves tens of hundred-million yuan a day, a stock tens of millions."""
    market, code = divmod(security_id, 100000000)
    if market == 8 or (market == 1 and code < 1000) or (market == 0 and code // 1000 == 399):
        return 100000000000  # 10亿 yuan
    return 1000000000  # 1000万 yuan


def _mflow(security_id, date, i, extended):
    scale = _mflow_scale(security_id)
    amounts = []
    for side in (0, 1):  # inflows, then outflows
        for k in range(4):
            swing = math.sin(i / (4.0 + k) + side * 1.9 + k + security_id % 7)
            amounts.append(int(scale * (0.6 + 0.4 * k) * (1.0 + 0.35 * swing)))
    rec = struct.pack("<ii", security_id, date) + b"\0" * 64
    rec += struct.pack("<8q", *amounts)
    if extended:
        # The main force: super-large and large orders (net, in, out).
        main_in = amounts[0] + amounts[1]
        main_out = amounts[4] + amounts[5]
        return rec + struct.pack("<3q", main_in - main_out, main_in, main_out)
    return rec + b"\0" * 8


def mflow_record(security_id, date, i):
    """Day i's money-flow record in the short form of type 132 pushes and
    sub-code 99 pages."""
    return _mflow(security_id, date, i, False)


def mflow_record_ex(security_id, date, i):
    """Day i's money-flow record in the extended form of type 134 pushes and
    sub-code 380 pages."""
    return _mflow(security_id, date, i, True)


def _tick(security_id, i):
    return TICK.pack(security_id, 93000000 + (i % 3600) * 1000, i, 0,
                     100000 + i, 100 * (i + 1), 1, 0)


def _block_ticks(model, security_id, first, last):
    """Ticks of block |security_id| of the simulated market: one a finished
    minute of today, at the minute's closing level with its volume (lots),
    rising, falling or unchanged against the minute before; indexes |first|
    to |last| of the day's ticks, oldest first."""
    minutes = model.minutes(security_id, 0, 241)
    out = []
    for k in range(max(0, first), min(last, len(minutes) - 1) + 1):
        slot, _, open_, _, _, close, volume, _ = minutes[k]
        before = open_ if k == 0 else minutes[k - 1][5]
        minute = 9 * 60 + 30 + slot if slot < 120 else 13 * 60 + slot - 120
        stamp = (minute // 60 * 10000 + minute % 60 * 100) * 1000
        side = 1 if close > before else 2 if close < before else 0
        # Sequence keys by minute: a pushed tick of a later minute sorts after.
        out.append(TICK.pack(security_id, stamp, k * 1000, 0, close, max(1, volume // 100), side,
                             0))
    return out


# The market-alert pseudo-security 888001 (market 9): its ticks are the
# abnormal moves of A shares, each naming its stock and an alert kind.
ALERT_SECURITY_ID = 900000000 + 888001
ALERT_TICKS = 60
_ALERT_KINDS = (10400, 10500, 10300, 10600, 11000, 10301)
_ALERT_STOCKS = (100600000, 100600001, 100600002, 100600003, 200000001, 200000002)


def _alert_tick(i):
    """The i-th alert of the day: one a minute from 09:30, cycling over
    the kinds and the stocks; percentages for the one-value kinds, a price
    and a volume for the big orders."""
    minute = 30 + i
    time = (9 + minute // 60) * 10000000 + (minute % 60) * 100000
    kind = _ALERT_KINDS[i % len(_ALERT_KINDS)]
    if kind in (10300, 10301):
        price, volume = 125000 + i * 700, 52000 + i * 900
    else:
        price, volume = 150 + (i * 37) % 600, 0
    return TICK.pack(ALERT_SECURITY_ID, time, i, 0, price, volume, kind,
                     _ALERT_STOCKS[i % len(_ALERT_STOCKS)])


def _file_bytes(spec):
    data = bytearray(frame_codec.pattern(int(spec["size"]),
                                         int(spec.get("seed", 0))))
    if "trade_date" in spec and len(data) >= 8:
        data[4:8] = struct.pack("<i", int(spec["trade_date"]))
    return bytes(data)


def _name_field(name):
    raw = name.encode("latin-1")[:64]
    return raw + b"\0" * (64 - len(raw))


async def _reply(conn, req_id, sub_code, payload, variant=0):
    await conn.send_frame(10020, HEAD.pack(req_id, variant, 0, sub_code) +
                          payload)


def _scripted_days(conn, msg, days_per_item=1):
    """The security id of a "<id>=<date>,<count>" query, its scripted day
    spec (None without one) and the indexes of the newest <count> days
    (<count> x <days_per_item>) dated up to <date>."""
    left, _, right = msg.text.partition("=")
    date_text, _, count_text = right.partition(",")
    klines = _config(conn).get("kline", {})
    spec = klines.get(left, klines.get("*"))
    if spec is None:
        return int(left), None, range(0)
    first = int(spec.get("first_date", 20100104))
    last = int(spec.get("bars", 0)) - 1
    until = int(date_text or 0)
    while last >= 0 and _spec_day(spec, first, last) > until:
        last -= 1
    start = max(0, last - int(count_text or 0) * days_per_item + 1)
    return int(left), spec, range(start, last + 1)


# The month line's sub-code: its bars are the day bars of each calendar month.
_MONTH_SUB_CODE = 92


def _month_bars(day_bars, count):
    """Packed day bars (oldest first) summed up by calendar month: the
    newest |count| months, each dated on its last day, with the previous
    close of its first day."""
    months = []
    for raw in day_bars:
        _, date, pre, o, h, lo, c, v, a = BAR.unpack(raw)
        if months and months[-1][1] // 100 == date // 100:
            m = months[-1]
            months[-1] = [0, date, m[2], m[3], max(m[4], h), min(m[5], lo), c, m[7] + v, m[8] + a]
        else:
            months.append([0, date, pre, o, h, lo, c, v, a])
    return [BAR.pack(*m) for m in months[-count:]] if count > 0 else []


async def _kline(conn, msg):
    # A security whose day-line spec is "base": "market" (or that has none)
    # gets the simulated market's pages when the script has one; a spec of
    # its own (a stage's long wave, say) answers as scripted.
    model = model_of(conn)
    if model is not None:
        klines = _config(conn).get("kline", {})
        left = msg.text.partition("=")[0]
        spec = klines.get(left, klines.get("*"))
        if spec is None or spec.get("base") == "market":
            await _model_kline(conn, msg, model)
            return
    month = msg.sub_code == _MONTH_SUB_CODE
    sid, spec, days = _scripted_days(conn, msg, 31 if month else 1)
    bars = []
    count = None
    if spec is not None:
        first = int(spec.get("first_date", 20100104))
        if spec.get("base") == "live":
            last = int(spec.get("bars", 0)) - 1
            # With the simulated market running, the history ends at its
            # previous close, where the live quotes start.
            pre = None
            if model is not None:
                newest = model.day_bars(sid, None, 1)
                pre = newest[-1][5] if newest else None
            bars = [_live_bar(first, i, last, sid, pre) for i in days]
        else:
            wave = int(spec.get("wave", 0))
            base = int(spec.get("base", 100000))
            make = _walk_bar if spec.get("walk") and wave > 0 else _bar
            bars = [make(first, i, wave, base, _spec_day(spec, first, i)) for i in days]
        if month:
            bars = _month_bars(bars, int(msg.text.partition(",")[2] or 0))
        elif msg.sub_code in _MINUTE_PERIODS:
            # Minute lines: <count> is a number of trading days; each
            # scripted day gives its session's bars, timed in unix seconds
            # as the real server times them.
            period = _MINUTE_PERIODS[msg.sub_code]
            bars = [m for b in bars for m in _minute_bars_of_day(b, period)]
        # Faults by the ordinal of the security's K-line query (from 1, over
        # all connections): lost queries get no reply, claimed ones a count
        # beyond their body.
        seen = getattr(conn.sim, "kline_queries", {})
        conn.sim.kline_queries = seen
        seen[sid] = seen.get(sid, 0) + 1
        ordinal = seen[sid]
        if ordinal in [int(n) for n in spec.get("lose", [])]:
            conn.sim.event("KLOST", conn.index, msg.req_id, ordinal,
                           conn=conn.index, req_id=msg.req_id, ordinal=ordinal)
            return
        claim = spec.get("claim", {}).get(str(ordinal))
        if claim is not None:
            count = int(claim[0])
            bars = bars[:int(claim[1])]
    conn.sim.event("KPAGE", conn.index, msg.req_id, len(bars),
                   conn=conn.index, req_id=msg.req_id, n=len(bars))
    await _reply(conn, msg.req_id, msg.sub_code,
                 struct.pack("<ii", sid, len(bars) if count is None else count) +
                 b"".join(bars))


# A money-flow amount the server sends for a field it has no value of: the
# no-value marker 7654321.0 yuan in wire units.
MFLOW_NO_VALUE = 765432100


async def _mflow_days(conn, msg):
    sid, spec, days = _scripted_days(conn, msg)
    records = []
    if spec is not None:
        first = int(spec.get("first_date", 20100104))
        extended = msg.sub_code == 380
        dates = [_spec_day(spec, first, i) for i in days]
        # With the simulated market running, the records fall on its trading
        # days (no weekends), the newest up to the date asked.
        model = model_of(conn)
        if model is not None and dates:
            until = int(msg.text.partition("=")[2].partition(",")[0] or 0)
            if until > 99999999:
                until //= 10000
            traded = model.day_bars(sid, until or None, len(dates))
            if len(traded) == len(dates):
                dates = [bar[0] for bar in traded]
        records = [_mflow(sid, date, i, extended) for date, i in zip(dates, days)]
        # "mflow_today": the server's day record of today ends the page (a
        # page of <count> records, as the real server's list may hold the
        # day it is still counting).
        if spec.get("mflow_today") and records:
            today = int(datetime.date.today().strftime("%Y%m%d"))
            count = len(records)
            records = (records + [_mflow(sid, today, days[-1] + 1, extended)])[-count:]
        # "mflow_sentinel": n, the n-th record from the newest has no value in
        # any of its amounts.
        n = int(spec.get("mflow_sentinel", 0))
        if 0 < n <= len(records):
            rec = bytearray(records[-n])
            struct.pack_into("<8q", rec, 72, *([MFLOW_NO_VALUE] * 8))
            if extended:
                struct.pack_into("<3q", rec, 136, *([MFLOW_NO_VALUE] * 3))
            records[-n] = bytes(rec)
    conn.sim.event("MPAGE", conn.index, msg.req_id, len(records),
                   conn=conn.index, req_id=msg.req_id, n=len(records))
    await _reply(conn, msg.req_id, msg.sub_code,
                 struct.pack("<ii", sid, len(records)) + b"".join(records))


async def _ticks(conn, msg):
    left, _, right = msg.text.partition("=")
    first_text, _, last_text = right.partition("-")
    security_id = int(left)
    first = int(first_text)
    level2 = _config(conn).get("level2_day")
    if level2 is not None:
        records = level2_day.ticks_page(level2, security_id, first, int(last_text),
                                        model_of(conn))
    else:
        ticks = _config(conn).get("ticks", {})
        if security_id == ALERT_SECURITY_ID and left not in ticks:
            last = min(int(last_text), ALERT_TICKS - 1)
            records = [_alert_tick(i) for i in range(first, last + 1)]
        elif (security_id // 100000000 == 8 and left not in ticks and
              model_of(conn) is not None):
            records = _block_ticks(model_of(conn), security_id, first, int(last_text))
        else:
            total = int(ticks.get(left, 0))
            last = min(int(last_text), total - 1)
            records = [_tick(security_id, i) for i in range(first, last + 1)]
    conn.sim.event("TPAGE", conn.index, msg.req_id, first, len(records),
                   conn=conn.index, req_id=msg.req_id, start=first,
                   n=len(records))
    await _reply(conn, msg.req_id, 61,
                 struct.pack("<iii", 0, first, len(records)) +
                 b"".join(records))


async def _trades(conn, msg):
    left, _, right = msg.text.partition("=")
    position, count, start = (int(v) for v in right.split(","))
    security_id = int(left)
    config = _config(conn).get("level2_day")
    last = conn.sim.__dict__.get("last_trades", {}).get(security_id)
    if config is None and last is not None:
        # A server without level-2 pushes: its day goes on with the trade
        # of each pushed tick (at the tick's price and time), so that the
        # newest trades asked for are those of the newest tick.
        day = level2_day.day_of({}, security_id, model_of(conn))
        price, hhmmss, tick, volume, side = last
        if day.__dict__.get("last_tick") != tick:
            day.last_tick = tick
            day.add_live_trades(price, 1, hhmmss, volume, side)
    total, records = level2_day.trades_page(config or {},
                                            security_id, position, count, start,
                                            model_of(conn))
    conn.sim.event("TPAGE2", conn.index, msg.req_id, total - len(records),
                   len(records), conn=conn.index, req_id=msg.req_id,
                   first=total - len(records), n=len(records))
    await _reply(conn, msg.req_id, 62,
                 struct.pack("<iii", security_id, total, len(records)) +
                 b"".join(level2_day.trade_bytes(r) for r in records))


async def _file_info(conn, msg):
    name = msg.text[:-2] if msg.text.endswith("=?") else msg.text
    spec = _config(conn).get("files", {}).get(name)
    size = int(spec["size"]) if spec else 0
    await _reply(conn, msg.req_id, 77, _name_field(name) +
                 struct.pack("<i", size))


async def _file_piece(conn, msg):
    name, _, rng = msg.text.rpartition("=")
    first_text, _, last_text = rng.partition("-")
    spec = _config(conn).get("files", {}).get(name)
    data = _file_bytes(spec) if spec else b""
    first = int(first_text)
    piece = data[first:int(last_text) + 1]
    conn.sim.event("PIECE", conn.index, name, first, len(piece),
                   conn=conn.index, name=name, offset=first, n=len(piece))
    await _reply(conn, msg.req_id, 76, _name_field(name) +
                 struct.pack("<ii", first, len(piece)) + piece)


def chip_record(security_id, date):
    """The chip distribution of a security on |date| (the record of a chip
    file): 121 price levels from 15 % below to 15 % above the live market's
    previous close, the float held in two humps, the lower one the larger;
    pressure 6 % above, support 6 % below, average cost 1 % below the close,
    57.34 % of the chips at a profit, break probabilities 35 % and 22 %."""
    pre = pre_close_of(security_id)
    levels = []
    for k in range(121):
        price = pre * (85 + k * 0.25) // 100
        x = (k - 48) / 14.0
        y = (k - 88) / 9.0
        volume = int(4000000 * math.exp(-x * x) + 2200000 * math.exp(-y * y)) + 1000
        levels.append(struct.pack("<Iq", int(price), volume))
    head = struct.pack("<IIIiIIiii", date, pre * 106 // 100, pre * 94 // 100, 5734,
                       pre * 99 // 100, pre, 35, 22, len(levels))
    return head + b"".join(levels)


async def _chip(conn, msg):
    # "<id>=CMFB;<date>,<n>": today's distribution, compressed as the server
    # sends it. CHIP <conn> <security id>
    left, _, right = msg.text.partition("=")
    date_text = right.partition(";")[2].partition(",")[0]
    sid = int(left)
    date = int(date_text or 0) or int(datetime.date.today().strftime("%Y%m%d"))
    conn.sim.event("CHIP", conn.index, sid, conn=conn.index, security_id=sid)
    await _reply(conn, msg.req_id, 501, zlib.compress(chip_record(sid, date)))


# The market state of the CSI 300 ("<id>=NXM;0,1"): security id, 1 and the
# state (1 bull, 0 range, -1 bear) x 10000, from the simulated market (the
# 20-day average of its closes) or the script's "market_state" (the
# answer_pages config); 0 without either. NXM <conn> <security id> <state>
NXM_SECURITY_ID = 100000300


async def _nxm(conn, msg):
    left = msg.text.partition("=")[0]
    sid = int(left or 0)
    config = _config(conn)
    model = model_of(conn)
    if "market_state" in config:
        state = int(config["market_state"])
    elif model is not None and sid == NXM_SECURITY_ID:
        state = model.market_state(sid)
    else:
        state = 0
    conn.sim.event("NXM", conn.index, sid, state, conn=conn.index, security_id=sid, state=state)
    await _reply(conn, msg.req_id, 98, struct.pack("<iii", sid, 1, state * 10000))


# The ranking ranges the simulated market answers: (market prefix, blocks).
RANK_RANGES = {5: (100000000, False), 6: (200000000, False), 132: (800000000, True)}
RANK_ITEM_LEN = 112


async def _zh_rank(conn, msg):
    left, _, right = msg.text.partition("=")
    rank = int(left or 0)
    parts = right.split(";")
    field = abs(int(parts[0] or 0))
    count = int(parts[1].split("-")[1]) if len(parts) > 1 and "-" in parts[1] else 0
    model = model_of(conn)
    rows = []
    if model is not None and rank in RANK_RANGES:
        prefix, blocks = RANK_RANGES[rank]
        for sid in model.ids_of_prefix(prefix):
            q = model.quote(sid)
            if q is None or not q.get("pre") or (sid // 100000000 == 8) != blocks:
                continue
            rows.append((float(q["last"]) / float(q["pre"]) - 1.0, sid, float(q["last"])))
        rows.sort(key=lambda r: (-r[0], r[1]))
        rows = rows[:count + 1]
    items = b""
    for change, sid, last in rows:
        item = bytearray(RANK_ITEM_LEN)
        struct.pack_into("<i", item, 0, sid)
        struct.pack_into("<I", item, 24, int(round(last * 10000)))
        struct.pack_into("<i", item, 60 if field == 2007 else 108, int(round(change * 10000)))
        items += bytes(item)
    conn.sim.event("RANK", conn.index, rank, len(rows), conn=conn.index, range=rank, n=len(rows))
    await _reply(conn, msg.req_id, 71, struct.pack("<ii12xii", rank, field, len(rows),
                                                    RANK_ITEM_LEN) + items)


_BY_SUB_CODE = {61: _ticks, 71: _zh_rank, 62: _trades, 77: _file_info, 76: _file_piece, 99: _mflow_days,
                380: _mflow_days, 501: _chip, 98: _nxm}
for _code in (90, 91, 92, 93, 94, 300, 301, 302, 303, 304):
    _BY_SUB_CODE[_code] = _kline


async def on_login_status(conn, frame):
    msg = quote_messages.Message(frame.payload)
    if msg.sub_code == quote_messages.LEVEL2_SUB_CODE:
        await quote_messages.on_level2(conn, msg)
        return
    fields = {}
    for line in msg.text.split("\n"):
        key, _, value = line.partition("=")
        fields[key] = value
    user = fields.get("UserName", "")
    want = conn.sim.script.get("login")
    ok = want is None or (user == want.get("user") and
                          fields.get("Password", "") == want.get("password"))
    state = quote_messages.state_of(conn)
    state.logins += 1
    state.logged_in = state.logged_in or ok
    state.subs.clear()
    state.full_market.clear()
    conn.sim.event("LOGIN", conn.index, msg.req_id, user.replace(" ", "_") or
                   "~", int(ok), conn=conn.index, req_id=msg.req_id,
                   user=user, ok=ok)
    await conn.send_frame(frame.type, struct.pack("<iiii", msg.req_id, 0, 0,
                                                  200 if ok else 403))
    async with conn.progress:
        conn.progress.notify_all()


async def on_answer_pages(conn, frame):
    if frame.type == 10001:
        await on_login_status(conn, frame)
        return
    if frame.type != 10020:
        await quote_messages.on_quote(conn, frame)
        return
    try:
        msg = quote_messages.Message(frame.payload)
    except ValueError:
        return
    await quote_messages.on_query(conn, frame)
    handler = _BY_SUB_CODE.get(msg.sub_code)
    if handler is None:
        return
    try:
        await handler(conn, msg)
    except (ValueError, KeyError) as e:
        conn.sim.event("BADMSG", conn.index, frame.type,
                       str(e).replace(" ", "_"), conn=conn.index,
                       type=frame.type, error=str(e))


async def step_push_ticks(conn, step):
    sid = int(step["security_id"])
    first = int(step.get("first", 0))
    body = b"".join(_tick(sid, first + i) for i in range(int(step["count"])))
    await conn.send_frame(130, body)
    conn.sim.event("PUSH", conn.index, 130, sid, conn=conn.index, type=130,
                   security_id=sid)


async def step_push_minutes(conn, step):
    sid = int(step["security_id"])
    body = struct.pack("<i", sid)
    for i in range(int(step["count"])):
        price = 100000 + i
        body += struct.pack("<iIIIIIqq4x", i, 100000, price, price + 10,
                            price - 10, price, 100 * (i + 1), 1000 * (i + 1))
    await conn.send_frame(120, body)
    conn.sim.event("PUSH", conn.index, 120, sid, conn=conn.index, type=120,
                   security_id=sid)


async def step_push_mflow(conn, step):
    sid = int(step["security_id"])
    extended = bool(step.get("extended"))
    body = struct.pack("<ii", sid, 0) + b"\0" * 64
    body += struct.pack("<8q", 100, 200, 300, 400, 50, 50, 50, 50)
    body += struct.pack("<3q", 1, 2, 3) if extended else b"\0" * 8
    frame_type = 134 if extended else 132
    await conn.send_frame(frame_type, body)
    conn.sim.event("PUSH", conn.index, frame_type, sid, conn=conn.index,
                   type=frame_type, security_id=sid)


def register(handlers, step_ops):
    handlers.update({
        "answer_pages": on_answer_pages,
        "login_status": on_login_status,
    })
    step_ops.update({
        "push_ticks": step_push_ticks,
        "push_minutes": step_push_minutes,
        "push_mflow": step_push_mflow,
    })


if __name__ == "__main__":
    raise SystemExit("imported by quote_sim.py")
