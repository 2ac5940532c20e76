"""The holder-change screen (三星高照) and the quarterly holder pools of the
local web-API server, answered like the services (used while no fixture is
routed to their paths):

  GET  /IDR_URL_GET_CIRHOLDER_QUARTER     the ten report seasons the holder
      service keeps, newest first, the newest being the last quarter that
      ended before today; LIMIT is not honoured (the service sends its whole
      list and the client keeps what it shows)
  GET  /IDR_URL_GET_SEARCHSERVER_DATE_LIST  the search server's last SIZE
      trade days (weekdays up to today), ascending; SIZE not a number of 1
      to 1000: status 0
  POST /IDR_URL_GET_FLOWSER    the stocks that meet every item of
      "itemJsonArr" on "tradeDate" (empty: the newest trade day), one page
      of "pageSize" (at most 5000) from "pageNum" (1-based), as security ids
      joined by ","; the answer names the trade day it used. A day that is
      no trade day, or no item, gives no stock; an unknown item key, a body
      that is not a JSON object or a page below 1: status 0 "参数错误"
  POST /IDR_URL_THREE_STAR_DETAIL   the asked parts of one stock's holder
      changes ("cirholdernew", "manage", "fundFight", "herostock",
      "blocktrade", each only when asked): 万科A (200000002) has none
      (every asked list empty), the STAR and ChiNext stocks have no public
      fund report (no "fundFight"), and 中国石油 (100601857) answers late
      (1.5 s, or "detail_delay_ms"); a body that is not an array: status 0
  The saved condition sets, at most ten per central token ("centralToken"
  header for the list, the body's for save and delete; none: status
  200001):
  GET  /IDR_URL_GET_THREE_STAR_CONDITION    the token's sets in saving order,
      each with its deletion key "delItem" (made by the service, never
      reused) and its "conditionParam" as JSON text
  POST /IDR_URL_SAVE_THREE_STAR_CONDITION   "conditionName" and
      "conditionParam"; an empty name or an object-less parameter: status 0
      "参数错误"; a name already saved: status 0 "该条件已保存"; the
      eleventh set: status 0 "常用选股条件不能超过10条"
  POST /IDR_URL_DELETE_THREE_STAR_CONDITION "delItem"; a key the token does
      not hold: status 0 "条件不存在"

Control ({"screens": {...}} on /__control):
  "today"            "yyyymmdd": the day the services take as today
  "detail_delay_ms"  the late stock's wait (default 1500)
  "seed"             {"token": T, "sets": ["阳光私募增持+高管增持", ...]}:
                     the token's sets, replaced
  "reset"            true: the stores, today and the wait back to the start
The stocks are those of the private-fund module (pe_funds.STOCKS).
"""

import datetime
import hashlib
import json
import random
import threading
import time
import urllib.parse

import pe_funds

ROUTES = {
    "/IDR_URL_GET_CIRHOLDER_QUARTER", "/IDR_URL_GET_SEARCHSERVER_DATE_LIST",
    "/IDR_URL_GET_FLOWSER", "/IDR_URL_THREE_STAR_DETAIL",
    "/IDR_URL_GET_THREE_STAR_CONDITION", "/IDR_URL_SAVE_THREE_STAR_CONDITION",
    "/IDR_URL_DELETE_THREE_STAR_CONDITION",
}
SEASONS = 10
MAX_SETS = 10
PAGE_LIMIT = 5000
LATE_STOCK = pe_funds.SH + 601857
EMPTY_STOCK = pe_funds.SZ + 2

# Item key -> the share of stocks (percent) that meet it on a day.
ITEMS = {
    "newPriFundAdd": 70, "newBullCirHolder": 40, "newInstitutionCirHolder": 75,
    "newIndividualCirHolder": 35, "managerAdd": 70, "pubFundAdd": 55, "seatPreDay10Add": 30,
    "blockTrade": 45, "blockTradeUp": 20, "blockTradeDown": 25, "blockTradeFlat": 0,
}

LOCK = threading.Lock()
STATE = {}

