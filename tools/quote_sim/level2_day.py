"""The level-2 day of the simulator: ticks and trade-by-trade records of a
security's day so far, built the same way on every run (so a tick's trades
are the ones whose times fall between the tick before and the tick), and the
pushes of the live market's level-2 instance: trades and order queues.

Written from the wire description alone (no client code), so that a mistake
on one side shows.  All integers are little-endian.

Script (top level of "answer_pages"):
  "level2_day": {"end": 143000, "suspended": [200000008]}
      every security's ticks (sub-code 61) and trades (sub-code 62) come from
      its day: the opening call auction's match at 09:25:00, then a tick
      every 3 seconds from 09:30:00 to 11:29:57 and from 13:00:00 to
      15:00:00, up to "end" (HHMMSS; without it the local time of the first
      use, and the whole day before 09:30); a suspended security has none.
      Tick i has the kinds 1, 0, 2 in turn (1 buy, 0 neutral, 2 sell), one
      to four trades at or before its time and after the tick before it (a
      session's first tick: at its time), its price the last trade's and its
      volume their sum; trades of one sell order come three in a row, of
      one buy order two, and every fifth has an odd lot.  With the
      simulated market of the script's "market" section (market_model) a
      share's day follows it: its previous close, its prices a cent around
      the market's minute path, "end" and the live trades' times by the
      market's clock.

Query (frame type 10020):
  62 "<id>=<position>,<count>,<start>"
      position -1: the newest <count> trades, else the <count> before index
      <start>; the reply (sub-code 62) is the head, then int32 security id,
      int32 running total (the index after the last record), int32 n and the
      records.  Event TPAGE2 <conn> <reqid> <first index> <n>.

Trade record (48 bytes): int32 time HHMMSS, int32 side (1 sell, 2 buy),
uint32 price x 10000, 4 spare, int64 sequence number, int64 volume in
shares, int64 buy order number, int64 sell order number.

Live (the step op "live" with "level2": {...}, see market_push.py): every
round a subscriber of type 160 gets the security's new trades (the day
continues at the local time, a round's trades spread over the seconds since
the last one within the session) as int32 security id, int32 running total,
int32 n and the records; a subscriber of type 166 gets the order queues of
the best bid and ask: int32 security id, int32 the number of levels (2; 1
at a limit price, where the far side is empty), then per level uint32
price x 10000, int32 side (1 bid, 2 ask), int64 volume in hands, int64
number of orders, int32 orders shown and each order as int64 volume in hands
and int32 mark (1, 2, 4, 8, 16 and 0 in turn).  A suspended security gets
neither.  Events TRADES <conn> <security id> <total> and QUEUES <conn>
<security id> <bytes> <levels>.
"""

import math
import struct
import time

TICK = struct.Struct("<iiiiIq8xii4x")
TRADE = struct.Struct("<iiIiqqqq")
QUEUE_LEVEL = struct.Struct("<Iiqqi")
QUEUED = struct.Struct("<qi")
MARKS = (1, 2, 4, 8, 16, 0)

_DAYS = {}  # security id -> Day


def pre_close_of(security_id):
    """The previous close (wire units) the live walk starts from."""
    return 50000 + (security_id * 2654435761 % 350000)


