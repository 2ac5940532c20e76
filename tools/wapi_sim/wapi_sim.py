#!/usr/bin/env python3
"""The local web-API server: answers the web API client's requests from
fixture files, over HTTPS (two test certificate authorities) and plain HTTP,
on 127.0.0.1 at ephemeral ports.

Listeners (each serves the same routes):
  https_a  HTTPS with a server certificate of authority A (the client's
           bundle "cacert.pem" in tests)
  https_b  HTTPS with a certificate of authority B (stands in for the
           system's certificate store)
  http     plain HTTP
  other    plain HTTP on 127.0.0.2 serving the files of "http": another
           origin, for frames the embedded browser must not trust
  source   plain HTTP, the file source host of the data files (its own
           port on the same address)
The certificates come from --tls-a/--tls-b (as MakeTestCa of
qnet/tests/http_test_util.h makes them), or --make-cas DIR makes both
authorities in DIR (A_ca.pem, A_server.pem, A_server.key, and B_*).

Output: "HTTPS_A <port>", "HTTPS_B <port>", "HTTP <port>", "OTHER <port>",
"SOURCE <port>", then "PORT <http port>" once every listener runs. The server ends when its
standard input closes.

Fixtures: FIXTURES/<Operation>/<case>.json, an object with
  "status"     HTTP status (200)
  "body"       a JSON value, sent compactly as UTF-8; or
  "body_text"  a raw text; "{http}", "{https_a}", "{https_b}" become the
               listeners' base URLs (also in "headers")
  "body_base64" raw bytes in standard base64 (an image)
  "headers"    extra response headers
  "repeat"     {"path": "data.records", "count": N, "item": {...},
               "vary": {"member": base, ...}}: the list at "path" of "body"
               (made when missing) gets N copies of "item", member m of
               copy i set to base + i (a large reply without a large file)
  "delay_ms"   a wait before the answer
  "fault"      "reset" (the connection is reset, nothing sent), "truncate"
               (the body ends early), "hang" (no answer until the client
               goes, 60 s at most)
  "generate"   a hostile body made on the spot: {"kind": "deep", "depth": N}
               is {"status":1,"data":} around N nested arrays; {"kind":
               "huge", "bytes": N} is {"status":1,"data":"xxx..."} of N bytes
Local pages: a GET of "/pages/<name>" (no route, no file) is answered with
a plain page of the program's web tags: "home" (首页), "community" (社区),
"messages" (消息), "f10" (F10) and "news", "notice", "report" (新闻, 公告,
研报), and the account and service windows' "user_info", "points",
"account", "wechat", "open_account", "service", "feedback" and "kefu",
and the 沪深港通 page's "hsgt_info" and "hsgt_list".
Each says what it is, shows the security of its CODE (or code)
parameter, and greets the program through the page bridge (the
"user.info" command), so a program run shows pages instead of an error;
with "cmd" (a command name), "arg" (its JSON) and "after" (ms) it also
sends that command once.

Data files: with --files DIR, a GET of a path that no route names is
answered with the file DIR/<listener>/<path> when it exists (404 when it
does not), so the file CDN's dated paths "/cdn/<yyyymmdd>/<name>" and the
source's copies are plain files of the test; a stale copy is a file with
other bytes. A ".html" file is sent as a page (text/html), so the embedded
browser's tests and stages can serve hosted pages; "--pages" copies the
simulator's own pages (tools/wapi_sim/pages: bridge.html, the page bridge's
test page with a button per command, and frame.html, its frame from the
other origin) to "<files>/http/web/" and "<files>/https_a/web/". A file
request with "__delay_ms=N" in its query is answered after N ms (a slow
page). {"throttle_bps": N} (control) sends such files at N bytes per
second at most (0: at once).

A path is answered with the fixture its route names (a route with the
query, "/IDR_URL_X?A=1", before the path's): FIXTURES/routes.json
holds the defaults ({"/IDR_URL_TEST": "TestDomainName/ok"}); the control
endpoint changes them. A route ending in "/*" answers every path under it
(the quote server's "/10021/562/<security id>"), after the exact routes.
An unrouted path answers 404.

Control: POST /__control with a JSON object of any of
  {"route": "/IDR_URL_X", "fixture": "Op/case" or a list served in turn
   (the last repeats), "listener": "https_a" (only that listener)}
  {"route": "/IDR_URL_X", "inline": {fixture object} or a list of them}
   (fixtures given in the order, for replies the test computes)
  {"mode": "loose" | "strict" | "expired"}
  {"token": "<central token the strict mode expects>"}
  {"plain": {"<body field>": "<DES plain text>", ...}}
  {"throttle_bps": N}
  {"file": {"listener": "http", "path": "/DataFile/x.txt", "base64": "..."}}
   (a data file written or rewritten whole under FILES/<listener>: the
   live lists a stage changes while the program runs)
  {"crm": {...}}  the user centre's login servant (crm_login.py)
  {"reset": true}   (routes, log, mode, throttle and expectations back to the
                     start)
POST /__control/confirm: the user confirms the QR login in the phone's
mini-program; until then the token exchange answers status 0 ("waiting"),
afterwards status 1 with the user's token (--user-token). --demo confirms by
itself at the third exchange of each QR code (--demo-polls N: at the Nth).
The server-time route answers the server's own clock while no fixture is
routed to it. The exchange route answers so
only while no fixture is routed to it.
The watchlist endpoints are served by the user centre (user_centre.py):
groups and stocks per token, scripted refusals, faults and delays
({"zxg": {...}} on the control endpoint), while no fixture is routed to
them.
GET /__log lists the requests as JSON: listener, method, path, query,
headers, body (UTF-8 text), fixture, strict ("ok" or why it was refused).

Strict mode refuses (403) a request whose client information does not
verify (accessVerify = MD5 of accessSource_accessTime_accessZone_
productCode), whose "centralToken" is not the expected one, whose signature
does not verify under the signing key (--secrets, the client's
config/wapi.ini), or whose DES fields do not decrypt (under the DES key) to
the expected plain texts. Expired mode answers every request with status
200001.
"""

