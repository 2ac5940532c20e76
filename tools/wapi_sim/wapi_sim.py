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
"messages" (消息), "f10" (F10), "chain_report" (产业专题报告) and "news", "notice", "report" (新闻, 公告,
研报), and the account and service windows' "user_info", "points",
"account", "wechat", "open_account", "service", "feedback" and "kefu",
the 沪深港通 page's "hsgt_info" and "hsgt_list", the block page's
"hangye_news", "diyu_news" and "ticai_news", 题材星空's "tcxk_news" (its
getInit(id) calls logged as GETs of "/pages/tcxk_news_call"), and 私募总览's "pe_overview";
the 自选 page's "mine_monitor" and its article lists "zx_news",
"zx_notice", "zx_report", whose rows open their article (the plain "news",
"notice" or "report" page) with the "open.zx-info-list" command;
"pioneer_shape" is the pioneer strategy's form page, whose remoteFunc calls
are logged as GETs of "/pages/pioneer_shape_call"; "jhqf" (集合竞价) and
"yqjk" (板块情绪) ask the client for live figures every 3 s and log each
answer as a GET of "/pages/<name>_call"; "rzrq" (融资融券), "gqzy"
(股权质押), "jgwj" (机构挖掘), "offering" (公募地图) and "public_test"
(测试页面) draw tables of shares, whose rows in 机构挖掘 and 公募地图 open
their stock ("open.stock"), loads and clicks logged as GETs of
"/pages/<name>_call"; "pick_visual" is the
visual picking page, which lists the stocks remoteCallback hands it and
logs their ids as GETs of "/pages/pick_visual_call".
The stock pickers' lists (多信号共振, 战法选股, 指标选股, 形态选股; pickers.py)
answer a dozen A-shares on the request's trade day with forms, intervals
and signal names while no fixture is routed to them.
四维追踪榜's trade days, sectors, resonance conditions and pools (POST;
four_dimensions.py) answer the well-known shares in three pools per day,
filtered as the request asks, while no fixture is routed to them.
The risk radar (POST /IDR_URL_STOCK_RADAR) answers 401 stocks a query,
the watchlist's scope 20, a page of "pageSize" at a time; "pick_dynamic"
is 动态选股's conditions page, whose button sends {"type":"dynamicStock",
...} with "user.info", and POST /IDR_URL_GET_DYNAMIC_STOCK answers 450
stocks a page at a time.
"kestrix" is the Kestrix strategy's article page: it reports article
101 with "user.info" and, a link away, article 102; GET
/IDR_URL_KESTRIXCL_GETTAGDATA answers the tags of those two articles
(101: 低估值 with five stocks, one moved out, 高股息 with none; 102:
景气成长 with three).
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
other origin, and shareholders.html, the shareholder-monitoring page,
whose attention() reports itself as a GET of "/web/attention") to
"<files>/http/web/" and "<files>/https_a/web/". A file
request with "__delay_ms=N" in its query is answered after N ms (a slow
page). {"throttle_bps": N} (control) sends such files at N bytes per
second at most (0: at once). The valuation files of a security
("/zb/<id>/gztd_<id>_0.dat.gz", "/zb/<id>/gzfw_<id>_0.dat.gz") and the
market's "/zb/pe_daily.dat.gz" that the folder lacks are made on first use
while made answers are on (valuation_files.py: ten years of the
valuation-space page's indices, two years, one day and a newest P/E below 0
among them). So are the day's fund-ranking files of the quote server's HTTP
service, "/qs/<host>/KData/stat_ranking/inst_percent_ranking_<yyyymmdd>.txt"
(ranking_files.py: every weekday before today; the file CDN has none, so
the program falls back to the quote server, and from today to the day
before); {"file_fault": ...} cuts one or answers a page in its place.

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
  {"file_fault": {"path": "/manage/x.gz", "fault": "html"}} a file answered
   wrongly: "status" (with "status"), "redirects" ("count"), "cut"
   ("bytes"), "stall", "oversize" or "html" (a 200 page in its place); no
   "fault" clears it
  {"crm": {...}}  the user centre's login servant (crm_login.py)
  {"pe": {...}}   the private-fund module (pe_funds.py): its delay, faults
                  and follows
  (the dragon-tiger seat statistics, /IDR_URL_GET_LHB_HERO_BRANCH_STAT, are
   400 seats of hero_seats.py, paged, sorted and searched as the service
   does, unless a route names the path)
  {"lhb": {...}}  a market's dragon-tiger lists (lhb_lists.py, made by
                  tools/fixtures/make_lhb_answers.py): the day lists, seats
                  and summaries answered from them while no route names
                  their paths
  {"made_answers": true}  the stock-diagnosis operations and the quote
   server's support and resistance ("/10021/562/<id>") are answered for the
   requested stock (diagnosis.py), the industrial-chain list, reports and
   a chain's articles for the request (chains.py), unless a route names
   the path itself; the articles' pictures "/chainpics/<w>x<h>.png" are
   served on any listener while no route or file names them;
   without it only paths no route serves get such answers (as the leader
   models' pools and pool-entry days always are: leader_pools.py)
  {"screens": {...}}  三星高照's screen, details, trade days and saved
                  condition sets, and the holder pools' report seasons
                  (holder_screens.py): today, the late detail, seeded sets
  {"alerts": {...}}  the price-alert service's stored alerts and scripted
                     answers (alerts.py)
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

import alerts
import chains
import crm_login
import diagnosis
import four_dimensions
import leader_pools
import hero_seats
import lhb_lists
import holder_screens
import pe_funds
import pickers
import ranking_files
import user_centre
import valuation_files

STATE_LOCK = threading.Lock()
STATE = {}
BASES = {}
FIXTURES = ""
FILES = ""

# The local pages: name -> (title, what the page holds).
LOCAL_PAGES = {
    "home": ("首页", "今日市场概览、热门板块与要闻"),
    "trend_analysis": ("大势研判", "市场情绪、资金动向与后市展望"),
    "community": ("社区", "投资者交流、观点与问答"),
    "swxg_trigger": ("四维追踪榜", "四维共振的触发条件与三个股票池的说明"),
    "messages": ("消息", "系统通知、自选股提醒与互动消息"),
    "f10": ("F10", "公司概况、股本结构、财务摘要与分红送转"),
    "news": ("新闻", "个股相关新闻"),
    "chain_report": ("产业专题报告", "专题报告全文，文末的关联产业链可直接打开产业链详情"),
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
    # The block page's theme news by block kind.
    "hangye_news": ("行业新闻", "行业板块的题材新闻"),
    # The dragon-tiger stock statistics page beside the statistics grid.
    "lhb_ggts": ("个股统计", "龙虎榜个股上榜统计与席位动向"),
    "lhb_xwjj": ("席位统计", "龙虎榜营业部席位上榜统计与成功率"),
    "diyu_news": ("地域新闻", "地域板块的题材新闻"),
    "ticai_news": ("题材新闻", "概念板块的题材新闻"),
    # The 自选 page's monitor page beside the watchlist grid.
    "mine_monitor": ("自选监控", "自选股的涨跌停、大单与公告提醒"),
}

# The 自选 page's analysis pages: the current stock's articles, each of
# which opens in the client's pop-up ("open.zx-info-list") at the plain
# news, notice or report page.
ZX_LISTS = {
    "zx_news": ("news", "新闻", ["%s：主力资金连续三日净流入", "%s：机构调研纪要摘要",
                                 "%s：行业景气度回升，订单饱满", "%s：盘中异动，成交放大"]),
    "zx_notice": ("notice", "公告", ["%s：关于召开年度股东大会的通知", "%s：董事会决议公告",
                                     "%s：关于回购股份进展的公告", "%s：季度报告"]),
    "zx_report": ("report", "研报", ["%s：首次覆盖，给予增持评级", "%s：业绩符合预期，维持买入",
                                     "%s：新品放量，盈利能力改善", "%s：估值具备吸引力"]),
}


def zx_list_page(name, query):
    """A list of the stock's articles; a click hands the article's address to
    the client with "open.zx-info-list"."""
    page, title, items = ZX_LISTS[name]
    params = {k.lower(): v[-1] for k, v in urllib.parse.parse_qs(query).items()}
    code = params.get("code", "")
    code = code if code.isdigit() else ""
    rows = []
    for i, item in enumerate(items):
        text = _html_text(item % (code or "个股"))
        rows.append('<div class="row" id="a%d" onclick="openArticle(%d)"><span>%s</span>'
                    '<span class="date">12-%02d</span></div>' % (i, i, text, 29 - i))
    return ("""<!doctype html><html><head><meta charset="utf-8"><title>%(title)s</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:14px sans-serif}
.row{display:flex;justify-content:space-between;padding:0 16px;height:30px;line-height:30px;
border-bottom:1px solid #2a2d33;cursor:pointer}.row:hover{background:#2f3a4a;color:#fff}
.date{color:#808389}</style></head><body>%(rows)s
<script>
function openArticle(i) {
  var url = location.origin + '/pages/%(page)s?code=%(code)s&id=' + i;
  var cmd = 'vk://["open.zx-info-list",0,' + JSON.stringify({url: url}) + ']';
  try { window.webkit.messageHandlers.vkbridge.postMessage(cmd); } catch (e) {}
}
</script></body></html>""" % {"title": title, "rows": "\n".join(rows), "page": page,
                               "code": code}).encode("utf-8")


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


# The Kestrix strategy's two articles: tag id -> (name, stocks of
# (code, name, entry price, status, exit date, realised return)).
KESTRIX_ARTICLES = {
    101: {3: ("低估值", [("600000.SH", "浦发银行", 7.45, 1, -1, 0),
                         ("600036.SH", "招商银行", 34.1, 1, -1, 0),
                         ("601398.SH", "工商银行", 5.62, 1, -1, 0),
                         ("000001.SZ", "平安银行", 11.6, 2, 20261222, 4.31),
                         ("601318.SH", "中国平安", 0, 1, -1, 0)]),
          4: ("高股息", [])},
    102: {7: ("景气成长", [("300750.SZ", "宁德时代", 188.5, 1, -1, 0),
                           ("002594.SZ", "比亚迪", 240.2, 1, -1, 0),
                           ("600519.SH", "贵州茅台", 1650.0, 2, 20261218, -2.75)])},
}


def kestrix_tags(query):
    """The answer of a Kestrix article's tag query (ARTICLEID)."""
    params = {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
    article = params.get("ARTICLEID", "")
    tags = KESTRIX_ARTICLES.get(int(article) if article.isdigit() else 0, {})
    data = []
    for tag_id, (name, stocks) in sorted(tags.items()):
        items = []
        for n, (code, stock, price, status, out_date, rate) in enumerate(stocks):
            item = {"id": tag_id * 100 + n, "stockCode": code, "stockName": stock,
                    "status": status, "sortno": len(stocks) - n}
            if price:
                item["price"] = price
            if status == 2:
                item.update({"outDate": out_date, "yieldRate": rate,
                             "outPrice": round(price * (1 + rate / 100), 2)})
            items.append(item)
        data.append({"tagId": tag_id, "tagName": name, "stockVOList": items})
    return {"status": "1", "message": "ok", "data": data}


def kestrix_page():
    """The Kestrix strategy's article page: article 101, and 102 a link away."""
    def command(article, when):
        return 'vk://["user.info",0,%s]' % json.dumps(
            {"type": "kestrix", "params": {"articleId": article, "createTimeLong": when}},
            ensure_ascii=False)
    body = """<!doctype html><html><head><meta charset="utf-8"><title>Kestrix策略</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:15px sans-serif}
.head{padding:18px 28px;border-bottom:1px solid #33363d;color:#fff;font-size:20px}
.body{padding:18px 28px;line-height:1.9}a{color:#63cae7;cursor:pointer}</style></head><body>
<div class="head">Kestrix策略 · 低估值蓝筹轮动</div><div class="body">
<p>本页为本地模拟服务器提供的策略文章：银行与保险板块估值处于历史低位，策略按季度轮动持仓。</p>
<p>发布时间 2026-12-22 09:30 · 右侧为本文的标签股票池。</p>
<p><a id="next" onclick="send(%(second)s)">下一篇：景气成长组合</a></p></div>
<script>
function send(cmd) {
  try { window.webkit.messageHandlers.vkbridge.postMessage(cmd); } catch (e) {}
}
setTimeout(function(){ send(%(first)s); }, 300);
</script></body></html>""" % {
        "first": json.dumps(command(101, "2026-12-22"), ensure_ascii=False),
        "second": json.dumps(command(102, "2026-12-15"), ensure_ascii=False)}
    return body.encode("utf-8")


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


# The strategy page 集合竞价 ("jhqf") and the block-sentiment page 板块情绪
# ("yqjk"): each asks the client for live figures ("user.info" of type
# "get_data") once loaded and every 3 s, and draws the answer; each answer
# is also a GET of "/pages/<name>_call" with the number of rows it filled
# (and, for 板块情绪, one with the number of blocks that had a figure), so
# the request log shows that the page was answered.
CELUE_STOCKS = [("sh.600000", "浦发银行"), ("sh.600036", "招商银行"), ("sh.600519", "贵州茅台"),
                ("sz.000001", "平安银行"), ("sz.000002", "万科A")]
YQJK_BLOCKS = [(800880301, "银行", [100600000, 100600036, 200000001, 100601398]),
               (800880302, "非银金融", [100601318, 200300059]),
               (800880303, "房地产", [200000002]), (800880304, "建筑装饰", []),
               (800880305, "建筑材料", [])]
# The names of the blocks' stocks, shown beside their change ratios.
YQJK_NAMES = {100600000: "浦发银行", 100600036: "招商银行", 200000001: "平安银行",
              100601398: "工商银行", 100601318: "中国平安", 200300059: "东方财富",
              200000002: "万科A"}

_ASK_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>%(title)s</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:15px sans-serif}
.head{padding:16px 28px;border-bottom:1px solid #33363d;color:#fff;font-size:20px}
table{margin:12px 28px;border-collapse:collapse}th{color:#808389;font-weight:normal;text-align:right;
padding:6px 22px 6px 0}td{padding:6px 22px 6px 0;text-align:right}td:first-child,th:first-child,.l{text-align:left}
.up{color:#ea2827}.down{color:#27ea8c}.note{padding:0 28px;color:#808389;font-size:13px}</style>
</head><body><div class="head">%(title)s</div><table><tr>%(head)s</tr>%(rows)s</table>
<div class="note" id="note">正在获取实时行情…</div>
<script>
var seq = 0;
function post(cmd) {
  try { window.webkit.messageHandlers.vkbridge.postMessage(cmd); } catch (e) {}
}
function cell(id, text, cls) {
  var c = document.getElementById(id);
  if (c) { c.textContent = text; c.className = cls || ''; }
}
function tone(v) { return v > 0 ? 'up' : (v < 0 ? 'down' : ''); }
function told(n) {
  document.getElementById('note').textContent = '实时行情 · 第' + seq + '次更新';
  try { fetch('/pages/%(name)s_call?rows=' + n); } catch (e) {}
}
%(script)s
function ask() {
  seq++;
  post('vk://["user.info",0,' + JSON.stringify({type: 'get_data', data: request()}) + ']');
}
setTimeout(ask, 300);
setInterval(ask, 3000);
</script></body></html>"""

_CELUE_SCRIPT = """var page = {
  onQuotes: function (text) {
    var n = 0;
    text.split(';').forEach(function (piece) {
      var f = piece.split(',');
      if (f.length < 6) return;
      var k = f[0].replace('.', '_'), price = parseFloat(f[1]), vol = parseFloat(f[2]);
      var amount = parseFloat(f[3]), net = parseFloat(f[4]);
      cell(k + '_p', price.toFixed(2));
      cell(k + '_v', (vol / 1e4).toFixed(2) + '万手');
      cell(k + '_a', (amount / 1e8).toFixed(2) + '亿');
      cell(k + '_n', net >= 7654321 ? '--' : (net / 1e4).toFixed(0) + '万',
           net >= 7654321 ? '' : tone(net));
      n++;
    });
    told(n);
  }
};
function request() {
  return {reqid: String(seq), callback: 'page.onQuotes', stock: %(stocks)s};
}"""

_YQJK_SCRIPT = """var NAMES = %(names)s;
var page = {
  onBlocks: function (b64) {
    var bytes = atob(b64), arr = new Uint8Array(bytes.length);
    for (var i = 0; i < bytes.length; i++) arr[i] = bytes.charCodeAt(i);
    var doc = JSON.parse(new TextDecoder('utf-8').decode(arr)), n = 0;
    (doc.block || []).forEach(function (b) {
      var r = b.chgRatio >= 7654321 ? '--' : (b.chgRatio > 0 ? '+' : '') + b.chgRatio.toFixed(2) + '%%';
      cell(b.blockId + '_r', r, tone(b.chgRatio >= 7654321 ? 0 : b.chgRatio));
      cell(b.blockId + '_u', String(b.upNum), 'up');
      cell(b.blockId + '_d', String(b.downNum), 'down');
      cell(b.blockId + '_c', String(b.constituentStockNum));
      var c = document.getElementById(b.blockId + '_s');
      if (c) {
        c.textContent = '';
        (b.stock || []).forEach(function (st) {
          var v = st.chgRatio >= 7654321 ? null : st.chgRatio, span = document.createElement('span');
          span.textContent = (NAMES[st.stockId] || st.stockId) + ' ' +
              (v === null ? '--' : (v > 0 ? '+' : '') + v.toFixed(2) + '%%') + '\u3000';
          span.className = v === null ? '' : tone(v);
          c.appendChild(span);
        });
        if (!c.textContent) c.textContent = '--';
      }
      n++;
    });
    told(n);
    // How many blocks came with a figure (none before the block quotes).
    var priced = (doc.block || []).filter(function (b) { return b.chgRatio < 7654321; }).length;
    try { fetch('/pages/yqjk_call?priced=' + priced); } catch (e) {}
  }
};
function request() {
  return {reqid: String(seq), callback: 'page.onBlocks', block: %(blocks)s};
}"""


def ask_page(name):
    """The strategy or block-sentiment page |name|, None for another."""
    if name == "jhqf":
        head = "".join('<th%s>%s</th>' % (' class="l"' if h == "名称" else "", h)
                       for h in ("代码", "名称", "最新", "成交量", "成交额", "主力净买"))
        rows = "".join('<tr><td>%s</td><td class="l">%s</td>%s</tr>' % (e.split(".")[1], label, "".join(
            '<td id="%s_%s">--</td>' % (e.replace(".", "_"), k) for k in "pvan"))
            for e, label in CELUE_STOCKS)
        script = _CELUE_SCRIPT % {"stocks": json.dumps([e for e, _ in CELUE_STOCKS])}
        title = "集合竞价"
    elif name == "yqjk":
        head = "".join("<th%s>%s</th>" % (' class="l"' if h == "关注个股" else "", h)
                       for h in ("板块", "涨跌幅", "上涨家数", "下跌家数", "成分股", "关注个股"))
        rows = "".join('<tr><td>%s</td>%s</tr>' % (label, "".join(
            '<td id="%d_%s"%s>--</td>' % (bid, k, ' class="l"' if k == "s" else "") for k in "rudcs"))
            for bid, label, _ in YQJK_BLOCKS)
        script = _YQJK_SCRIPT % {"blocks": json.dumps(
            [{"blockId": bid, "stock": stocks} for bid, _, stocks in YQJK_BLOCKS]),
            "names": json.dumps({str(k): v for k, v in YQJK_NAMES.items()}, ensure_ascii=False)}
        title = "板块情绪"
    else:
        return None
    return (_ASK_PAGE % {"title": title, "head": head, "rows": rows, "name": name,
                         "script": script}).encode("utf-8")


# The data and decision pages shown whole in the client's browser control:
# 融资融券 ("rzrq"), 股权质押 ("gqzy"), 机构挖掘 ("jgwj"), 公募地图
# ("offering") and the test page ("public_test"). Each draws a table of
# the well-known shares; a row of 机构挖掘 or 公募地图 opens its stock in
# the client ("open.stock" with the page's rows as "stockList"), and the
# pages given a token say that the user is signed in (never the token).
# Each load and each row click is also a GET of "/pages/<name>_call", so
# the request log shows what the page did.
DATA_PAGE_ROWS = [("600000", "SH", "浦发银行"), ("600036", "SH", "招商银行"),
                  ("600519", "SH", "贵州茅台"), ("601318", "SH", "中国平安"),
                  ("000001", "SZ", "平安银行"), ("000002", "SZ", "万科A"),
                  ("000858", "SZ", "五粮液"), ("300750", "SZ", "宁德时代")]
DATA_PAGE_PRICES = [7.62, 33.85, 1688.0, 48.27, 11.38, 7.05, 132.6, 198.5]


def _data_page_cells(name, i):
    """The figures of row |i| of page |name| (texts, already formatted)."""
    k = i + 1
    if name == "rzrq":
        buy = 3.12 + (k * 37 % 19) * 0.41
        balance = 58.6 + k * 23.7 + (k * 13 % 7) * 4.9
        short = 120 + k * 41 % 300
        return ["%.2f" % balance, "%.2f" % buy, "%.2f" % (buy * (0.92 + k % 3 * 0.05)),
                "%d" % short, "%.2f" % (balance + short * 0.0012)]
    if name == "gqzy":
        # The lines lie well under the share's price, as pledges are made.
        price = DATA_PAGE_PRICES[i]
        ratio = 1.8 + (k * 29 % 23) * 0.73
        shares = 1200 + k * 977 % 9000
        return ["%.2f%%" % ratio, "%d" % shares, "%.2f" % (shares * price / 1e4),
                "%d" % (3 + k % 5), "%.2f" % (price * 0.56), "%.2f" % (price * 0.48)]
    if name == "jgwj":
        return ["%d" % (4 + k * 7 % 23), "%d" % (12 + k * 11 % 60),
                "%+.2f%%" % ((k * 17 % 11 - 5) * 0.37), ["买入", "增持", "中性"][k % 3]]
    if name == "offering":
        funds = 180 + k * 131 % 900
        return ["%d" % funds, "%.2f" % (funds * (1.7 + k % 4 * 0.9)),
                "%.2f%%" % (2.4 + (k * 23 % 17) * 0.61)]
    return ["%d" % k, "正常"]


DATA_PAGES = {
    "rzrq": ("融资融券", ["融资余额(亿)", "融资买入额(亿)", "融资偿还额(亿)", "融券余量(万股)",
                           "融资融券余额(亿)"], "两市融资融券余额 18,426.35 亿元，较上一交易日增加 36.72 亿元"),
    "gqzy": ("股权质押", ["质押比例", "质押股数(万股)", "质押市值(亿)", "质押笔数", "预警线",
                           "平仓线"], "A 股质押总股数 3,865.12 亿股，占总股本 4.62%"),
    "jgwj": ("机构挖掘", ["近30日调研", "机构家数", "持仓变动", "评级"],
             "近 30 日机构调研与持仓变动，点击个股查看详情"),
    "offering": ("公募地图", ["持有基金数", "持股市值(亿)", "占流通股比"],
                 "公募基金最新季报重仓股分布，点击个股查看详情"),
    "public_test": ("测试页面", ["序号", "状态"], "客户端网页能力测试"),
}
DATA_PAGE_OPENS = ("jgwj", "offering")


def data_page(name, query):
    """The bytes of data page |name| (None for another)."""
    if name not in DATA_PAGES:
        return None
    title, columns, note = DATA_PAGES[name]
    params = {k.lower(): v[-1] for k, v in urllib.parse.parse_qs(query).items()}
    signed = "已登录" if params.get("token") else ("" if name not in ("jgwj", "offering")
                                                  else "未登录")
    head = '<th>代码</th><th class="l">名称</th>' + "".join(
        "<th>%s</th>" % _html_text(c) for c in columns)
    rows = "".join('<tr data-i="%d"><td>%s</td><td class="l">%s</td>%s</tr>' % (
        i, code, _html_text(label), "".join("<td>%s</td>" % _html_text(v)
                                            for v in _data_page_cells(name, i)))
        for i, (code, _, label) in enumerate(DATA_PAGE_ROWS))
    stock_list = ",".join("%s.%s" % (m, c) for c, m, _ in DATA_PAGE_ROWS)
    opens = json.dumps([{"setcode": "1" if m == "SH" else "0", "code": c, "type": "0",
                         "stockList": stock_list} for c, m, _ in DATA_PAGE_ROWS])
    return ("""<!doctype html><html><head><meta charset="utf-8"><title>%(title)s</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:15px sans-serif}
.head{padding:16px 28px;border-bottom:1px solid #33363d;color:#fff;font-size:20px}
.who{float:right;color:#808389;font-size:13px;padding-top:6px}
.note{padding:10px 28px 0;color:#808389;font-size:13px}
table{margin:8px 28px;border-collapse:collapse}th{color:#808389;font-weight:normal;text-align:right;
padding:0 22px 0 0;height:34px}td{padding:0 22px 0 0;height:34px;text-align:right}
td:first-child,th:first-child,.l{text-align:left}tr[data-i]:hover td{background:#2a2c32}
.open tr[data-i]{cursor:pointer}</style></head><body>
<div class="head">%(title)s<span class="who">%(who)s</span></div><div class="note">%(note)s</div>
<table class="%(cls)s"><tr>%(head)s</tr>%(rows)s</table>
<script>
var OPENS = %(opens)s, CAN_OPEN = %(can)s;
function told(what) { try { fetch('/pages/%(name)s_call?' + what); } catch (e) {} }
document.querySelectorAll('tr[data-i]').forEach(function (tr) {
  tr.addEventListener('click', function () {
    var i = parseInt(tr.getAttribute('data-i'), 10);
    told('row=' + OPENS[i].code);
    if (!CAN_OPEN) return;
    var cmd = 'vk://["open.stock",0,' + JSON.stringify(OPENS[i]) + ']';
    try { window.webkit.messageHandlers.vkbridge.postMessage(cmd); } catch (e) {}
  });
});
told('loaded=1');
</script></body></html>""" % {"title": _html_text(title), "who": signed, "note": _html_text(note),
                              "cls": "open" if name in DATA_PAGE_OPENS else "", "head": head,
                              "rows": rows, "opens": opens, "name": name,
                              "can": "true" if name in DATA_PAGE_OPENS else "false"}).encode("utf-8")


# The pioneer strategy's form page: the K-line form counts of the block the
# client names with remoteFunc(block id, trade date, name percent-encoded in
# UTF-8); each call is also a GET of "/pages/pioneer_shape_call" with the
# three values, so the request log shows what the page was told.
PIONEER_FORMS = [("锤头", 12), ("红三兵", 9), ("多头排列", 7), ("早晨之星", 5), ("突破", 4),
                 ("阳吞阴", 3), ("曙光初现", 2), ("老鸭头", 1)]


def pioneer_shape_page():
    rows = "".join('<tr><td>%s</td><td class="n" data-base="%d">%d</td></tr>' % (n, c, c)
                   for n, c in PIONEER_FORMS)
    return ("""<!doctype html><html><head><meta charset="utf-8"><title>形态统计</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:14px sans-serif}
.head{padding:10px 16px;border-bottom:1px solid #33363d;color:#fff;font-size:16px}
table{margin:8px 16px;border-collapse:collapse}td{padding:3px 18px 3px 0}.n{color:#ea2827}
.note{padding:0 16px;color:#808389;font-size:12px}</style></head><body>
<div class="head">板块形态统计 <span id="block">请选择板块</span></div>
<table>%s</table><div class="note" id="day"></div>
<script>
function remoteFunc(id, date, name) {
  var block = decodeURIComponent(name || '');
  document.getElementById('block').textContent = block || id;
  document.getElementById('day').textContent = '交易日 ' + date;
  var k = (parseInt(id, 10) || 0) %% 5;
  var cells = document.querySelectorAll('td.n');
  for (var i = 0; i < cells.length; i++)
    cells[i].textContent = parseInt(cells[i].getAttribute('data-base'), 10) + (k + i) %% 4;
  try {
    fetch('/pages/pioneer_shape_call?block=' + encodeURIComponent(id) + '&date=' +
          encodeURIComponent(date) + '&name=' + name);
  } catch (e) {}
}
</script></body></html>""" % rows).encode("utf-8")


# The visual picking page: remoteCallback(Base64 of {"data":{"stockIds":
# "<id>,..."},"type":""}) lists the handed-over stocks (security ids: 1xx
# Shanghai, 2xx Shenzhen, the code in the last six digits); each call is
# also a GET of "/pages/pick_visual_call" with the decoded ids, so the
# request log shows what the page was given.
def pick_visual_page():
    return """<!doctype html><html><head><meta charset="utf-8"><title>可视化选股</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:14px sans-serif}
.head{padding:10px 16px;border-bottom:1px solid #33363d;color:#fff;font-size:16px}
.note{padding:8px 16px;color:#808389;font-size:13px}
table{margin:4px 16px;border-collapse:collapse}td,th{padding:4px 22px 4px 0;text-align:left}
th{color:#808389;font-weight:normal}.c{color:#e8b23b}</style></head><body>
<div class="head">可视化选股</div>
<div class="note" id="note">等待导入股票：在各选股页面点“导入可视化选股”</div>
<table><thead><tr><th>序号</th><th>代码</th><th>市场</th></tr></thead><tbody id="rows"></tbody></table>
<script>
function remoteCallback(text) {
  var msg = {};
  try { msg = JSON.parse(decodeURIComponent(escape(atob(text)))); } catch (e) {}
  var ids = ((msg.data || {}).stockIds || '').split(',').filter(function(v) { return /^[0-9]+$/.test(v); });
  var rows = '';
  for (var i = 0; i < ids.length; i++) {
    var id = parseInt(ids[i], 10), code = ('00000' + (id %% 1000000)).slice(-6);
    var market = Math.floor(id / 100000000) == 1 ? '上海' : '深圳';
    rows += '<tr><td>' + (i + 1) + '</td><td class="c">' + code + '</td><td>' + market + '</td></tr>';
  }
  document.getElementById('rows').innerHTML = rows;
  document.getElementById('note').textContent = '已导入 ' + ids.length + ' 只股票';
  try { fetch('/pages/pick_visual_call?ids=' + ids.join(',')); } catch (e) {}
}
</script></body></html>""".replace("%%", "%").encode("utf-8")


# 股票雷达: 401 stocks of the whole market (1xx Shanghai, 2xx Shenzhen):
# the well-known shares first, showing every asked risk key, then others
# showing one each. The watchlist's scope (a body with "token") answers
# the first 20 only; "searchItem" (percent-encoded UTF-8) keeps the stocks
# whose code or known name holds it. One page of "pageSize" from "pageNum".
RADAR_TOTAL = 401


def radar_answer(body):
    try:
        req = json.loads(body.decode("utf-8") or "{}")
    except ValueError:
        req = None
    if not isinstance(req, dict):
        return {"status": 0, "message": "bad body", "data": None}
    keys = [k for k in str(req.get("riskItem", "")).split(",") if k]
    names = {sid: name for sid, _, name in pe_funds.STOCKS}
    ids = list(names)
    code = 600001
    while len(ids) < RADAR_TOTAL:
        if pe_funds.SH + code not in names:
            ids.append(pe_funds.SH + code)
        code += 1
    if req.get("token"):
        ids = ids[:20]
    search = urllib.parse.unquote(str(req.get("searchItem", "")))
    if search:
        ids = [i for i in ids if search in "%06d" % (i % 1000000) or search in names.get(i, "")]
    try:
        page = max(1, int(req.get("pageNum", 1)))
        size = max(1, min(int(req.get("pageSize", 200)), 500))
    except (TypeError, ValueError):
        return {"status": 0, "message": "bad page", "data": None}
    rows = []
    for n, sid in enumerate(ids[(page - 1) * size:page * size]):
        mine = keys if sid in names else keys[n % len(keys):n % len(keys) + 1] if keys else []
        rows.append({"stockId": sid, "riskItemCount": len(mine), "riskItemList": ",".join(mine)})
    return {"status": 1, "message": "ok", "data": {"totalCount": len(ids), "pageList": rows}}


# 动态选股: the conditions page sends {"type":"dynamicStock","data":{...}}
# with "user.info" when its button is clicked; the query answers 450
# stocks (the well-known shares first), one page of "pageSize" from "page".
DYNAMIC_TOTAL = 450


def pick_dynamic_page():
    command = {"type": "dynamicStock",
               "data": {"showField": "zdf,zxj,hsl", "page": 1, "pageSize": 50,
                        "conditions": [{"key": "pe", "min": 0, "max": 30},
                                       {"key": "zdf", "min": 0, "max": 10}]}}
    text = 'vk://["user.info",0,%s]' % json.dumps(command, ensure_ascii=False)
    return ("""<!doctype html><html><head><meta charset="utf-8"><title>动态选股</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:14px sans-serif}
.bar{height:44px;display:flex;align-items:center;padding:0 16px;border-bottom:1px solid #33363d}
button{width:120px;height:32px;background:#ea2827;color:#fff;border:0;font-size:14px}
.row{padding:8px 16px}.k{color:#808389;display:inline-block;width:110px}.v{color:#e8b23b}</style>
</head><body><div class="bar"><button id="start">开始选股</button>
<span style="margin-left:16px;color:#808389">条件：市盈率与当日涨幅</span></div>
<div class="row"><span class="k">市盈率(TTM)</span><span class="v">0 ～ 30</span></div>
<div class="row"><span class="k">涨幅(%%)</span><span class="v">0 ～ 10</span></div>
<div class="row"><span class="k">显示字段</span><span class="v">涨幅、最新价、换手率</span></div>
<script>
document.getElementById('start').onclick = function() {
  try { window.webkit.messageHandlers.vkbridge.postMessage(%s); } catch (e) {}
};
</script></body></html>""" % json.dumps(text, ensure_ascii=False).replace("</", "<\\/")).encode("utf-8")


def dynamic_answer(body):
    try:
        req = json.loads(body.decode("utf-8") or "{}")
        page = max(1, int(req.get("page", 1)))
        size = max(1, min(int(req.get("pageSize", 200)), 500))
    except (ValueError, TypeError, AttributeError):
        return {"status": 0, "message": "bad body", "data": None}
    ids = [sid for sid, _, _ in pe_funds.STOCKS]
    code = 600001
    while len(ids) < DYNAMIC_TOTAL:
        if pe_funds.SH + code not in ids:
            ids.append(pe_funds.SH + code)
        code += 1
    rows = [{"securityId": sid} for sid in ids[(page - 1) * size:page * size]]
    return {"status": 1, "message": "ok",
            "data": {"total": len(ids), "page": page, "totalPage": (len(ids) + size - 1) // size,
                     "resultList": rows}}


# 题材星空's theme news page: the client names the current theme with
# getInit(security id); the page lists that theme's news and reports each
# call as a GET of "/pages/tcxk_news_call?id=<id>".
TCXK_NEWS = ["板块早盘快速拉升，多只成分股封住涨停", "机构调研密集，产业链上游订单饱满",
             "政策利好陆续落地，板块主力资金净流入居前", "龙头个股连续涨停，短线资金情绪升温",
             "行业协会发布月度数据，景气度持续回升", "板块午后震荡回落，高位个股分化加剧",
             "多家公司披露业绩预告，净利润同比大增", "北向资金连续加仓板块权重股"]


def tcxk_news_page():
    body = """<!doctype html><html><head><meta charset="utf-8"><title>题材资讯</title>
<style>body{margin:0;background:#1c1d21;color:#bcbfc4;font:14px sans-serif}
ul{list-style:none;margin:0;padding:6px 20px}li{padding:7px 0;border-bottom:1px solid #2a2d33}
.t{color:#e5e5e5}.d{float:right;color:#808389;font-size:12px}
.empty{padding:40px;text-align:center;color:#808389}</style></head><body>
<div id="list" class="empty">请选择题材</div>
<script>
var NEWS = %(news)s;
function getInit(id) {
  var list = document.getElementById('list');
  var code = id %% 1000000, html = '', now = new Date();
  for (var k = 0; k < 6; k++) {
    var d = new Date(now.getTime() - k * 5400000);
    var when = (d.getMonth() + 1) + '-' + d.getDate() + ' ' + ('0' + d.getHours()).slice(-2) +
        ':' + ('0' + d.getMinutes()).slice(-2);
    html += '<li><span class="t">' + NEWS[(code + k * 3) %% NEWS.length] + '</span>' +
        '<span class="d">' + when + '</span></li>';
  }
  list.className = '';
  list.innerHTML = '<ul>' + html + '</ul>';
  var x = new XMLHttpRequest();
  x.open('GET', '/pages/tcxk_news_call?id=' + encodeURIComponent(id));
  x.send();
}
</script></body></html>""" % {"news": json.dumps(TCXK_NEWS, ensure_ascii=False)}
    return body.encode("utf-8")


def local_page(name, query):
    """The bytes of local page |name| (None for an unknown one)."""
    if name.endswith(".html"):
        name = name[:-5]
    if name == "pioneer_shape":
        return pioneer_shape_page()
    if name == "pioneer_shape_call":
        return b"ok"
    if name == "pick_visual":
        return pick_visual_page()
    if name == "pick_dynamic":
        return pick_dynamic_page()
    if name == "pick_visual_call":
        return b"ok"
    if name in JUECE_PAGES:
        return juece_page(name)
    if name == "kestrix":
        return kestrix_page()
    if name == "tcxk_news":
        return tcxk_news_page()
    if name == "tcxk_news_call":
        return b"ok"
    if name in ("jhqf", "yqjk"):
        return ask_page(name)
    if name in DATA_PAGES:
        return data_page(name, query)
    if name[:-5] in DATA_PAGES and name.endswith("_call"):
        return b"ok"
    if name in ("jhqf_call", "yqjk_call"):
        return b"ok"
    if name == "pe_overview":
        return pe_funds.overview_page()
    if name in ZX_LISTS:
        return zx_list_page(name, query)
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
            "file_faults": {}, "made_answers": False}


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


def find_exact_route(listener, path):
    """The route named for |path| itself (no "/prefix/*" one). Call with
    STATE_LOCK held."""
    routes = STATE["routes"]
    return routes.get((listener, path)) or routes.get((None, path))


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
    # An answer's header and body leave at once: with Nagle's wait a TLS
    # answer sat about 40 ms for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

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
                pe_funds.control({"reset": True})
                alerts.control({"reset": True})
                holder_screens.control({"reset": True})
                lhb_lists.control(None)
            if isinstance(order.get("lhb"), dict):
                lhb_lists.control(order["lhb"])
            if isinstance(order.get("screens"), dict):
                holder_screens.control(order["screens"])
            if isinstance(order.get("pe"), dict):
                pe_funds.control(order["pe"])
            if isinstance(order.get("alerts"), dict):
                alerts.control(order["alerts"])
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
            if "made_answers" in order:
                STATE["made_answers"] = bool(order["made_answers"])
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
        if not os.path.isfile(full):
            # The valuation files of any security are made on first use,
            # once made answers are on: a test that serves its own files
            # only from the source listener still sees the CDN miss.
            with STATE_LOCK:
                made_on = STATE["made_answers"]
            if not made_on:
                return None
            made = valuation_files.answer(parts)
            if made is None:
                made = ranking_files.answer(parts)
            if made is None:
                return None
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full + ".part", "wb") as f:
                f.write(made)
            os.replace(full + ".part", full)
        return full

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
        if kind == "html":
            # A portal's page with status 200 in place of the file.
            page = b"<html><body>\xe7\xbd\x91\xe7\xbb\x9c\xe7\xbb\xb4\xe6\x8a\xa4</body></html>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html;charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)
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
        for maker, name in ((diagnosis, "(diagnosis)"), (chains, "(chains)"),
                            (leader_pools, "(leader pools)")):
            if not maker.handles(path):
                continue
            with STATE_LOCK:
                made = STATE["made_answers"] and find_exact_route(self.listener, path) is None
            if (maker in (diagnosis, leader_pools) and fixture is None) or made:
                # The answers of the requested stock or chain, made on the spot.
                entry["fixture"] = name
                try:
                    status, value = maker.answer(path, body)
                except Exception as e:  # a made answer that fails says why
                    print("made answer of %s failed: %r (body %r)" % (path, e, body[:200]),
                          file=sys.stderr, flush=True)
                    status, value = 500, {"status": 500, "message": "no made answer"}
                self.send_json(status, value)
                return
        if fixture is None and self.command in ("GET", "HEAD") and path.startswith(chains.PICTURES):
            png = chains.picture(path)
            if png is not None:
                entry["fixture"] = "(chain picture)"
                self.send_bytes(200, png, [("Content-Type", "image/png")])
                return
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
        if fixture is None and path in alerts.ROUTES:
            entry["fixture"] = "(alerts)"
            alerts.handle(self, self.command, path, url.query, body.decode("utf-8", "replace"))
            return
        if fixture is None and path == "/IDR_URL_GET_DYNAMIC_STOCK" and self.command == "POST":
            entry["fixture"] = "(dynamic selection)"
            self.send_json(200, dynamic_answer(body))
            return
        if fixture is None and four_dimensions.handles(path) and self.command == "POST":
            # 四维追踪榜: the trade days, sectors, conditions and pools.
            entry["fixture"] = "(four dimensions)"
            self.send_json(*four_dimensions.answer(path, body))
            return
        if fixture is None and path in pickers.ROUTES:
            entry["fixture"] = "(stock pickers)"
            self.send_json(200, pickers.answer(path, url.query, body.decode("utf-8", "replace")))
            return
        if fixture is None and path == "/IDR_URL_STOCK_RADAR" and self.command == "POST":
            entry["fixture"] = "(risk radar)"
            self.send_json(200, radar_answer(body))
            return
        if fixture is None and path in pe_funds.ROUTES:
            entry["fixture"] = "(private funds)"
            pe_funds.handle(self, path, url.query)
            return
        if fixture is None and path in holder_screens.ROUTES:
            entry["fixture"] = "(holder screens)"
            holder_screens.handle(self, self.command, path, url.query,
                                  body.decode("utf-8", "replace"))
            return
        if fixture is None and path in hero_seats.ROUTES:
            entry["fixture"] = "(dragon-tiger seats)"
            hero_seats.handle(self, path, url.query)
            return
        if fixture is None and lhb_lists.handles(path):
            entry["fixture"] = "(dragon-tiger lists)"
            lhb_lists.handle(self, path, url.query)
            return
        if fixture is None and self.command == "GET" and path == "/IDR_URL_KESTRIXCL_GETTAGDATA":
            entry["fixture"] = "(kestrix tags)"
            self.send_json(200, kestrix_tags(url.query))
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
    chains.PICTURE_BASE = BASES["http"]
    print("PORT %s" % BASES["http"].rsplit(":", 1)[1], flush=True)
    sys.stdin.read()
    for server in servers:
        server.shutdown()


if __name__ == "__main__":
    main()
