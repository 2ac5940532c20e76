"""The price-alert service of the local web-API server: the four alert
thresholds of each stock a user saved, read back by the alert window.

Paths (the URL keys, as the test bundles route them):
  GET  /IDR_URL_ALERTSETING?stockCode=C   the stock's stored alerts:
       {"status": 1, "data": {"alertPriceHigh": 12.5, ...}} with the values
       saved (an empty "data" when none are)
  POST /IDR_URL_UPDATE_MINE_MONITOR_WARNING   the form of a save: stockCode
       and alertPriceHigh, alertPriceLow, alertPriceChgUp, alertPriceChgDown
       (an empty value clears that alert); {"status": 1}

Control ({"alerts": {...}} on /__control):
  {"reset": true}               nothing stored
  {"seed": {"600000": {"alertPriceHigh": 9.5}}}   stored alerts
  {"script": [ORDER, ...]}      served in turn by the next alert requests:
                                {"status": 0} (a refusal), {"status": 200001}
                                (token expired), {"drop": true} (the
                                connection closes without an answer)
"""

import threading
import urllib.parse

ROUTES = {"/IDR_URL_ALERTSETING", "/IDR_URL_UPDATE_MINE_MONITOR_WARNING"}
FIELDS = ("alertPriceHigh", "alertPriceLow", "alertPriceChgUp", "alertPriceChgDown")

LOCK = threading.Lock()
STORED = {}
SCRIPT = []


def control(order):
    with LOCK:
        if order.get("reset"):
            STORED.clear()
            del SCRIPT[:]
        for code, values in (order.get("seed") or {}).items():
            STORED[str(code)] = {k: float(v) for k, v in values.items() if k in FIELDS}
        SCRIPT.extend(order.get("script") or [])


def _number(text):
    try:
        return float(text)
    except ValueError:
        return None


def handle(handler, method, path, query, body):
    with LOCK:
        scripted = SCRIPT.pop(0) if SCRIPT else None
    if scripted and scripted.get("drop"):
        handler.close_connection = True
        handler.connection.close()
        return
    if scripted and "status" in scripted:
        handler.send_json(200, {"status": scripted["status"], "message": "scripted", "data": None})
        return
    if path == "/IDR_URL_ALERTSETING":
        code = (urllib.parse.parse_qs(query).get("stockCode") or [""])[0]
        with LOCK:
            data = dict(STORED.get(code, {}))
        handler.send_json(200, {"status": 1, "message": "ok", "data": data})
        return
    form = {k.strip(): v[0] for k, v in urllib.parse.parse_qs(body, keep_blank_values=True).items()}
    code = form.get("stockCode", "")
    if not code.isdigit():
        handler.send_json(200, {"status": 0, "message": "no stock", "data": None})
        return
    values = {}
    for k in FIELDS:
        v = _number(form.get(k, "").strip()) if form.get(k, "").strip() else None
        if v is not None:
            values[k] = v
    with LOCK:
        STORED[code] = values
    handler.send_json(200, {"status": 1, "message": "ok", "data": None})