SUNSHINE = ("上海高毅资产管理合伙企业(有限合伙)", "淡水泉(北京)投资管理有限公司",
            "上海景林资产管理有限公司", "上海重阳投资管理股份有限公司", "深圳市明达资产管理有限公司",
            "北京鸿道投资管理有限责任公司")
PERSONS = ("赵军", "葛卫东", "章建平", "林园", "徐开东", "刘世强")
EXECS = (("王立新", "董事长"), ("陈敏", "财务总监"), ("李建国", "总经理"), ("张丽华", "董事会秘书"),
         ("周涛", "副总经理"))
RELATIONS = ("本人", "配偶", "父母")
WAVES = ("日涨幅偏离值达7%", "日换手率达20%", "连续三个交易日内涨幅偏离值累计达20%", "日振幅值达15%")
SEATS = ("中信证券股份有限公司上海溧阳路证券营业部", "华泰证券股份有限公司深圳益田路证券营业部",
         "国泰君安证券股份有限公司南京太平南路证券营业部", "机构专用", "东方财富证券股份有限公司拉萨团结路第一证券营业部")


def _fresh():
    return {"today": None, "delay_ms": 1500, "sets": {}, "next_key": 1}


STATE.update(_fresh())


def control(order):
    with LOCK:
        if order.get("reset"):
            STATE.clear()
            STATE.update(_fresh())
        if "today" in order:
            STATE["today"] = _date(str(order["today"]))
        if "detail_delay_ms" in order:
            STATE["delay_ms"] = max(0, int(order["detail_delay_ms"]))
        seed = order.get("seed")
        if isinstance(seed, dict) and seed.get("token"):
            sets = []
            for name in seed.get("sets", []):
                sets.append(_new_set(name, {"pageNum": 1, "pageSize": PAGE_LIMIT, "tradeDate": "0",
                                            "itemJsonArr": []}))
            STATE["sets"][seed["token"]] = sets


def _new_set(name, param):
    key = "sxgz-%d" % STATE["next_key"]
    STATE["next_key"] += 1
    return {"conditionName": name,
            "conditionParam": json.dumps(param, ensure_ascii=False, separators=(",", ":")),
            "delItem": key}


def _date(text):
    try:
        return datetime.date(int(text[:4]), int(text[4:6]), int(text[6:8]))
    except (TypeError, ValueError):
        return None


def _today():
    with LOCK:
        return STATE["today"] or datetime.date.today()


def seasons(today):
    """The ten report seasons before |today|, newest first."""
    year, quarter = today.year, (today.month - 1) // 3  # the last ended quarter
    if quarter == 0:
        year, quarter = year - 1, 4
    out = []
    for _ in range(SEASONS):
        out.append({"YEAR": year, "QUARTER": quarter})
        year, quarter = (year, quarter - 1) if quarter > 1 else (year - 1, 4)
    return out


def trade_days(today, count):
    """The last |count| weekdays up to |today|, ascending (yyyymmdd ints)."""
    out, day = [], today
    while len(out) < count:
        if day.weekday() < 5:
            out.append(int(day.strftime("%Y%m%d")))
        day -= datetime.timedelta(days=1)
    return out[::-1]


def _score(*parts):
    digest = hashlib.md5("/".join(str(p) for p in parts).encode()).digest()
    return int.from_bytes(digest[:4], "big") % 100


def meets(key, day, stock_id):
    """Whether stock |stock_id| met item |key| on |day|: 万科A only had block
    trades at par, and no other stock had one."""
    if stock_id == EMPTY_STOCK:
        return key in ("blockTrade", "blockTradeFlat")
    return _score(key, day, stock_id) < ITEMS[key]


