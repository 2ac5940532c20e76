#!/usr/bin/env python3
"""The 沪深港通 page's answers of the local web-API server for a trading
day (the last weekday up to today), handed to the server as inline fixtures:

  hsgt_flows.py --port P [--day YYYYMMDD]

  /IDR_URL_HSGT_NETVALMINUTE   the day's head figures of 沪股通
  /IDR_URL_HSGT_SNFUNDDATA     60 trading days of northbound net buying up
                               to the day (newest first, 沪 + 深 = the sum)
                               and the day's ten top stocks of each exchange
  /IDR_URL_HSGT_SNFUND_SOUTH   the southbound head figures, stocks and the
                               day's flow minute by minute over the Hong
                               Kong sessions (09:30-12:00, 13:00-16:10): the
                               net inflow wanders from zero and the quota
                               left is the daily quota less it
  /IDR_URL_HSGT_CJG            the day's ten top traded Shanghai stocks
                               (the Shenzhen list empty)

The figures are drawn from one seed per day, so a day's answers agree with
each other and stay the same while it lasts.
"""

import argparse
import datetime
import json
import random
import urllib.request
import sim_days

QUOTA = 42e9  # the southbound daily quota of each link, yuan
TOP_SH = [("600519", "贵州茅台", 1688.0), ("601318", "中国平安", 48.27), ("600036", "招商银行", 33.85),
          ("601398", "工商银行", 5.86), ("600000", "浦发银行", 7.62), ("601857", "中国石油", 8.12),
          ("688981", "中芯国际", 86.3), ("600900", "长江电力", 28.6), ("601899", "紫金矿业", 17.9),
          ("600276", "恒瑞医药", 47.2)]
TOP_SZ = [("300750", "宁德时代", 198.5), ("000858", "五粮液", 132.6), ("000001", "平安银行", 11.38),
          ("002594", "比亚迪", 262.4), ("002415", "海康威视", 29.85), ("300059", "东方财富", 15.62),
          ("000002", "万科A", 7.05), ("000333", "美的集团", 72.1), ("300760", "迈瑞医疗", 251.0),
          ("000651", "格力电器", 41.3)]
HK = [("00700", "腾讯控股", 388.2), ("09988", "阿里巴巴-W", 82.4), ("03690", "美团-W", 131.6),
      ("00941", "中国移动", 78.9), ("01810", "小米集团-W", 36.2), ("02318", "中国平安", 41.7),
      ("00005", "汇丰控股", 84.3), ("00388", "香港交易所", 342.0)]


def trading_day(day=None):
    """|day| (a date), or the last weekday up to today."""
    day = day or datetime.date.today()
    while day.weekday() >= 5:
        day -= datetime.timedelta(days=1)
    return day


def session_minutes():
    """The Hong Kong session's minutes: 09:30-12:00 and 13:00-16:10."""
    out = []
    for start, end in (((9, 30), (12, 0)), ((13, 0), (16, 10))):
        t = datetime.datetime(2000, 1, 1, *start)
        while (t.hour, t.minute) <= end:
            out.append(t.strftime("%H:%M"))
            t += datetime.timedelta(minutes=1)
    return out


def _top(rng, stocks, dash):
    rows = []
    for code, name, price in stocks:
        deal = round(rng.uniform(0.6e9, 3.2e9), -4)
        buy = round(deal * rng.uniform(0.35, 0.65), 2)
        sell = round(deal - buy, 2)
        chg = round(rng.uniform(-3.5, 3.5), 2)
        rows.append({"securityCode": code, "securityName": name,
                     "closePrice": round(price * (1 + chg / 100), 2), "changeRate": chg,
                     "netBuyAmt": "%.2f" % (buy - sell), "buyAmt": "%.2f" % buy,
                     "sellAmt": "%.2f" % sell, "dealAmt": deal, "tradeDate": dash})
    rows.sort(key=lambda r: -r["dealAmt"])
    return rows


