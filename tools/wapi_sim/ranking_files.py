"""The day's fund-ranking files (资金排行) that the quote server's HTTP
service publishes, made on first use while made answers are on:
"KData/stat_ranking/inst_percent_ranking_<yyyymmdd>.txt" under the quote
server's path ("/qs/<host>/...", where quote_server_prefix of the
program's config/wapi.ini points); the file CDN has none of them (404), so
the program's CDN-first download falls back to the quote server as it does
against the real services.

A file exists for every weekday before today: the simulated market trades
all day, so today's ranking is not out yet, and a program that asks for
today first falls back to the trading day before.

The file: a header line, then per period (1, 3 and 5 trading days) the
quote simulator's well-known shares bought by the main force (net buy
above 0), ranked by their net buy: "<yyyymmdd>,<rank>,<period>,<security
id>,<net buy, yuan x 100>,<share of the turnover, percent x 100>". Each
share's daily net buy and turnover follow from its id and the day, so a
day reads the same every time and a 3-day figure is the sum of its days.
"""
import datetime
import hashlib

from diagnosis import KNOWN_SHARES
import sim_days

FOLDER = ("KData", "stat_ranking")
PREFIX = "inst_percent_ranking_"
PERIODS = (1, 3, 5)
HEADER = "trade_date,rank,period,stock_id,net_buy,net_buy_ratio"


def _unit(*keys):
    """A number in [0, 1) that |keys| pick."""
    digest = hashlib.sha256(":".join(str(k) for k in keys).encode()).digest()
    return int.from_bytes(digest[:6], "big") / float(1 << 48)


def _day_figures(sid, day):
    """(main-force net buy, turnover) of share |sid| on |day|, yuan."""
    turnover = (8 + 52 * _unit(sid, "turnover")) * 1e8 * (0.6 + 0.8 * _unit(sid, day, "t"))
    lean = _unit(sid, day, "lean") - 0.38
    return turnover * lean * 0.16, turnover


def ranking_text(day):
    """The ranking file of |day| (a date) as text."""
    lines = [HEADER]
    stamp = day.strftime("%Y%m%d")
    for period in PERIODS:
        days = sim_days.weekdays_up_to(day, period)
        rows = []
        for sid, _name, _close in KNOWN_SHARES:
            net = turnover = 0.0
            for d in days:
                n, t = _day_figures(sid, d)
                net += n
                turnover += t
            if net > 0:
                rows.append((net, turnover, sid))
        rows.sort(key=lambda r: (-r[0], r[2]))
        for rank, (net, turnover, sid) in enumerate(rows, 1):
            lines.append("%s,%d,%d,%d,%d,%d" % (stamp, rank, period, sid, round(net * 100),
                                                round(net / turnover * 10000)))
    return "\n".join(lines) + "\n"


def answer(parts, today=None):
    """The bytes of the path |parts| ("qs", host, "KData", "stat_ranking",
    name), or None: another path, a name that is no date, today or a later
    day, or a weekend day."""
    if len(parts) != 5 or parts[0] != "qs" or tuple(parts[2:4]) != FOLDER:
        return None
    name = parts[4]
    if not (name.startswith(PREFIX) and name.endswith(".txt")):
        return None
    stamp = name[len(PREFIX):-len(".txt")]
    if len(stamp) != 8 or not stamp.isdigit():
        return None
    try:
        day = datetime.datetime.strptime(stamp, "%Y%m%d").date()
    except ValueError:
        return None
    if day >= (today or datetime.date.today()) or day.weekday() >= 5:
        return None
    return ranking_text(day).encode("ascii")
