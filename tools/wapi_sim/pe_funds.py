"""The private-fund module of the local web-API server: 250 private funds
(sunshine and personal, with their statistics per period), their stock
positions with holding statuses 0-4, joint operations with other funds,
return buckets, the user's follows, the change details of a stock's
private-fund marks, the 私募总览 page, the fund series (the sunshine
funds of one house, with their related funds), and the three stock pools of a
report period (建仓, 被套, 抢筹) with the funds holding each stock and a
fund's change series in a stock (the K-line's 私募变动).

The fund list answers like the service: sorted by SORTFILED and
SORTDIRECTION, filtered by FILTERSTR ("key=value&..."; the name, the new
funds and the minimum values), one page from LIMITSTART (0 or 1 is the
first row) to LIMITEND, inclusive. With HOLDERLINKSTYPE 1 and no HOLDERTYPE
it lists the series instead. The data are made on the spot from one
seed (tools/fixtures/make_pe_fixtures.py writes them out for a look).

Control ({"pe": {...}} on /__control):
  "delay_ms"  a wait before every fund-list answer
  "fault"     "500" (HTTP 500), "200001" (token expired), "limit_start_0"
              (every page answers limitStart 0), "huge_total" (total 10^9),
              "" (none)
  "reset"     the follows back to the start
  "fail"      route names answering HTTP 500 ("end_dates", "pool",
              "holders", "zb", "series"); [] for none
  "empty_series" true: every series' relation list answers no funds
  "seed_follows" true: three followed funds (one with new moves) and four
              followed stocks, as a user who has used the page has them
  "end_dates" the report periods offered (newest first); the usual four
              when not given
  "pool_rows" rows of every pool answer (the first are the known stocks,
              the rest made-up ids); 0 for the usual size
"""

import datetime
import json
import random
import threading
import time
import urllib.parse

SH = 100000000
SZ = 200000000

ROUTES = {
    "/IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST": "page",
    "/IDR_URL_GET_CIR_HOLDER_HOLD_RECORD": "hold",
    "/IDR_URL_GET_CIR_HOLDER_QUIT_AND_REDUCE_RECORD": "quit",
    "/IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST": "joint",
    "/IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST": "buckets",
    "/IDR_UR_CIR_HOLDER_ADD_ATTENTION": "follow",
    "/IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION": "unfollow",
    "/IDR_URL_GET_SIMU_KLINE_DETAIL_NEW": "change",
    "/IDR_URL_FUNCTION_EXPLAIN": "explain",
    "/IDR_URL_GET_CIR_HOLDER_END_DATE": "end_dates",
    "/IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST": "pool",
    "/IDR_URL_GET_CIR_HOLDER_ROBBERY": "pool",
    "/IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST": "holders",
    "/IDR_URL_GET_CIR_CHANGE_ZB_DATA": "zb",
    "/IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST": "followed_funds",
    "/IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_2YEAR_LIST": "followed_funds",
    "/IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST": "followed_stocks",
    "/IDR_URL_GET_CIR_HOLDER_BULL_LIST": "bull",
    "/IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST": "series",
}

STOCKS = (
    (SH + 600000, "600000", "浦发银行"), (SH + 600036, "600036", "招商银行"),
    (SH + 600519, "600519", "贵州茅台"), (SH + 601318, "601318", "中国平安"),
    (SH + 601398, "601398", "工商银行"), (SH + 601857, "601857", "中国石油"),
    (SH + 688981, "688981", "中芯国际"), (SZ + 1, "000001", "平安银行"),
    (SZ + 2, "000002", "万科A"), (SZ + 858, "000858", "五粮液"),
    (SZ + 2415, "002415", "海康威视"), (SZ + 2594, "002594", "比亚迪"),
    (SZ + 300750, "300750", "宁德时代"), (SZ + 300059, "300059", "东方财富"),
)
INDUSTRIES = ("银行", "食品饮料", "电子", "汽车", "医药生物", "电力设备", "计算机", "非银金融",
              "房地产", "有色金属")
