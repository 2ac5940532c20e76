"""The stock-diagnosis answers of the web-API server while no fixture is
routed to them: the hot stocks (the quote simulator's well-known shares),
and for the stock of a request's "stockId" its scored detail, its
forward-adjusted closes beside its industry block's, its daily money flow
and, on the quote server's path "/10021/562/<security id>", its support and
resistance prices. The numbers follow from the security id, so the same
stock reads the same every time; prices sit near the quote simulator's
previous closes for the shares it knows.
"""
import datetime
import json
import math
SH, SZ = 100000000, 200000000
# The quote simulator's well-known shares (tools/quote_sim/market_model.py,
# KNOWN): security id, name, previous close.
KNOWN_SHARES = (
    (SH + 600000, "浦发银行", 7.62), (SH + 600036, "招商银行", 33.85),
    (SH + 600519, "贵州茅台", 1688.00), (SH + 601318, "中国平安", 48.27),
    (SH + 601398, "工商银行", 5.86), (SH + 601857, "中国石油", 8.12),
    (SH + 688981, "中芯国际", 86.30), (SZ + 1, "平安银行", 11.38), (SZ + 2, "万科A", 7.05),
    (SZ + 858, "五粮液", 132.60), (SZ + 2415, "海康威视", 29.85), (SZ + 2594, "比亚迪", 262.40),
    (SZ + 300750, "宁德时代", 198.50), (SZ + 300059, "东方财富", 15.62),
)

HOT = "/IDR_URL_GET_DIAGNOSE_HOT_STOCK"
DETAIL = "/IDR_URL_GET_DIAGNOSE_STOCK_DETAIL"
TECHNICAL = "/IDR_URL_GET_DIAGNOSE_TECHNICAL_ANALYSIS"
CAPITAL = "/IDR_URL_GET_DIAGNOSE_CAPITAL_FLOW_ANALYSIS"
SUPPORT = "/10021/562/"
KNOWN = {sid: (name, close) for sid, name, close in KNOWN_SHARES}
INDUSTRIES = (("银行", "885720"), ("白酒", "885728"), ("电池", "885735"), ("保险", "885722"),
              ("证券", "885723"), ("半导体", "885740"), ("房地产", "885731"), ("家电", "885744"))


def handles(path):
    return path in (HOT, DETAIL, TECHNICAL, CAPITAL) or (
        path.startswith(SUPPORT) and path[len(SUPPORT):].isdigit())


def _seed(stock):
    return (stock * 2654435761) % 100003


def _code(stock):
    return "%06d" % (stock % 100000000)


def _name_close(stock):
    if stock in KNOWN:
        return KNOWN[stock]
    s = _seed(stock)
    return "股票%s" % _code(stock), round(6 + (s % 5400) / 100.0, 2)


# The industries of the well-known shares (INDUSTRIES positions).
INDUSTRY_OF = {SH + 600000: 0, SH + 600036: 0, SH + 601398: 0, SZ + 1: 0, SH + 600519: 1,
               SZ + 858: 1, SZ + 300750: 2, SZ + 2594: 2, SH + 601318: 3, SZ + 300059: 4,
               SH + 688981: 5, SZ + 2: 6, SZ + 2415: 7}


def _industry(stock):
    return INDUSTRIES[INDUSTRY_OF.get(stock, _seed(stock) % len(INDUSTRIES))]


def _days(count):
    days, d = [], datetime.date.today()
    while len(days) < count:
        if d.weekday() < 5:
            days.append(int(d.strftime("%Y%m%d")))
        d -= datetime.timedelta(days=1)
    return days[::-1]


def _metric(stock, k, base):
    s = _seed(stock + k * 7919)
    value = round(base * (0.6 + (s % 80) / 100.0), 2)
    years = [str(datetime.date.today().year - 4 + i) for i in range(4)]
    trend = []
    for i, y in enumerate(years):
        trend.append({"year": y,
                      "stockValue": round(value * (0.8 + 0.05 * i + 0.03 * math.sin(s + i)), 2),
                      "industryValue": round(base * (0.85 + 0.03 * i), 2)})
    return {"value": value, "rank": "%d/%d" % (1 + s % 30, 30 + s % 20), "trend": trend}


