"""One simulated A-share market, made from one seed, that every simulator of
a program run serves: the code tables and data files (tools/store_fixtures),
the quote server's pushes and pages (quote_sim) and the web pages
(tools/wapi_sim) all read the same numbers.

The market (numpy, no other package):
  - about |shares| A shares of both exchanges: Shanghai main board (60xxxx)
    and STAR (688xxx), Shenzhen main board (000xxx/001xxx), the former SME
    board (002xxx) and ChiNext (300xxx/301xxx), and the Beijing exchange
    (83xxxx/87xxxx/43xxxx, kept with the Shenzhen codes as the market
    store keeps them, class 0x23130000); some are ST (limit 5 %), a few
    are suspended all day;
  - indices computed from their constituents: level = base level x (sum of
    shares x price) / (sum of shares x previous close), the volume and
    amount the constituents' sums;
  - blocks (industries, concepts, regions; market 8) with members, computed
    the same way from a base of 1000;
  - each security's day history (trading days only, newest yesterday) ends
    at today's previous close, so that today's minutes and the live price
    continue it; earlier days have minutes of their own, between the day's
    low and high, that end at the day's close;
  - today: a path of the 241 minute slots of the time-sharing chart (slot 0
    09:30 ... slot 119 11:29, slot 120 13:00 ... slot 240 15:00) from the
    open, within the price limits (main board 10 %, ST 5 %, STAR and
    ChiNext 20 %, Beijing 30 %), some shares sealed at the limit up or down;
  - the quote at a moment interpolates the path of the current minute, so
    that a push moves by a few tenths of a percent at most and a finished
    minute's close is where the quotes stood;
  - market value = total shares x price, P/E = price / earnings per share,
    outer + inner volume = volume, average price = amount / volume.

The clock: the market stands at slot |minutes_start| at |anchor| (epoch
seconds) and moves one minute every |minute_every| x |interval_ms|; after
slot 240 it has closed (15:00:00). Every simulator given the same anchor
shows the same moment.

Wire units (as the quote protocol carries them): prices x 10,000, volumes
in shares, amounts in yuan x 100.
"""

import calendar
import datetime
import math
import time

import numpy as np

SH, SZ, BJ, BLOCK = 100000000, 200000000, 300000000, 800000000
SLOTS = 241

# Class codes of the code table (SecurityInfo.dat): the store's category
# follows from them (2 Shanghai A, 4 STAR, 7 Shenzhen A, 9 SME, 10 ChiNext,
# 75 Beijing, 1/6 indices, 22/24/25 blocks).
CLASS_SH_A, CLASS_STAR = 0x20000000, 0x20030000
CLASS_SZ_A, CLASS_SME, CLASS_CHINEXT = 0x20000000, 0x20010000, 0x20020000
CLASS_BJ = 0x23130000
CLASS_INDEX = 0x10000000
CLASS_INDUSTRY, CLASS_CONCEPT, CLASS_REGION = 0x19010000, 0x19020000, 0x19030000

# Boards: (name, market prefix, class code, price limit, share of the
# market, code ranges).
BOARDS = (
    ("sh_main", SH, CLASS_SH_A, 0.10, 0.34, ((600000, 602000), (603000, 604000), (605000, 605600))),
    ("star", SH, CLASS_STAR, 0.20, 0.11, ((688000, 689000),)),
    ("sz_main", SZ, CLASS_SZ_A, 0.10, 0.20, ((1, 1000), (1200, 1400), (1965, 2000))),
    ("sme", SZ, CLASS_SME, 0.10, 0.10, ((2001, 3000),)),
    ("chinext", SZ, CLASS_CHINEXT, 0.20, 0.21, ((300001, 301000), (301001, 301600))),
    ("bj", SZ, CLASS_BJ, 0.30, 0.04, ((430000, 430600), (830000, 839999), (870000, 873999))),
)

# A few well-known shares keep their names and rough sizes, so a newcomer
# finds what they know: (security id, name, previous close, total shares).
KNOWN = (
    (SH + 600000, "浦发银行", 7.62, 29352e6),
    (SH + 600036, "招商银行", 33.85, 25220e6),
    (SH + 600519, "贵州茅台", 1688.00, 1256e6),
    (SH + 601318, "中国平安", 48.27, 18210e6),
    (SH + 601398, "工商银行", 5.86, 356406e6),
    (SH + 601857, "中国石油", 8.12, 183021e6),
    (SH + 688981, "中芯国际", 86.30, 7950e6),
    (SZ + 1, "平安银行", 11.38, 19406e6),
    (SZ + 2, "万科A", 7.05, 11930e6),
    (SZ + 858, "五粮液", 132.60, 3882e6),
    (SZ + 2415, "海康威视", 29.85, 9330e6),
    (SZ + 2594, "比亚迪", 262.40, 2909e6),
    (SZ + 300750, "宁德时代", 198.50, 4399e6),
    (SZ + 300059, "东方财富", 15.62, 15786e6),
)

# Their industries and regions, by name, as a newcomer knows them.
KNOWN_PLACES = {
    "浦发银行": ("银行", "上海"), "招商银行": ("银行", "广东"), "贵州茅台": ("食品饮料", "贵州"),
    "中国平安": ("非银金融", "广东"), "工商银行": ("银行", "北京"), "中国石油": ("石油石化", "北京"),
    "中芯国际": ("电子", "上海"), "平安银行": ("银行", "广东"), "万科A": ("房地产", "广东"),
    "五粮液": ("食品饮料", "四川"), "海康威视": ("计算机", "浙江"), "比亚迪": ("汽车", "广东"),
    "宁德时代": ("电力设备", "福建"), "东方财富": ("非银金融", "上海"),
}

_HEADS = ("华", "中", "国", "东方", "天", "金", "海", "长", "新", "宏", "恒", "兴", "盛", "光",
          "永", "安", "大", "鑫", "联", "宝", "泰", "瑞", "通", "富", "嘉", "信", "荣", "鼎",
          "万", "正", "诚", "德", "科", "弘", "汇", "康", "南", "北", "西", "凯", "博", "远",
          "明", "昌", "佳", "力", "众", "华夏", "上海", "深圳", "江苏", "浙江", "广东", "四川",
          "湖南", "山东", "福建", "北京", "天津", "重庆", "云南", "河北", "安徽", "江西")
_MIDS = ("达", "源", "泰", "阳", "锦", "丰", "利", "创", "威", "腾", "成", "祥", "和", "峰",
         "辉", "润", "宇", "航", "驰", "奥", "星", "华", "美", "晶", "林", "川", "江", "海",
         "云", "铭", "远", "隆", "鹏", "佳", "华", "晨", "瑞", "捷", "拓", "亿")