HEADS = ("远航", "明德", "睿泽", "高毅", "景林", "重阳", "淡水泉", "星石", "望正", "和聚", "宽远",
         "石锋", "盘京", "仁桥", "少数派", "源乐晟", "彤源", "勤远", "聚鸣", "同犇")
TAILS = ("1号", "2号", "成长", "价值", "精选", "优选", "稳健", "进取", "臻选", "回报")

LOCK = threading.Lock()
STATE = {"delay_ms": 0, "fault": "", "follows": {}, "next_id": 5000, "fail": set(),
         "pool_rows": 0, "end_dates": None, "empty_series": False}
END_DATES = (20260930, 20260630, 20260331, 20251231)
# The stocks' blocks (by STOCKS position).
# The stocks' prices of late 2026, near the quote simulator's closes.
STOCK_PRICES = (7.62, 33.85, 1688.00, 48.27, 5.86, 8.12, 86.30, 11.38, 7.05, 132.60, 29.85,
                262.40, 198.50, 15.62)
STOCK_BLOCKS = ("银行", "银行", "食品饮料", "非银金融", "银行", "石油石化", "电子", "银行", "房地产",
                "食品饮料", "计算机", "汽车", "电力设备", "非银金融")


def _round(x, n=2):
    return float("%.*f" % (n, x))