def detail(stock):
    name, _ = _name_close(stock)
    industry, _ = _industry(stock)
    s = _seed(stock)
    score = 55 + s % 40
    groups = {
        "profitability": (("roe", 12.0), ("grossMargin", 35.0), ("operatingMargin", 18.0)),
        "operation": (("arTurnover", 9.0), ("assetTurnover", 0.6), ("inventoryTurnover", 4.5)),
        "growth": (("netProfitGrowth", 11.0), ("revenueGrowth", 9.0), ("assetGrowth", 7.0)),
    }
    data = {"basicInfo": {"stockId": stock, "stockCode": _code(stock), "stockName": name,
                          "industryName": industry, "totalScore": score,
                          "peerBetterRatio": round(score / 110.0, 4),
                          "aiSummary": "%s综合得分%d分，盈利能力%s，估值处于近五年%s水平，"
                                       "近期主力资金%s。" % (
                                           name, score, "较强" if score > 75 else "平稳",
                                           "偏低" if s % 3 == 0 else "中等",
                                           "净流入" if s % 2 else "小幅流出")}}
    k = 0
    for group, metrics in groups.items():
        data[group] = {}
        for key, base in metrics:
            data[group][key] = _metric(stock, k, base)
            k += 1
    data["valuation"] = {}
    for i, key in enumerate(("pe", "pb", "pcf", "ps")):
        v = round((8 + _seed(stock + i) % 30) / (1 if i == 0 else 4.0), 2)
        data["valuation"][key] = {"value": v, "percentile": round(20 + _seed(stock + 31 * i) % 70, 2),
                                  "rank": "%d/%d" % (1 + _seed(stock + i) % 25, 40)}
    return data


def technical(stock):
    _, close = _name_close(stock)
    industry, block = _industry(stock)
    days = _days(60)
    s = _seed(stock)
    stock_list, industry_list = [], []
    for i, d in enumerate(days):
        t = i - len(days) + 1
        stock_list.append({"tradeDate": d, "priceNowFwd": round(
            close * (1 + 0.06 * math.sin(t / 9.0 + s) + 0.002 * t), 2)})
        industry_list.append({"tradeDate": d, "priceNowFwd": round(
            3000 * (1 + 0.03 * math.sin(t / 13.0 + s / 7.0) + 0.001 * t), 2)})
    return {"stockId": stock, "blockId": block, "stockHistoryList": stock_list,
            "industryHistoryList": industry_list}


def capital(stock):
    _, close = _name_close(stock)
    s = _seed(stock)
    flows = []
    for i, d in enumerate(_days(26)):
        amount = close * 1e7 * (2 + (s + i * 13) % 7)
        flows.append({"tradeDate": d, "mainNetTurnover": round(amount * 0.08 * math.sin(i + s), 2),
                      "tradeValue": round(amount, 2)})
    return flows


def support(stock):
    _, close = _name_close(stock)
    p = int(round(close * 10000))
    return [{"562s": [{"562": "1,%d,%d,%d,%d,%d" % (
        p, int(p * 1.03), int(p * 1.05), int(p * 0.94), int(p * 0.97))}]}]


def answer(path, body):
    """(status, JSON value) of a diagnosis path."""
    if path.startswith(SUPPORT):
        return 200, support(int(path[len(SUPPORT):]))
    if path == HOT:
        hot = [SH + 600519, SZ + 300750, SH + 601318,
               SZ + 2594, SH + 600036, SZ + 858]
        return 200, {"status": 1, "message": "ok", "data": [
            {"stockId": sid, "stockName": KNOWN[sid][0], "stockCode": _code(sid)} for sid in hot]}
    try:
        order = json.loads(body.decode("utf-8") or "{}")
        stock = int(order.get("stockId", 0)) if isinstance(order, dict) else 0
    except (ValueError, TypeError):
        stock = 0
    if stock <= 0:
        return 200, {"status": 0, "message": "no stockId"}
    make = {DETAIL: detail, TECHNICAL: technical, CAPITAL: capital}[path]
    return 200, {"status": 1, "message": "ok", "data": make(stock)}