import argparse
import base64
import datetime
import hashlib
import http.server
import ipaddress
import json
import os
import select
import socket
import socketserver
import ssl
import struct
import sys
import threading
import time
import urllib.parse

import crm_login
import user_centre

STATE_LOCK = threading.Lock()
STATE = {}
BASES = {}
FIXTURES = ""
FILES = ""

# The local pages: name -> (title, what the page holds).
LOCAL_PAGES = {
    "home": ("首页", "今日市场概览、热门板块与要闻"),
    "community": ("社区", "投资者交流、观点与问答"),
    "messages": ("消息", "系统通知、自选股提醒与互动消息"),
    "f10": ("F10", "公司概况、股本结构、财务摘要与分红送转"),
    "news": ("新闻", "个股相关新闻"),
    "notice": ("公告", "个股公告"),
    "report": ("研报", "机构研究报告"),
    "user_info": ("我的信息", "账号、昵称、手机号与会员等级"),
    "points": ("我的积分", "积分余额、获取与兑换记录"),
    "account": ("账号管理", "修改密码、绑定手机与退出登录"),
    "wechat": ("微信绑定", "绑定微信后可扫码登录"),
    "open_account": ("开户", "在线开立证券账户"),
    "service": ("客服中心", "常见问题与联系方式"),
    "feedback": ("意见反馈", "请写下您的意见或建议"),
    "kefu": ("在线客服", "您好，请问有什么可以帮您"),
    "hsgt_info": ("沪深港通", "每日额度、交易日历与北向资金动态"),
    "hsgt_list": ("标的股票", "沪深港通标的股票名单"),
}