def make_funds(seed=86):
    """The 250 funds, in id order."""
    rng = random.Random(seed)
    funds = []
    for i in range(250):
        holder_id = 10001 + i
        kind = 2 if i % 5 == 4 else 1  # every fifth fund is a personal one
        if kind == 1:
            name = "%s%s私募证券投资基金" % (HEADS[i % len(HEADS)], TAILS[(i // len(HEADS)) % len(TAILS)])
        else:
            name = "%s%s" % ("张王李赵刘陈杨黄周吴"[i % 10], "伟芳娜敏静丽强磊军洋"[(i // 10) % 10])
        ind = rng.sample(INDUSTRIES, 3 + i % 5)
        ratios = sorted((rng.randint(5, 40) for _ in ind), reverse=True)
        total = sum(ratios)
        funds.append({
            "holderId": holder_id, "holderName": name, "holderType": kind,
            "stockCountOperate": rng.randint(3, 60), "stockCountCurrentHold": rng.randint(1, 14),
            "successRate": _round(rng.uniform(20, 95)), "returnAvg": _round(rng.uniform(-25, 60)),
            "holdCostMax": _round(rng.uniform(1e7, 5e9), 0),
            "holdMoneyCurrent": _round(rng.uniform(2e6, 8e9), 0),
            "holdPeriodAvg": _round(rng.uniform(1, 9)), "relatedFunds": rng.randint(0, 12),
            "attentionId": -1, "companyId": 300 + i // 3, "productsId": 7000 + i,
            "holderLinksType": 1 + i % 2, "hasNew": 1 if i % 7 == 0 else 0,
            "maxReturnAvg": _round(rng.uniform(5, 180)),
            "avgChangeThirtyDays": _round(rng.uniform(-15, 25)),
            "avgChangeSixtyDays": _round(rng.uniform(-20, 35)),
            "avgChangeNinetyDays": _round(rng.uniform(-25, 45)),
            "riseTwentyPercentRatioThirtyDays": _round(rng.uniform(0, 60)),
            "riseTwentyPercentRatioSixtyDays": _round(rng.uniform(0, 70)),
            "riseTwentyPercentRatioNinetyDays": _round(rng.uniform(0, 80)),
            "industryStatistics": [{"blockName": b, "ratio": _round(r * 100.0 / total, 1)}
                                   for b, r in zip(ind, ratios)],
        })
        # A fund's best average return is at least its current one.
        funds[-1]["maxReturnAvg"] = max(funds[-1]["maxReturnAvg"], funds[-1]["returnAvg"])
    return funds


FUNDS = make_funds()
BY_ID = {f["holderId"]: f for f in FUNDS}


def make_series():
    """One series per house of sunshine funds (ids from 90001): the sums of
    its funds' counts and amounts, the means of their rates."""
    out = []
    for h, head in enumerate(HEADS):
        funds = [f for f in FUNDS if f["holderType"] == 1 and f["holderName"].startswith(head)]
        if not funds:
            continue
        n = float(len(funds))
        row = {"holderId": 90001 + h, "holderName": "%s投资系列" % head, "holderType": 1,
               "relatedFunds": len(funds), "attentionId": -1, "companyId": funds[0]["companyId"],
               "productsId": 0, "holderLinksType": 1,
               "hasNew": 1 if any(f["hasNew"] for f in funds) else 0,
               "industryStatistics": funds[0]["industryStatistics"], "members": funds}
        for key in ("stockCountOperate", "stockCountCurrentHold", "holdCostMax",
                    "holdMoneyCurrent"):
            row[key] = sum(f[key] for f in funds)
        for key in ("successRate", "returnAvg", "holdPeriodAvg", "maxReturnAvg",
                    "avgChangeThirtyDays", "avgChangeSixtyDays", "avgChangeNinetyDays",
                    "riseTwentyPercentRatioThirtyDays", "riseTwentyPercentRatioSixtyDays",
                    "riseTwentyPercentRatioNinetyDays"):
            row[key] = _round(sum(f[key] for f in funds) / n)
        out.append(row)
    return out


SERIES = make_series()
SERIES_BY_ID = {s["holderId"]: s for s in SERIES}


def series_rela(series_id):
    """The funds of a series, without relatedFunds and hasNew."""
    s = SERIES_BY_ID.get(series_id)
    if s is None or STATE["empty_series"]:
        return []
    out = []
    for f in s["members"]:
        r = dict(f)
        for key in ("holderType", "relatedFunds", "hasNew"):
            del r[key]
        r["attentionId"] = _follow_of(r["holderId"], 0)
        out.append(r)
    return out


def positions(holder_id):
    """A fund's positions: statuses 0..4, the first fund exactly 0,1,2,3,4."""
    if holder_id in SERIES_BY_ID:
        first = SERIES_BY_ID[holder_id]["members"][0]["holderId"]
        return [dict(r, holderId=holder_id) for r in positions(first)]
    rng = random.Random(holder_id)
    fund = BY_ID.get(holder_id)
    if fund is None:
        return []
    count = 5 if holder_id == 10001 else 4 + holder_id % 7
    picks = rng.sample(STOCKS, min(count, len(STOCKS)))
    out = []
    for k, (sid, code, name) in enumerate(picks):
        status = k if holder_id == 10001 else rng.choice((0, 0, 1, 2, 2, 3, 4))
        qty = rng.randint(2, 900) * 10000
        out.append({
            "stockId": sid, "maxHoldingCost": _round(rng.uniform(5, 200)),
            "holdingStatus": status, "holdingQuantity": qty, "holdingPeriod": rng.randint(1, 8),
            "changeVolume": rng.randint(-300, 300) * 10000,
            "floatingProfitLoss": _round(rng.uniform(-30, 80)),
            "endDateInt": 20260930 if status != 4 else 20260630,
            "productsName": fund["holderName"] if fund["holderType"] == 1 else "",
            "holderId": holder_id, "currentValue": _round(qty * rng.uniform(5, 60), 0),
            "holdingShareValue": _round(qty * rng.uniform(5, 60), 0),
            "startEndDateInt": rng.choice((20241231, 20250331, 20250630, 20250930, 20251231)),
            "floatRatioHigh": _round(rng.uniform(-10, 120)),
        })
        # The highest floating return since the first buy is at least the
        # current one; the change follows the status: none while unchanged,
        # the whole holding of a new one, more on an addition, less on a
        # reduction or an exit.
        r = out[-1]
        r["floatRatioHigh"] = max(r["floatRatioHigh"], r["floatingProfitLoss"])
        step = max(abs(r["changeVolume"]), 10000)
        r["changeVolume"] = {0: 0, 1: qty, 2: min(step, qty)}.get(status, -step)
    return out


def _follow_of(holder_id, stock_id):
    return STATE["follows"].get((holder_id, stock_id if stock_id > 0 else 0), -1)


def _with_follows(records):
    for r in records:
        r["attentionId"] = _follow_of(r["holderId"], r.get("stockId", 0))
    return records


def joint(holder_id):
    if holder_id in SERIES_BY_ID:
        holder_id = SERIES_BY_ID[holder_id]["members"][0]["holderId"]
    rng = random.Random(holder_id * 31)
    if holder_id not in BY_ID:
        return []
    out = []
    for other in rng.sample(FUNDS, 4 + holder_id % 4):
        if other["holderId"] == holder_id:
            continue
        stocks = rng.sample(STOCKS, 1 + rng.randint(0, 3))
        out.append({"jointHolderName": other["holderName"],
                    "attentionId": _follow_of(other["holderId"], 0),
                    "commonStockNum": len(stocks),
                    "operateStockList": [{"stockCode": c, "stockName": n,
                                          "declareDate": "2026-%02d-%02d" % (rng.randint(1, 10),
                                                                           rng.randint(1, 28))}
                                         for _, c, n in stocks]})
    return out


def buckets(holder_id):
    rng = random.Random(holder_id * 7)
    item = {"updateTime": "2026-12-25", "lossBeyond50": rng.randint(0, 3),
            "loss50": rng.randint(0, 6), "loss20": rng.randint(1, 9), "profit20": rng.randint(2, 12),
            "profit50": rng.randint(0, 8), "profitBeyond50": rng.randint(0, 5)}
    item["loss"] = item["loss20"] + item["loss50"] + item["lossBeyond50"]
    item["profit"] = item["profit20"] + item["profit50"] + item["profitBeyond50"]
    return [item]


def change_detail(stock_id, statuses):
    """The private funds that entered/added (1,2) or reduced/left (3,4)."""
    rng = random.Random(stock_id)
    lists = {}
    for status in statuses:
        names = rng.sample(FUNDS, 2 + rng.randint(0, 4))
        lists[status] = [{"bullFlag": 1 if rng.random() < 0.3 else 0, "holderName": f["holderName"],
                          "holdVolume": rng.randint(50, 3000) * 10000,
                          "changeVolume": rng.randint(10, 800) * 10000 * (1 if status in (1, 2) else -1),
                          "avgHoldingCost": _round(rng.uniform(5, 90)), "declareDateInt": "20261028",
                          "endDateInt": "20260930", "holderId": str(f["holderId"]),
                          "holdingStatus": str(status)} for f in names]
    return lists


def seed_follows():
    """Three followed funds (the first with new moves) and four followed
    stocks, each under a fund that holds it."""
    for holder in (10001, 10008, 10013):
        STATE["next_id"] += 1
        STATE["follows"][(holder, 0)] = STATE["next_id"]
    for k, (holder, stock) in enumerate(((10002, 2), (10005, 11), (10021, 12), (10034, 9))):
        STATE["next_id"] += 1
        STATE["follows"][(holder, STOCKS[stock][0])] = STATE["next_id"]


def bull_list(kind, data_range):
    """牛散大家: the outstanding funds of a kind (the best 60 by average
    return; two years: the younger two thirds)."""
    funds = [f for f in FUNDS if f["holderType"] == kind and (data_range != 2 or f["holderId"] % 3)]
    out = []
    for f in sorted(funds, key=lambda f: -f["returnAvg"])[:60]:
        r = dict(f)
        del r["holderType"]
        del r["relatedFunds"]
        r["attentionId"] = _follow_of(r["holderId"], 0)
        out.append(r)
    return out


def followed_funds(two_years):
    """The followed funds with their statistics (two years: a third lower)."""
    out = []
    for (holder, stock), attention in sorted(STATE["follows"].items()):
        if stock > 0 or holder not in BY_ID:
            continue
        f = dict(BY_ID[holder])
        del f["holderType"]
        f["attentionId"] = attention
        if two_years:
            for key in ("successRate", "returnAvg", "maxReturnAvg"):
                f[key] = _round(f[key] * 0.7)
        out.append(f)
    return out


def followed_stocks():
    """The followed stocks: the fund, its cost and return, the follow's day
    and price."""
    out = []
    positions = {sid: k for k, (sid, _, _) in enumerate(STOCKS)}
    for (holder, stock), attention in sorted(STATE["follows"].items(), key=lambda kv: kv[1]):
        if stock <= 0 or holder not in BY_ID:
            continue
        rng = random.Random(holder * 7 + stock)
        k = positions.get(stock)
        price = STOCK_PRICES[k] if k is not None else 10.0
        out.append({"stockId": stock, "holderName": BY_ID[holder]["holderName"],
                    "maxHoldingCost": _round(price * rng.uniform(0.7, 1.1)),
                    "floatingProfitLoss": _round(rng.uniform(-20, 45)),
                    "attentionStockTime": "2026-%02d-%02d 10:%02d:00" % (rng.randint(8, 11),
                                                                        rng.randint(1, 28),
                                                                        rng.randint(0, 59)),
                    "attentionPriceFwd": _round(price * rng.uniform(0.85, 1.1)),
                    "endDateInt": 20260930,
                    "blockName": STOCK_BLOCKS[k] if k is not None else "",
                    "holderId": holder, "attentionId": attention,
                    "holderType": BY_ID[holder]["holderType"]})
    return out


def _end_dates():
    return STATE["end_dates"] if STATE["end_dates"] is not None else END_DATES


def pool_stocks(end_date, kind, rows):
    """The (security id, block) pairs of a pool: most known stocks, then
    made-up ids up to |rows|."""
    rng = random.Random(end_date * 10 + kind)
    picks = [(sid, STOCK_BLOCKS[i]) for i, (sid, _, _) in enumerate(STOCKS)]
    picks = rng.sample(picks, len(picks) - 2 - kind)
    n = 600100
    while len(picks) < rows:
        picks.append((SH + n, INDUSTRIES[n % len(INDUSTRIES)]))
        n += 1
    return picks[:rows] if rows else picks


def pool(path, p):
    """One pool of a report period: 建仓 (SERVICETYPE 1), 被套 (2) or 抢筹."""
    end_date = _int(p.get("ENDDATE"))
    if end_date not in _end_dates():
        return {"status": 1, "data": []}
    robbery = "ROBBERY" in path
    kind = 3 if robbery else _int(p.get("SERVICETYPE"), 1)
    rng = random.Random(end_date + kind * 7)
    out = []
    for sid, block in pool_stocks(end_date, kind, STATE["pool_rows"]):
        lead = FUNDS[rng.randrange(len(FUNDS))]
        trapped = FUNDS[rng.randrange(len(FUNDS))]
        day = datetime.date(end_date // 10000, end_date // 100 % 100, end_date % 100) + \
            datetime.timedelta(days=rng.choice((30, 45, 58)))
        declare = day.year * 10000 + day.month * 100 + day.day
        count = rng.randint(1, 9)
        hold = rng.randint(80, 4000) * 10000
        item = {"stockId": sid, "holdChangeCount": count, "holdVolume": hold,
                "holderId": lead["holderId"], "holderType": lead["holderType"],
                "blockName": block, "declareDateInt": declare, "endDateInt": end_date,
                "floatProfitRatio": _round(rng.uniform(-25, 45)),
                "attentionId": _follow_of(lead["holderId"], sid)}
        if robbery:
            item.update({"changeVolume": rng.randint(20, 900) * 10000,
                         "maxHolderName": lead["holderName"]})
        else:
            item.update({
                "holdingQuantityChange": rng.randint(20, 900) * 10000 * (1 if kind == 1 else -1),
                "increaseRatioToCirculating": _round(rng.uniform(0.05, 6)),
                "increasedAmount": _round(rng.uniform(5e6, 2e9), 0),
                "maxBullHolderName": lead["holderName"],
                "declareDate": "%04d-%02d-%02d" % (declare // 10000, declare // 100 % 100,
                                                   declare % 100),
                "trappedBullHolderName": trapped["holderName"],
                "holdingCost": _round(rng.uniform(5, 120)),
                "trappedRatio": _round(rng.uniform(3, 48)),
                "bullHoldVolume": int(hold * rng.uniform(0.2, 0.9)) // 100 * 100,
                "declareProfitRatio": _round(rng.uniform(-12, 12)),
                "declareRangeProfitRatio": _round(rng.uniform(-20, 30))})
        out.append(item)
    if robbery:
        return {"status": 1, "data": {"list": out}}
    return {"status": 1, "data": out}


def holders(stock_id, end_date):
    """The funds holding a stock at a report period, the first a 牛散 badge
    holder when the stock has one."""
    rng = random.Random(stock_id * 13 + end_date)
    out = []
    for f in rng.sample(FUNDS, 3 + stock_id % 5):
        status = rng.choice((0, 1, 1, 2, 2, 3, 4))
        out.append({"holderId": f["holderId"], "holderName": f["holderName"],
                    "holdingStatus": status, "holdingCosts": _round(rng.uniform(5, 120)),
                    "recordHoldPct": _round(rng.uniform(0.3, 6)),
                    "floatingProfitLoss": _round(rng.uniform(-30, 60)),
                    "attentionId": _follow_of(f["holderId"], 0),
                    "bullFlag": 1 if f["holderType"] == 2 else 0, "holderType": f["holderType"]})
    return out


def change_series(stock_id, holder_id):
    """A fund's holding in a stock over eight quarters, as the service's text:
    date-holding-change-price-kind records (a "~" before a negative value)."""
    rng = random.Random(stock_id * 31 + holder_id)
    dates = (20241231, 20250331, 20250630, 20250930, 20251231, 20260331, 20260630, 20260930)
    held = 0
    parts = []
    for d in dates[rng.randint(0, 3):]:
        change = rng.randint(-80, 200) * 10000
        if held + change < 0:
            change = -held
        kind = 1 if held == 0 and change > 0 else (2 if change > 0 else (3 if change < 0 else 0))
        held += change
        sign = "~" if change < 0 else ""
        parts.append("%d-%d-%s%d-%.2f-%d" % (d, held, sign, abs(change), rng.uniform(5, 60), kind))
    # The moves the fund's later declarations showed.
    for d in (20261030, 20261130, 20261215):
        change = rng.randint(-40, 120) * 10000
        if held + change < 0:
            change = -held
        held += change
        kind = 2 if change > 0 else (3 if change < 0 else 0)
        sign = "~" if change < 0 else ""
        parts.append("%d-%d-%s%d-%.2f-%d" % (d, held, sign, abs(change), rng.uniform(5, 60), kind))
    return ",".join(parts)


def _params(query):
    return {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}


def _int(text, default=0):
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


FILTER_KEYS = {
    "filterAvgChgThirtyDays": "avgChangeThirtyDays", "filterAvgChgSixtyDays": "avgChangeSixtyDays",
    "filterAvgChgNinetyDays": "avgChangeNinetyDays",
    "filterRiseTwentyPercentRatioThirtyDays": "riseTwentyPercentRatioThirtyDays",
    "filterRiseTwentyPercentRatioSixtyDays": "riseTwentyPercentRatioSixtyDays",
    "filterRiseTwentyPercentRatioNinetyDays": "riseTwentyPercentRatioNinetyDays",
    "filterSuccessRate": "successRate", "filterReturnAvg": "returnAvg",
}


def page(query):
    p = _params(query)
    kind = _int(p.get("HOLDERTYPE"), 1)
    if p.get("HOLDERLINKSTYPE") == "1" and not p.get("HOLDERTYPE"):
        funds = SERIES
    else:
        funds = [f for f in FUNDS if f["holderType"] == kind]
    # Ten years (1) shows every fund, two years (2) the younger two thirds.
    if _int(p.get("DATARANGETYPE"), 1) == 2:
        funds = [f for f in funds if f["holderId"] % 3]
    for term in urllib.parse.unquote_plus(p.get("FILTERSTR", "")).split("&"):
        if "=" not in term:
            continue
        key, value = term.split("=", 1)
        value = urllib.parse.unquote_plus(value)
        if key in ("filterHolderName", "holderName") and value:
            funds = [f for f in funds if value in f["holderName"]]
        elif key == "filterHasNew" and value == "1":
            funds = [f for f in funds if f["hasNew"]]
        elif key in FILTER_KEYS:
            try:
                floor = float(value)
            except ValueError:
                continue
            funds = [f for f in funds if f[FILTER_KEYS[key]] >= floor]
    field = p.get("SORTFILED", "successRate")
    if not funds or field not in funds[0]:
        field = "successRate"
    funds = sorted(funds, key=lambda f: (f[field], -f["holderId"]),
                   reverse=p.get("SORTDIRECTION", "false") != "true")
    start = _int(p.get("LIMITSTART"))
    end = _int(p.get("LIMITEND"))
    rows = [dict(f) for f in funds[max(start, 1) - 1:max(end, 0)]]
    for r in rows:
        r["attentionId"] = _follow_of(r["holderId"], 0)
        del r["holderType"]
        r.pop("members", None)
    total = len(funds)
    with LOCK:
        fault = STATE["fault"]
    if fault == "limit_start_0":
        start = 0
    if fault == "huge_total":
        total = 10 ** 9
    return {"status": 1, "data": {"total": total, "limitStart": start, "limitEnd": end,
                                  "records": rows}}


def handle(handler, path, query):
    """Answers one of ROUTES through |handler| (the server's request handler)."""
    what = ROUTES[path]
    p = _params(query)
    with LOCK:
        delay = STATE["delay_ms"]
        fault = STATE["fault"]
    if what == "page":
        if delay:
            time.sleep(min(delay, 30000) / 1000.0)
        if fault == "500":
            handler.send_json(500, {"status": 500, "message": "server error"})
            return
        if fault == "200001":
            handler.send_json(200, {"status": 200001, "message": "token expired", "data": None})
            return
        handler.send_json(200, page(query))
        return
    holder = _int(p.get("HOLDERID"))
    with LOCK:
        failing = what in STATE["fail"]
    if failing:
        handler.send_json(500, {"status": 500, "message": "server error"})
        return
    with LOCK:
        if what == "bull":
            body = {"status": 1, "data": {"records": bull_list(_int(p.get("HOLDERTYPE"), 1),
                                                               _int(p.get("DATARANGETYPE"), 1))}}
        elif what == "followed_funds":
            body = {"status": 1, "data": followed_funds("2YEAR" in path)}
        elif what == "followed_stocks":
            body = {"status": 1, "data": followed_stocks()}
        elif what == "series":
            body = {"status": 1, "data": {"records": series_rela(_int(p.get("SERIESID")))}}
        elif what == "end_dates":
            body = {"status": 1, "data": list(_end_dates())}
        elif what == "pool":
            body = pool(path, p)
        elif what == "holders":
            body = {"status": 1, "data": holders(_int(p.get("STOCKID")), _int(p.get("ENDDATE")))}
        elif what == "hold":
            body = {"status": 1, "data": {"records": _with_follows(positions(holder))}}
        elif what == "quit":
            body = {"status": 1, "data": {"records": _with_follows(
                [r for r in positions(holder) if r["holdingStatus"] in (3, 4)])}}
        elif what == "joint":
            body = {"status": 1, "data": joint(holder)}
        elif what == "buckets":
            body = {"status": 1, "data": buckets(holder) if holder > 0 else []}
        elif what == "follow":
            stock = _int(p.get("STOCKID"), 0)
            STATE["next_id"] += 1
            STATE["follows"][(holder, stock if stock > 0 else 0)] = STATE["next_id"]
            body = {"status": 1, "data": {"id": STATE["next_id"], "holderId": holder,
                                          "stockId": stock if stock > 0 else -1}}
        elif what == "unfollow":
            attention = _int(p.get("ATTENTIONID"))
            found = [k for k, v in STATE["follows"].items() if v == attention]
            for k in found:
                del STATE["follows"][k]
            h, s = found[0] if found else (-1, -1)
            body = {"status": 1, "data": {"holderId": h, "stockId": s if s > 0 else -1}}
        elif what == "zb":
            body = {"status": 1, "data": change_series(_int(p.get("STOCKID")), holder)}
        elif what == "change":
            statuses = [_int(s) for s in p.get("HOLDERSTATUS", "").split(",") if s.strip()]
            lists = change_detail(_int(p.get("STOCKID")), statuses)
            body = {"status": 1, "data": [item for s in statuses for item in lists.get(s, [])]}
        else:
            body = {"status": 1, "data": {"link": "http://127.0.0.1:9/pages/help?place=" +
                                          urllib.parse.quote(p.get("PLACE", ""))}}
    handler.send_json(200, body)


def control(order):
    with LOCK:
        if order.get("reset"):
            STATE["follows"].clear()
            STATE["delay_ms"] = 0
            STATE["fault"] = ""
        if "delay_ms" in order:
            STATE["delay_ms"] = int(order["delay_ms"])
        if "fault" in order:
            STATE["fault"] = str(order["fault"])
        if order.get("reset"):
            STATE["fail"] = set()
            STATE["pool_rows"] = 0
            STATE["end_dates"] = None
            STATE["empty_series"] = False
        if "empty_series" in order:
            STATE["empty_series"] = bool(order["empty_series"])
        if order.get("seed_follows"):
            seed_follows()
        if "end_dates" in order:
            STATE["end_dates"] = [int(d) for d in order["end_dates"]]
        if "fail" in order:
            STATE["fail"] = set(order["fail"])
        if "pool_rows" in order:
            STATE["pool_rows"] = int(order["pool_rows"])


def overview_page():
    """私募总览: counts of the funds, the industries they hold most, the top five."""
    sunshine = sum(1 for f in FUNDS if f["holderType"] == 1)
    top = sorted(FUNDS, key=lambda f: -f["returnAvg"])[:5]
    rows = "".join("<tr><td>%d</td><td>%s</td><td class='up'>%.2f%%</td><td>%.2f%%</td></tr>" %
                   (i + 1, f["holderName"], f["returnAvg"], f["successRate"])
                   for i, f in enumerate(top))
    body = """<!doctype html><html><head><meta charset="utf-8"><title>私募总览</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:15px sans-serif}
.head{padding:18px 28px;border-bottom:1px solid #33363d;color:#fff;font-size:20px}
.cards{display:flex;gap:18px;padding:18px 28px}.card{background:#25262a;padding:14px 22px;min-width:160px}
.card b{display:block;color:#f4f636;font-size:26px;margin-top:6px}
table{margin:0 28px;border-collapse:collapse;width:640px}td,th{padding:8px 10px;border-bottom:1px solid #33363d;text-align:left}
th{color:#808389;font-weight:normal}.up{color:#ea2827}</style></head><body>
<div class="head">私募总览 <span style="font-size:13px;color:#808389">数据截至 2026-09-30 报告期</span></div>
<div class="cards"><div class="card">阳光私募<b>%d</b></div><div class="card">牛散<b>%d</b></div>
<div class="card">本期新进私募<b>%d</b></div></div>
<table><tr><th>排名</th><th>私募名称</th><th>平均收益率</th><th>成功率</th></tr>%s</table>
</body></html>""" % (sunshine, len(FUNDS) - sunshine, sum(1 for f in FUNDS if f["hasNew"]), rows)
    return body.encode("utf-8")
