"""The industrial-chain map's answers of the web-API server while made
answers are on (see wapi_sim.py): a chain's detail (its map of nodes with
their blocks and children; 半导体 has twelve nodes), the chain list (the quote simulator's six
chain blocks as the chains' first blocks, so the tiles' rates are live;
"chainName" filters by name) and the thematic reports, ten a page, paged by
the request's "lastId" until the last page, whose cursor is the no-value
mark 87654321. A chain's articles (/IDR_URL_GET_CHAIN_DETAIL_REPORT_LIST)
come by article type, ten a page the same way: 14 stock research reports
(type 2), 6 in-depth studies (type 3) with pictures and 12 events (type 0)
of both kinds, some with pictures. The pictures are PNG files of the plain
listener, "/chainpics/<w>x<h>.png" (a chain map 4000 x 1000, a tall chart
1000 x 3000, a small one 150 x 100, the chains' icons 80 x 80), made on
first use.
"""
import datetime
import json
import struct
import zlib

LIST = "/IDR_URL_GET_CHAIN_LIST"
DETAIL = "/IDR_URL_GET_CHAIN_DETAIL"
REPORTS = "/IDR_URL_GET_CHAIN_INTRO_AND_REPORT_LIST"
ARTICLES = "/IDR_URL_GET_CHAIN_DETAIL_REPORT_LIST"
PICTURES = "/chainpics/"
# The plain listener's base URL (set by wapi_sim.py once it listens).
PICTURE_BASE = "http://127.0.0.1"
PICTURE_SIZES = ((4000, 1000), (1000, 3000), (150, 100))
ICON_SIZE = (80, 80)  # the chains' icons
NO_VALUE = 87654321
# Chain id, name, first block (the quote simulator's chain blocks 800886101 ...), its name,
# constituents.
CHAINS = (
    (11, "新能源汽车", 800886101, "新能源汽车产业链", 128),
    (12, "半导体", 800886102, "半导体产业链", 96),
    (13, "光伏", 800886103, "光伏产业链", 74),
    (14, "创新药", 800886104, "医药产业链", 88),
    (15, "消费电子", 800886105, "消费电子产业链", 69),
    (16, "军工", 800886106, "军工产业链", 57),
)
TOPICS = (("半导体设备国产化进展", "刻蚀与薄膜沉积设备订单增长，国产化率继续提升。", "半导体,,消费电子"),
          ("储能电池出货跟踪", "大储需求持续，电芯价格企稳，龙头排产饱满。", "新能源汽车,光伏"),
          ("创新药出海加速", "授权交易金额创新高，临床数据读出密集。", "创新药"),
          ("军工订单景气度观察", "装备放量叠加新型号列装，产业链业绩确定性较强。", "军工"),
          ("光伏产能出清进行时", "硅料价格见底，组件环节盈利修复。", "光伏"),
          ("消费电子新品周期", "折叠屏与端侧智能带动换机需求。", "消费电子,半导体"),
          ("整车价格战复盘", "头部车企份额集中，零部件环节分化。", "新能源汽车"),
          ("先进封装产能扩张", "封测厂资本开支上修，设备材料受益。", "半导体"),
          ("医疗器械集采跟踪", "集采降价幅度趋缓，创新器械加速放量。", ""),
          ("卫星互联网组网提速", "低轨卫星发射计划密集，产业链订单释放。", "军工,消费电子"),
          ("钠电池产业化进展", "示范项目落地，成本优势逐步显现。", "新能源汽车"),
          ("光伏储能一体化", "光储项目收益率改善，逆变器出货增长。", "光伏,新能源汽车"))


# The map of a chain: node names (the quote simulator's industry blocks
# 800880301 ... and concept blocks 800885301 ... as their blocks).
STAGES = ("上游材料", "上游设备", "中游制造", "中游零部件", "下游整机", "下游应用", "配套服务",
          "研发设计", "检测认证", "渠道销售", "回收利用", "海外市场")
# Constituents of the first blocks: well-known and other shares of the
# quote simulator.
STOCKS = (100600000, 100600036, 100600519, 100601318, 100601398, 100601857, 100688981,
          200000001, 200000002, 200000858, 200002415, 200002594, 200300750, 200300059,
          100600004, 100600006, 100600008)