def _hms(seconds):
    return (seconds // 3600) * 10000 + (seconds // 60 % 60) * 100 + seconds % 60


def _seconds(hhmmss):
    return hhmmss // 10000 * 3600 + hhmmss // 100 % 100 * 60 + hhmmss % 100


def _tick_seconds(end):
    """The tick times of the day up to |end| (seconds of the day)."""
    out = [_seconds(92500)]
    for first, last in ((_seconds(93000), _seconds(112957)),
                        (_seconds(130000), _seconds(150000))):
        t = first
        while t <= last and t <= end:
            out.append(t)
            t += 3
    return [t for t in out if t <= end] or out[:1]


def _slot_of(seconds):
    """The time-sharing slot of a moment of the day (09:25 and 09:30 are 0,
    11:30 is 119, 13:00 120, 15:00 240)."""
    minute = seconds // 60
    slot = minute - 570 if minute < 690 else minute - 660
    return max(0, min(240, slot if minute >= 690 else min(slot, 119)))


def model_prices(model, security_id):
    """(previous close, price of a moment in seconds of the day, limit up,
    limit down), wire units, of a share of the simulated market |model|
    (market_model): the trades follow its minute path, within the day's
    limits. None for what is not a share there."""
    e = model.by_id.get(security_id) if model is not None else None
    if e is None or e.kind != "share":
        return None
    row = e.row
    pre = int(round(float(model.pre[row]) * 10000))
    open_price = float(model.open[row])

    def price_at(seconds):
        if seconds < _seconds(93000):
            return int(round(open_price * 10000))
        return int(round(float(model.path[row, _slot_of(seconds)]) * 10000))
    up = int(round(float(model.limit_up[row]) * 10000))
    down = int(round(float(model.limit_down[row]) * 10000))
    return pre, price_at, up, down


class Day:
    def __init__(self, security_id, end_hhmmss, suspended, prices=None):
        """|prices|: (previous close, price of a moment, limits) of model_prices;
        without it the day swings around the hashed previous close."""
        self.security_id = security_id
        self.pre_close = prices[0] if prices else pre_close_of(security_id)
        self.ticks = []   # (time HHMMSSmmm, serial, price, volume, kind)
        self.trades = []  # (time HHMMSS, side, price, serial, volume, buy, sell)
        if suspended:
            return
        opens = (_seconds(92500), _seconds(93000), _seconds(130000))
        for i, t in enumerate(_tick_seconds(_seconds(end_hhmmss))):
            kind = (1, 0, 2)[i % 3]
            n = 1 + (i * 7 + security_id) % 4
            base = self.pre_close * (1 + 0.02 * math.sin(i / 40.0) +
                                     0.006 * math.sin(i / 7.0))
            volume = 0
            price = 0
            for j in range(n):
                # A session's first tick has its trades at its own time.
                seconds = t if t in opens else t - (n - 1 - j) * 3 // n
                if prices:
                    # A cent around the market's price of the moment.
                    price = prices[1](seconds) // 100 * 100 + 100 * ((i + j) % 3 - 1)
                    if len(prices) > 3 and prices[2] > 0:
                        # No trade beyond the day's limit prices.
                        price = min(max(price, prices[3]), prices[2])
                else:
                    price = int(base) // 100 * 100 + 100 * ((i + j) % 3 - 1)
                shares = 100 * (1 + (i * 3 + j * 5 + security_id) % 20)
                if (i + j) % 5 == 0:
                    shares += 34  # an odd lot
                side = {1: 2, 2: 1}.get(kind, 1 + j % 2)
                k = len(self.trades)
                self.trades.append((_hms(seconds), side, price, k, shares,
                                    7000000 + k // 2, 5000000 + k // 3))
                volume += shares
            self.ticks.append((_hms(t) * 1000, i, price, volume, kind))

    def tick_record(self, i):
        t, serial, price, volume, kind = self.ticks[i]
        return TICK.pack(self.security_id, t, serial, 0, price, volume, kind, 0)

    def add_live_trades(self, price, count, now_hhmmss, volume=None, side=None, ceiling=None):
        """|count| new trades at |price|, of |volume| shares and on |side|
        each when given; the records. As an exchange stamps each trade with
        the second it matched in, the trades spread evenly over the seconds
        since the day's last trade, within the session of |now_hhmmss|
        (never into the noon break), the last at |now_hhmmss|; they share a
        second only when more came than seconds passed. Never before the
        day's last trade: the day stays in time order. Every other trade
        goes a cent up (taking the best ask), but never above |ceiling|
        when given: at a limit price no trade goes beyond it."""
        out = []
        now = _seconds(now_hhmmss)
        last = now
        if self.trades:
            last = _seconds(self.trades[-1][0])
            now = max(now, last)
            session = next((t for t in (_seconds(130000), _seconds(93000)) if now >= t), now)
            last = max(last, session - 1)
        for j in range(count):
            k = len(self.trades)
            shares = 100 * (1 + (k * 7) % 30) + (56 if k % 4 == 0 else 0)
            stamp = _hms(now - (now - last) * (count - 1 - j) // count)
            traded = price + 100 * (j % 2)
            if ceiling is not None:
                traded = min(traded, ceiling)
            rec = (stamp, side or 1 + k % 2, traded, k,
                   volume or shares, 7000000 + k // 2, 5000000 + k // 3)
            self.trades.append(rec)
            out.append(rec)
        return out


def trade_bytes(rec):
    t, side, price, serial, volume, buy, sell = rec
    return TRADE.pack(t, side, price, 0, serial, volume, buy, sell)


def _now_hhmmss():
    now = time.localtime()
    return now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec


def now_hhmmss(model=None):
    """The moment the trades are stamped with: the simulated market's clock
    when there is one (market_model), else the local time."""
    if model is not None:
        return model.stamp() // 1000
    return _now_hhmmss()


def day_of(config, security_id, model=None):
    """The day of |security_id| under the "level2_day" config (made once);
    with the simulated market |model| its trades follow the market's price
    and clock."""
    day = _DAYS.get(security_id)
    if day is None:
        end = int(config.get("end", 0)) or now_hhmmss(model)
        if end < 93000:
            end = 150000  # before the open: the whole of the last day
        suspended = security_id in [int(i) for i in config.get("suspended", [])]
        day = Day(security_id, end, suspended, model_prices(model, security_id))
        _DAYS[security_id] = day
    return day


def ticks_page(config, security_id, first, last, model=None):
    day = day_of(config, security_id, model)
    last = min(last, len(day.ticks) - 1)
    return [day.tick_record(i) for i in range(first, last + 1)]


def trades_page(config, security_id, position, count, start, model=None):
    """(total, records) of a sub-code 62 query."""
    day = day_of(config, security_id, model)
    n = len(day.trades)
    if position < 0:
        first, end = max(0, n - count), n
    else:
        end = max(0, min(start, n))
        first = max(0, end - count)
    return end, day.trades[first:end]


def order_queue_body(security_id, bid, ask, done):
    """The order queues of the best bid |bid| and ask |ask| (wire prices);
    a side that is None (empty at a limit price) has no queue."""
    sides = [(side, price) for side, price in ((1, bid), (2, ask)) if price is not None]
    body = struct.pack("<ii", security_id, len(sides))
    for side, price in sides:
        n = 8 + (done * 3 + side * 5) % 23
        orders = []
        for m in range(n):
            volume = 1 + (done + m * 7 + side) % 50
            if m % 5 == 0:
                volume *= 10
            orders.append((volume, MARKS[(m + done + side) % len(MARKS)]))
        total = sum(v for v, _ in orders)
        body += QUEUE_LEVEL.pack(price, side, total, n, n)
        body += b"".join(QUEUED.pack(v, mark) for v, mark in orders)
    return body


__all__ = ["day_of", "model_prices", "now_hhmmss", "ticks_page", "trades_page", "trade_bytes", "order_queue_body",
           "pre_close_of", "Day"]
