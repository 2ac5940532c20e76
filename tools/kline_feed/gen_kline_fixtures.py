#!/usr/bin/env python3
"""Writes the K-line chart's fixtures into a folder:

  day.json        a replay script for kline_feed: the security, its trade
                  date, ex-rights events, day bars (a file of 64-byte
                  records), today's one-minute points and quote snapshots
  day_bars.data   the day bars as the day-bar cache stores them
  qx_golden.json  forward and backward adjusted prices of chosen days,
                  computed in IEEE doubles in the chart's order
  corrupt_short.data     100 bytes: never a whole record
  corrupt_unordered.data whole records whose dates fall back
  corrupt_empty.data     an empty file

Usage: gen_kline_fixtures.py <folder> [--days N] [--seed S]
"""

import argparse
import datetime
import json
import os
import struct

BAR = struct.Struct("<ihhddddddq")  # the 64-byte bar record
assert BAR.size == 64


def weekdays(last, count):
    d = datetime.date(last // 10000, last // 100 % 100, last % 100)
    out = []
    while len(out) < count:
        if d.weekday() < 5:
            out.append(d.year * 10000 + d.month * 100 + d.day)
        d -= datetime.timedelta(days=1)
    return list(reversed(out))


def make_bars(last, count, base, seed):
    bars = []
    close = base
    for i, date in enumerate(weekdays(last, count)):
        pre = close
        open_ = close + 0.01 * ((i * 7 + seed) % 5 - 2)
        close = open_ + 0.02 * ((i * 3 + seed) % 7 - 3)
        high = max(open_, close) + 0.05
        low = min(open_, close) - 0.05
        volume = 10000 + (i * 37 + seed) % 5000
        bars.append((date, 0, 0, pre, open_, high, low, close, volume * close, volume))
    return bars


def forward(p, e):
    dv, b, c, r, pr, k = e
    return p / k if k != 0 else (p * 10 - dv + r * pr) / (r + 10 + b + c)


def backward(p, e):
    dv, b, c, r, pr, k = e
    return p * k if k != 0 else ((r + 10 + b + c) * p - r * pr + dv) / 10


def write_bars(path, bars):
    with open(path, "wb") as f:
        for b in bars:
            f.write(BAR.pack(*b))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--days", type=int, default=400)
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--trade-date", type=int, default=20261218)
    args = ap.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    prev = weekdays(args.trade_date, 2)[0]
    bars = make_bars(prev, args.days, 10.0, args.seed)
    write_bars(os.path.join(args.folder, "day_bars.data"), bars)
    events = [
        {"date": bars[len(bars) // 3][0], "cash": 1.2, "bonus": 0, "converted": 0,
         "rights": 0, "rights_price": 0, "ratio": 0},
        {"date": bars[len(bars) // 2][0], "cash": 0, "bonus": 3, "converted": 2,
         "rights": 0, "rights_price": 0, "ratio": 0},
        {"date": bars[-20][0], "cash": 0.5, "bonus": 0, "converted": 0,
         "rights": 1.5, "rights_price": 7.77, "ratio": 0},
    ]
    minutes = []
    close = bars[-1][7]
    minute = 570
    for i in range(60):
        minute += 1
        open_ = close
        close = close + 0.01 * ((i * 5 + args.seed) % 5 - 2)
        minutes.append([args.trade_date, minute, open_, max(open_, close) + 0.01,
                        min(open_, close) - 0.01, close, 100 + i, (100 + i) * close])
    quotes = []
    for step in range(1, 6):
        last = round(bars[-1][7] + 0.03 * step, 2)
        quotes.append({"date": args.trade_date, "last": last, "pre_close": bars[-1][7],
                       "open": bars[-1][7], "high": last + 0.02,
                       "low": bars[-1][7] - 0.02, "volume": 2000 * step,
                       "amount": 2000 * step * last})
    script = {"market": 1, "code": "600000", "trade_date": args.trade_date,
              "qx": events, "day_bars_file": "day_bars.data",
              "minutes": minutes, "quotes": quotes}
    with open(os.path.join(args.folder, "day.json"), "w") as f:
        json.dump(script, f, indent=1)
    golden = []
    ev = [(e["date"], (e["cash"], e["bonus"], e["converted"], e["rights"],
                       e["rights_price"], e["ratio"])) for e in events]
    for b in bars[:: max(1, len(bars) // 10)]:
        f_ = b[7]
        for d, e in ev:
            if d > b[0]:
                f_ = forward(f_, e)
        k_ = b[7]
        for d, e in reversed(ev):
            if d <= b[0]:
                k_ = backward(k_, e)
        golden.append({"date": b[0], "close": b[7].hex(), "front": f_.hex(),
                       "back": k_.hex()})
    with open(os.path.join(args.folder, "qx_golden.json"), "w") as f:
        json.dump(golden, f, indent=1)
    with open(os.path.join(args.folder, "corrupt_short.data"), "wb") as f:
        f.write(b"\x07" * 100)
    write_bars(os.path.join(args.folder, "corrupt_unordered.data"), list(reversed(bars[:5])))
    open(os.path.join(args.folder, "corrupt_empty.data"), "wb").close()
    print("gen_kline_fixtures: wrote %d bars, %d events to %s" % (len(bars), len(events),
                                                                  args.folder))


if __name__ == "__main__":
    main()