def answers(day):
    """{route: body} of the trading day |day| (a date)."""
    rng = random.Random("hsgt/%s" % day.isoformat())
    dash = day.isoformat()
    # Northbound net buying: a slow swing plus each day's own news.
    history, level = [], rng.uniform(-2e9, 2e9)
    for d in reversed(sim_days.weekdays_up_to(day, 60)):
        level = 0.7 * level + rng.gauss(0, 3e9)
        sh = round(level * rng.uniform(0.35, 0.65) + rng.gauss(0, 6e8), 2)
        sz = round(level - sh + rng.gauss(0, 6e8), 2)
        history.append({"tradeDate": int(d.strftime("%Y%m%d")), "netValSh": sh, "netValSz": sz,
                        "netValSum": round(sh + sz, 2)})
    history.reverse()
    up = rng.randint(700, 1400)
    flat = rng.randint(40, 120)
    north = {"dataType": "hk2sh", "upNum": up, "flatNum": flat, "downNum": 2270 - up - flat,
             "priceChg": round(rng.uniform(-1.5, 1.5), 2), "tradeDate": dash,
             "dayAmtRemain": "%.2f亿" % ((52e9 - history[0]["netValSh"]) / 1e8),
             "indexCode": "000001", "indexName": "上证指数",
             "stockCode": TOP_SH[0][0], "stockName": TOP_SH[0][1]}
    # Southbound: the net inflow of each link walks from zero, briskest
    # after the open and before the close.
    trend, h, z = [], 0.0, 0.0
    minutes = session_minutes()
    drift_h, drift_z = rng.gauss(0, 8e6), rng.gauss(0, 6e6)
    for k, hhmm in enumerate(minutes):
        busy = 3.0 if k < 20 or k > len(minutes) - 15 else 1.0
        h += drift_h + rng.gauss(0, 2.5e7) * busy
        z += drift_z + rng.gauss(0, 2.0e7) * busy
        trend.append({"type": "n2s", "tradeDate": "%s %s" % (dash, hhmm),
                      "hBalance": round(QUOTA - h, 2), "zBalance": round(QUOTA - z, 2),
                      "hNetFlowIn": round(h, 2), "zNetFlowIn": round(z, 2)})
    trend.reverse()  # newest first, as the service sends it
    change = []
    for kind, net in (("sh2hk", h), ("sz2hk", z)):
        up = rng.randint(120, 260)
        flat = rng.randint(5, 30)
        change.append({"type": kind, "up": up, "chp": flat, "down": 560 - up - flat,
                       "dayNetAmtIn": round(net / 1e4, 2), "dayAmtRemain": round((QUOTA - net) / 1e4, 2),
                       "blockChange": round(rng.uniform(-2, 2), 2)})
    stocks = []
    for code, name, price in HK:
        chg = round(rng.uniform(-4, 4), 2)
        for kind in ("sh2hk", "sz2hk"):
            stocks.append({"type": kind, "stockCode": code, "stockName": name,
                           "latest_price": round(price * (1 + chg / 100), 2),
                           "px_change_rate": chg,
                           "business_amount": round(rng.uniform(3e8, 2.5e9), -4),
                           "px_change_balance": round(price * chg / 100, 2)})
    top_sh = _top(rng, TOP_SH, dash)
    top_sz = _top(rng, TOP_SZ, dash)

    def ok(data):
        return {"status": "1", "message": "ok", "data": data}

    return {"/IDR_URL_HSGT_NETVALMINUTE": ok([north]),
            "/IDR_URL_HSGT_SNFUNDDATA": ok({"snNorthFundHistory": {"list": history},
                                            "topStockMap": {"sh": top_sh, "sz": top_sz}}),
            "/IDR_URL_HSGT_SNFUND_SOUTH": ok({"change": change, "stock": stocks, "trend": trend}),
            "/IDR_URL_HSGT_CJG": ok({"sh": top_sh, "sz": []})}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--day", help="YYYYMMDD (the last weekday up to today)")
    args = parser.parse_args()
    day = trading_day(datetime.datetime.strptime(args.day, "%Y%m%d").date() if args.day else None)
    for route, body in answers(day).items():
        order = json.dumps({"route": route, "inline": {"body": body}}).encode()
        urllib.request.urlopen(urllib.request.Request(
            "http://127.0.0.1:%d/__control" % args.port, data=order, method="POST"),
            timeout=10).read()
    print(len(session_minutes()))


if __name__ == "__main__":
    main()
