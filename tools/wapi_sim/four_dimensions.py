"""四维追踪榜's answers of the local web-API server (used while no fixture is
routed to their paths), shaped as the service answers them:

  POST /IDR_URL_GET_FOUR_DIMENSIONS_DATE_LIST {"size": N}: the newest N
       (1 to 500) trade days (weekdays up to yesterday), ascending;
  POST /IDR_URL_GET_FOUR_DIMENSIONS_LIGHT_DAYS (no body): the resonance
       conditions, label and value;
  POST /IDR_URL_GET_BLOCK_LIST {"tradeDate", "blockType": 1021}: the
       sectors of that day with their colour ("0" red, "1" green);
  POST /IDR_URL_GET_FOUR_DIMENSIONS_STOCK_PICK {"tradeDate", "poolType"
       1-3, "scope", "sectorId", "excludeStarMarket", "excludeChinext",
       "resonanceCondition", "conceptBlockId"}: the lamps of four indices,
       the three pools' sizes after the filters and the chosen pool's
       stocks.

A body that is not a JSON object, a day that is no trade day of the list,
a block type other than 1021, a size or pool type out of range answer
status 0 with a message, as the service does; the same request reads the
same every time. Security ids are market x 100000000 + code (blocks market
8), the stocks the quote simulator's well-known shares.
"""
import datetime
import json

import pe_funds

DATE_LIST = "/IDR_URL_GET_FOUR_DIMENSIONS_DATE_LIST"
LIGHT_DAYS = "/IDR_URL_GET_FOUR_DIMENSIONS_LIGHT_DAYS"
BLOCK_LIST = "/IDR_URL_GET_BLOCK_LIST"
STOCK_PICK = "/IDR_URL_GET_FOUR_DIMENSIONS_STOCK_PICK"
ROUTES = (DATE_LIST, LIGHT_DAYS, BLOCK_LIST, STOCK_PICK)

BLOCK = 800000000
# Sectors: (code, name, colour on even days, colour on odd days).
SECTORS = (("885720", "银行", "0", "1"), ("885728", "白酒", "1", "0"), ("885722", "保险", "0", "0"),
           ("885723", "证券", "1", "1"), ("885740", "半导体", "0", "1"), ("885731", "房地产", "1", "0"),
           ("885745", "石油石化", "1", "1"), ("885747", "汽车整车", "0", "0"),
           ("885735", "电池", "0", "1"), ("885750", "安防设备", "1", "0"))
# The sector and concept blocks of each share (by code).
SHARE_SECTORS = {"600000": 0, "600036": 0, "601398": 0, "000001": 0, "600519": 1, "000858": 1,
                 "601318": 2, "300059": 3, "688981": 4, "000002": 5, "601857": 6, "002594": 7,
                 "300750": 8, "002415": 9}
CONCEPTS = ("886001", "886005", "886012", "886019", "886033")
INDICES = (("上证指数", 100000001), ("深证成指", 200399001), ("创业板指", 200399006),
           ("沪深300", 100000300))
CONDITIONS = (("全部", 0), ("亮灯1天以上", 1), ("亮灯3天以上", 3), ("亮灯5天以上", 5))


def handles(path):
    return path in ROUTES


def trade_days(count, today=None):
    """The newest |count| weekdays before |today|, ascending."""
    day = today or datetime.date.today()
    out = []
    while len(out) < count:
        day -= datetime.timedelta(days=1)
        if day.weekday() < 5:
            out.append(day.year * 10000 + day.month * 100 + day.day)
    return sorted(out)


def _error(message):
    return {"status": 0, "message": message, "data": None}


def _ok(data):
    return {"status": 1, "message": "ok", "data": data}


def _int(order, name, default=None):
    value = order.get(name, default)
    if isinstance(value, bool) or not isinstance(value, int):
        raise ValueError(name)
    return value


