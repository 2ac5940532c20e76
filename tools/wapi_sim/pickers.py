"""The stock pickers' answers of the local web-API server (used while no
fixture is routed to their paths): 多信号共振's signal stocks and a stock's
K-line forms, 战法选股's tactics and tactic search, the signal pools of
指标选股 (and the custom tactics), and 形态选股's form statistics and form
stocks. Each names a dozen well-known A-shares, dated on the request's
trade day (or the last weekday before today), with forms, intervals and
signal names that vary by stock, so a program run shows plausible lists.
"""
import datetime
import json
import urllib.parse

import pe_funds

ROUTES = (
    "/IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST",
    "/IDR_URL_GET_STOCK_SHAPE_LIST",
    "/IDR_URL_GET_INDEX_TACTICS",
    "/IDR_URL_GET_TACTICS_SEARCH",
    "/IDR_URL_GET_INDEX_SIGNAL_POOL",
    "/IDR_URL_GET_SHAPE_GROUP_STAT",
    "/IDR_URL_GET_SHAPE_STOCK_LIST",
)

FORMS = (("锤头", 1001), ("早晨之星", 1008), ("阳吞阴", 1103), ("曙光初现", 1106),
         ("红三兵", 2001), ("多头排列", 4001), ("突破", 4004), ("长锤头", 1002))
SIGNALS = ("冰火量能", "资金动量", "多空决策", "趋势长盈123", "机构能量")


def _weekdays_before(day, count):
    """|count| weekdays up to |day| (yyyymmdd, 0: yesterday), ascending."""
    if day:
        try:
            start = datetime.date(day // 10000, day // 100 % 100, day % 100)
        except ValueError:
            start = datetime.date.today()
    else:
        start = datetime.date.today() - datetime.timedelta(days=1)
    out = []
    while len(out) < count:
        if start.weekday() < 5:
            out.append(int(start.strftime("%Y%m%d")))
        start -= datetime.timedelta(days=1)
    return sorted(out)


def _ids():
    return [sid for sid, _, _ in pe_funds.STOCKS][:12]


def answer(path, query, body):
    """The JSON answer of picker route |path|."""
    try:
        req = json.loads(body or "{}")
        if not isinstance(req, dict):
            req = {}
    except ValueError:
        return {"status": 0, "message": "bad body", "data": None}
    params = dict(urllib.parse.parse_qsl(query or ""))
    try:
        day = int(req.get("tradeDate") or params.get("TRADEDATE") or 0)
    except (TypeError, ValueError):
        day = 0
    days = _weekdays_before(day, 10)
    ids = _ids()
    ok = lambda data: {"status": 1, "message": "ok", "data": data}
    if path == "/IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST":
        return ok({"dataList": [{"stockId": sid, "patternNames": " ".join(
            name for name, _ in FORMS[n % 5:n % 5 + 1 + n % 2])} for n, sid in enumerate(ids)]})
    if path == "/IDR_URL_GET_STOCK_SHAPE_LIST":
        n = int(req.get("stockId") or 0) % 5
        return ok({"dataList": [{"patternName": FORMS[(n + k) % len(FORMS)][0],
                                 "startDate": days[2 + 3 * k], "endDate": days[4 + 3 * k]}
                                for k in range(2)]})
    if path in ("/IDR_URL_GET_INDEX_TACTICS", "/IDR_URL_GET_TACTICS_SEARCH"):
        return ok([{"stockId": sid, "tradeDate": days[-1 - n % 3],
                    "desc": ",".join(SIGNALS[n % 3:n % 3 + 1 + n % 3])}
                   for n, sid in enumerate(ids)])
    if path == "/IDR_URL_GET_INDEX_SIGNAL_POOL":
        return ok([{"stockId": sid, "tradeDate": days[-1 - n % 4]} for n, sid in enumerate(ids)])
    if path == "/IDR_URL_GET_SHAPE_GROUP_STAT":
        return ok({"dataList": [{"patternName": name, "patternType": form, "patternCount": 3 + n * 2,
                                 "oxBearType": 1, "tradeDate": days[-1]}
                                for n, (name, form) in enumerate(FORMS)]})
    if path == "/IDR_URL_GET_SHAPE_STOCK_LIST":
        return ok({"stockIds": ",".join("%d-%d-%d" % (sid, days[3 + n % 3], days[6 + n % 3])
                                        for n, sid in enumerate(ids[:8]))})
    return {"status": 0, "message": "no such picker", "data": None}
