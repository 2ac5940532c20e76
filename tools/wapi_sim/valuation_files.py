"""The valuation files the web-API server's file CDN serves on its own when
its files folder lacks them: per security "zb/<id>/gztd_<id>_0.dat.gz" (the
valuation channel: close, five price bands and their P/E multiples for 3, 5
and 10 years) and "zb/<id>/gzfw_<id>_0.dat.gz" (P/E (TTM), its high, middle
and low level and its percentile for the same periods), and the market's
"zb/pe_daily.dat.gz" (security id and P/E (TTM) of the 22 indices of the
valuation-space page and some stocks).

Weekdays up to today; the numbers wander plausibly from a level and a P/E
that each security's id picks. Three indices show the unusual cases: 央视50
(399550) has two years only, 新指数 (399100) a single day, 深成指R (399002)
earnings that turned negative in its last weeks (a newest P/E below 0).
Little-endian records as the client reads them.
"""
import bisect
import datetime
import math

from make_file_fixtures import gz, pack_file

SH, SZ = 100000000, 200000000
# Level and P/E of the indices, as the page lists them.
INDICES = {
    SH + 1: (3350, 14.2), SH + 9: (5600, 21.0), SH + 10: (9200, 11.3), SH + 16: (2700, 10.4),
    SH + 132: (6100, 10.9), SH + 133: (3900, 23.5), SH + 300: (3950, 12.6), SH + 903: (3900, 11.0),
    SH + 905: (5900, 24.8), SH + 906: (4300, 15.5), SH + 680: (1100, 48.0), SH + 688: (980, 52.0),
    SZ + 399001: (10600, 22.5), SZ + 399002: (11800, 21.0), SZ + 399004: (6300, 20.8),
    SZ + 399005: (6900, 19.7), SZ + 399006: (2150, 32.5), SZ + 399007: (4600, 23.1),
    SZ + 399008: (4100, 27.9), SZ + 399100: (8700, 24.0), SZ + 399106: (1950, 27.0),
    SZ + 399550: (7600, 16.2),
}
TWO_YEARS = SZ + 399550
ONE_DAY = SZ + 399100
NEGATIVE = SZ + 399002
PERIODS = (3, 5, 10)


def level_of(stock):
    """The level and P/E of a security: the table's, else from its id."""
    if stock in INDICES:
        return INDICES[stock]
    seed = (stock * 2654435761) % 1000
    return 6.0 + seed / 40.0, 8.0 + (seed % 37)


def weekdays(count_days):
    today = datetime.date.today()
    days, d = [], today - datetime.timedelta(days=count_days)
    while d <= today:
        if d.weekday() < 5:
            days.append(int(d.strftime("%Y%m%d")))
        d += datetime.timedelta(days=1)
    return days


def series(stock):
    """(dates, closes, earnings) of a security."""
    span = 730 if stock == TWO_YEARS else 3653
    dates = weekdays(span)
    if stock == ONE_DAY:
        dates = dates[-1:]
    level, pe0 = level_of(stock)
    phase = (stock % 97) / 15.0
    n = len(dates)
    closes, eps = [], []
    for i in range(n):
        t = i - n  # days back from today, so every security ends near its level
        closes.append(level * (1 + 0.22 * math.sin(t / 170.0 + phase) +
                               0.07 * math.sin(t / 29.0 + 2 * phase) + t * 0.00004))
        e = level / pe0 * (1 + t * 0.00012 + 0.06 * math.sin(t / 400.0 + phase))
        if stock == NEGATIVE and i >= n - 30:
            e = -abs(e) * 0.4
        eps.append(e)
    return dates, closes, eps


def files(stock):
    """{name: gzip bytes} of the two files of |stock|."""
    dates, closes, eps = series(stock)
    pes = [c / e for c, e in zip(closes, eps)]
    n = len(dates)
    stats = []  # per period: list of (high, mid, low, percentile, multiples)
    for years in PERIODS:
        width = years * 261
        window, rows = [], []
        for i in range(n):
            if pes[i] > 0:
                bisect.insort(window, pes[i])
            old = i - width
            if old >= 0 and pes[old] > 0:
                del window[bisect.bisect_left(window, pes[old])]
            if window:
                high, low = window[int(0.9 * (len(window) - 1))], window[int(0.1 * (len(window) - 1))]
                mid = window[(len(window) - 1) // 2]
                top, bottom = window[-1], window[0]
                below = bisect.bisect_left(window, pes[i])
                pct = int(100 * below / len(window)) if pes[i] > 0 else 0
            else:
                high = mid = low = top = bottom = 0.0
                pct = 0
            steps = [top - (top - bottom) * k / 4 for k in range(5)]
            rows.append((high, mid, low, pct, steps))
        stats.append(rows)
    gztd, gzfw = [], []
    import struct
    for i, date in enumerate(dates):
        lines, multiples, levels, pcts = [], [], [], []
        for p in range(3):
            high, mid, low, pct, steps = stats[p][i]
            multiples += [int(round(m * 10000)) for m in steps]
            lines += [int(round(max(eps[i], 0) * m * 10000)) for m in steps]
            levels += [int(round(v * 10000)) for v in (high, mid, low)]
            pcts.append(pct)
        gztd.append(struct.pack("<ii30i", date, int(round(closes[i] * 10000)), *(lines + multiples)))
        gzfw.append(struct.pack("<ii9i3i", date, int(round(pes[i] * 10000)), *(levels + pcts)))
    return {"gztd_%d_0.dat.gz" % stock: gz(pack_file(gztd, 132)),
            "gzfw_%d_0.dat.gz" % stock: gz(pack_file(gzfw, 60))}


def pe_daily():
    """The market's P/E file: (security id, P/E × 10000) per security."""
    import struct
    ids = list(INDICES) + [SH + 600000 + k for k in range(10)] + [SZ + k for k in range(1, 11)]
    records = []
    for stock in ids:
        dates, closes, eps = series(stock)
        records.append(struct.pack("<ii", stock, int(round(closes[-1] / eps[-1] * 10000))))
    return gz(pack_file(records, 12))


def answer(parts):
    """The bytes of a CDN path's parts ("zb", id, name) or ("zb", "pe_daily.dat.gz"),
    or None when the path names no valuation file."""
    if parts == ["zb", "pe_daily.dat.gz"]:
        return pe_daily()
    if len(parts) == 3 and parts[0] == "zb" and parts[1].isdigit():
        stock = int(parts[1])
        if not (0 < stock < 1000000000):
            return None
        made = files(stock)
        return made.get(parts[2])
    return None
