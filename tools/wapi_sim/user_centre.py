"""The user centre's watchlist service of the local web-API server: groups
and stocks per central token, behind the ten watchlist endpoints.

Paths (the URL keys, as the test bundles route them):
  GET  /IDR_URL_GET_ALL_ZXG_LIST    every group with its "list" of stocks
  GET  /IDR_URL_GET_ZXG_LIST        the same for GROUPID
  POST /IDR_URL_ADD_ZXG_TO_GROUP    stockCode, submitPrice, groupId
  GET  /IDR_URL_DELETE_ZXG          STOCKCODE: out of every group
  POST /IDR_URL_SORT_GROUP_ZXG      stockCode in the new order, groupId
  GET  /IDR_URL_GET_ZXG_GROUP       the groups
  POST /IDR_URL_EDIT_ZXG_GROUP      groupName, defaultGroup, groupId (rename)
  POST /IDR_URL_DELETE_ZXG_GROUP    groupId
  POST /IDR_URL_DELETE_ZXG_FROM_GROUP  stocCode (sic), groupId
  GET  /IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS  STOCKCODE, DELGROUPID, ADDGROUPID

The token is the "centralToken" header (GET) or the body's
"clientCentralToken" (POST); form keys are read with their blanks trimmed,
so " & checkCode=" counts as checkCode. Each token starts with one default
group (defaultGroup 0); the demo token (--user-token) is seeded with two
groups of the quote simulator's securities.

Control ({"zxg": {...}} on /__control):
  {"reset": true}            every token's state back to the start
  {"seed": {"token": T, "groups": [{"name": N, "stocks": ["600000.XSHG"]}]}}
                             (a stock may carry its add price: "600000.XSHG@7.35")
  {"script": [ORDER, ...]}   served in turn by the next watchlist requests
                             (any path, or only "path" when an order names
                             one); ORDER is {"status": "400009"} (a refusal,
                             nothing changes), {"status": 200001} (token
                             expired), {"http": 500}, {"bad_json": true},
                             {"delay_ms": N} (the answer, after N ms),
                             {"drop": true} (the change is made, the
                             connection is closed without an answer)
"""

import json
import threading
import time
import urllib.parse

ROUTES = {
    "/IDR_URL_GET_ALL_ZXG_LIST", "/IDR_URL_GET_ZXG_LIST", "/IDR_URL_ADD_ZXG_TO_GROUP",
    "/IDR_URL_DELETE_ZXG", "/IDR_URL_SORT_GROUP_ZXG", "/IDR_URL_GET_ZXG_GROUP",
    "/IDR_URL_EDIT_ZXG_GROUP", "/IDR_URL_DELETE_ZXG_GROUP", "/IDR_URL_DELETE_ZXG_FROM_GROUP",
    "/IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS",
}

LOCK = threading.Lock()
TOKENS = {}
SCRIPT = []
NEXT_ID = [1000]
DEMO_TOKEN = ["sim-user-token"]
DEMO_GROUPS = [
    {"name": "", "default": True,
     "stocks": ["600000.XSHG", "600001.XSHG", "600002.XSHG", "000001.XSHE"]},
    {"name": "科技", "stocks": ["600003.XSHG", "600004.XSHG", "000002.XSHE", "000003.XSHE"]},
]


def _new_id():
    NEXT_ID[0] += 1
    return NEXT_ID[0]


def _fresh(token):
    state = {"groups": [{"id": _new_id(), "groupName": "我的自选", "sortNum": 0,
                         "defaultGroup": 0, "stocks": []}]}
    if token == DEMO_TOKEN[0]:
        _seed(state, DEMO_GROUPS)
    return state


