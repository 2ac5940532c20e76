#!/usr/bin/env python3
"""Writes the downloaded data files of the market store for tests and benches.

Small mode (default) writes about 20 securities; --large writes about 6,000
codes; --codes N writes about N codes (N / 2 stocks in each of Shanghai and
Shenzhen, at most 2 x 399,000); --market SEED,SHARES[,YYYYMMDD] writes the
simulated market of tools/quote_sim/market_model.py (the one the quote
simulator serves with the same "market" section): its shares, indices and
blocks with their members, previous closes and finance figures, the
hot-sector groups and change history, and today's change file
static/HotSector_PxChgRatio.dat. Every file is the gzip download as it lands in data/TEMP/, plus the
install-folder files vercontrol.ini (per market) and md5config.ini.
--market, and --foreign in the other modes, add the global lists'
securities of tools/quote_sim/foreign_markets.py (Hong Kong, US, forex,
gold, international gold, the funds) to SecurityInfo.dat and their blocks as
global_block_list.txt.

Usage: make_store_fixtures.py OUT_DIR [--large | --codes N | --market SEED,SHARES[,DATE]]
                              [--foreign]
"""
import gzip
import hashlib
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET

SH, SZ = 100000000, 200000000
BLOCK = 800000000
# Today's hot-sector change file among the market files: written to
# static/, not to TEMP/.
STATIC_DAY_FILE = "static/HotSector_PxChgRatio.dat"
# Fixed gzip header time so the output is reproducible.
MTIME = 0


def gz(data):
    return gzip.compress(data, mtime=MTIME)


def gbk(text):
    return text.encode("gbk")


def securities(n_each):
    """(id, name, category name, class code) rows in id order; n_each stocks
    per stock market."""
    rows = []
    for i in range(n_each):
        rows.append((SH + 600000 + i, "浦发%d" % i, "", 0x20000000 + 3))
    rows.append((SH + 1, "上证指数", "", 0x10000000))
    rows.append((SH + 900901, "B股一", "", 0x21000000))
    for i in range(n_each):
        rows.append((SZ + 1 + i, "平安%d" % i, "", 0x20010000 + 1))
    rows.append((SZ + 399001, "深证成指", "", 0x10000000))
    # Blocks (market 8).
    rows.append((BLOCK + 880301, "银行", "", 0x19010000 + 5))
    rows.append((BLOCK + 880302, "券商", "", 0x19020000))
    rows.append((BLOCK + 880319, "融资融券", "", 0x19000000))
    rows.append((BLOCK + 881001, "申万银行", "申万一级行业", 0x19210000 + 7))
    return sorted(rows)


def security_info(rows):
    out = bytearray()
    for sid, name, cat, cls in rows:
        row = bytearray(300)
        struct.pack_into("<i", row, 0, sid)
        row[24:24 + 23] = gbk(name)[:23].ljust(23, b"\0")
        row[48:48 + 47] = gbk(cat)[:47].ljust(47, b"\0")
        struct.pack_into("<i", row, 96, cls)
        code = sid % 1000000
        struct.pack_into("<I", row, 104, 110000 + code % 1000)   # 11.xx upper bound
        struct.pack_into("<I", row, 108, 90000 + code % 1000)    # 9.xx lower bound
        struct.pack_into("<q", row, 124, 1000000000 + code)      # total shares
        struct.pack_into("<q", row, 132, 800000000 + code)       # float shares
        struct.pack_into("<i", row, 144, 19991110)               # listing date
        struct.pack_into("<q", row, 152, 12345670000)            # total assets x 1e4
        struct.pack_into("<i", row, 184, 56789)                  # NAV/share
        struct.pack_into("<q", row, 188, 9876540000)
        struct.pack_into("<q", row, 196, 5432100000)
        struct.pack_into("<i", row, 204, 4560)                   # EPS 0.456
        struct.pack_into("<i", row, 216, 6)                      # report period 6
        struct.pack_into("<q", row, 220, 11110000)
        struct.pack_into("<q", row, 228, 2220000)
        struct.pack_into("<q", row, 236, 3330000)
        struct.pack_into("<i", row, 244, 15000)
        out += row
    return bytes(out)


