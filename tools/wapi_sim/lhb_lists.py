"""The dragon-tiger lists of the local web-API server, once a test or stage
handed it a market's lists ({"lhb": {...}} to /__control, made by
tools/fixtures/make_lhb_answers.py from the simulated market):

  /IDR_URL_GET_LHB_ZXSB_STOCK         TRADEDATE's list (0 or a day without
                                      a list: the newest day)
  /IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH  the buying and selling seats of
                                      STOCKCODE listed on TRADEDATE for
                                      WAVETYPE (empty lists when it was not)
  /IDR_URL_LHB_STOCK_SUMMARY_LIST     STOCKCODE's listings of the DAYTYPE
                                      period (5, 20, 60 or 250 trading
                                      days), newest first, a PAGENO/PAGESIZE
                                      page
  /IDR_URL_LHB_BRANCH_STOCK_LIST      the listings BRANCHCODE took part in

A route naming one of these paths answers its fixture instead.
"""

import threading
import urllib.parse

ROUTES = {"/IDR_URL_GET_LHB_ZXSB_STOCK", "/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH",
          "/IDR_URL_LHB_STOCK_SUMMARY_LIST", "/IDR_URL_LHB_BRANCH_STOCK_LIST"}
LOCK = threading.Lock()
DATA = {"lists": None}


def control(order):
    with LOCK:
        DATA["lists"] = order or None


def handles(path):
    with LOCK:
        return path in ROUTES and DATA["lists"] is not None


def _int(text, default=0):
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def _summary_row(lists, row):
    keep = ("marketType", "stockCode", "tradeDate", "waveType", "waveName", "priceChg",
            "buyAllMoney", "sellAllMoney")
    out = {k: row[k] for k in keep}
    out.update({"stockName": lists["names"].get(row["stockCode"], ""),
                "waveValue": row["priceChg"] if row["waveType"] != 3 else row["turnoverRate"],
                "tradeMoney": round(row["tradeMoney"] * 1e4, 2),
                "tradeAmount": round(row["tradeMoney"] * 1e4, 2)})
    return out


def _page(rows, p):
    size = max(1, _int(p.get("PAGESIZE"), 50))
    no = max(1, _int(p.get("PAGENO"), 1))
    pages = (len(rows) + size - 1) // size
    part = rows[(no - 1) * size:no * size]
    return {"total": len(rows), "pages": pages, "pageNum": no, "pageSize": size,
            "size": len(part), "prePage": no - 1 if no > 1 else 0,
            "nextPage": no + 1 if no < pages else 0, "isFirstPage": no == 1,
            "isLastPage": no >= pages, "hasPreviousPage": no > 1,
            "hasNextPage": no < pages, "list": part}


def answer(path, query):
    p = {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
    with LOCK:
        lists = DATA["lists"]
    days = sorted(lists["days"], reverse=True)
    if path == "/IDR_URL_GET_LHB_ZXSB_STOCK":
        day = p.get("TRADEDATE", "0")
        return {"status": 1, "message": "ok",
                "data": lists["days"].get(day) or lists["days"][days[0]]}
    if path == "/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH":
        day = p.get("TRADEDATE", "0")
        if day not in lists["days"]:
            day = days[0]
        key = "%s/%s/%s" % (day, p.get("STOCKCODE", ""), p.get("WAVETYPE", ""))
        seats = lists["seats"].get(key, {"buyHeroBranch": [], "sellHeroBranch": []})
        return {"status": 1, "message": "ok", "data": seats}
    # The period: a week, a month, three months or a year of trading days.
    span = {1: 5, 2: 20, 3: 60, 4: 250}.get(_int(p.get("DAYTYPE"), 1), 5)
    rows = []
    for day in days[:span]:
        for row in lists["days"][day]:
            if path == "/IDR_URL_LHB_STOCK_SUMMARY_LIST":
                hit = row["stockCode"] == p.get("STOCKCODE")
            else:
                seats = lists["seats"]["%s/%s/%d" % (day, row["stockCode"], row["waveType"])]
                hit = any(s["branchCode"] == p.get("BRANCHCODE")
                          for s in seats["buyHeroBranch"] + seats["sellHeroBranch"])
            if hit:
                rows.append(_summary_row(lists, row))
    return {"status": "1", "message": "ok", "data": _page(rows, p)}


def handle(handler, path, query):
    handler.send_json(200, answer(path, query))