def screen(body, today):
    try:
        req = json.loads(body or "")
    except ValueError:
        req = None
    if not isinstance(req, dict):
        return {"status": 0, "message": "参数错误", "data": None}
    items = req.get("itemJsonArr", [])
    keys = []
    for item in items if isinstance(items, list) else [None]:
        if not isinstance(item, dict) or item.get("key") not in ITEMS or \
                str(item.get("value")) != "1":
            return {"status": 0, "message": "参数错误", "data": None}
        keys.append(item["key"])
    try:
        page, size = int(req.get("pageNum", 1)), int(req.get("pageSize", PAGE_LIMIT))
    except (TypeError, ValueError):
        page, size = 0, 0
    if page < 1 or size < 1:
        return {"status": 0, "message": "参数错误", "data": None}
    size = min(size, PAGE_LIMIT)
    days = trade_days(today, 30)
    asked = str(req.get("tradeDate") or "")
    day = int(asked) if asked.isdigit() else (days[-1] if not asked else 0)
    ids = []
    if keys and day in days:
        ids = [sid for sid, _, _ in pe_funds.STOCKS if all(meets(k, day, sid) for k in keys)]
    shown = ids[(page - 1) * size:page * size]
    return {"status": 1, "message": "ok",
            "data": {"stockIds": ",".join(str(i) for i in shown), "tradeDate": str(day or asked),
                     "total": len(ids)}}


def _stock(params):
    """The security id of a part's "stockId" or "stockCode"."""
    if isinstance(params.get("stockId"), int):
        return params["stockId"]
    code = str(params.get("stockCode", ""))
    for sid, c, _ in pe_funds.STOCKS:
        if c == code:
            return sid
    return 0