PARTS = ("核心材料", "关键设备", "精密零件", "系统集成", "软件平台")


def detail(chain_id):
    chain = next((c for c in CHAINS if c[0] == chain_id), None)
    if chain is None:
        return None
    cid, name, block, bname, count = chain
    # 半导体 has twelve nodes (ten are shown), the others six.
    n = 12 if cid == 12 else 6
    nodes = []
    for i in range(n):
        kids = 5 if i == 0 else (3 if i % 2 else 2)
        nodes.append({"nodeId": i + 1, "nodeName": STAGES[i], "content": STAGES[i] + "环节",
                      "blockName": STAGES[i],
                      "blockId": "" if i == 3 else str(800880301 + (cid * 3 + i) % 25),
                      "childNodes": [{"nodeName": PARTS[k], "content": PARTS[k],
                                      "blockId": str(800885301 + (cid + i + k) % 20)}
                                     for k in range(kids)]})
    return {"constituentStockCount": count,
            "chain": {"chainId": cid, "chainName": name, "firstBlockName": bname,
                      "firstBlockId": str(block),
                      "chainIntro": "%s产业链从上游材料与设备、中游制造到下游应用，覆盖%d家上市公司。"
                                    % (name, count),
                      "pcIconUrl": picture_url(0, ICON_SIZE), "pcGraphImageUrl": picture_url(0)},
            "nodes": nodes,
            "firstBlockStockList": [{"stockId": str(sid)} for sid in STOCKS[cid % 3::1][:14]]}


RESEARCH = ("调研纪要：龙头企业产能利用率回升", "机构调研：订单排产至下季度", "调研纪要：新品导入进度超预期",
            "机构调研：原材料成本压力缓解", "调研纪要：海外客户认证顺利", "机构调研：毛利率环比改善",
            "调研纪要：扩产项目按期投产", "机构调研：库存回到健康水平", "调研纪要：研发投入持续加码",
            "机构调研：下游需求边际回暖", "调研纪要：价格竞争趋于理性", "机构调研：渠道库存去化完成",
            "调研纪要：国产替代份额提升", "机构调研：现金流明显好转")
STUDIES = ("产业链全景深度梳理", "上游材料供需格局研究", "中游制造成本曲线拆解", "下游应用渗透率测算",
           "全球竞争格局对比", "技术路线演进与投资机会")
EVENTS = ("行业协会发布月度产销数据", "龙头公司公告扩产计划", "部委出台产业支持政策", "重点项目签约落地",
          "新品发布会召开", "行业标准正式实施", "海外市场出口数据公布", "产业基金完成募资",
          "核心技术取得突破", "头部企业发布业绩预告", "产业链价格周报", "重大并购重组进展")


def picture_url(k, size=None):
    w, h = size or PICTURE_SIZES[k % len(PICTURE_SIZES)]
    return "%s%s%dx%d.png" % (PICTURE_BASE, PICTURES, w, h)


def articles(order):
    chain_id = int(order.get("chainId", 0) or 0)
    kind = int(order.get("articleType", 2) or 0)
    chain = next((c for c in CHAINS if c[0] == chain_id), None)
    name = chain[1] if chain else "产业"
    titles = {2: RESEARCH, 3: STUDIES, 0: EVENTS}.get(kind, ())
    base = 3000 + kind * 100 + chain_id * 1000
    last = int(order.get("lastId", 0) or 0)
    start = 0 if not last else (last - base + 1 if base <= last < base + len(titles) else len(titles))
    page = list(range(start, min(start + 10, len(titles))))
    today = datetime.datetime.combine(datetime.date.today(), datetime.time(0, 0))
    items = []
    for i in page:
        shown = int((today - datetime.timedelta(days=i * 3 + 1)).timestamp() * 1000)
        # Events are research reports (type 2) and in-depth studies (3) in turn.
        article = kind if kind != 0 else (2 if i % 2 == 0 else 3)
        photos = []
        if kind == 3:
            photos = [picture_url(i + k) for k in range(1 + i % 3)]
        elif kind == 0 and i % 3 == 1:
            photos = [picture_url(i)]
        items.append({"reportId": base + i, "title": "%s：%s" % (name, titles[i]),
                      "articleType": article,
                      "summary": "%s%s。本文梳理了相关环节的最新变化、主要公司的经营情况以及后续值得跟踪的指标。"
                                 % (name, titles[i]),
                      "displayDate": shown, "createTime": shown, "photoList": photos})
    more = page and page[-1] + 1 < len(titles)
    return {"nextId": base + page[-1] if more else None,
            "nextCreateTime": items[-1]["createTime"] if more else None,
            "reportList": items}