# Industries: (name, suffixes of share names, P/E median, volatility).
INDUSTRIES = (
    ("银行", ("银行",), 6, 0.012), ("非银金融", ("证券", "保险", "信托"), 18, 0.022),
    ("房地产", ("地产", "置业"), 14, 0.025), ("建筑装饰", ("建设", "建工", "装饰"), 10, 0.018),
    ("建筑材料", ("建材", "水泥", "玻璃"), 15, 0.020), ("钢铁", ("钢铁", "特钢"), 11, 0.020),
    ("有色金属", ("矿业", "铝业", "锂业", "钴业"), 22, 0.028), ("煤炭", ("煤业", "能源"), 9, 0.022),
    ("石油石化", ("石化", "油气"), 12, 0.018), ("基础化工", ("化工", "化学", "新材"), 24, 0.025),
    ("电力设备", ("电气", "电力", "电源", "光伏"), 28, 0.030), ("机械设备", ("机械", "重工", "装备"), 30, 0.027),
    ("国防军工", ("航空", "防务", "航天"), 55, 0.030), ("汽车", ("汽车", "汽配", "车业"), 25, 0.027),
    ("家用电器", ("电器", "家电"), 16, 0.020), ("轻工制造", ("家居", "纸业", "包装"), 22, 0.023),
    ("纺织服饰", ("纺织", "服饰"), 20, 0.022), ("食品饮料", ("食品", "酒业", "乳业"), 30, 0.021),
    ("农林牧渔", ("农业", "牧业", "种业"), 35, 0.025), ("医药生物", ("医药", "药业", "生物", "医疗"), 35, 0.026),
    ("商贸零售", ("商业", "百货", "商贸"), 28, 0.023), ("社会服务", ("旅游", "教育", "酒店"), 40, 0.026),
    ("交通运输", ("物流", "航运", "港口", "高速"), 14, 0.018), ("公用事业", ("水务", "燃气", "环保"), 18, 0.016),
    ("电子", ("电子", "微电", "光电", "半导体"), 45, 0.032), ("计算机", ("软件", "信息", "数据", "智能"), 60, 0.033),
    ("通信", ("通信", "网络"), 35, 0.028), ("传媒", ("传媒", "文化", "影视"), 45, 0.030),
)
CONCEPTS = ("人工智能", "芯片", "新能源车", "锂电池", "光伏", "储能", "算力", "数字经济", "信创",
            "机器人", "低空经济", "国企改革", "一带一路", "消费电子", "创新药", "医疗器械", "白酒",
            "高股息", "专精特新", "氢能源", "充电桩", "工业母机", "军工信息化", "卫星导航", "云计算",
            "大数据", "网络安全", "区块链", "元宇宙", "数据要素", "华为概念", "鸿蒙概念", "新材料",
            "稀土永磁", "风电", "核电", "物联网", "5G", "智能驾驶", "预制菜")
REGIONS = ("北京", "上海", "天津", "重庆", "河北", "山西", "内蒙古", "辽宁", "吉林", "黑龙江",
           "江苏", "浙江", "安徽", "福建", "江西", "山东", "河南", "湖北", "湖南", "广东", "广西",
           "海南", "四川", "贵州", "云南", "西藏", "陕西", "甘肃", "青海", "宁夏", "新疆")

# Style blocks: by market value, price, earnings and book value.
STYLES = ("大盘股", "中盘股", "小盘股", "高价股", "低价股", "绩优股", "微利股", "亏损股", "破净股")
# Industrial chains and the industries (INDUSTRIES positions) they take.
CHAINS = ("新能源汽车产业链", "半导体产业链", "光伏产业链", "医药产业链", "消费电子产业链", "军工产业链")
CHAIN_OF_INDUSTRY = {13: 0, 24: 1, 10: 2, 19: 3, 14: 4, 12: 5}

# Indices: (security id, name, base level of the previous close, which
# shares, how many of the largest).
INDICES = (
    (SH + 1, "上证指数", 3052.18, ("sh_main", "star"), 0),
    (SH + 16, "上证50", 2468.35, ("sh_main",), 50),
    (SH + 300, "沪深300", 3561.42, ("sh_main", "star", "sz_main", "sme", "chinext"), 300),
    (SH + 905, "中证500", 5623.77, ("sh_main", "star", "sz_main", "sme", "chinext"), -500),
    (SH + 688, "科创50", 985.66, ("star",), 50),
    (SZ + 399001, "深证成指", 9712.04, ("sz_main", "sme", "chinext"), 500),
    (SZ + 399005, "中小板指", 6105.59, ("sme",), 100),
    (SZ + 399006, "创业板指", 1946.21, ("chinext",), 100),
    (SZ + 899050, "北证50", 1089.43, ("bj",), 50),
    # The rest of the index list of the global page.
    (SH + 9, "上证380", 5318.27, ("sh_main",), -380),
    (SH + 10, "上证180", 8412.55, ("sh_main",), 180),
    (SH + 132, "上证100", 4866.90, ("sh_main",), -100),
    (SH + 133, "上证150", 4180.33, ("sh_main",), -150),
    (SH + 903, "中证100", 3402.61, ("sh_main", "star", "sz_main", "sme", "chinext"), 100),
    (SH + 906, "中证800", 3812.08, ("sh_main", "star", "sz_main", "sme", "chinext"), 800),
    (SH + 680, "科创综指", 1012.44, ("star",), 0),
    (SZ + 399002, "深成指R", 11804.70, ("sz_main", "sme", "chinext"), 500),
    (SZ + 399004, "深证100R", 5721.36, ("sz_main", "sme", "chinext"), 100),
    (SZ + 399007, "深证300", 4113.58, ("sz_main", "sme", "chinext"), 300),
    (SZ + 399008, "中小300", 1203.92, ("sme",), 300),
    (SZ + 399100, "新指数", 7930.15, ("sz_main", "sme", "chinext"), 0),
    (SZ + 399106, "深证综指", 1831.47, ("sz_main", "sme", "chinext"), 0),
    (SZ + 399550, "央视50", 6455.82, ("sh_main", "sz_main"), 50),
)


def _security_id(prefix, code):
    return prefix + code