def _html_text(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


# The decision pages' web pages: each hands its stock pool to the client
# with "user.info" once loaded (page name -> the command's "type").
JUECE_PAGES = {"jrfk": "风口", "cbjj": "财报掘金", "jzcl": "价值策略",
               "kestrixxt": "Kestrix形态"}
JUECE_CODES = ["600000.SH", "600036.SH", "600519.SH", "601318.SH", "601398.SH", "601857.SH",
               "688981.SH", "000001.SZ", "000002.SZ", "000858.SZ", "002415.SZ", "002594.SZ",
               "300750.SZ"] + ["%06d.SH" % (600001 + i) for i in range(10)]
JUECE_THEMES = [("业绩预增", "龙头"), ("高股息", "价值"), ("算力", "弹性"), ("新能源车", "成长")]


def juece_command(name):
    """The "user.info" JSON of decision page |name|: 23 stocks."""
    stocks = []
    for i, code in enumerate(JUECE_CODES):
        theme, nature = JUECE_THEMES[i % len(JUECE_THEMES)]
        stocks.append({"id": 100 + i, "stockCode": code, "blockName": theme,
                       "subjectNature": nature, "publishTime": "2026-12-%02d" % (28 - i % 20),
                       "blockCode": "885301", "date": "2026-12-%02d" % (28 - i % 20)})
    return {"type": JUECE_PAGES[name],
            "params": {"cId": 3, "productColumnId": 9, "articleType": 2},
            "data": {"hotspotName": "算力", "blockCode": "885301", "stock": stocks}}


JUECE_SEARCH_ROUTES = ("/IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT",
                       "/IDR_URL_GET_JC_JRFK_SEARCH_RESULT")


def juece_search(path, query):
    """The answer of a pool search: the pages' entries of "STOCKCODE"."""
    params = {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
    code = params.get("STOCKCODE", "")
    found = [e for e in juece_command("cbjj")["data"]["stock"]
             if e["stockCode"].split(".")[0] == code]
    if path.endswith("JRFK_SEARCH_RESULT"):
        stocks = [{"stockCode": e["stockCode"], "blockCode": "BK0885301",
                   "publishTime": "1798387200000"} for e in found]
        return {"status": 1, "data": [{"relationStock": stocks}]}
    return {"status": 1, "data": [{"stockCode": e["stockCode"], "themeName": e["blockName"],
                                   "themeType": e["subjectNature"], "teachingSeries": None,
                                   "publishTime": e["publishTime"] + " 09:30:00", "id": e["id"]}
                                  for e in found]}


def juece_page(name):
    command = 'vk://["user.info",0,%s]' % json.dumps(juece_command(name), ensure_ascii=False)
    body = """<!doctype html><html><head><meta charset="utf-8"><title>%(type)s</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:15px sans-serif}
.head{padding:18px 28px;border-bottom:1px solid #33363d;color:#fff;font-size:20px}
.body{padding:18px 28px;line-height:1.9}</style></head><body>
<div class="head">%(type)s</div><div class="body">本页为本地模拟服务器提供的%(type)s页面，
右侧股票池由本页交给客户端（%(count)d只股票）。</div>
<script>
setTimeout(function(){
  try { window.webkit.messageHandlers.vkbridge.postMessage(%(cmd)s); } catch (e) {}
}, 300);
</script></body></html>""" % {"type": _html_text(JUECE_PAGES[name]), "count": len(JUECE_CODES),
                              "cmd": json.dumps(command, ensure_ascii=False).replace("</", "<\\/")}
    return body.encode("utf-8")


def local_page(name, query):
    """The bytes of local page |name| (None for an unknown one)."""
    if name.endswith(".html"):
        name = name[:-5]
    if name in JUECE_PAGES:
        return juece_page(name)
    if name not in LOCAL_PAGES:
        return None
    title, what = LOCAL_PAGES[name]
    params = {k.lower(): v[-1] for k, v in urllib.parse.parse_qs(query).items()}
    code = params.get("code", "")
    subject = ("证券代码 " + _html_text(code)) if code.isdigit() else ""
    # "cmd" (with its JSON "arg", after "after" ms): one more page command
    # the page sends once loaded, for the stages that drive a window by its
    # page ("popup.webwnd", "loginOut", "click.id", an agent's message).
    extra = ""
    cmd = params.get("cmd", "")
    if cmd and all(c.isalnum() or c in "._" for c in cmd):
        try:
            arg = json.loads(params.get("arg", "{}"))
        except ValueError:
            arg = {}
        after = params.get("after", "0")
        after = int(after) if after.isdigit() else 0
        command = 'vk://["%s",0,%s]' % (cmd, json.dumps(arg, ensure_ascii=False))
        extra = """
setTimeout(function(){
  try { window.webkit.messageHandlers.vkbridge.postMessage(%s); } catch (e) {}
}, %d);""" % (json.dumps(command, ensure_ascii=False).replace("</", "<\\/"), after)
    body = """<!doctype html><html><head><meta charset="utf-8"><title>%(title)s</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:15px sans-serif}
.head{padding:18px 28px;border-bottom:1px solid #33363d;color:#fff;font-size:20px}
.body{padding:18px 28px;line-height:1.9}.tag{color:#ea2827}.note{color:#808389;font-size:13px}</style>
</head><body><div class="head">%(title)s <span class="tag">%(subject)s</span></div>
<div class="body"><div>本页为本地模拟服务器提供的%(title)s页面：%(what)s。</div>
<div id="bridge" class="note">正在连接客户端……</div></div>
<script>
(function(){
  var note = document.getElementById('bridge');
  var cmd = 'vk://["user.info",0,{"page":"%(name)s"}]';
  try {
    if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vkbridge) {
      window.webkit.messageHandlers.vkbridge.postMessage(cmd);
      note.textContent = '已通过页面桥与客户端连接';
    } else {
      note.textContent = '未在客户端中打开';
    }
  } catch (e) { note.textContent = '页面桥不可用'; }
})();%(extra)s
</script></body></html>""" % {"title": title, "what": what, "subject": subject, "name": name,
                              "extra": extra}
    return body.encode("utf-8")
SECRETS = {}
HANG_LIMIT_S = 60.0
DEMO = False
DEMO_POLLS = 3
USER_TOKEN = "sim-user-token"
EXCHANGE_ROUTE = "/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"
AUTH_TOKEN_ROUTE = "/IDR_URL_GET_AUTH_TOKEN"
TIME_ROUTE = "/IDR_URL_GET_NOW_TIME_FROM_SERVER"

# The signed requests: URL key -> (names sent besides "sign", extra signed
# pairs computed from the sent ones).
SIGNED_ROUTES = {
    "/IDR_URL_GET_AUTH_TOKEN": (["deviceId", "timestamp"], None),
    "/IDR_URL_GET_XCX_QRCODE": (["authToken", "deviceId", "loginFunction", "loginSource",
                                 "loginVersion", "os", "timestamp", "width"], None),
    "/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN": (["authToken", "timestamp"], "exchange"),
    "/IDR_URL_GET_ACCOUNT_PWD_LOGIN": (["accountName", "captchaVerifyParam", "deviceId",
                                        "loginSource", "loginVersion", "pwd", "sceneId",
                                        "timestamp"], None),
}


def fresh_state():
    routes = {}
    path = os.path.join(FIXTURES, "routes.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for route, fixture in json.load(f).items():
                routes[(None, route)] = {"fixtures": [fixture], "next": 0}
    return {"routes": routes, "log": [], "mode": "loose", "token": "", "plain": {},
            "confirmed": False, "polls": 0, "throttle_bps": 0, "inlines": {},
            "file_faults": {}}


def read_ini(path):
    values = {}
    section = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].strip().lower()
            elif "=" in line and section == "wapi":
                key, _, value = line.partition("=")
                values[key.strip()] = value.strip()
    return values


# --- Certificates ---------------------------------------------------------------

def make_ca(directory, name):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    now = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(minutes=5)
    later = now + datetime.timedelta(days=2)
    ca_key = ec.generate_private_key(ec.SECP256R1())
    ca_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, name + "-test-ca")])
    ca_cert = (x509.CertificateBuilder().subject_name(ca_name).issuer_name(ca_name)
               .public_key(ca_key.public_key()).serial_number(x509.random_serial_number())
               .not_valid_before(now).not_valid_after(later)
               .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
               .sign(ca_key, hashes.SHA256()))
    key = ec.generate_private_key(ec.SECP256R1())
    cert = (x509.CertificateBuilder()
            .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")]))
            .issuer_name(ca_name).public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now).not_valid_after(later)
            .add_extension(x509.SubjectAlternativeName(
                [x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .sign(ca_key, hashes.SHA256()))
    paths = {k: os.path.join(directory, "%s_%s" % (name, k)) for k in
             ("ca.pem", "server.pem", "server.key")}
    with open(paths["ca.pem"], "wb") as f:
        f.write(ca_cert.public_bytes(serialization.Encoding.PEM))
    with open(paths["server.pem"], "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(paths["server.key"], "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM,
                                  serialization.PrivateFormat.TraditionalOpenSSL,
                                  serialization.NoEncryption()))
    os.chmod(paths["server.key"], 0o600)
    return paths["server.pem"], paths["server.key"]


# --- DES and signatures ----------------------------------------------------------

def des_decrypt(text, base64_key):
    """The plain bytes of a login field, or None when it does not decrypt."""
    try:
        try:
            from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
        except ImportError:
            from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES
        from cryptography.hazmat.primitives.ciphers import Cipher, modes
        key = base64.b64decode(base64_key)[:8]
        data = base64.b64decode(text.replace(".", "+").replace("_", "=").replace(",", "/"))
        if not data or len(data) % 8:
            return None
        # Triple DES with K1 = K2 = K3 is single DES.
        decryptor = Cipher(TripleDES(key * 3), modes.ECB()).decryptor()
        plain = decryptor.update(data) + decryptor.finalize()
        pad = plain[-1]
        if pad < 1 or pad > 8 or plain[-pad:] != bytes([pad]) * pad:
            return None
        return plain[:-pad]
    except Exception:  # noqa: BLE001 - any malformed field is a refusal
        return None


def signature(pairs, key):
    text = "&".join("%s=%s" % (name, value) for name, value in sorted(pairs.items(),
                                                                       key=lambda p: p[0].encode()))
    return hashlib.md5((text + "&key=" + key).encode("gbk")).hexdigest().upper()


def check_strict(path, headers, body):
    """None when the request passes, else the reason."""
    source = headers.get("accessSource", "")
    time_text = headers.get("accessTime", "")
    zone = headers.get("accessZone", "")
    code = headers.get("productCode", "")
    if not (source and time_text and zone and code):
        return "client information missing"
    expected = hashlib.md5(("%s_%s_%s_%s" % (source, time_text, zone, code)).encode()).hexdigest()
    if headers.get("accessVerify", "") != expected:
        return "accessVerify does not verify"
    with STATE_LOCK:
        token = STATE["token"]
        plain = dict(STATE["plain"])
    if headers.get("centralToken", None) != token:
        return "centralToken is not the signed-in user's"
    fields = {}
    if body:
        for pair in body.decode("utf-8", "replace").rstrip("\n").split("&"):
            name, _, value = pair.partition("=")
            fields[name] = value
    if path in SIGNED_ROUTES:
        names, extra = SIGNED_ROUTES[path]
        sign_key = SECRETS.get("sign_key", "")
        if not sign_key:
            return "no signing key"
        sent = sorted(n for n in fields if n != "sign")
        if sent != sorted(names) or "sign" not in fields:
            return "signed names %s, expected %s" % (sent, sorted(names))
        pairs = {n: fields[n] for n in names}
        if extra == "exchange":
            pairs["c"] = hashlib.md5(fields["authToken"].encode("gbk")).hexdigest()
            pairs["ts"] = SECRETS.get("client_type", "")
        if signature(pairs, sign_key) != fields["sign"]:
            return "signature does not verify"
    for name, want in plain.items():
        if name not in fields:
            continue
        got = des_decrypt(fields[name], SECRETS.get("des_key", ""))
        if got is None:
            return "%s does not decrypt" % name
        if got != want.encode("gbk"):
            return "%s decrypts to another text" % name
    return None


# --- Serving ----------------------------------------------------------------------

def expand(text):
    for name, base in BASES.items():
        text = text.replace("{%s}" % name, base)
    return text


def generated_body(spec):
    """A hostile reply: nested too deep, or far too large."""
    if spec.get("kind") == "deep":
        depth = int(spec.get("depth", 200000))
        return b'{"status":1,"data":' + b"[" * depth + b"]" * depth + b"}"
    size = int(spec.get("bytes", 50 << 20))
    head, tail = b'{"status":1,"data":"', b'"}'
    return head + b"x" * max(0, size - len(head) - len(tail)) + tail


def load_fixture(name):
    if name.startswith("inline:"):
        with STATE_LOCK:
            return STATE["inlines"][name]
    path = os.path.join(FIXTURES, *name.split("/")) + ".json"
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def generated(fixture):
    """The body of |fixture| with its "repeat" list filled."""
    body = json.loads(json.dumps(fixture.get("body", {})))
    spec = fixture["repeat"]
    keys = spec["path"].split(".")
    holder = body
    for key in keys[:-1]:
        holder = holder.setdefault(key, {})
    items = holder.setdefault(keys[-1], [])
    vary = spec.get("vary", {})
    for i in range(int(spec["count"])):
        item = dict(spec["item"])
        for member, base in vary.items():
            item[member] = base + i
        items.append(item)
    return body


def find_route(listener, path):
    """The route of |path|: an exact one first, then the longest "/prefix/*"
    route whose prefix |path| starts with (the listener's own before the
    common ones). Call with STATE_LOCK held."""
    routes = STATE["routes"]
    route = routes.get((listener, path)) or routes.get((None, path))
    if route is not None:
        return route
    for owner in (listener, None):
        best = None
        for (route_listener, route_path), value in routes.items():
            if route_listener != owner or not route_path.endswith("/*"):
                continue
            prefix = route_path[:-1]
            if path.startswith(prefix) and (best is None or len(prefix) > best[0]):
                best = (len(prefix), value)
        if best is not None:
            return best[1]
    return None


def pick_fixture(listener, path):
    with STATE_LOCK:
        route = find_route(listener, path)
        if route is None:
            return None
        fixtures = route["fixtures"]
        name = fixtures[min(route["next"], len(fixtures) - 1)]
        route["next"] += 1
        return name


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    listener = "http"

    def log_message(self, fmt, *args):
        pass

    def read_body(self):
        length = self.headers.get("Content-Length")
        return self.rfile.read(int(length)) if length else b""

    def send_bytes(self, status, body, headers=(), content_length=None):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body) if content_length is None
                                               else content_length))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
            self.wfile.flush()

    def send_json(self, status, value):
        self.send_bytes(status, json.dumps(value, ensure_ascii=False).encode("utf-8"),
                        [("Content-Type", "application/json;charset=utf-8")])

    def control(self, body):
        try:
            order = json.loads(body.decode("utf-8") or "{}")
        except ValueError:
            self.send_json(400, {"ok": False, "error": "not JSON"})
            return
        global STATE
        with STATE_LOCK:
            if order.get("reset"):
                STATE = fresh_state()
                crm_login.control({"reset": True})
            if "route" in order and "inline" in order:
                # A fixture given in the order itself (a reply the test
                # computes, such as the md5 of a file it made).
                inlines = order["inline"]
                if isinstance(inlines, dict):
                    inlines = [inlines]
                order["fixture"] = []
                for inline in inlines:
                    name = "inline:%d" % len(STATE["inlines"])
                    STATE["inlines"][name] = inline
                    order["fixture"].append(name)
            if "route" in order:
                fixtures = order["fixture"]
                if isinstance(fixtures, str):
                    fixtures = [fixtures]
                STATE["routes"][(order.get("listener"), order["route"])] = {
                    "fixtures": fixtures, "next": 0}
            if "mode" in order:
                STATE["mode"] = order["mode"]
            if "token" in order:
                STATE["token"] = order["token"]
            if "plain" in order:
                STATE["plain"] = dict(order["plain"])
            if "throttle_bps" in order:
                STATE["throttle_bps"] = int(order["throttle_bps"])
            if "file" in order:
                # A data file written (or rewritten) under FILES/<listener>,
                # whole: a request sees the old bytes or the new ones.
                spec = order["file"]
                parts = [p for p in spec.get("path", "").split("/") if p]
                listener = spec.get("listener", "http")
                if (not FILES or not parts or listener not in ("http", "https_a", "https_b", "source")
                        or any(p in (".", "..") or "\\" in p for p in parts)):
                    self.send_json(400, {"ok": False, "error": "bad file"})
                    return
                full = os.path.join(FILES, listener, *parts)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                data = base64.b64decode(spec.get("base64", ""))
                with open(full + ".writing", "wb") as f:
                    f.write(data)
                os.replace(full + ".writing", full)
            if "file_fault" in order:
                fault = order["file_fault"]
                if fault.get("fault"):
                    STATE["file_faults"][fault["path"]] = fault
                else:
                    STATE["file_faults"].pop(fault["path"], None)
        if "zxg" in order:
            user_centre.control(order["zxg"])
        if "crm" in order:
            crm_login.control(order["crm"])
        self.send_json(200, {"ok": True})

    def wait_for_hangup(self, limit_s):
        deadline = time.monotonic() + limit_s
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 0.05)
            if readable:
                try:
                    if not self.connection.recv(1, socket.MSG_PEEK):
                        return
                except OSError:
                    return

    def answer(self, fixture_name):
        fixture = load_fixture(fixture_name)
        delay = fixture.get("delay_ms", 0)
        fault = fixture.get("fault")
        if delay:
            time.sleep(delay / 1000.0)
        if fault == "hang":
            self.wait_for_hangup(HANG_LIMIT_S)
            self.close_connection = True
            return
        if fault == "reset":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                       struct.pack("ii", 1, 0))
            self.close_connection = True
            self.connection.close()
            return
        if "generate" in fixture:
            body = generated_body(fixture["generate"])
        elif "body_base64" in fixture:
            body = base64.b64decode(fixture["body_base64"])
        elif "repeat" in fixture:
            body = json.dumps(generated(fixture), ensure_ascii=False,
                              separators=(",", ":")).encode("utf-8")
        elif "body" in fixture:
            body = json.dumps(fixture["body"], ensure_ascii=False,
                              separators=(",", ":")).encode("utf-8")
        else:
            body = expand(fixture.get("body_text", "")).encode("utf-8")
        headers = [(k, expand(v)) for k, v in fixture.get("headers", {}).items()]
        if not any(k.lower() == "content-type" for k, _ in headers):
            headers.append(("Content-Type", "application/json;charset=utf-8"))
        status = fixture.get("status", 200)
        if fault == "truncate":
            self.close_connection = True
            self.send_bytes(status, body[: len(body) // 2], headers, content_length=len(body))
            return
        self.send_bytes(status, body, headers)

    def data_file(self, path):
        """The file of |path| under FILES/<listener>, or None."""
        if not FILES:
            return None
        parts = [p for p in path.split("/") if p]
        if not parts or any(p in (".", "..") or "\\" in p for p in parts):
            return None
        folder = "http" if self.listener == "other" else self.listener
        full = os.path.join(FILES, folder, *parts)
        return full if os.path.isfile(full) else None

    def file_fault(self, path, query, body):
        """Answers a file request as its fault says; False when it has none
        (or a redirect chain has ended) and the file is sent as usual."""
        with STATE_LOCK:
            fault = STATE["file_faults"].get(path)
        if not fault:
            return False
        kind = fault["fault"]
        if kind == "status":
            # A 304 (or another status) with no body.
            self.send_response(int(fault.get("status", 304)))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        if kind == "redirects":
            hop = urllib.parse.parse_qs(query).get("__hop", ["0"])[0]
            hop = int(hop) if hop.isdigit() else 0
            if hop >= int(fault.get("count", 1)):
                return False
            self.send_response(302)
            self.send_header("Location", "%s?__hop=%d" % (path, hop + 1))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        if kind == "cut":
            # The length of the whole file, then only its first bytes.
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: int(fault.get("bytes", len(body) // 2))])
            self.wfile.flush()
            return True
        if kind == "stall":
            # Some bytes, then nothing until the client goes (60 s at most).
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: int(fault.get("bytes", 1))])
            self.wfile.flush()
            self.wait_for_hangup(HANG_LIMIT_S)
            return True
        if kind == "oversize":
            # No length, and more bytes than the file has, until closed.
            self.close_connection = True
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                self.wfile.write(body)
                self.wfile.write(b"x" * int(fault.get("extra", 1 << 20)))
                self.wfile.flush()
            except OSError:
                pass
            return True
        return False

    def send_file(self, full, path="", query=""):
        with open(full, "rb") as f:
            body = f.read()
        if self.command == "GET" and self.file_fault(path, query, body):
            return
        with STATE_LOCK:
            rate = STATE["throttle_bps"]
        self.send_response(200)
        # Hosted pages (a ".html" file) show in the embedded browser; every
        # other file is data.
        if full.endswith(".html"):
            self.send_header("Content-Type", "text/html;charset=utf-8")
        else:
            self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command == "HEAD":
            return
        if rate <= 0:
            self.wfile.write(body)
            return
        # About ten pieces a second.
        piece = max(1, rate // 10)
        try:
            for start in range(0, len(body), piece):
                self.wfile.write(body[start:start + piece])
                self.wfile.flush()
                time.sleep(piece / float(rate))
        except OSError:
            self.close_connection = True

    def handle_any(self):
        body = self.read_body()
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        if path == "/__control/confirm" and self.command == "POST":
            with STATE_LOCK:
                STATE["confirmed"] = True
            self.send_json(200, {"ok": True})
            return
        if path == "/__control" and self.command == "POST":
            self.control(body)
            return
        if path == crm_login.STATE_ROUTE:
            self.send_json(200, crm_login.state())
            return
        if path == "/__log":
            with STATE_LOCK:
                log = list(STATE["log"])
            self.send_json(200, log)
            return
        entry = {
            "listener": self.listener,
            "method": self.command,
            "path": path,
            "query": url.query,
            "headers": {k: v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
            "fixture": "",
            "strict": "",
        }
        with STATE_LOCK:
            mode = STATE["mode"]
            STATE["log"].append(entry)
        if mode == "strict":
            reason = check_strict(path, self.headers, body)
            entry["strict"] = reason or "ok"
            if reason:
                self.send_json(403, {"status": 403, "message": "strict: " + reason})
                return
        if mode == "expired":
            entry["fixture"] = "(expired)"
            self.send_json(200, {"status": 200001, "message": "token expired", "data": None})
            return
        # A route naming the query too ("/IDR_URL_X?A=1") answers that query
        # before the path's own route.
        fixture = pick_fixture(self.listener, path + "?" + url.query) if url.query else None
        if fixture is None:
            fixture = pick_fixture(self.listener, path)
        if fixture is None and path == EXCHANGE_ROUTE:
            entry["fixture"] = "(exchange)"
            self.send_json(200, self.exchange())
            return
        if fixture is None and path == TIME_ROUTE:
            entry["fixture"] = "(clock)"
            now = time.time()
            self.send_json(200, {"status": 1, "data": {
                "timeStr": time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(now)),
                "time": int(now * 1000)}})
            return
        if fixture is None and path == AUTH_TOKEN_ROUTE:
            with STATE_LOCK:
                STATE["confirmed"] = False
                STATE["polls"] = 0
        if fixture is None and path == crm_login.ROUTE and self.command == "POST":
            entry["fixture"] = "(crm login)"
            crm_login.handle(self, body)
            return
        if fixture is None and path in user_centre.ROUTES:
            entry["fixture"] = "(user centre)"
            user_centre.handle(self, self.command, path, url.query, body.decode("utf-8", "replace"))
            return
        if fixture is None and self.command == "GET" and path in JUECE_SEARCH_ROUTES:
            entry["fixture"] = "(pool search)"
            self.send_json(200, juece_search(path, url.query))
            return
        if fixture is None and self.command in ("GET", "HEAD") and path.startswith("/pages/") and \
                not self.data_file(path):
            page = local_page(path[len("/pages/"):], url.query)
            if page is not None:
                entry["fixture"] = "(page)"
                self.send_bytes(200, page, [("Content-Type", "text/html;charset=utf-8")])
                return
        if fixture is None and self.command in ("GET", "HEAD") and FILES:
            full = self.data_file(path)
            entry["fixture"] = "(file)" if full else "(no file)"
            delay = urllib.parse.parse_qs(url.query).get("__delay_ms")
            if full and delay and delay[0].isdigit():
                time.sleep(min(int(delay[0]), 60000) / 1000.0)
            if full:
                self.send_file(full, path, url.query)
            else:
                self.send_json(404, {"status": 404, "message": "no file for " + path})
            return
        if fixture is None:
            self.send_json(404, {"status": 404, "message": "no fixture for " + path})
            return
        entry["fixture"] = fixture
        self.answer(fixture)

    def exchange(self):
        with STATE_LOCK:
            STATE["polls"] += 1
            if DEMO and STATE["polls"] >= DEMO_POLLS:
                STATE["confirmed"] = True
            confirmed = STATE["confirmed"]
        if not confirmed:
            return {"status": 0, "message": "waiting", "data": None}
        return {"status": 1, "message": "ok", "data": USER_TOKEN}

    do_GET = handle_any
    do_POST = handle_any
    do_HEAD = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # Reset and hung-up connections are part of the script.

    def server_bind(self):
        # HTTPServer's own bind asks the resolver for the address's name,
        # which for 127.0.0.2 waits for a name server: none is needed.
        socketserver.TCPServer.server_bind(self)
        host, port = self.server_address[:2]
        self.server_name = host
        self.server_port = port


def serve(name, context, address="127.0.0.1"):
    handler = type("Handler_" + name, (Handler,), {"listener": name})
    server = Server((address, 0), handler)
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    scheme = "https" if context is not None else "http"
    BASES[name] = "%s://%s:%d" % (scheme, address, server.server_address[1])
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    global FIXTURES, FILES, SECRETS, STATE, DEMO, DEMO_POLLS, USER_TOKEN
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--tls-a", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--tls-b", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--make-cas", metavar="DIR")
    parser.add_argument("--secrets", metavar="INI")
    parser.add_argument("--files", metavar="DIR", help="data files by listener and path")
    parser.add_argument("--pages", action="store_true",
                        help="copy the simulator's own pages to <files>/http/web and https_a/web")
    parser.add_argument("--mode", default="loose", choices=["loose", "strict", "expired"])
    parser.add_argument("--demo", action="store_true",
                        help="the QR login confirms itself at the third exchange")
    parser.add_argument("--demo-polls", type=int, default=DEMO_POLLS,
                        help="the exchange of --demo that confirms (default 3)")
    parser.add_argument("--user-token", default=USER_TOKEN)
    args = parser.parse_args()
    FIXTURES = args.fixtures
    DEMO = args.demo
    DEMO_POLLS = args.demo_polls
    USER_TOKEN = args.user_token
    user_centre.set_demo_token(USER_TOKEN)
    crm_login.set_demo_token(USER_TOKEN)
    FILES = args.files or ""
    if args.pages and FILES:
        pages = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
        for folder in ("http", "https_a"):
            target = os.path.join(FILES, folder, "web")
            os.makedirs(target, exist_ok=True)
            for name in os.listdir(pages):
                with open(os.path.join(pages, name), "rb") as src, \
                        open(os.path.join(target, name), "wb") as dst:
                    dst.write(src.read())
    if args.secrets:
        SECRETS = read_ini(args.secrets)
    STATE = fresh_state()
    STATE["mode"] = args.mode
    tls_a, tls_b = args.tls_a, args.tls_b
    if args.make_cas:
        os.makedirs(args.make_cas, exist_ok=True)
        tls_a = tls_a or make_ca(args.make_cas, "A")
        tls_b = tls_b or make_ca(args.make_cas, "B")
    servers = []
    if tls_a:
        servers.append(serve("https_a", tls_context(*tls_a)))
    if tls_b:
        servers.append(serve("https_b", tls_context(*tls_b)))
    servers.append(serve("http", None))
    try:
        servers.append(serve("other", None, "127.0.0.2"))
    except OSError:
        pass  # no 127.0.0.2 here: no other origin
    servers.append(serve("source", None))
    for name in ("https_a", "https_b", "http", "other", "source"):
        if name in BASES:
            print("%s %s" % (name.upper(), BASES[name].rsplit(":", 1)[1]))
    print("PORT %s" % BASES["http"].rsplit(":", 1)[1], flush=True)
    sys.stdin.read()
    for server in servers:
        server.shutdown()


if __name__ == "__main__":
    main()
