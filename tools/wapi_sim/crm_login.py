"""The user centre's login servant "crm_login" of the local web-API server:
commonLogin, openLogin and refreshLogin, answered as the user centre does,
with the level-2 fields of a user who holds level-2 quotes.

Path: POST /IDR_URL_CRM_LOGIN with the JSON body
  {"servant": "crm_login", "func": "openLogin", "req": {"openId": TOKEN}}
(commonLogin: "req": {"account": A}; refreshLogin: "req": {"token": T}).
The reply is the web API's envelope {"status": 1, "data": {"rsp": RSP}}
whose RSP holds
  resultCode  0 success; -1 unknown user or bad request, -3 wrong secret,
              -100 the service failed
  reason      the refusal's text
  upId        the user's id on the user platform
  level2Data  the level-2 verification data (Base64)
  level2Key   the level-2 key text, Blowfish-CBC encrypted under the
              login's secret (its first 56 bytes) with the level-2
              initialisation vector, zero-padded to 8 bytes, Base64
  serverTime  the server's time, milliseconds since 1970 UTC
The secret of an open login is its open id (the signed-in user's central
token); that of a common or refresh login is the account or token text.
Only the tokens this server hands out (the demo token, --user-token) and
those listed by "tokens" sign in; other open ids get -1.

Settings (none is a real key; each run makes its own unless told):
  level2 whether the user holds level-2 quotes (true); a user without them
         gets a success with the up id alone (no level-2 data or key)
  key    the clear level-2 key text (random per run)
  iv     the level-2 initialisation vector, 16 hex digits (the program's
         default)
  data   the verification data bytes as Base64 (random per run)
  up_id  the user-platform id ("up-<user>")
Control ({"crm": {...}} on /__control):
  {"key": K, "iv": HEX, "data": B64, "up_id": U, "level2": B}   settings
  {"tokens": [T, ...]}                              further accepted tokens
  {"refuse": CODE, "reason": TEXT}                  the next logins refused
  {"refuse": null}                                  accept again
  {"http": 500}                                     the next logins fail in
                                                    transport ({"http": null}
                                                    ends it)
State: GET /__crm answers the settings in force and the logins seen (each
with the level-2 token the quote server must receive), for the tests.
"""

import base64
import json
import os
import secrets
import string
import threading
import time

from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes

ROUTE = "/IDR_URL_CRM_LOGIN"
STATE_ROUTE = "/__crm"
DEFAULT_IV = "56534B414C563249"

_LOCK = threading.Lock()
_ALPHABET = string.ascii_letters + string.digits


def _fresh():
    return {
        "key": "".join(secrets.choice(_ALPHABET) for _ in range(16)),
        "iv": DEFAULT_IV,
        "data": base64.b64encode(os.urandom(24)).decode(),
        "up_id": None,
        "level2": True,
        "tokens": [],
        "refuse": None,
        "reason": "",
        "http": None,
        "logins": [],
    }


STATE = _fresh()
DEMO_TOKEN = ["sim-user-token"]


def set_demo_token(token):
    DEMO_TOKEN[0] = token


def blowfish_cbc(key, iv_hex, data, encrypt):
    """Blowfish-CBC of |data| (a multiple of 8 bytes) under the first 56
    bytes of |key|."""
    cipher = Cipher(Blowfish(key[:56]), modes.CBC(bytes.fromhex(iv_hex)))
    op = cipher.encryptor() if encrypt else cipher.decryptor()
    return op.update(data) + op.finalize()


def seal_key_text(key_text, secret, iv_hex):
    """The key text as the login answer carries it."""
    clear = key_text.encode("gbk")
    clear += b"\0" * (-len(clear) % 8)
    return base64.b64encode(blowfish_cbc(secret, iv_hex, clear, True)).decode()


def level2_token(up_id, key_text, iv_hex):
    """The token the program must send to the quote server: the user-platform
    id padded with spaces to 8 bytes, Blowfish-CBC under the key text."""
    clear = up_id.encode("gbk")
    clear += b" " * (-len(clear) % 8)
    return base64.b64encode(blowfish_cbc(key_text.encode("gbk") or b"0", iv_hex, clear,
                                         True)).decode()


def control(order):
    global STATE
    with _LOCK:
        if order.get("reset"):
            STATE = _fresh()
        for name in ("key", "iv", "data", "up_id", "reason", "level2"):
            if name in order:
                STATE[name] = order[name]
        if "tokens" in order:
            STATE["tokens"] = list(order["tokens"])
        if "refuse" in order:
            STATE["refuse"] = order["refuse"]
        if "http" in order:
            STATE["http"] = order["http"]


def state():
    with _LOCK:
        view = {k: v for k, v in STATE.items()}
        view["logins"] = list(STATE["logins"])
    return view


def _answer(function, req):
    """(resultCode, reason, secret, user) for one login."""
    if function == "openLogin":
        user = str(req.get("openId", ""))
    elif function == "commonLogin":
        user = str(req.get("account", ""))
    elif function == "refreshLogin":
        user = str(req.get("token", ""))
    else:
        return -1, "unknown function", "", ""
    if not user:
        return -1, "missing login field", "", ""
    if function == "openLogin" and user != DEMO_TOKEN[0] and user not in STATE["tokens"]:
        return -1, "unknown open id", "", ""
    return 0, "", user, user


def handle(handler, body):
    """Answers one POST of ROUTE on |handler| (a BaseHTTPRequestHandler of
    wapi_sim with send_json)."""
    try:
        order = json.loads(body.decode("utf-8") or "{}")
    except ValueError:
        order = None
    if not isinstance(order, dict) or order.get("servant") != "crm_login" or \
            not isinstance(order.get("req"), dict):
        handler.send_json(200, {"status": 400, "message": "not a crm_login call"})
        return
    function = str(order.get("func", ""))
    with _LOCK:
        http_fault = STATE["http"]
        code, reason, secret, user = _answer(function, order["req"])
        if code == 0 and STATE["refuse"] is not None:
            code, reason = int(STATE["refuse"]), STATE["reason"]
        settings = dict(STATE)
        STATE["logins"].append({"func": function, "resultCode": code})
    if http_fault:
        handler.send_json(int(http_fault), {"status": int(http_fault), "message": "fault"})
        return
    rsp = {"resultCode": code, "reason": reason}
    if code == 0 and not settings["level2"]:
        rsp.update({"upId": settings["up_id"] or "up-%s" % user[:12],
                    "serverTime": int(time.time() * 1000)})
    elif code == 0:
        up_id = settings["up_id"] or "up-%s" % user[:12]
        rsp.update({
            "upId": up_id,
            "level2Data": settings["data"],
            "level2Key": seal_key_text(settings["key"], secret.encode("gbk"), settings["iv"]),
            "serverTime": int(time.time() * 1000),
        })
        with _LOCK:
            STATE["logins"][-1]["upId"] = up_id
            STATE["logins"][-1]["token"] = level2_token(up_id, settings["key"], settings["iv"])
    handler.send_json(200, {"status": 1, "message": "ok", "data": {"rsp": rsp}})
