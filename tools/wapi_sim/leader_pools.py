"""The leader-stock models' answers of the web-API server while no fixture
is routed to them: a model pool of a trading day (body "techType" 1 to 7,
"tradeDate", and for pool 1 "signalType" 0 to 3) lists a handful of the
quote simulator's well-known shares, a different handful per pool, day and
block type; a stock's days of entering a pool ("stockId", "techType") are
a few weekdays of the last three months. The same request reads the same
every time.
"""
import datetime
import json

import diagnosis

POOLS = "/IDR_URL_GET_LTMX_STOCK_POOL_LIST"
ENTER_DAYS = "/IDR_URL_GET_LTMX_STOCK_ENTER_POOL_DATE_LIST"
SHARES = [sid for sid, _, _ in diagnosis.KNOWN_SHARES]


def handles(path):
    return path in (POOLS, ENTER_DAYS)


def _order(body):
    try:
        order = json.loads(body.decode("utf-8") or "{}")
    except (ValueError, UnicodeDecodeError):
        return {}
    return order if isinstance(order, dict) else {}


def pool(tech_type, trade_date, signal_type):
    """The pool's security ids: 4 to 9 of the well-known shares."""
    seed = tech_type * 7919 + trade_date % 10000 * 31 + signal_type * 101
    count = 4 + seed % 6
    start = seed % len(SHARES)
    return [SHARES[(start + 3 * i) % len(SHARES)] for i in range(count)]


def enter_days(stock, tech_type, today=None):
    """Three to six weekdays of the last 90 days, oldest first."""
    today = today or datetime.date.today()
    seed = (stock * 2654435761 + tech_type * 97) % 100003
    days = set()
    for k in range(3 + seed % 4):
        d = today - datetime.timedelta(days=5 + (seed // (k + 1) + 17 * k) % 85)
        while d.weekday() >= 5:
            d -= datetime.timedelta(days=1)
        days.add(d.year * 10000 + d.month * 100 + d.day)
    return sorted(days)


def answer(path, body):
    """(status, JSON value) of a leader-model path."""
    order = _order(body)
    try:
        tech = int(order.get("techType", 0))
    except (TypeError, ValueError):
        tech = 0
    if not 1 <= tech <= 7:
        return 200, {"status": 0, "message": "bad techType"}
    if path == POOLS:
        date = int(order.get("tradeDate", 0) or 0)
        signal = int(order.get("signalType", 0) or 0) if tech == 1 else 0
        return 200, {"status": 1, "message": "ok",
                     "data": {"stockIdList": pool(tech, date, signal)}}
    stock = int(order.get("stockId", 0) or 0)
    if stock <= 0:
        return 200, {"status": 0, "message": "no stockId"}
    return 200, {"status": 1, "message": "ok",
                 "data": {"tradeDateList": enter_days(stock, tech)}}