def foreign_module():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quote_sim"))
    import foreign_markets  # noqa: E402
    return foreign_markets


def foreign_rows():
    """(id, SecurityInfo row) of the global lists' securities: the funds of
    both exchanges and the foreign markets' securities, whose rows also
    name their code (offset 4), lot (248) and price decimals (252)."""
    out = []
    for s in foreign_module().SECURITIES:
        row = bytearray(300)
        struct.pack_into("<i", row, 0, s.sid)
        row[4:4 + 19] = gbk(s.code)[:19].ljust(19, b"\0")
        row[24:24 + 23] = gbk(s.name)[:23].ljust(23, b"\0")
        struct.pack_into("<i", row, 248, s.lot)
        struct.pack_into("<i", row, 252, s.decimals)
        out.append((s.sid, bytes(row)))
    return out


def with_foreign(files, info):
    """|files| with the global lists' securities merged into SecurityInfo.dat
    (in id order) and their block list."""
    rows = [(struct.unpack_from("<i", info, off)[0], bytes(info[off:off + 300]))
            for off in range(0, len(info), 300)]
    merged = sorted(rows + foreign_rows(), key=lambda r: r[0])
    files["SecurityInfo.dat.gz"] = b"".join(row for _, row in merged)
    files["global_block_list.txt.gz"] = gbk(foreign_module().block_list_text())
    return files


def history_names(rows):
    lines = []
    for sid, name, _, _ in rows[:4]:
        lines.append("%d\t%d\t%s" % (sid, 20100101, "旧" + name))
    lines.append("%d\t20050505" % rows[0][0])   # two fields: ignored
    return gbk("\r\n".join(lines) + "\r\n")