_PNGS = {}


def picture(path):
    """The PNG bytes of "/chainpics/<w>x<h>.png" (None for another path)."""
    name = path[len(PICTURES):]
    if not name.endswith(".png"):
        return None
    try:
        w, h = (int(v) for v in name[:-4].split("x"))
    except ValueError:
        return None
    if (w, h) not in PICTURE_SIZES and (w, h) != ICON_SIZE:
        return None
    if (w, h) not in _PNGS:
        # Horizontal bands of the chain colours over a dark ground, a grid
        # every 50 pixels: a chart-like picture that compresses well.
        colours = ((0x16, 0x18, 0x24), (0x58, 0x83, 0xFF), (0xEA, 0x28, 0x27), (0x31, 0xED, 0x24))
        rows = []
        # An icon: two linked rings on the tile's ground.
        for y in range(h if (w, h) == ICON_SIZE else 0):
            line = bytearray()
            for x in range(w):
                rings = [((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 for cx, cy in ((30, 40), (50, 40))]
                on = any(11 <= r <= 17 for r in rings)
                line += bytes((0x7F, 0xA0, 0xFF) if on else (0x25, 0x28, 0x40))
            rows.append(b"\x00" + bytes(line))
        for y in range(h if (w, h) != ICON_SIZE else 0):
            band = colours[(y * 7 // h) % len(colours)] if y % 50 else (0x45, 0x47, 0x5F)
            line = bytearray(band * w)
            for x in range(0, w, 50):
                line[x * 3:x * 3 + 3] = b"\x45\x47\x5f"
            rows.append(b"\x00" + bytes(line))
        raw = zlib.compress(b"".join(rows), 1)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + \
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        _PNGS[(w, h)] = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                         + chunk(b"IDAT", raw) + chunk(b"IEND", b""))
    return _PNGS[(w, h)]


def handles(path):
    return path in (LIST, REPORTS, DETAIL, ARTICLES)


def answer(path, body):
    try:
        order = json.loads(body.decode("utf-8") or "{}")
    except ValueError:
        order = {}
    if not isinstance(order, dict):
        order = {}
    if path == DETAIL:
        data = detail(int(order.get("chainId", 0) or 0))
        if data is None:
            return 200, {"status": 0, "message": "no such chain"}
        return 200, {"status": 1, "message": "ok", "data": data}
    if path == ARTICLES:
        return 200, {"status": 1, "message": "ok", "data": articles(order)}
    if path == LIST:
        name = order.get("chainName", "")
        data = [{"chainId": cid, "chainName": n, "pcIconUrl": picture_url(0, ICON_SIZE),
                 "firstBlockName": bname, "firstBlockId": str(bid), "stockCount": count}
                for cid, n, bid, bname, count in CHAINS if not name or name in n]
        return 200, {"status": 1, "message": "ok", "data": data}
    # Reports newest first, ids 2000 + position; ten a page.
    last = int(order.get("lastId", 0) or 0)
    start = 0 if not last else next((i + 1 for i in range(len(TOPICS)) if 2000 + i == last),
                                    len(TOPICS))
    page = list(range(start, min(start + 10, len(TOPICS))))
    today = datetime.datetime.combine(datetime.date.today(), datetime.time(9, 30))
    items = []
    for i in page:
        title, summary, chains = TOPICS[i]
        made = int((today - datetime.timedelta(days=i * 2)).timestamp() * 1000)
        items.append({"reportId": 2000 + i, "title": title, "summary": summary,
                      "chainNames": chains, "createTime": made})
    more = page and page[-1] + 1 < len(TOPICS)
    return 200, {"status": 1, "message": "ok", "data": {
        "introText": "产业精研覆盖六大产业链的上游材料、中游制造与下游应用，专题报告每周更新。",
        "nextId": 2000 + page[-1] if more else NO_VALUE,
        "nextCreateTime": items[-1]["createTime"] if more else NO_VALUE,
        "specialReportList": items}}