def _quarter_end(day):
    """The end of the last quarter before |day| ("yyyy-mm-dd")."""
    first = datetime.date(day.year, (day.month - 1) // 3 * 3 + 1, 1)
    return (first - datetime.timedelta(days=1)).isoformat()


def detail_part(method, params, today):
    sid = _stock(params)
    empty = sid == EMPTY_STOCK or sid == 0
    rng = random.Random("%s/%d/%s" % (method, sid, today))
    base = random.Random(sid).uniform(6, 80)  # the stock's price about now
    days = trade_days(today, 40)
    if method == "cirholdernew":
        kind = params.get("holderType")
        names = SUNSHINE if kind == 1 else PERSONS if kind == 2 else SUNSHINE[:3] + PERSONS[:3]
        out = []
        for name in ([] if empty else rng.sample(names, 3)):
            hold = rng.randrange(2000000, 200000000, 100)
            out.append({"holderName": name, "bullFlag": 1 if rng.random() < 0.4 else 0,
                        "changeVolume": rng.randrange(100000, min(hold, 30000000), 100),
                        "holdVolume": hold})
        return out
    if method == "manage":
        out = []
        for holder, post in ([] if empty else rng.sample(EXECS, 2)):
            vol = rng.randrange(10000, 800000, 100)
            price = base * rng.uniform(0.92, 1.05)
            out.append({"chngDay": rng.choice(days[-20:]), "holder": holder, "post": post,
                        "chngVol": vol, "chngMoney": round(vol * price, 2),
                        "chngPct": round(rng.uniform(0.001, 0.05), 4),
                        "relation": rng.choice(RELATIONS), "chngRsn": "二级市场买卖",
                        "endVol": vol + rng.randrange(100000, 20000000, 100)})
        return {"list": sorted(out, key=lambda e: -e["chngDay"])}
    if method == "herostock":
        out = []
        for day in ([] if empty else sorted(rng.sample(days[-10:], 2), reverse=True)):
            buy = round(rng.uniform(5e7, 4e8), 2)
            out.append({"tradeDate": day, "waveName": rng.choice(WAVES),
                        "priceChg": round(rng.uniform(7, 10.02), 2), "buyAllMoney": buy,
                        "sellAllMoney": round(buy * rng.uniform(0.3, 0.9), 2)})
        return {"list": out[:int(params.get("pageSize", 10) or 10)]}
    if method == "blocktrade":
        relation = params.get("premiunRatioType")
        out = []
        for day in ([] if empty and relation != 3 else sorted(rng.sample(days, 3), reverse=True)):
            ratio = {1: rng.uniform(0.01, 0.08), 2: -rng.uniform(0.01, 0.12), 3: 0.0}.get(
                relation, rng.choice([rng.uniform(-0.1, 0.05), 0.0]))
            price = round(base * (1 + ratio), 2)
            volume = rng.randrange(100000, 5000000, 100)
            buyer, seller = rng.sample(SEATS, 2)
            out.append({"tradeDate": "%d-%02d-%02d" % (day // 10000, day // 100 % 100, day % 100),
                        "dealPrice": price, "dealVolume": volume,
                        "dealAmt": round(price * volume, 2), "premiunRatio": round(ratio, 4),
                        "buyerName": buyer, "sellerName": seller})
        return {"records": out}
    if method == "fundFight":
        code = str(params.get("stockCode", ""))
        if empty or code.startswith(("688", "300")):
            return None  # no public fund report for this stock
        shares = rng.randrange(20000000, 900000000, 100)
        return {"endDate": _quarter_end(today), "secAmt": shares,
                "mktSec": round(shares * base / 10000, 2),
                "stkPct": round(rng.uniform(0.5, 18), 2)}
    return None


def detail(body, today):
    try:
        parts = json.loads(body or "")
    except ValueError:
        parts = None
    if not isinstance(parts, list):
        return {"status": 0, "message": "参数错误", "data": None}, 0
    data, late = {}, False
    for part in parts:
        if not isinstance(part, dict) or not isinstance(part.get("reqParam"), dict):
            return {"status": 0, "message": "参数错误", "data": None}, 0
        late = late or _stock(part["reqParam"]) == LATE_STOCK
        value = detail_part(part.get("executeMethod"), part["reqParam"], today)
        if value is not None:
            data[part["executeMethod"]] = value
    with LOCK:
        delay = STATE["delay_ms"] if late else 0
    return {"status": 1, "message": "ok", "data": data}, delay


def conditions(method, path, header_token, body):
    """A saved-set answer: the list's token is the header's, the save's and
    the delete's the body's."""
    req = None
    if path != "/IDR_URL_GET_THREE_STAR_CONDITION":
        try:
            req = json.loads(body or "")
        except ValueError:
            req = None
        if not isinstance(req, dict) or method != "POST":
            return {"status": 0, "message": "参数错误", "data": None}
    token = header_token if req is None else req.get("centralToken")
    if not isinstance(token, str) or not token:
        return {"status": 200001, "message": "token expired", "data": None}
    with LOCK:
        sets = STATE["sets"].setdefault(token, [])
        if req is None:
            return {"status": 1, "message": "ok", "data": [dict(s) for s in sets]}
        if path == "/IDR_URL_SAVE_THREE_STAR_CONDITION":
            name = req.get("conditionName")
            if not isinstance(name, str) or not name or \
                    not isinstance(req.get("conditionParam"), dict):
                return {"status": 0, "message": "参数错误", "data": None}
            if any(s["conditionName"] == name for s in sets):
                return {"status": 0, "message": "该条件已保存", "data": None}
            if len(sets) >= MAX_SETS:
                return {"status": 0, "message": "常用选股条件不能超过10条", "data": None}
            sets.append(_new_set(name, req["conditionParam"]))
            return {"status": 1, "message": "ok", "data": None}
        key = req.get("delItem")
        for i, s in enumerate(sets):
            if s["delItem"] == key:
                del sets[i]
                return {"status": 1, "message": "ok", "data": None}
        return {"status": 0, "message": "条件不存在", "data": None}


def handle(handler, method, path, query, body):
    today = _today()
    params = {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
    if path == "/IDR_URL_GET_CIRHOLDER_QUARTER":
        handler.send_json(200, {"status": 1, "message": "ok", "data": seasons(today)})
    elif path == "/IDR_URL_GET_SEARCHSERVER_DATE_LIST":
        size = params.get("SIZE", "")
        if not size.isdigit() or not 1 <= int(size) <= 1000:
            handler.send_json(200, {"status": 0, "message": "参数错误", "data": None})
        else:
            handler.send_json(200, {"status": 1, "message": "ok",
                                    "data": {"dateList": trade_days(today, int(size))}})
    elif path == "/IDR_URL_GET_FLOWSER":
        handler.send_json(200, screen(body, today))
    elif path == "/IDR_URL_THREE_STAR_DETAIL":
        answer, delay = detail(body, today)
        if delay:
            time.sleep(delay / 1000.0)
        handler.send_json(200, answer)
    else:
        handler.send_json(200, conditions(method, path, handler.headers.get("centralToken", ""),
                                          body))