def _seed(*parts):
    h = 2166136261
    for p in parts:
        h = ((h ^ (p & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    return h


def _stocks(day):
    """Every share's record on |day|: pools it is in, lit days, concepts."""
    out = []
    for sid, code, _ in pe_funds.STOCKS:
        s = _seed(sid, day)
        sector = SHARE_SECTORS.get(code, 0)
        concepts = [CONCEPTS[(s >> k) % len(CONCEPTS)] for k in (3, 9)]
        out.append({
            "sid": sid, "code": code, "sector": sector,
            "pools": {1} | ({2} if s % 3 else set()) | ({3} if s % 2 == 0 else set()),
            "days": 1 + s % 8,
            "concepts": sorted(set(concepts)),
        })
    return out


def _pick(order, days):
    try:
        day = _int(order, "tradeDate")
        pool = _int(order, "poolType")
        scope = _int(order, "scope", 0)
        sector = _int(order, "sectorId", 0)
        no_star = _int(order, "excludeStarMarket", 0)
        no_chinext = _int(order, "excludeChinext", 0)
        lit = _int(order, "resonanceCondition", 0)
        concept = _int(order, "conceptBlockId", 0)
    except ValueError as e:
        return _error("bad %s" % e)
    if day not in days:
        return _error("no pools for tradeDate %d" % day)
    if pool not in (1, 2, 3):
        return _error("poolType must be 1, 2 or 3")
    kept = []
    for st in _stocks(day):
        code = st["code"]
        boards = {5: code.startswith("60"), 6: code.startswith("00"), 8: code.startswith("30"),
                  9: code.startswith("688")}
        if scope in boards and not boards[scope]:
            continue
        if sector and sector != BLOCK + int(SECTORS[st["sector"]][0]):
            continue
        if (no_star and code.startswith("688")) or (no_chinext and code.startswith("30")):
            continue
        if lit and st["days"] < lit:
            continue
        if concept and concept not in [BLOCK + int(c) for c in st["concepts"]]:
            continue
        kept.append(st)
    odd = day % 2

    def record(st):
        code, name, even_colour, odd_colour = SECTORS[st["sector"]]
        return {"stockId": st["sid"], "resonance_days": st["days"], "sector": name,
                "sectorId": str(BLOCK + int(code)), "sector_color": odd_colour if odd else even_colour,
                "concept_block_ids": ",".join(str(BLOCK + int(c)) for c in st["concepts"])}

    lamps = [{"name": name, "stockId": sid,
              "trend": ["1" if _seed(sid, day, k) % 3 else "0" for k in range(4)]}
             for name, sid in INDICES]
    return _ok({
        "indices_status": lamps,
        "pool_statistics": {"short_line_count": sum(1 in st["pools"] for st in kept),
                            "mid_line_count": sum(2 in st["pools"] for st in kept),
                            "all_bright_count": sum(3 in st["pools"] for st in kept)},
        "stocks": [record(st) for st in kept if pool in st["pools"]],
    })


def answer(path, body, today=None):
    """(HTTP status, JSON value) of a four-dimension path."""
    text = body.decode("utf-8", "replace") if isinstance(body, bytes) else (body or "")
    order = {}
    if path != LIGHT_DAYS:
        try:
            order = json.loads(text or "{}")
        except ValueError:
            return 200, _error("bad body")
        if not isinstance(order, dict):
            return 200, _error("bad body")
    days = trade_days(500, today)
    if path == DATE_LIST:
        try:
            size = _int(order, "size")
        except ValueError:
            return 200, _error("bad size")
        if not 1 <= size <= 500:
            return 200, _error("size must be 1 to 500")
        return 200, _ok({"dateList": days[-size:]})
    if path == LIGHT_DAYS:
        return 200, _ok({"fourDimensionsLightDays": [{"label": l, "value": v}
                                                     for l, v in CONDITIONS]})
    if path == BLOCK_LIST:
        try:
            day = _int(order, "tradeDate")
            kind = _int(order, "blockType")
        except ValueError as e:
            return 200, _error("bad %s" % e)
        if kind != 1021:
            return 200, _error("unknown blockType %d" % kind)
        if day not in days:
            return 200, _error("no sectors for tradeDate %d" % day)
        odd = day % 2
        return 200, _ok({"data": [{"stockId": BLOCK + int(code), "stockName": name,
                                   "sectorColor": c_odd if odd else c_even}
                                  for code, name, c_even, c_odd in SECTORS]})
    return 200, _pick(order, days)