def _seed(state, groups):
    for spec in groups:
        if spec.get("default"):
            group = state["groups"][0]
        else:
            group = {"id": _new_id(), "groupName": spec["name"],
                     "sortNum": len(state["groups"]), "defaultGroup": 1, "stocks": []}
            state["groups"].append(group)
        for entry in spec.get("stocks", []):
            # "600000.XSHG", or "600000.XSHG@7.35" with the price it was added at.
            code, _, price = entry.partition("@")
            group["stocks"].append({"stockCode": code, "submitPrice": float(price or 10.0),
                                    "createdDate": "2024-01-02"})


def _state(token):
    if token not in TOKENS:
        TOKENS[token] = _fresh(token)
    return TOKENS[token]


def control(order):
    with LOCK:
        if order.get("reset"):
            TOKENS.clear()
            del SCRIPT[:]
        if "seed" in order:
            seed = order["seed"]
            state = _fresh("")
            _seed(state, seed.get("groups", []))
            TOKENS[seed["token"]] = state
        if "script" in order:
            SCRIPT.extend(order["script"])


def set_demo_token(token):
    DEMO_TOKEN[0] = token


def _pairs(text):
    out = {}
    for piece in text.split("&"):
        if "=" not in piece:
            continue
        key, value = piece.split("=", 1)
        out[urllib.parse.unquote_plus(key).strip()] = urllib.parse.unquote_plus(value).strip()
    return out


def _group(state, gid):
    for g in state["groups"]:
        if str(g["id"]) == str(gid):
            return g
    return None


def _group_or_default(state, gid):
    return _group(state, gid) if gid not in ("", None) else state["groups"][0]


def _codes(text):
    return [c for c in text.split(",") if c]


def _take_order(path):
    with LOCK:
        for i, order in enumerate(SCRIPT):
            if order.get("path") in (None, path):
                return SCRIPT.pop(i)
    return None


def handle(handler, method, path, query, body):
    """Answers a watchlist request; True when |path| is one of ours."""
    if path not in ROUTES:
        return False
    order = _take_order(path) or {}
    if order.get("delay_ms"):
        time.sleep(order["delay_ms"] / 1000.0)
    if order.get("http"):
        handler.send_json(order["http"], {"status": order["http"], "message": "scripted"})
        return True
    if order.get("bad_json"):
        handler.send_bytes(200, b"<html>not json</html>", [("Content-Type", "text/html")])
        return True
    status = order.get("status")
    if status is not None and status != "1" and status != 1:
        handler.send_json(200, {"status": status, "message": "scripted", "data": None})
        return True
    params = _pairs(query)
    params.update(_pairs(body))
    token = handler.headers.get("centralToken") or params.get("clientCentralToken", "")
    with LOCK:
        reply = _apply(_state(token), path, params)
    if order.get("drop"):
        handler.close_connection = True
        handler.connection.close()
        return True
    handler.send_json(200, reply)
    return True