def market_of(security_id):
    return {1: 1, 2: 0, 3: 3, 8: 8}.get(security_id // 100000000, security_id // 100000000)


def code_of(security_id):
    return "%06d" % (security_id % 1000000)


def _round2(x):
    return np.round(np.asarray(x, dtype=np.float64) * 100.0) / 100.0


def trading_days_before(day, count):
    """|count| weekdays before |day| (a date), oldest first."""
    out = []
    d = day
    while len(out) < count:
        d -= datetime.timedelta(days=1)
        if d.weekday() < 5:
            out.append(d)
    return out[::-1]


def yyyymmdd(day):
    return day.year * 10000 + day.month * 100 + day.day


def slot_minute(slot):
    """The minute of day of a time-sharing slot."""
    return 570 + slot if slot < 120 else 660 + slot


class Entry:
    """One security of the market: a share, an index or a block."""

    __slots__ = ("sid", "name", "klass", "board", "limit", "row", "total", "float_shares",
                 "eps", "nav", "st", "suspended", "industry", "region", "concepts",
                 "members", "base", "type_name", "kind")

    def __init__(self, sid, name, klass, kind):
        self.sid, self.name, self.klass, self.kind = sid, name, klass, kind
        self.board = ""
        self.limit = 0.1
        self.row = -1
        self.total = self.float_shares = 0.0
        self.eps = self.nav = 0.0
        self.st = self.suspended = False
        self.industry = self.region = -1
        self.concepts = ()
        self.members = None
        self.base = 0.0
        self.type_name = ""

    @property
    def market(self):
        return market_of(self.sid)

    @property
    def code(self):
        return code_of(self.sid)


class Market:
    HISTORY_DAYS = 500

    def __init__(self, seed=1, shares=5000, today=None, anchor=None, minutes_start=150,
                 minute_every=3, interval_ms=1000):
        self.seed = int(seed)
        self.today = today or datetime.date.today()
        self.anchor = float(time.time() if anchor is None else anchor)
        self.minutes_start = max(0, min(240, int(minutes_start)))
        self.minute_seconds = max(0.001, minute_every * interval_ms / 1000.0)
        self.days = trading_days_before(self.today, self.HISTORY_DAYS)
        rng = np.random.default_rng([self.seed, 1])
        self._make_shares(rng, int(shares))
        self._make_today(np.random.default_rng([self.seed, 2]))
        self._make_indices()
        self._make_blocks(np.random.default_rng([self.seed, 3]))
        self.by_id = {e.sid: e for e in self.shares + self.indices + self.blocks}
        self._history = None
        self._live_cache = (None, None)

    # -- the securities ------------------------------------------------------

    def _make_shares(self, rng, count):
        known = {sid: (name, pre, total) for sid, name, pre, total in KNOWN}
        entries = []
        names = set(n for n, _, _ in known.values())
        for board, prefix, klass, limit, part, ranges in BOARDS:
            pool = [c for lo, hi in ranges for c in range(lo, hi)]
            want = max(1, int(round(count * part)))
            fixed = [sid % 1000000 for sid in known if sid // 100000000 == prefix // 100000000
                     and any(lo <= sid % 1000000 < hi for lo, hi in ranges)]
            rest = [c for c in pool if c not in fixed]
            pick = sorted(fixed + list(rng.choice(rest, size=min(len(rest), max(0, want - len(fixed))),
                                                  replace=False)))
            for code in pick:
                e = Entry(_security_id(prefix, int(code)), "", klass, "share")
                e.board, e.limit = board, limit
                entries.append(e)
        entries.sort(key=lambda e: e.sid)
        n = len(entries)
        industry = rng.integers(0, len(INDUSTRIES), size=n)
        region = rng.integers(0, len(REGIONS), size=n)
        log_price = rng.normal(math.log(12.0), 0.75, size=n)
        log_shares = rng.normal(math.log(8e8), 1.0, size=n)
        pe = np.exp(rng.normal(0.0, 0.45, size=n))
        st = rng.random(n) < 0.03
        suspended = rng.random(n) < 0.006
        float_part = rng.uniform(0.55, 1.0, size=n)
        pb = np.exp(rng.normal(math.log(2.2), 0.5, size=n))
        self.pre = np.zeros(n)
        self.total = np.zeros(n)
        self.vol_day = np.zeros(n)  # daily volatility
        self.turnover = np.exp(rng.normal(math.log(0.012), 0.6, size=n))
        for i, e in enumerate(entries):
            e.row = i
            e.industry = int(industry[i])
            e.region = int(region[i])
            if e.sid in known and known[e.sid][0] in KNOWN_PLACES:
                ind, reg = KNOWN_PLACES[known[e.sid][0]]
                e.industry = next(j for j, row in enumerate(INDUSTRIES) if row[0] == ind)
                e.region = REGIONS.index(reg)
            ind_name, suffixes, pe_median, sigma = INDUSTRIES[e.industry]
            k = int(rng.integers(1, 4))
            e.concepts = tuple(sorted(set(int(c) for c in rng.integers(0, len(CONCEPTS), size=k))))
            if e.sid in known:
                name, price, total = known[e.sid]
                e.st = e.suspended = False
            else:
                price = float(np.clip(math.exp(log_price[i]), 2.0, 260.0))
                total = float(np.clip(math.exp(log_shares[i]), 4e7, 8e10))
                if e.board == "bj":
                    total = min(total, 6e8)
                e.st = bool(st[i]) and e.board in ("sh_main", "sz_main", "sme")
                e.suspended = bool(suspended[i])
                name = self._name(rng, names, suffixes)
                if e.st:
                    name = ("*ST" if rng.random() < 0.4 else "ST") + name[:3]
            names.add(name)
            e.name = name
            if e.st:
                e.limit = 0.05
            e.total = total
            e.float_shares = total * float(float_part[i]) if e.sid not in known else total * 0.92
            pe_i = pe_median * float(pe[i])
            e.eps = round(price / pe_i, 4) if rng.random() > 0.08 else -round(price / 40.0, 4)
            e.nav = round(price / float(pb[i]), 4)
            self.pre[i] = round(price, 2)
            self.total[i] = total
            self.vol_day[i] = sigma * float(np.exp(rng.normal(0, 0.25)))
        self.shares = entries
        self.float_shares = np.array([e.float_shares for e in entries])
        self.limit = np.array([e.limit for e in entries])
        self.suspended = np.array([e.suspended for e in entries])
        self.limit_up = _round2(self.pre * (1 + self.limit))
        self.limit_down = _round2(self.pre * (1 - self.limit))

    @staticmethod
    def _name(rng, taken, suffixes):
        for _ in range(200):
            head = _HEADS[int(rng.integers(0, len(_HEADS)))]
            mid = _MIDS[int(rng.integers(0, len(_MIDS)))]
            suffix = suffixes[int(rng.integers(0, len(suffixes)))]
            name = head + suffix if len(head) == 2 else head + mid + suffix
            if len(name) > 4:
                name = head + suffix[:2]
            if name not in taken:
                return name
        return "新股%d" % len(taken)

    # -- today ---------------------------------------------------------------

    def _make_today(self, rng):
        n = len(self.shares)
        sigma = self.vol_day
        # The open, the day's move and its shape.
        gap = rng.normal(0, 1, size=n) * sigma * 0.35
        move = rng.normal(0.002, 1, size=n) * sigma * 1.1
        sealed_up = rng.random(n) < 0.02
        sealed_down = rng.random(n) < 0.008
        move = np.where(sealed_up, self.limit * 1.5, move)
        move = np.where(sealed_down, -self.limit * 1.5, move)
        steps = rng.normal(0, 1, size=(n, SLOTS)) * (sigma / math.sqrt(240.0))[:, None] * 0.9
        steps[:, 0] = 0
        walk = np.cumsum(steps, axis=1)
        # A bridge from the open toward the day's move.
        t = np.linspace(0.0, 1.0, SLOTS)[None, :]
        rel = gap[:, None] + (move - gap)[:, None] * t + (walk - walk[:, -1:] * t)
        path = self.pre[:, None] * (1 + rel)
        path = np.clip(path, self.limit_down[:, None], self.limit_up[:, None])
        path = _round2(path)
        path[self.suspended] = self.pre[self.suspended, None]
        self.path = path
        self.open = path[:, 0].copy()
        # The day's volume by minute: more at the open and the close.
        shape = 1.0 + 1.8 * np.exp(-np.arange(SLOTS) / 12.0) + 1.2 * np.exp(-(240 - np.arange(SLOTS)) / 15.0)
        shape /= shape.sum()
        day_volume = self.float_shares * self.turnover * (1 + 8 * np.abs(move))
        noise = rng.uniform(0.6, 1.4, size=(n, SLOTS))
        vol = day_volume[:, None] * shape[None, :] * noise
        vol = np.floor(vol / 100.0) * 100.0  # whole lots
        vol[self.suspended] = 0
        self.minute_volume = vol
        self.minute_high = np.maximum(path, np.concatenate([self.open[:, None], path[:, :-1]], axis=1))
        self.minute_low = np.minimum(path, np.concatenate([self.open[:, None], path[:, :-1]], axis=1))
        # The outer (buyer-initiated) share of each minute's volume.
        self.outer_part = np.clip(0.5 + 8 * np.diff(np.concatenate([self.pre[:, None], path], axis=1),
                                                    axis=1) / self.pre[:, None], 0.1, 0.9)

    # -- indices and blocks --------------------------------------------------

    def _members(self, boards, largest):
        rows = [e.row for e in self.shares if e.board in boards and not e.suspended]
        caps = self.total[rows] * self.pre[rows]
        order = [rows[i] for i in np.argsort(-caps, kind="stable")]
        if largest > 0:
            order = order[:largest]
        elif largest < 0:
            order = order[300:300 - largest]
        return np.array(sorted(order), dtype=np.int64)

    def _make_indices(self):
        self.indices = []
        for sid, name, base, boards, largest in INDICES:
            e = Entry(sid, name, CLASS_INDEX, "index")
            e.members = self._members(boards, largest)
            e.base = base
            self.indices.append(e)

    def _make_blocks(self, rng):
        self.blocks = []
        groups = (
            ("行业板块", CLASS_INDUSTRY, 880301, [n for n, _, _, _ in INDUSTRIES], lambda e: (e.industry,)),
            ("概念板块", CLASS_CONCEPT, 885301, list(CONCEPTS), lambda e: e.concepts),
            ("地区板块", CLASS_REGION, 880201, list(REGIONS), lambda e: (e.region,)),
            ("风格板块", CLASS_CONCEPT, 885901, list(STYLES), self._styles_of),
            # The Shenwan industries of the money-flow page: the first level
            # (as the service numbers them from 801010) and the second level
            # a share's page links to.
            ("申万一级行业", CLASS_INDUSTRY, 801010, list(n for n, _, _, _ in INDUSTRIES),
             lambda e: (e.industry,)),
            ("申万二级行业", CLASS_INDUSTRY, 881101, [n + "Ⅱ" for n, _, _, _ in INDUSTRIES],
             lambda e: (e.industry,)),
            ("Corvel一级行业", CLASS_INDUSTRY, 886101, list(CHAINS),
             lambda e: (CHAIN_OF_INDUSTRY[e.industry],) if e.industry in CHAIN_OF_INDUSTRY else ()),
        )
        for type_name, klass, first, names, keys in groups:
            members = [[] for _ in names]
            for e in self.shares:
                for k in keys(e):
                    members[k].append(e.row)
            for k, name in enumerate(names):
                e = Entry(BLOCK + first + k, name, klass + 1 + k % 7, "block")
                e.members = np.array(members[k], dtype=np.int64)
                e.base = round(1000.0 * float(rng.uniform(0.7, 2.5)), 2)
                e.type_name = type_name
                self.blocks.append(e)

    def _styles_of(self, e):
        """The style blocks (STYLES) of share |e|: by market value, price,
        earnings and book value."""
        price = float(self.pre[e.row])
        cap = e.total * price
        styles = [0 if cap >= 5e10 else 1 if cap >= 1e10 else 2]
        if price >= 50:
            styles.append(3)
        elif price < 5:
            styles.append(4)
        if e.eps <= 0:
            styles.append(7)
        elif e.eps >= 1.0:
            styles.append(5)
        elif e.eps < 0.1:
            styles.append(6)
        if e.nav > 0 and price < e.nav:
            styles.append(8)
        return tuple(styles)

    def _composite(self, e, prices, pre=None):
        """The level of index or block |e| at the constituents' |prices|
        (one value, or one per column)."""
        m = e.members
        if m is None or len(m) == 0:
            return np.full(np.shape(prices)[1:] or (), e.base)
        w = self.total[m]
        base_cap = float(np.dot(w, self.pre[m] if pre is None else pre[m]))
        p = prices[m]
        return e.base * np.tensordot(w, p, axes=(0, 0)) / base_cap

    def ids_of_prefix(self, prefix):
        """The shares (for the block market's prefix, the blocks) whose
        security id has the market prefix |prefix|, in id order (the rows of
        a whole-market block)."""
        ids = self.__dict__.setdefault("_prefix_ids", {})
        if prefix not in ids:
            ids[prefix] = sorted(e.sid for e in self.shares + self.blocks
                                 if e.sid // 100000000 == prefix // 100000000)
        return ids[prefix]

    def ids_of_block(self, data_type, prefix):
        """The securities of the whole-market block of |data_type| (a class
        code's top byte) and market prefix |prefix|, in id order: for the
        index type (CLASS_INDEX) the indices of that market, else
        ids_of_prefix(prefix)."""
        if data_type != CLASS_INDEX:
            return self.ids_of_prefix(prefix)
        return sorted(e.sid for e in self.indices if e.sid // 100000000 == prefix // 100000000)

    # -- the clock -----------------------------------------------------------

    def clock(self, now=None):
        """(slot, fraction of the slot, closed) at epoch seconds |now|
        (default: the frozen moment, else the clock now)."""
        if now is None:
            now = getattr(self, "_frozen", None)
        now = time.time() if now is None else now
        elapsed = max(0.0, now - self.anchor) / self.minute_seconds
        slot = self.minutes_start + int(elapsed)
        if slot > 240:
            return 240, 1.0, True
        return slot, elapsed - int(elapsed), False

    def stamp(self, now=None):
        """The market time of |now| as HHMMSSmmm."""
        slot, frac, closed = self.clock(now)
        minute = slot_minute(slot)
        seconds = 0 if closed else int(frac * 60)
        return ((minute // 60) * 10000 + (minute % 60) * 100 + seconds) * 1000

    def minute_of_day(self, now=None):
        slot, _, _ = self.clock(now)
        return slot_minute(slot)

    def completed_slots(self, now=None):
        """How many minute slots are finished (0 .. 241)."""
        slot, _, closed = self.clock(now)
        return SLOTS if closed else slot

    # -- today's quotes ------------------------------------------------------

    def freeze(self, now=None):
        """Makes |now| (default: the clock now) the moment of every later
        call without a time of its own, until the next freeze: one round of
        pushes then shows one moment, indices and their constituents
        alike."""
        self._frozen = time.time() if now is None else now

    def _share_live(self, now):
        """Arrays of today's live values of every share at |now|."""
        key = now if now is not None else getattr(self, "_frozen", None)
        if key is None:
            key = time.time()
        if self._live_cache[0] == key:
            return self._live_cache[1]
        slot, frac, closed = self.clock(key)
        prev = self.path[:, slot - 1] if slot > 0 else self.open
        last = self.path[:, slot] if closed else _round2(prev + (self.path[:, slot] - prev) * frac)
        done = slot + (1 if closed else 0)
        high = np.maximum(self.minute_high[:, :max(1, done)].max(axis=1), last)
        low = np.minimum(self.minute_low[:, :max(1, done)].min(axis=1), last)
        if done == 0:
            high = np.maximum(self.open, last)
            low = np.minimum(self.open, last)
        vol_done = self.minute_volume[:, :done].sum(axis=1)
        part = 0 if closed else np.floor(self.minute_volume[:, slot] * frac / 100.0) * 100.0
        volume = vol_done + part
        mids = (self.path + np.concatenate([self.open[:, None], self.path[:, :-1]], axis=1)) / 2
        amount = (self.minute_volume[:, :done] * mids[:, :done]).sum(axis=1) + part * last
        outer_done = (self.minute_volume[:, :done] * self.outer_part[:, :done]).sum(axis=1)
        outer = np.floor(outer_done + part * (self.outer_part[:, slot] if not closed else 0))
        live = {"last": last, "high": high, "low": low, "volume": volume, "amount": amount,
                "outer": outer, "slot": slot, "frac": frac, "closed": closed}
        self._live_cache = (key, live)
        return live

    def quote(self, sid, now=None):
        """Today's quote of a security as wire values: pre_close, open,
        high, low, last, volume, amount, plus the calc fields of the type
        102 push (limits, outer and inner volume, turnover, volume ratio,
        P/E, total and float market value)."""
        e = self.by_id.get(sid)
        if e is None:
            return None
        live = self._share_live(now)
        if e.kind == "share":
            i = e.row
            pre, last = self.pre[i], float(live["last"][i])
            suspended = bool(self.suspended[i])
            q = {"pre": pre, "open": 0.0 if suspended else float(self.open[i]),
                 "high": 0.0 if suspended else float(live["high"][i]),
                 "low": 0.0 if suspended else float(live["low"][i]),
                 "last": last, "volume": float(live["volume"][i]), "amount": float(live["amount"][i]),
                 "outer": float(live["outer"][i])}
            q["limit_up"], q["limit_down"] = float(self.limit_up[i]), float(self.limit_down[i])
            q["total_value"] = e.total * last
            q["float_value"] = e.float_shares * last
            q["turnover"] = q["volume"] / e.float_shares if e.float_shares else 0.0
            q["pe"] = last / e.eps if e.eps > 0 else -1.0
            return q
        m = e.members
        last = float(self._composite(e, live["last"]))
        q = {"pre": e.base, "open": float(self._composite(e, self.open)),
             "high": 0.0, "low": 0.0, "last": round(last, 2),
             "volume": float(live["volume"][m].sum()) if len(m) else 0.0,
             "amount": float(live["amount"][m].sum()) if len(m) else 0.0}
        q["outer"] = float(live["outer"][m].sum()) if len(m) else 0.0
        levels = self._composite_path(e)
        done = live["slot"] + (1 if live["closed"] else 0)
        seen = levels[:max(1, done)]
        q["high"] = round(max(float(seen.max()), last, q["open"]), 2)
        q["low"] = round(min(float(seen.min()), last, q["open"]), 2)
        q["open"] = round(q["open"], 2)
        q["limit_up"] = q["limit_down"] = 0.0
        q["total_value"] = float(np.dot(self.total[m], live["last"][m])) if len(m) else 0.0
        q["float_value"] = float(np.dot(self.float_shares[m], live["last"][m])) if len(m) else 0.0
        # The members' volume against their float shares, as for a share.
        floating = float(self.float_shares[m].sum()) if len(m) else 0.0
        q["turnover"] = q["volume"] / floating if floating else 0.0
        q["pe"] = 0.0
        return q

    def _composite_path(self, e):
        key = ("path", e.sid)
        store = self.__dict__.setdefault("_paths", {})
        if key not in store:
            store[key] = np.round(self._composite(e, self.path), 2)
        return store[key]

    def wire_snapshot(self, sid, now=None):
        """The type 100 push fields (wire units), or None."""
        q = self.quote(sid, now)
        if q is None:
            return None, None
        w = lambda price: int(round(price * 10000))
        snapshot = {"security_id": sid, "time": self.stamp(now), "pre_close": w(q["pre"]),
                    "open": w(q["open"]), "high": w(q["high"]), "low": w(q["low"]),
                    "last": w(q["last"]), "volume": int(q["volume"]),
                    "amount": int(round(q["amount"] * 100))}
        e = self.by_id[sid]
        outer = int(q["outer"])
        ratio = 100
        rows = [e.row] if e.kind == "share" else e.members
        if rows is not None and len(rows):
            # The volume against the usual one of as many minutes: the
            # members' for an index or block.
            done = self.completed_slots(now)
            expected = float((self.float_shares[rows] * self.turnover[rows]).sum()) * \
                max(1, done) / 240.0
            ratio = int(round(100 * q["volume"] / expected)) if expected else 100
        calc = {"security_id": sid, "ext_ratio1": ratio,
                "ext_percent": int(round(q["turnover"] * 1e4)),
                "ext_volume1": outer, "ext_volume2": int(q["volume"]) - outer,
                "ext_ratio2": int(round(q["pe"] * 100)),
                "ext_price1": w(q["limit_up"]), "ext_price2": w(q["limit_down"]),
                "ext_value1": int(round(q["total_value"] * 100)),
                "ext_value2": int(round(q["float_value"] * 100))}
        return snapshot, calc

    def member_counts(self, sid, now=None):
        """(rising, falling, unchanged) members of index or block |sid| at
        |now|; None for a security without members."""
        e = self.by_id.get(sid)
        if e is None or e.kind == "share" or e.members is None or len(e.members) == 0:
            return None
        last = self._share_live(now)["last"][e.members]
        pre = self.pre[e.members]
        return (int((last > pre).sum()), int((last < pre).sum()), int((last == pre).sum()))

    def market_breadth(self, now=None):
        """(rising, falling, unchanged) A shares of the whole market at
        |now|: the counts of the market-sentiment index 888002 (a suspended
        share counts as unchanged)."""
        last = self._share_live(now)["last"]
        pre = self.pre
        return (int((last > pre).sum()), int((last < pre).sum()), int((last == pre).sum()))

    def rise_fall_distribution(self, now=None):
        """The A shares of the whole market by their change at |now|, as
        the distribution pseudo-security 888201 reports them: {key: count}
        with key k (1 to 10) for a rise of k - 1 % up to k %, -k for such a
        fall, 0 for unchanged and 11 / -11 beyond 10 %."""
        last = self._share_live(now)["last"]
        pre = self.pre
        out = {}
        for lp, pp in zip(last, pre):
            if pp <= 0:
                continue
            pct = (float(lp) - float(pp)) * 100.0 / float(pp)
            if lp == pp:
                key = 0
            elif pct > 0:
                key = min(11, max(1, int(-(-pct // 1))))
            else:
                key = -min(11, max(1, int(-(pct // 1))))
            out[key] = out.get(key, 0) + 1
        return out

    def market_limits(self, now=None):
        """(limit-up, limit-down) A shares at |now|: the shares within half a
        percent of their price limits (the second statistic item of 888002)."""
        last = self._share_live(now)["last"]
        near = self.pre * 0.005
        return (int((last >= self.limit_up - near).sum()),
                int((last <= self.limit_down + near).sum()))

    def market_strength(self, now=None):
        """The counts of the statistic index 888003 at |now|: (new highs, new
        lows, crossing above the 5-day average, crossing below it), read as
        the shares up or down more than 3 % and those between 1 % and 3 %."""
        last = self._share_live(now)["last"]
        change = (last - self.pre) / self.pre
        return (int((change > 0.03).sum()), int((change < -0.03).sum()),
                int(((change > 0.01) & (change <= 0.03)).sum()),
                int(((change < -0.01) & (change >= -0.03)).sum()))

    def market_state(self, sid=SH + 300, now=None):
        """The market state of index |sid| as the quote server reports it:
        1 (bull) when the index stands more than 2 % above its 20-day
        average close, -1 (bear) more than 2 % below it, else 0 (range)."""
        bars = self.day_bars(sid, count=20)
        quote = self.quote(sid, now)
        if not bars or quote is None:
            return 0
        average = sum(b[5] for b in bars) / len(bars)
        last = quote["last"]
        if last > average * 1.02:
            return 1
        if last < average * 0.98:
            return -1
        return 0

    def wire_extras(self, sid, now=None):
        """The whole-market record's fields beyond the snapshot and calc
        ones (wire units): "aux3" the rise speed, the change over the last
        five minutes in percent x 10,000, "ratio7" the price-book ratio
        (price / net assets per share) x 100 and "rise" the consecutive
        limit-up days (today at the limit up: 1 + the history days before
        that closed at it; 0 otherwise), the count the theme lists show as
        首板 or N连板. An index or block with members carries its "rise",
        "fall" and "flat" member counts instead, and its rise speed from
        its own level. Empty for anything else and for a suspended share."""
        e = self.by_id.get(sid)
        if e is not None and e.kind != "share":
            counts = self.member_counts(sid, now)
            if counts is None:
                return {}
            extras = {"rise": counts[0], "fall": counts[1], "flat": counts[2]}
            slot = int(self._share_live(now)["slot"])
            last = float(self.quote(sid, now)["last"])
            before = (float(self._composite(e, self.open)) if slot < 5 else
                      float(self._composite_path(e)[slot - 5]))
            extras["aux3"] = int(round((last - before) / before * 100 * 10000)) if before > 0 else 0
            if e.type_name in self.FLOW_BLOCK_TYPES:
                extras.update(self.block_flow_words(e, now))
            return extras
        if e is None or self.suspended[e.row]:
            return {}
        live = self._share_live(now)
        i = e.row
        last = float(live["last"][i])
        slot = int(live["slot"])
        before = float(self.open[i]) if slot < 5 else float(self.path[i, slot - 5])
        speed = (last - before) / before * 100 if before > 0 else 0.0
        pb = last / e.nav if e.nav > 0 else 0.0
        extras = {"aux3": int(round(speed * 10000)), "ratio7": int(round(pb * 100))}
        sealed = last >= float(self.limit_up[i]) - 0.005
        extras["rise"] = int(self.limit_up_streaks()[i]) + 1 if sealed else 0
        extras.update(self.flow_words(i, last, float(live["amount"][i])))
        return extras

    # The blocks whose records carry their members' money flow (the
    # money-flow page's Shenwan industries).
    FLOW_BLOCK_TYPES = ("申万一级行业", "申万二级行业")

    def _flow_table(self, now):
        """The flow words of every share at |now| as one array (shares x
        11, flow_words' order; suspended shares 0), made once per moment."""
        live = self._share_live(now)
        cache = getattr(self, "_flow_cache", (None, None))
        if cache[0] is live:
            return cache[1]
        last = live["last"].astype(float)
        amount = live["amount"].astype(float)
        pre = self.pre.astype(float)
        change = np.where(pre > 0, (last - pre) / np.where(pre > 0, pre, 1), 0.0)
        sids = np.array([e.sid for e in self.shares], dtype=np.int64)
        bias = ((sids * 7919) % 1000) / 1000.0 - 0.5
        table = np.zeros((len(self.shares), 11))
        main_net = np.zeros(len(self.shares))
        for k, part in enumerate(self.FLOW_SIZES):
            lean = np.clip((change * 4 + bias * 0.3) * (1.0 - 0.3 * k), -0.4, 0.4)
            inflow = amount * part * (0.5 + lean / 2)
            outflow = amount * part * (0.5 - lean / 2)
            table[:, 2 * k] = np.round(inflow * 100)
            table[:, 2 * k + 1] = np.round(outflow * 100)
            if k < 2:
                main_net += inflow - outflow
        table[:, 9] = np.round(main_net * 100)
        table[np.asarray(self.suspended, dtype=bool)] = 0
        self._flow_cache = (live, table)
        return table

    def block_flow_words(self, e, now=None):
        """Today's money flow of block |e|: the sums of its trading members'
        flow words (flow_words), so a block's net follows its shares."""
        sums = self._flow_table(now)[np.asarray(e.members, dtype=np.int64)].sum(axis=0)
        return {"flow%d" % k: int(sums[k]) for k in (0, 1, 2, 3, 4, 5, 6, 7, 9, 10)}

    # Shares of the day's turnover by order size: super-large, large,
    # medium, small.
    FLOW_SIZES = (0.18, 0.27, 0.30, 0.25)

    def flow_words(self, i, last, amount):
        """Today's money flow of share |i| so far (wire units, yuan x 100):
        "flow0".."flow7" the inflow and outflow of each order size
        (super-large first), "flow9" the main-force net (super-large and
        large), "flow10" 0. The large orders lean with the day's change
        and a bias of the share's own, so that some shares are bought and
        others sold."""
        pre = float(self.pre[i])
        change = (last - pre) / pre if pre > 0 else 0.0
        bias = ((self.shares[i].sid * 7919) % 1000) / 1000.0 - 0.5
        words, main_net = {}, 0.0
        for k, part in enumerate(self.FLOW_SIZES):
            lean = max(-0.4, min(0.4, (change * 4 + bias * 0.3) * (1.0 - 0.3 * k)))
            inflow = amount * part * (0.5 + lean / 2)
            outflow = amount * part * (0.5 - lean / 2)
            words["flow%d" % (2 * k)] = int(round(inflow * 100))
            words["flow%d" % (2 * k + 1)] = int(round(outflow * 100))
            if k < 2:
                main_net += inflow - outflow
        words["flow9"] = int(round(main_net * 100))
        words["flow10"] = 0
        return words

    # -- today's minutes -----------------------------------------------------

    def minutes(self, sid, first, count, now=None):
        """Minute records of today's slots first .. first+count-1 that are
        finished at |now|: (slot, pre, open, high, low, close, volume,
        amount) in wire units."""
        e = self.by_id.get(sid)
        if e is None:
            return []
        done = self.completed_slots(now)
        last = min(done, first + count)
        out = []
        w = lambda p: int(round(p * 10000))
        if e.kind == "share":
            i = e.row
            for k in range(first, last):
                o = float(self.open[i]) if k == 0 else float(self.path[i, k - 1])
                c = float(self.path[i, k])
                v = float(self.minute_volume[i, k])
                out.append((k, w(self.pre[i]), w(self.open[i]), w(self.minute_high[i, k]),
                            w(self.minute_low[i, k]), w(c), int(v), int(round(v * (o + c) / 2 * 100))))
            return out
        levels = self._composite_path(e)
        m = e.members
        openl = round(float(self._composite(e, self.open)), 2)
        for k in range(first, last):
            o = openl if k == 0 else float(levels[k - 1])
            c = float(levels[k])
            v = float(self.minute_volume[m, k].sum()) if len(m) else 0.0
            mids = (self.path[m, k] + (self.open[m] if k == 0 else self.path[m, k - 1])) / 2
            a = float(np.dot(self.minute_volume[m, k], mids)) if len(m) else 0.0
            out.append((k, w(e.base), w(openl), w(max(o, c)), w(min(o, c)), w(c), int(v),
                        int(round(a * 100))))
        return out

    # -- history -------------------------------------------------------------

    def _make_history(self):
        """Closes and volumes of every share over the history days, newest
        last; the day after the last is today (its previous close)."""
        rng = np.random.default_rng([self.seed, 4])
        n, d = len(self.shares), len(self.days)
        r = rng.normal(0.0003, 1, size=(n, d)) * self.vol_day[:, None]
        r = np.clip(r, -self.limit[:, None], self.limit[:, None])
        # Some of the shares at the limit up today were there the days
        # before as well (a run of limit-ups: 2连板, 3连板, ...).
        sealed = np.flatnonzero(self.path[:, -1] >= self.limit_up - 0.005)
        runs = np.random.default_rng([self.seed, 9]).choice([0, 0, 0, 1, 1, 2, 3], size=len(sealed))
        for i, run in zip(sealed, runs):
            if run:
                r[i, d - run:] = self.limit[i]
        # Closes backwards from the previous close, pulled gently toward it
        # so that a long history stays within reach of today's price.
        closes = np.zeros((n, d))
        c = self.pre.copy()
        for k in range(d - 1, -1, -1):
            closes[:, k] = c
            prev = c / (1 + r[:, k])
            prev = prev * (self.pre / prev) ** 0.004
            c = np.maximum(0.5, prev)
        closes = _round2(closes)
        # The close of day k is today's previous close for k = d - 1.
        closes[:, -1] = self.pre
        vol = self.float_shares[:, None] * self.turnover[:, None] * \
            np.exp(rng.normal(0, 0.35, size=(n, d))) * (1 + 8 * np.abs(r))
        vol = np.floor(vol / 100.0) * 100.0
        self._history = (closes, vol, r)

    def limit_up_streaks(self):
        """Per share, the history days up to yesterday that closed at the
        limit up one after another (0 when yesterday did not)."""
        streaks = self.__dict__.get("_limit_streaks")
        if streaks is None:
            _, _, r = self.history()
            at = r >= self.limit[:, None] - 1e-9
            streaks = np.zeros(len(self.shares), dtype=np.int64)
            going = np.ones(len(self.shares), dtype=bool)
            for k in range(r.shape[1] - 1, -1, -1):
                going &= at[:, k]
                if not going.any():
                    break
                streaks += going
            self._limit_streaks = streaks
        return streaks

    def history(self):
        if self._history is None:
            self._make_history()
        return self._history

    def _day_row(self, e):
        """(opens, highs, lows, closes, volumes, amounts, pre closes) of a
        share's history days."""
        closes, vol, r = self.history()
        i = e.row
        c = closes[i]
        prev = np.concatenate([[c[0] / (1 + r[i, 0])], c[:-1]])
        rng = np.random.default_rng([self.seed, 5, e.sid])
        o = _round2(prev * (1 + rng.normal(0, 0.3, size=len(c)) * self.vol_day[i]))
        o = np.clip(o, _round2(prev * (1 - e.limit)), _round2(prev * (1 + e.limit)))
        hi = _round2(np.maximum(o, c) * (1 + np.abs(rng.normal(0, 0.4, size=len(c))) * self.vol_day[i]))
        lo = _round2(np.minimum(o, c) * (1 - np.abs(rng.normal(0, 0.4, size=len(c))) * self.vol_day[i]))
        hi = np.minimum(hi, _round2(prev * (1 + e.limit)))
        lo = np.maximum(lo, _round2(prev * (1 - e.limit)))
        hi = np.maximum(hi, np.maximum(o, c))
        lo = np.minimum(lo, np.minimum(o, c))
        v = vol[i]
        a = v * (o + hi + lo + c) / 4
        return o, hi, lo, c, v, a, _round2(prev)

    def _composite_days(self, e):
        store = self.__dict__.setdefault("_days", {})
        if e.sid in store:
            return store[e.sid]
        closes, vol, r = self.history()
        m = e.members
        if m is None or len(m) == 0:
            flat = np.full(len(self.days), e.base)
            store[e.sid] = (flat, flat, flat, flat, flat * 0, flat * 0, flat)
            return store[e.sid]
        c = np.round(self._composite(e, closes), 2)
        prev_cl = closes / (1 + r)
        prev = np.round(self._composite(e, prev_cl), 2)
        rng = np.random.default_rng([self.seed, 6, e.sid])
        o = np.round(prev + (c - prev) * rng.uniform(-0.2, 0.3, size=len(c)), 2)
        span = np.abs(c - prev) + c * 0.004
        hi = np.round(np.maximum(o, c) + span * rng.uniform(0.1, 0.6, size=len(c)), 2)
        lo = np.round(np.minimum(o, c) - span * rng.uniform(0.1, 0.6, size=len(c)), 2)
        v = vol[m].sum(axis=0)
        a = (vol[m] * closes[m]).sum(axis=0)
        store[e.sid] = (o, hi, lo, c, v, a, prev)
        return store[e.sid]

    def day_bars(self, sid, until=None, count=300):
        """The newest |count| history days dated up to |until| (YYYYMMDD;
        None: all): (date, pre, open, high, low, close, volume, amount) in
        wire units, oldest first."""
        e = self.by_id.get(sid)
        if e is None:
            return []
        o, hi, lo, c, v, a, prev = self._day_row(e) if e.kind == "share" else self._composite_days(e)
        dates = [yyyymmdd(d) for d in self.days]
        last = len(dates) - 1
        while until is not None and last >= 0 and dates[last] > until:
            last -= 1
        first = max(0, last - int(count) + 1)
        w = lambda p: int(round(float(p) * 10000))
        return [(dates[k], w(prev[k]), w(o[k]), w(hi[k]), w(lo[k]), w(c[k]), int(v[k]),
                 int(round(float(a[k]) * 100))) for k in range(first, last + 1)]

    def day_minutes(self, sid, day_index):
        """The 241 minute slots of history day |day_index| (an index of
        self.days): closes, highs, lows, volumes (floats), the day's open
        and previous close; the closes end at the day's close."""
        e = self.by_id[sid]
        o, hi, lo, c, v, a, prev = self._day_row(e) if e.kind == "share" else self._composite_days(e)
        k = day_index
        rng = np.random.default_rng([self.seed, 7, sid, k])
        steps = np.cumsum(rng.normal(0, 1, size=SLOTS))
        t = np.linspace(0, 1, SLOTS)
        bridge = steps - steps[-1] * t
        span = max(1e-9, float(np.ptp(bridge)))
        room = float(hi[k] - lo[k])
        path = float(o[k]) + (float(c[k]) - float(o[k])) * t + bridge / span * room * 0.6
        path = np.clip(path, float(lo[k]), float(hi[k]))
        path[-1] = float(c[k])
        path = np.round(path, 2)
        shape = 1.0 + 1.8 * np.exp(-np.arange(SLOTS) / 12.0) + 1.2 * np.exp(-(240 - np.arange(SLOTS)) / 15.0)
        vols = np.floor(float(v[k]) * shape / shape.sum() / 100.0) * 100.0
        return path, vols, float(o[k]), float(prev[k])

    def today_minutes_arrays(self, sid, now=None):
        """Today's finished slots: closes, volumes, the open and previous
        close."""
        e = self.by_id[sid]
        done = self.completed_slots(now)
        if e.kind == "share":
            return (self.path[e.row, :done], self.minute_volume[e.row, :done],
                    float(self.open[e.row]), float(self.pre[e.row]))
        m = e.members
        vols = self.minute_volume[m, :done].sum(axis=0) if len(m) else np.zeros(done)
        return (self._composite_path(e)[:done], vols, round(float(self._composite(e, self.open)), 2),
                e.base)

    def his_minute_days(self, sid, until, count):
        """The minutes of the |count| history days before |until|
        (YYYYMMDD; days dated before it), oldest first: (date, closes,
        volumes, open, pre close)."""
        # A request of no day gets none: the slice [-0:] would be every day.
        if sid not in self.by_id or int(count) <= 0:
            return []
        dates = [yyyymmdd(d) for d in self.days]
        idx = [k for k, d in enumerate(dates) if until is None or d < until][-int(count):]
        out = []
        for k in idx:
            path, vols, o, prev = self.day_minutes(sid, k)
            out.append((dates[k], path, vols, o, prev))
        return out

    def minute_bars(self, sid, period_minutes, days, now=None):
        """Minute K-line bars of |period_minutes| over the last |days|
        trading days (today's finished minutes included), oldest first:
        (unix seconds of the bar's end as a UTC clock, pre, open, high,
        low, close, volume, amount) in wire units."""
        if sid not in self.by_id:
            return []
        days = max(1, int(days))
        sessions = []
        for date, path, vols, o, prev in self.his_minute_days(sid, None, days - 1):
            sessions.append((date, path, vols, o, prev))
        path, vols, o, prev = self.today_minutes_arrays(sid, now)
        sessions.append((yyyymmdd(self.today), path, vols, o, prev))
        bars = []
        w = lambda p: int(round(float(p) * 10000))
        last_close = None
        for date, path, vols, o, prev in sessions:
            if len(path) == 0:
                continue
            y, mth, d = date // 10000, date // 100 % 100, date % 100
            # One-minute bars end at 09:31 .. 11:30 (slots 0 .. 119) and
            # 13:01 .. 15:00 (slots 120 .. 239; slot 240, the close, goes
            # with the last).
            groups = []
            for j in range(240):
                slots = [j, 240] if j == 239 else [j]
                groups.append((571 + j if j < 120 else 661 + j, [s for s in slots if s < len(path)]))
            per = []
            for start in range(0, 240, period_minutes):
                chunk = groups[start:start + period_minutes]
                per.append((chunk[-1][0], [s for _, ss in chunk for s in ss]))
            opened = o
            for end, slots in per:
                if not slots:
                    continue
                prices = [float(path[s]) for s in slots]
                first = opened if slots[0] == 0 else float(path[slots[0] - 1])
                hi, lo = max(prices + [first]), min(prices + [first])
                vol = float(sum(vols[s] for s in slots))
                secs = calendar.timegm((y, mth, d, end // 60, end % 60, 0))
                bars.append((secs, w(last_close if last_close is not None else prev), w(first),
                             w(hi), w(lo), w(prices[-1]), int(vol),
                             int(round(vol * (first + prices[-1]) / 2 * 100))))
                last_close = prices[-1]
        return bars

    # -- tables for the data files -------------------------------------------

    def n_days_closes(self, e, back):
        """The close |back| trading days before today (wire units)."""
        closes, _, _ = self.history()
        if e.kind != "share":
            return int(round(float(self._composite_days(e)[3][-back]) * 10000))
        return int(round(float(closes[e.row, -back]) * 10000))


_MODELS = {}


def from_spec(spec):
    """The market of a script's "market" section, made once per process."""
    key = (int(spec.get("seed", 1)), int(spec.get("shares", 5000)), spec.get("today"),
           spec.get("anchor"), int(spec.get("minutes_start", 150)), int(spec.get("minute_every", 3)),
           int(spec.get("interval_ms", 1000)))
    if key not in _MODELS:
        today = None
        if spec.get("today"):
            t = int(spec["today"])
            today = datetime.date(t // 10000, t // 100 % 100, t % 100)
        _MODELS[key] = Market(seed=key[0], shares=key[1], today=today, anchor=spec.get("anchor"),
                              minutes_start=key[4], minute_every=key[5], interval_ms=key[6])
    return _MODELS[key]
