"""The dragon-tiger seat statistics of the local web-API server: 400 broker
seats (branch offices) with their on-list counts, success rates and average
moves after listing, per period, answered like the service:

  /IDR_URL_GET_LHB_HERO_BRANCH_STAT  sorted by SORTFILED and SORTDIRECTION
      ("true" ascending), filtered by BRANCHNAME (a part of the name, sent
      URL-encoded) and ATTENTIONFLAG ("true": the followed seats, every
      seventh), one slice from LIMITSTART to LIMITEND: 1-based inclusive
      row numbers, 0 read as 1. The answer's limitStart and limitEnd are
      the ones asked for.

The data are made on the spot from one seed per period (DAYTYPE 1 to 4).
"""

import random
import urllib.parse

ROUTES = {"/IDR_URL_GET_LHB_HERO_BRANCH_STAT"}
COUNT = 400
BROKERS = ["中信证券", "华泰证券", "国泰君安", "东方财富证券", "招商证券", "银河证券", "海通证券",
           "广发证券", "申万宏源", "中金公司", "国信证券", "光大证券", "兴业证券", "方正证券"]
CITIES = ["上海", "深圳", "北京", "杭州", "南京", "成都", "武汉", "宁波", "厦门", "西安"]
STREETS = ["溧阳路", "益田路", "金融大街", "解放路", "中山东路", "天府大道", "建设大道",
           "江东中路", "湖滨南路", "高新路", "人民路", "南京西路"]
SPANS = ("Next", "Day3", "Day5", "Day10", "Day20")


def seats(day_type):
    rng = random.Random("hero-seats/%d" % day_type)
    out = []
    for i in range(COUNT):
        name = "%s%s%s证券营业部" % (BROKERS[i % len(BROKERS)], CITIES[(i // 3) % len(CITIES)],
                                STREETS[(i // 7) % len(STREETS)])
        if i >= len(BROKERS) * len(CITIES):
            name = name.replace("证券营业部", "第%d证券营业部" % (i // 140 + 2))
        s = {"id": 1 + i, "branchCode": "%08d" % (80036000 + i), "branchName": name,
             "capitalScale": round(rng.uniform(1e8, 5e9), 0),
             "onlistCount": rng.randint(1, 12 * day_type * day_type),
             "seatType": str(rng.randint(1, 5)), "strengthType": rng.choice(["强", "中", "弱"])}
        for span in SPANS:
            s["successRate" + span] = round(rng.uniform(0.2, 0.8), 4)
            s["pricechgAvg" + span] = round(rng.uniform(-0.06, 0.09), 5)
        out.append(s)
    return out


def _int(text, default=0):
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def page(query):
    p = {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
    rows = seats(min(max(_int(p.get("DAYTYPE"), 1), 1), 4))
    if p.get("ATTENTIONFLAG") == "true":
        rows = [s for s in rows if s["id"] % 7 == 0]
    key = p.get("BRANCHNAME", "")
    if key:
        rows = [s for s in rows if key in s["branchName"]]
    field = p.get("SORTFILED", "")
    if field in (rows[0] if rows else {}):
        rows = sorted(rows, key=lambda s: (s[field], s["id"]),
                      reverse=p.get("SORTDIRECTION", "false") != "true")
    start = _int(p.get("LIMITSTART"))
    end = _int(p.get("LIMITEND"))
    return {"status": 1, "message": "ok",
            "data": {"total": len(rows), "limitStart": start, "limitEnd": end,
                     "heroBranchStatVOList": rows[max(start, 1) - 1:max(end, 0)]}}


def handle(handler, path, query):
    handler.send_json(200, page(query))