def _apply(state, path, p):
    if path in ("/IDR_URL_GET_ALL_ZXG_LIST", "/IDR_URL_GET_ZXG_LIST"):
        groups = state["groups"]
        if path == "/IDR_URL_GET_ZXG_LIST":
            groups = [g for g in groups if str(g["id"]) == p.get("GROUPID", p.get("groupId"))]
        data = [{"groupId": g["id"], "list": [dict(s, groupId=g["id"]) for s in g["stocks"]]}
                for g in groups]
        return {"status": 1, "data": data}
    if path == "/IDR_URL_GET_ZXG_GROUP":
        return {"status": 1, "data": [{"id": g["id"], "groupName": g["groupName"],
                                       "sortNum": g["sortNum"],
                                       "defaultGroup": g["defaultGroup"]}
                                      for g in state["groups"]]}
    if path == "/IDR_URL_ADD_ZXG_TO_GROUP":
        group = _group_or_default(state, p.get("groupId"))
        if group is None:
            return {"status": "400005", "data": None}
        codes = _codes(p.get("stockCode", ""))
        prices = _codes(p.get("submitPrice", ""))
        if len(group["stocks"]) + len(codes) > 1000:
            return {"status": "400003", "data": None}
        ids, out_prices = [], []
        for i, code in enumerate(codes):
            price = float(prices[i]) if i < len(prices) else 0.0
            if not any(s["stockCode"] == code for s in group["stocks"]):
                group["stocks"].insert(0, {"stockCode": code, "submitPrice": price,
                                           "createdDate": "2024-01-02"})
            ids.append(str(_security_id(code)))
            out_prices.append("%.2f" % price)
        return {"status": "1", "data": {"stockIdList": ",".join(ids),
                                        "submitPrice": ",".join(out_prices),
                                        "createdDate": "2024-01-02"}}
    if path == "/IDR_URL_DELETE_ZXG":
        codes = set(_codes(p.get("STOCKCODE", p.get("stockCode", ""))))
        for g in state["groups"]:
            g["stocks"] = [s for s in g["stocks"] if s["stockCode"] not in codes]
        return {"status": "1", "data": None}
    if path == "/IDR_URL_DELETE_ZXG_FROM_GROUP":
        group = _group_or_default(state, p.get("groupId"))
        codes = set(_codes(p.get("stocCode", "")))
        if group is not None:
            group["stocks"] = [s for s in group["stocks"] if s["stockCode"] not in codes]
        return {"status": 1, "data": None}
    if path == "/IDR_URL_SORT_GROUP_ZXG":
        group = _group_or_default(state, p.get("groupId"))
        order = _codes(p.get("stockCode", ""))
        if group is not None:
            rank = {c: i for i, c in enumerate(order)}
            group["stocks"].sort(key=lambda s: rank.get(s["stockCode"], len(rank)))
        return {"status": 1, "data": None}
    if path == "/IDR_URL_EDIT_ZXG_GROUP":
        gid = p.get("groupId")
        if gid:
            group = _group(state, gid)
            if group is None:
                return {"status": "400005", "data": None}
            group["groupName"] = p.get("groupName", "")
            return {"status": "1", "data": group["id"]}
        if len(state["groups"]) >= 30:
            return {"status": "400004", "data": None}
        group = {"id": _new_id(), "groupName": p.get("groupName", ""),
                 "sortNum": len(state["groups"]), "defaultGroup": 1, "stocks": []}
        state["groups"].append(group)
        return {"status": "1", "data": group["id"]}
    if path == "/IDR_URL_DELETE_ZXG_GROUP":
        group = _group(state, p.get("groupId"))
        if group is None:
            return {"status": "400006", "data": None}
        state["groups"].remove(group)
        return {"status": "1", "data": None}
    if path == "/IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS":
        src = _group_or_default(state, p.get("DELGROUPID"))
        dst = _group_or_default(state, p.get("ADDGROUPID"))
        codes = _codes(p.get("STOCKCODE", ""))
        if src is None or dst is None:
            return {"status": "400005", "data": None}
        for code in codes:
            moved = [s for s in src["stocks"] if s["stockCode"] == code]
            src["stocks"] = [s for s in src["stocks"] if s["stockCode"] != code]
            if not any(s["stockCode"] == code for s in dst["stocks"]):
                dst["stocks"].insert(0, moved[0] if moved else
                                     {"stockCode": code, "submitPrice": 0.0,
                                      "createdDate": "2024-01-02"})
        return {"status": "1", "data": None}
    return {"status": 0, "data": None}


def _security_id(code):
    """The security id of "<code>.<suffix>": market * 100000000 + code
    (market 1 XSHG, 2 XSHE, 8 BLOCK), as the client numbers securities."""
    number, _, suffix = code.partition(".")
    market = {"XSHG": 1, "XSHE": 2, "BLOCK": 8}.get(suffix, 0)
    try:
        return market * 100000000 + int(number)
    except ValueError:
        return 0


def log_fields(path, query, body):
    """What the request log shows of a watchlist request."""
    return {"zxg": path in ROUTES}


def dumps(value):
    return json.dumps(value, ensure_ascii=False)