def harbor(rows):
    out = bytearray()
    stocks = [r[0] for r in rows if r[0] // 100000000 in (1, 2)][:6]
    for sid in stocks:
        out += struct.pack("<9i", sid, 20200601, 12000, 3000, 0, 0, 0, 1000000, 1010000)
        out += struct.pack("<9i", sid, 20210601, 15000, 0, 2000, 0, 0, 1000000, 1020000)
    # A later row of the same id and date replaces the earlier one.
    out += struct.pack("<9i", stocks[0], 20210601, 16000, 0, 2000, 0, 0, 1000000, 1030000)
    # A future event, dated after any start-up date.
    out += struct.pack("<9i", stocks[0], 29991231, 1, 0, 0, 0, 0, 1000000, 1000000)
    return bytes(out)


def stat_summary(rows, extended):
    size = 160 if extended else 144
    out = bytearray()
    for sid, _, _, _ in rows:
        if sid // 100000000 == 8 and not extended:
            continue
        for code, mult in ((1, 1), (2, 2), (19, 3)):
            row = bytearray(size)
            struct.pack_into("<ii", row, 0, sid, code)
            for k, off in enumerate((72, 80, 88, 96, 104, 112, 120, 128)):
                struct.pack_into("<q", row, off, (k + 1) * 10000 * mult)
            if extended:
                struct.pack_into("<q", row, 136, 4200 * mult)
            out += row
    return bytes(out)


def inst_stat(rows, today):
    out = bytearray()
    stocks = [r[0] for r in rows if r[3] >> 16 in (0x2000, 0x2001)][:10]
    codes = (1, 2, 4, 5) if today else (2, 3, 5)
    for sid in stocks:
        for i, code in enumerate(codes):
            date = 20240105 if today else 20240104
            out += struct.pack("<iiiq", sid, date, code, (i + 1) * 12345)
    return bytes(out)


def share_change(rows, his):
    out = bytearray()
    stocks = [r[0] for r in rows if r[0] // 100000000 in (1, 2)][:6]
    for sid in stocks:
        prefix = 100 if sid // 100000000 == 1 else 200
        rid = prefix * 1000000 + sid % 1000000
        if his:
            out += struct.pack("<iiqq", rid, 20200101, 1000, 500)
            out += struct.pack("<iiqq", rid, 20210101, 1000, 600)
            out += struct.pack("<iiqq", rid, 20220101, 1000, 700)
        else:
            out += struct.pack("<iiqq", rid, 20230101, 2000, 700)
    return bytes(out)


def pre_close(rows):
    out = bytearray()
    for sid, _, _, _ in rows:
        if sid // 100000000 not in (1, 2):
            continue
        vals = [87654321] * 19
        vals[1] = 100000 + sid % 1000    # offset 8: 5 days back
        vals[2] = 101000 + sid % 1000    # offset 12: 10 days back
        # Offsets 20 to 36: 20, 30 and 60 days, half a year and a year back.
        for k, close in zip((4, 5, 6, 7, 8), (98000, 103500, 94000, 112000, 87500)):
            vals[k] = close + sid % 1000
        out += struct.pack("<i19i", sid, *vals)
    return bytes(out)


def sector_sample(rows, large):
    root = ET.Element("SecurityBlocks")
    stocks = [r[0] for r in rows if r[0] // 100000000 in (1, 2)]

    def block(bid, name, type_name, members):
        el = ET.SubElement(root, "SecurityBlock", BlockID=str(bid), BlockName=name,
                           BlockTypeName=type_name)
        for m in members:
            ET.SubElement(el, "Security").text = str(m)
        return el

    block(BLOCK + 880301, "银行", "行业板块", stocks[0::2] + [BLOCK + 880302])
    block(BLOCK + 880302, "券商", "概念板块", stocks[1::2])
    block(BLOCK + 880319, "融资融券", "行业板块", stocks[:3])
    block(BLOCK + 881001, "申万银行", "申万一级行业", stocks[:2])
    block(BLOCK + 889999, "未知类", "奇怪板块", stocks[:2])
    # Incomplete elements are skipped with one warning.
    ET.SubElement(root, "SecurityBlock", BlockName="缺ID", BlockTypeName="行业板块")
    return b'<?xml version="1.0" encoding="GBK"?>\n' + ET.tostring(root, encoding="unicode").encode("gbk")


def sw_relation():
    root = ET.Element("Sectors")
    s = ET.SubElement(root, "Sector", SectorID=str(BLOCK + 881001))
    ET.SubElement(s, "SubSector", SectorID=str(BLOCK + 882001), Name="股份制银行")
    ET.SubElement(s, "SubSector", SectorID=str(BLOCK + 882002), Name="城商行")
    ET.SubElement(s, "SubSector", SectorID=str(BLOCK + 882003))   # no Name: skipped
    return b'<?xml version="1.0" encoding="GBK"?>\n' + ET.tostring(root, encoding="unicode").encode("gbk")


def index_sample(rows, market):
    root = ET.Element("SecurityBlocks")
    prefix = SH if market == 1 else SZ
    # The index's security id as decimal text.
    index_id = str(SH + 1) if market == 1 else "399001"
    el = ET.SubElement(root, "SecurityBlock", BlockId=index_id, BlockName="指数")
    for r in rows:
        if r[0] // 100000000 == prefix // 100000000:
            ET.SubElement(el, "Security").text = str(r[0])
    return ET.tostring(root, encoding="unicode").encode("gbk")


def star_chart(rows):
    lines = ["date\tid\tx\ty"]
    for r in rows[:3]:
        lines.append("20240102\t%d\t5\t6" % r[0])
    lines.append("short\tline")
    return ("\n".join(lines) + "\n").encode("ascii")


def day_stats():
    out = bytearray()
    for kind in (1, 3, 2):
        out += struct.pack("<5ii", 20240102, 1, 2, 3, 4, kind)
    return bytes(out)


def market_files(spec):
    """The data files of the simulated market (market_model)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quote_sim"))
    import market_model  # noqa: E402  (needs numpy)
    parts = spec.split(",")
    model = market_model.from_spec({"seed": int(parts[0]), "shares": int(parts[1]),
                                    "today": parts[2] if len(parts) > 2 else None})
    entries = sorted(model.shares + model.indices + model.blocks, key=lambda e: e.sid)
    info = bytearray()
    for e in entries:
        row = bytearray(300)
        struct.pack_into("<i", row, 0, e.sid)
        row[24:24 + 23] = gbk(e.name)[:23].ljust(23, b"\0")
        struct.pack_into("<i", row, 96, e.klass)
        if e.kind == "share":
            i = e.row
            struct.pack_into("<I", row, 104, int(round(float(model.limit_up[i]) * 10000)))
            struct.pack_into("<I", row, 108, int(round(float(model.limit_down[i]) * 10000)))
            struct.pack_into("<q", row, 124, int(e.total))
            struct.pack_into("<q", row, 132, int(e.float_shares))
            struct.pack_into("<i", row, 144, 19900101 + (e.sid % 9000) * 3 // 1000 * 10000 + 101)
            struct.pack_into("<q", row, 152, int(e.total * e.nav * 2.5 * 10000))
            struct.pack_into("<i", row, 184, int(round(e.nav * 10000)))
            struct.pack_into("<q", row, 188, int(e.total * e.eps * 1.25 * 10000))
            struct.pack_into("<q", row, 196, int(e.total * e.eps * 10000))
            struct.pack_into("<i", row, 204, int(round(e.eps * 10000)))
            struct.pack_into("<i", row, 216, 20260930)
            struct.pack_into("<q", row, 220, int(e.total * abs(e.eps) * 8 * 10000))
            struct.pack_into("<q", row, 228, int(e.total * e.eps * 1.4 * 10000))
            struct.pack_into("<q", row, 236, int(e.total * e.nav * 1.1 * 10000))
            struct.pack_into("<i", row, 244, 15000)
        info += row
    rows = [(e.sid, e.name, "", e.klass) for e in entries]
    shares = [e for e in model.shares]

    def pre_closes():
        out = bytearray()
        # Shares, indices and blocks alike: the block lists show the same
        # N-day changes as the share lists.
        for e in entries:
            if e.sid // 100000000 not in (1, 2, 3, 8):
                continue
            back = (3, 5, 10, 15, 20, 30, 60, 120, 250)
            values = [model.n_days_closes(e, b) for b in back]
            vals = [values[-1]] * 19
            # Offsets 8 and 12: 5 and 10 days back; 20 to 36: 20, 30 and 60
            # days, half a year and a year back.
            vals[0], vals[1], vals[2], vals[3] = values[0], values[1], values[2], values[3]
            vals[4:9] = values[4:9]
            out += struct.pack("<i19i", e.sid, *vals)
        return bytes(out)

    def star_history():
        # The concept themes' last 20 trading days: per day every theme's
        # heat rank (by its limit-up members, then its change) and its
        # limit-up members, as the theme star chart's tip draws them.
        _, _, r = model.history()
        at_limit = r >= model.limit[:, None] - 1e-9
        concepts = [b for b in model.blocks if b.type_name == "概念板块" and len(b.members)]
        lines = ["date\tid\theat\tlimit"]
        for back in range(min(20, len(model.days)), 0, -1):
            figures = []
            for b in concepts:
                days = model._composite_days(b)
                change = days[3][-back] / days[6][-back] - 1 if days[6][-back] > 0 else 0.0
                figures.append((int(at_limit[b.members, -back].sum()), change, b.sid))
            figures.sort(key=lambda f: (-f[0], -f[1]))
            day = market_model.yyyymmdd(model.days[-back])
            for rank, (ups, _, sid) in enumerate(figures, 1):
                lines.append("%d\t%d\t%d\t%d" % (day, sid, rank, ups))
        return ("\n".join(lines) + "\n").encode("ascii")

    def sectors():
        root = ET.Element("SecurityBlocks")
        for b in model.blocks:
            el = ET.SubElement(root, "SecurityBlock", BlockID=str(b.sid), BlockName=b.name,
                               BlockTypeName=b.type_name)
            for m in b.members:
                ET.SubElement(el, "Security").text = str(model.shares[int(m)].sid)
        return b'<?xml version="1.0" encoding="GBK"?>\n' + \
            ET.tostring(root, encoding="unicode").encode("gbk")

    def index_file(prefix):
        root = ET.Element("SecurityBlocks")
        for ix in model.indices:
            if ix.sid // 100000000 != prefix // 100000000:
                continue
            index_id = str(ix.sid) if prefix == SH else ix.code
            el = ET.SubElement(root, "SecurityBlock", BlockId=index_id, BlockName=ix.name)
            for m in ix.members:
                ET.SubElement(el, "Security").text = str(model.shares[int(m)].sid)
        return ET.tostring(root, encoding="unicode").encode("gbk")

    def mflow(extended):
        size = 160 if extended else 144
        out = bytearray()
        for e in entries:
            if e.kind == "block" and not extended:
                continue
            # The periods 1, 3, 5, 10 and 20 days (codes 1, 2, 4, 9, 19):
            # the inflows (offsets 72 .. 96) and outflows (104 .. 128) of the
            # four order sizes, and the main-force net, leaning by a bias of
            # the security's own so that some were bought and others sold.
            lean = ((e.sid * 7919) % 1000) / 1000.0 - 0.5
            for code, mult in ((1, 1), (2, 2), (4, 3), (9, 5), (19, 8)):
                row = bytearray(size)
                struct.pack_into("<ii", row, 0, e.sid, code)
                base = 2000000 * mult + (e.sid % 997) * 1000
                for k in range(4):
                    part = base * (4 - k)
                    tilt = lean * 0.4 if k < 2 else -lean * 0.1
                    struct.pack_into("<q", row, 72 + 8 * k, int(part * (1 + tilt)))
                    struct.pack_into("<q", row, 104 + 8 * k, int(part * (1 - tilt)))
                if extended:
                    net = sum(int(base * (4 - k) * (1 + lean * 0.4)) - int(base * (4 - k) * (1 - lean * 0.4))
                              for k in range(2))
                    struct.pack_into("<q", row, 136, net)
                out += row
        return bytes(out)

    def tracking(today_file):
        """The main-force tracking history (120_days_inst_stat: periods 2, 3,
        5 on each of the last 20 trading days and today) or today's
        selections (inst_stat_summary: periods 1, 2, 4, today): about one
        share in eighty a day, by a hash of the share and the day, with
        amounts of either sign (hundredths of a yuan)."""
        out = bytearray()
        dates = [market_model.yyyymmdd(model.today)] if today_file else \
            [market_model.yyyymmdd(d) for d in model.days[-20:]] + [market_model.yyyymmdd(model.today)]
        periods = (1, 2, 4) if today_file else (2, 3, 5)
        for date in dates:
            for e in model.shares:
                h = (e.sid * 2654435761 + date * 40503) % 1000003
                if h % 80:
                    continue
                for k, period in enumerate(periods):
                    amount = ((h // 80) % 4000 - 1000) * 100000 * (k + 1)
                    out += struct.pack("<iiiq", e.sid, date, period, amount)
        return bytes(out)

    def breadth_history():
        """The market statistics of the last 250 trading days: of 888002
        the rising/falling/flat counts (type 1) and the limit counts (type
        3), of 888003 the new highs and lows (type 7) and the crossings of
        the 5-day average (type 8), and the change-grade counts of the 1-,
        5- and 20-day changes (grades -10 .. 10, one record each), from a
        market mood that swings over the weeks."""
        n = len(model.shares)
        day002, day003, grades = bytearray(), bytearray(), [bytearray() for _ in range(3)]
        for k, d in enumerate(model.days[-250:]):
            date = market_model.yyyymmdd(d)
            h = (date * 2654435761) % 1000003
            mood = (0.5 + 0.16 * math.sin(k / 9.0) + 0.08 * math.sin(k / 2.7) +
                    ((h % 200) - 100) / 1500.0)
            flat = n // 30 + h % 40
            rising = int((n - flat) * mood)
            falling = n - flat - rising
            day002 += struct.pack("<5ii", date, rising, falling, flat, 0, 1)
            day002 += struct.pack("<5ii", date, int(rising * 0.02) + h % 9, int(falling * 0.01) + h % 5,
                                  0, 0, 3)
            day003 += struct.pack("<5ii", date, int(rising * 0.03) + h % 11, int(falling * 0.02) + h % 7,
                                  0, 0, 7)
            day003 += struct.pack("<5ii", date, int(rising * 0.2), int(falling * 0.2), 0, 0, 8)
            for c in range(3):
                for g in range(-10, 11):
                    if g > 0:
                        part = rising * (11 - g) * 2 // 110
                        out = (date, part, 0, 0, g, 0)
                    elif g < 0:
                        part = falling * (11 + g) * 2 // 110
                        out = (date, 0, part, 0, g, 0)
                    else:
                        out = (date, 0, 0, flat, 0, 0)
                    grades[c] += struct.pack("<5ii", *out)
        files = {"ude_day_900888002.dat.gz": bytes(day002), "ude_day_900888003.dat.gz": bytes(day003)}
        for c in range(3):
            files["ude_percent_day_90088820%d.dat.gz" % (c + 1)] = bytes(grades[c])
        return files

    # The hot-sector groups of the sector-positioning page: the seven
    # groups with their sub-groups (the 46 of the page among them), each
    # over an industry or concept block.
    layers = ("核心层", "支撑层", "外延层")
    hot_groups = [
        ("五大战区", ["京津冀", "长三角", "粤港澳", "成渝", "长江中游"]),
        ("外来和尚会念经", ["QFII", "MSCI", "深港通", "沪港通"]),
        ("金融开放全球化", ["金融开放-" + l for l in layers]),
        ("经济内循环", [t + "-" + l for t in ("出口转内销", "消费内在化", "进口替代化") for l in layers]),
        ("一带一路红旗下", [t + "-" + l for t in ("基建", "海洋", "贸易", "原材料", "专用设备")
                          for l in layers]),
        ("自力更生创新层", [t + "-" + l for t in ("互联网", "工业", "人工智能") for l in layers]),
        ("青山绿水保护中", [t + "-" + l for t in ("钢铁", "水泥", "煤炭") for l in layers[1:]]),
    ]
    picks = [b for b in model.blocks if b.type_name in ("行业板块", "概念板块") and len(b.members)]
    hot_blocks = []

    def hot_sector_groups():
        root = ET.Element("HotSectorGroups")
        k = 0
        for name, subs in hot_groups:
            g = ET.SubElement(root, "HotSectorGroup", name=name)
            for sub in subs:
                el = ET.SubElement(g, "SubGroup", name=sub)
                b = picks[(5 * k) % len(picks)]
                ET.SubElement(el, "HotSector").text = str(b.sid)
                if b not in hot_blocks:
                    hot_blocks.append(b)
                k += 1
        return b'<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(root, encoding="unicode").encode()

    groups_xml = hot_sector_groups()
    # The composite, the board indices the page shows and the hot blocks.
    hot_ids = [SH + 1] + [sid for sid in (SZ + 399006, SZ + 399005, SZ + 399008, SH + 9, SZ + 399007)
                          if sid in model.by_id] + [b.sid for b in hot_blocks]
    # The four windows end at 10:30, 11:30, 14:00 and 15:00 (slots 60, 120,
    # 180 and 240).
    window_slots = (60, 120, 180, 240)

    def ratio(level, pre):
        return int(round((float(level) / pre - 1.0) * 100 * 10000)) if pre else 0

    def hot_sector_history():
        """The change ratios of the last five trading days, by window."""
        out = bytearray()
        for k in range(len(model.days) - 5, len(model.days)):
            date = market_model.yyyymmdd(model.days[k])
            for sid in hot_ids:
                path, _, _, prev = model.day_minutes(sid, k)
                out += struct.pack("<6i", sid, date, *[ratio(path[s], prev) for s in window_slots])
        return bytes(out)

    def hot_sector_today():
        """Today's change ratios as the day file holds them at the session's
        start (slot |model.minutes_start|): the windows not reached yet hold
        0, the day window the change so far."""
        done = model.minutes_start
        date = market_model.yyyymmdd(model.today)
        out = bytearray()
        for sid in hot_ids:
            e = model.by_id[sid]
            path = model._composite_path(e)
            values = [ratio(path[s], e.base) if s <= done else 0 for s in window_slots[:3]]
            values.append(ratio(path[min(done, len(path) - 1)], e.base))
            out += struct.pack("<6i", sid, date, *values)
        return bytes(out)

    return {
        **breadth_history(),
        "HotSectorGroup.xml.gz": groups_xml,
        "HotSector_PxChgRatio_His.dat.gz": hot_sector_history(),
        STATIC_DAY_FILE: hot_sector_today(),
        "security_history_name.txt.gz": history_names(rows),
        "SecurityInfo.dat.gz": bytes(info),
        "harbor_right_factor.dat.gz": harbor(rows),
        "stat_summary.dat.gz": mflow(False),
        "stat_ex_summary.dat.gz": mflow(True),
        "120_days_inst_stat.dat.gz": tracking(False),
        "inst_stat_summary.dat.gz": tracking(True),
        "ShareChgInfoHis.dat.gz": share_change(rows, True),
        "ShareChgInfo.dat.gz": share_change(rows, False),
        "n_days_his_pre_close_px.dat.gz": pre_closes(),
        "sector_SecuritySample.xml.gz": sectors(),
        "sector_sw_relation.xml.gz": sw_relation(),
        "sh_index_sample.xml.gz": index_file(SH),
        "sz_index_sample.xml.gz": index_file(SZ),
        "sector_star_chart_his_data.txt.gz": star_history(),
    }, shares


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    out_dir = sys.argv[1]
    args = sys.argv[2:]
    large = "--large" in args
    n_each = 2990 if large else 8
    if "--codes" in args:
        at = args.index("--codes")
        if at + 1 >= len(args) or not args[at + 1].isdigit():
            print("--codes needs a number", file=sys.stderr)
            return 2
        # The Shenzhen codes count up from 000001 below the index 399001.
        n_each = max(1, min(int(args[at + 1]) // 2, 399000))
        large = True
    temp = os.path.join(out_dir, "TEMP")
    os.makedirs(temp, exist_ok=True)
    if "--market" in args:
        at = args.index("--market")
        if at + 1 >= len(args):
            print("--market needs SEED,SHARES", file=sys.stderr)
            return 2
        files, _ = market_files(args[at + 1])
        # Today's hot-sector change file, which the web API's static
        # address serves as it is (not one of the announced downloads).
        static = os.path.join(out_dir, "static")
        os.makedirs(static, exist_ok=True)
        with open(os.path.join(static, "HotSector_PxChgRatio.dat"), "wb") as f:
            f.write(files.pop(STATIC_DAY_FILE))
        return write_files(out_dir, temp, with_foreign(files, files["SecurityInfo.dat.gz"]))
    rows = securities(n_each)
    files = {
        "security_history_name.txt.gz": history_names(rows),
        "SecurityInfo.dat.gz": security_info(rows),
        "harbor_right_factor.dat.gz": harbor(rows),
        "stat_summary.dat.gz": stat_summary(rows, False),
        "stat_ex_summary.dat.gz": stat_summary(rows, True),
        "120_days_inst_stat.dat.gz": inst_stat(rows, False),
        "inst_stat_summary.dat.gz": inst_stat(rows, True),
        "ShareChgInfoHis.dat.gz": share_change(rows, True),
        "ShareChgInfo.dat.gz": share_change(rows, False),
        "n_days_his_pre_close_px.dat.gz": pre_close(rows),
        "sector_SecuritySample.xml.gz": sector_sample(rows, large),
        "sector_sw_relation.xml.gz": sw_relation(),
        "sh_index_sample.xml.gz": index_sample(rows, 1),
        "sz_index_sample.xml.gz": index_sample(rows, 0),
        "sector_star_chart_his_data.txt.gz": star_chart(rows),
        "ude_day_900888002.dat.gz": day_stats(),
    }
    if "--foreign" in args:
        files = with_foreign(files, files["SecurityInfo.dat.gz"])
    return write_files(out_dir, temp, files)


def write_files(out_dir, temp, files):
    md5_lines = []
    for name, data in files.items():
        packed = gz(data)
        with open(os.path.join(temp, name), "wb") as f:
            f.write(packed)
        md5_lines.append("[%s]\r\nmd5=%s\r\n" % (name, hashlib.md5(packed).hexdigest()))
    block_dir = os.path.join(out_dir, "BLOCK")
    os.makedirs(block_dir, exist_ok=True)
    with open(os.path.join(block_dir, "md5config.ini"), "w", newline="") as f:
        f.write("".join(md5_lines))
    for market in ("SZ", "SH", "BLOCK", "HK", "US", "FX", "GOLD", "WGOLD"):
        d = os.path.join(out_dir, "DB", market)
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "vercontrol.ini"), "w", newline="") as f:
            f.write("[stkinfo2]\r\nver=20240101\r\n[version]\r\nver=20240101.1\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
