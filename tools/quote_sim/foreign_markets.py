"""The securities of the global lists that the simulators serve beside the
A-share market: Hong Kong stocks (market 2), US stocks (15), exchange rates
(39), the Shanghai gold exchange's contracts (49), international gold and
silver (9) and the exchange-traded funds of Shanghai (1) and Shenzhen (0).

The code tables (tools/store_fixtures) and the quote simulator's pushes
read the same table, so the lists show the names, lots, decimals and price
levels of the markets they stand for.

Security ids: an A-share market's fund has the usual id (prefix + code);
a foreign market's securities are numbered by their row in the market's
code table: 1,000,000,000 + market x 10,000,000 + row (row 1 first), the
rows in the order below (market 9's pseudo-securities such as 888001 keep
their numeric ids; its table lists the contracts alone).

Each security: (code, name, previous close, lot, price decimals, blocks);
blocks are ten-digit block ids of the market's block group (GROUPS).
"""

FOREIGN_BASE = 1000000000
FOREIGN_SPAN = 10000000
SH, SZ = 100000000, 200000000

# Block groups of the global lists: group -> market(s) of their members.
GROUPS = {2: "Hong Kong", 8: "United States", 10: "funds", 17: "foreign exchange"}

_HK_MAIN = "5004210006"
_HK_GEM = "5004210007"
_AH, _RED, _BLUE, _HSHARE = "5004210004", "5004210001", "5004210002", "5004210003"

HONG_KONG = (
    ("00001", "长和", 42.15, 500, 3, (_HK_MAIN, _BLUE)),
    ("00002", "中电控股", 63.80, 500, 3, (_HK_MAIN, _BLUE)),
    ("00003", "香港中华煤气", 6.52, 1000, 3, (_HK_MAIN, _BLUE)),
    ("00005", "汇丰控股", 68.50, 400, 3, (_HK_MAIN, _BLUE)),
    ("00011", "恒生银行", 96.30, 100, 3, (_HK_MAIN, _BLUE)),
    ("00012", "恒基地产", 24.60, 1000, 3, (_HK_MAIN, _BLUE)),
    ("00016", "新鸿基地产", 82.40, 500, 3, (_HK_MAIN, _BLUE)),
    ("00027", "银河娱乐", 38.90, 1000, 3, (_HK_MAIN, _BLUE)),
    ("00066", "港铁公司", 28.65, 500, 3, (_HK_MAIN, _BLUE)),
    ("00175", "吉利汽车", 14.92, 1000, 3, (_HK_MAIN,)),
    ("00267", "中信股份", 8.95, 1000, 3, (_HK_MAIN, _RED)),
    ("00291", "华润啤酒", 27.40, 2000, 3, (_HK_MAIN, _RED)),
    ("00386", "中国石油化工股份", 4.42, 2000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("00388", "香港交易所", 285.40, 100, 3, (_HK_MAIN, _BLUE)),
    ("00688", "中国海外发展", 13.86, 2000, 3, (_HK_MAIN, _RED)),
    ("00700", "腾讯控股", 385.00, 100, 3, (_HK_MAIN, _BLUE)),
    ("00762", "中国联通", 4.95, 2000, 3, (_HK_MAIN, _RED)),
    ("00823", "领展房产基金", 36.40, 100, 3, (_HK_MAIN, _BLUE)),
    ("00857", "中国石油股份", 6.85, 2000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("00883", "中国海洋石油", 19.72, 1000, 3, (_HK_MAIN, _RED)),
    ("00914", "海螺水泥", 21.60, 500, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("00939", "建设银行", 5.62, 1000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("00941", "中国移动", 72.35, 500, 3, (_HK_MAIN, _RED, _BLUE)),
    ("00981", "中芯国际", 23.45, 500, 3, (_HK_MAIN, _AH)),
    ("01024", "快手-W", 48.60, 100, 3, (_HK_MAIN,)),
    ("01088", "中国神华", 30.15, 500, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("01093", "石药集团", 6.24, 2000, 3, (_HK_MAIN, _RED)),
    ("01109", "华润置地", 26.85, 500, 3, (_HK_MAIN, _RED)),
    ("01211", "比亚迪股份", 265.00, 500, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("01288", "农业银行", 3.52, 1000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("01299", "友邦保险", 56.30, 200, 3, (_HK_MAIN, _BLUE)),
    ("01347", "华虹半导体", 24.10, 1000, 3, (_HK_MAIN, _RED)),
    ("01398", "工商银行", 4.38, 1000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("01810", "小米集团-W", 17.84, 200, 3, (_HK_MAIN, _BLUE)),
    ("01928", "金沙中国有限公司", 18.92, 400, 3, (_HK_MAIN,)),
    ("02015", "理想汽车-W", 106.30, 50, 3, (_HK_MAIN,)),
    ("02020", "安踏体育", 78.35, 200, 3, (_HK_MAIN,)),
    ("02269", "药明生物", 18.46, 500, 3, (_HK_MAIN,)),
    ("02318", "中国平安", 43.85, 500, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("02331", "李宁", 16.72, 500, 3, (_HK_MAIN,)),
    ("02382", "舜宇光学科技", 56.80, 100, 3, (_HK_MAIN,)),
    ("02628", "中国人寿", 13.72, 1000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("02899", "紫金矿业", 14.38, 2000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("03690", "美团-W", 128.60, 100, 3, (_HK_MAIN, _BLUE)),
    ("03968", "招商银行", 35.60, 500, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("03988", "中国银行", 3.41, 1000, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("06030", "中信证券", 15.90, 500, 3, (_HK_MAIN, _AH, _HSHARE)),
    ("06862", "海底捞", 14.56, 1000, 3, (_HK_MAIN,)),
    ("08083", "中国有赞", 0.061, 2000, 3, (_HK_GEM,)),
    ("08137", "洪桥集团", 0.420, 4000, 3, (_HK_GEM,)),
    ("08279", "国农金融投资", 0.185, 5000, 3, (_HK_GEM,)),
    ("08360", "英马斯集团", 0.290, 10000, 3, (_HK_GEM,)),
    ("08511", "闽港控股", 0.108, 10000, 3, (_HK_GEM,)),
    ("08606", "倍搏集团", 0.580, 5000, 3, (_HK_GEM,)),
    ("09618", "京东集团-SW", 123.40, 50, 3, (_HK_MAIN,)),
    ("09633", "农夫山泉", 36.25, 200, 3, (_HK_MAIN,)),
    ("09866", "蔚来-SW", 36.80, 10, 3, (_HK_MAIN,)),
    ("09868", "小鹏汽车-W", 38.65, 100, 3, (_HK_MAIN,)),
    ("09888", "百度集团-SW", 86.55, 50, 3, (_HK_MAIN,)),
    ("09988", "阿里巴巴-W", 80.25, 100, 3, (_HK_MAIN, _BLUE)),
    ("09999", "网易-S", 138.20, 100, 3, (_HK_MAIN,)),
)

_US_KNOWN, _US_CHINA = "5004310012", "5004310001"

UNITED_STATES = (
    ("AAPL", "苹果", 192.53, 1, 2, (_US_KNOWN,)),
    ("MSFT", "微软", 415.26, 1, 2, (_US_KNOWN,)),
    ("GOOG", "谷歌", 141.80, 1, 2, (_US_KNOWN,)),
    ("AMZN", "亚马逊", 178.22, 1, 2, (_US_KNOWN,)),
    ("META", "Meta平台", 352.96, 1, 2, (_US_KNOWN,)),
    ("TSLA", "特斯拉", 248.50, 1, 2, (_US_KNOWN,)),
    ("NVDA", "英伟达", 495.22, 1, 2, (_US_KNOWN,)),
    ("NFLX", "奈飞", 486.88, 1, 2, (_US_KNOWN,)),
    ("INTC", "英特尔", 43.65, 1, 2, (_US_KNOWN,)),
    ("AMD", "超威半导体", 138.58, 1, 2, (_US_KNOWN,)),
    ("KO", "可口可乐", 59.12, 1, 2, (_US_KNOWN,)),
    ("MCD", "麦当劳", 293.60, 1, 2, (_US_KNOWN,)),
    ("JPM", "摩根大通", 168.30, 1, 2, (_US_KNOWN,)),
    ("BRK.B", "伯克希尔-B", 356.20, 1, 2, (_US_KNOWN,)),
    ("DIS", "迪士尼", 91.45, 1, 2, (_US_KNOWN,)),
    ("NKE", "耐克", 108.70, 1, 2, (_US_KNOWN,)),
    ("BA", "波音", 258.40, 1, 2, (_US_KNOWN,)),
    ("IBM", "国际商业机器", 161.90, 1, 2, (_US_KNOWN,)),
    ("ORCL", "甲骨文", 104.30, 1, 2, (_US_KNOWN,)),
    ("V", "维萨", 258.10, 1, 2, (_US_KNOWN,)),
    ("BABA", "阿里巴巴", 74.80, 1, 2, (_US_CHINA,)),
    ("JD", "京东", 27.90, 1, 2, (_US_CHINA,)),
    ("PDD", "拼多多", 142.60, 1, 2, (_US_CHINA,)),
    ("BIDU", "百度", 118.40, 1, 2, (_US_CHINA,)),
    ("NTES", "网易", 91.20, 1, 2, (_US_CHINA,)),
    ("TME", "腾讯音乐", 8.72, 1, 2, (_US_CHINA,)),
    ("BILI", "哔哩哔哩", 11.86, 1, 2, (_US_CHINA,)),
    ("NIO", "蔚来", 8.64, 1, 2, (_US_CHINA,)),
    ("XPEV", "小鹏汽车", 13.90, 1, 2, (_US_CHINA,)),
    ("LI", "理想汽车", 36.70, 1, 2, (_US_CHINA,)),
    ("TCOM", "携程网", 35.20, 1, 2, (_US_CHINA,)),
    ("ZTO", "中通快递", 21.30, 1, 2, (_US_CHINA,)),
    ("YUMC", "百胜中国", 41.60, 1, 2, (_US_CHINA,)),
    ("BEKE", "贝壳", 15.80, 1, 2, (_US_CHINA,)),
    ("VIPS", "唯品会", 17.40, 1, 2, (_US_CHINA,)),
    ("IQ", "爱奇艺", 4.82, 1, 2, (_US_CHINA,)),
    ("HTHT", "华住", 33.60, 1, 2, (_US_CHINA,)),
    ("FUTU", "富途控股", 55.40, 1, 2, (_US_CHINA,)),
)

_FX_BASIC, _FX_CROSS = "5004910004", "5004910005"

FOREX = (
    ("USDCNY", "美元人民币", 7.1052, 1, 4, (_FX_BASIC,)),
    ("EURUSD", "欧元美元", 1.0925, 1, 4, (_FX_BASIC,)),
    ("GBPUSD", "英镑美元", 1.2718, 1, 4, (_FX_BASIC,)),
    ("USDJPY", "美元日元", 141.85, 1, 3, (_FX_BASIC,)),
    ("AUDUSD", "澳元美元", 0.6812, 1, 4, (_FX_BASIC,)),
    ("USDCAD", "美元加元", 1.3245, 1, 4, (_FX_BASIC,)),
    ("USDCHF", "美元瑞郎", 0.8432, 1, 4, (_FX_BASIC,)),
    ("NZDUSD", "纽元美元", 0.6245, 1, 4, (_FX_BASIC,)),
    ("USDHKD", "美元港元", 7.8102, 1, 4, (_FX_BASIC,)),
    ("EURCNY", "欧元人民币", 7.7623, 1, 4, (_FX_BASIC,)),
    ("EURJPY", "欧元日元", 155.02, 1, 3, (_FX_CROSS,)),
    ("EURGBP", "欧元英镑", 0.8591, 1, 4, (_FX_CROSS,)),
    ("GBPJPY", "英镑日元", 180.42, 1, 3, (_FX_CROSS,)),
    ("AUDJPY", "澳元日元", 96.63, 1, 3, (_FX_CROSS,)),
    ("EURCHF", "欧元瑞郎", 0.9212, 1, 4, (_FX_CROSS,)),
    ("CADJPY", "加元日元", 107.10, 1, 3, (_FX_CROSS,)),
    ("CHFJPY", "瑞郎日元", 168.25, 1, 3, (_FX_CROSS,)),
    ("EURAUD", "欧元澳元", 1.6038, 1, 4, (_FX_CROSS,)),
    ("GBPCHF", "英镑瑞郎", 1.0725, 1, 4, (_FX_CROSS,)),
)

# The Shanghai gold exchange: yuan per gram, silver in yuan per kilogram.
GOLD = (
    ("Au99.99", "黄金9999", 468.50, 1, 2, ()),
    ("Au99.95", "黄金9995", 468.20, 1, 2, ()),
    ("Au100g", "百克金", 468.90, 1, 2, ()),
    ("Au(T+D)", "黄金延期", 467.85, 1, 2, ()),
    ("mAu(T+D)", "迷你黄金延期", 467.90, 1, 2, ()),
    ("Au(T+N1)", "黄金T+N1", 469.30, 1, 2, ()),
    ("Au(T+N2)", "黄金T+N2", 470.10, 1, 2, ()),
    ("iAu99.99", "国际板黄金9999", 468.60, 1, 2, ()),
    ("Pt99.95", "铂金9995", 212.40, 1, 2, ()),
    ("Ag(T+D)", "白银延期", 5862, 1, 0, ()),
    ("Ag99.99", "白银9999", 5855, 1, 0, ()),
)

# International gold and silver: spot London metals and COMEX futures in US
# dollars per troy ounce, Hong Kong's 99 gold in Hong Kong dollars per tael.
WORLD_GOLD = (
    ("XAUUSD", "伦敦金", 2062.35, 1, 2, ()),
    ("XAGUSD", "伦敦银", 23.86, 1, 3, ()),
    ("XPTUSD", "伦敦铂金", 962.40, 1, 2, ()),
    ("XPDUSD", "伦敦钯金", 1105.80, 1, 2, ()),
    ("GC", "COMEX黄金", 2071.80, 1, 1, ()),
    ("SI", "COMEX白银", 24.13, 1, 3, ()),
    ("5125", "香港99金", 19260.00, 1, 0, ()),
)

# The open interest of the deferred contracts (lots) at the previous
# settlement; the spot contracts have none.
OPEN_INTEREST = {
    "Au(T+D)": 186520, "mAu(T+D)": 52310, "Au(T+N1)": 6420, "Au(T+N2)": 8135,
    "Ag(T+D)": 196480, "GC": 142870, "SI": 61340,
}


def market_of_block(prefix):
    """The gold market (49 or 9) whose whole-market blocks carry |prefix| (the
    first id of its table), or None."""
    market, rest = divmod(prefix - FOREIGN_BASE, FOREIGN_SPAN)
    return market if prefix >= FOREIGN_BASE and rest == 0 and market in (9, 49) else None


def contract_fields(s, done):
    """The settlement and open-interest words of a gold contract's
    whole-market record in round |done|: the previous settlement (the
    previous close), the open interest and its change of the day, which
    drifts from round to round."""
    fields = {"aux1": wire_price(s.pre_close)}
    base = OPEN_INTEREST.get(s.code)
    if base is not None:
        change = (base // 400) * ((done * 7 + s.sid) % 9 - 3) // 3
        fields["aux2"] = (base + change) * 10000
        fields["ratio3"] = change * 100
    return fields


_ALL_FUNDS, _SH_FUNDS, _SZ_FUNDS = "5004610001", "5004610002", "5004610003"
_ETF, _LOF, _GRADED, _CLOSED = "5004620004", "5004620005", "5004620026", "5004620002"

# (market, code, name, previous close, lot, decimals, blocks)
FUNDS = (
    (1, "501050", "50AH优选", 1.523, 100, 3, (_LOF,)),
    (1, "505888", "嘉实元和", 1.125, 100, 3, (_CLOSED,)),
    (1, "510050", "50ETF", 2.561, 100, 3, (_ETF,)),
    (1, "510300", "300ETF", 3.612, 100, 3, (_ETF,)),
    (1, "510500", "500ETF", 5.742, 100, 3, (_ETF,)),
    (1, "511880", "银华日利", 100.512, 100, 3, ()),
    (1, "511990", "华宝添益", 100.008, 100, 3, ()),
    (1, "512690", "酒ETF", 0.732, 100, 3, (_ETF,)),
    (1, "512880", "证券ETF", 0.925, 100, 3, (_ETF,)),
    (1, "513100", "纳指ETF", 1.452, 100, 3, (_ETF,)),
    (1, "588000", "科创50ETF", 0.948, 100, 3, (_ETF,)),
    (0, "150018", "银华稳进", 1.026, 100, 3, (_GRADED,)),
    (0, "150019", "银华锐进", 0.512, 100, 3, (_GRADED,)),
    (0, "159001", "货币ETF", 100.002, 100, 3, ()),
    (0, "159915", "创业板ETF", 1.936, 100, 3, (_ETF,)),
    (0, "159919", "300ETF", 3.745, 100, 3, (_ETF,)),
    (0, "159928", "消费ETF", 0.784, 100, 3, (_ETF,)),
    (0, "159941", "纳指ETF", 1.132, 100, 3, (_ETF,)),
    (0, "159949", "创业板50", 0.986, 100, 3, (_ETF,)),
    (0, "160706", "嘉实300", 1.186, 100, 3, (_LOF,)),
    (0, "161005", "富国天惠", 2.365, 100, 3, (_LOF,)),
    (0, "163406", "兴全合润", 1.562, 100, 3, (_LOF,)),
    (0, "184801", "鹏华前海", 1.092, 100, 3, (_CLOSED,)),
)

# market -> (its securities in code-table order, the block group, a step of
# the live walk per round, the day's band around the previous close).
FOREIGN = {
    2: (HONG_KONG, 2, 0.004, 0.08),
    9: (WORLD_GOLD, 0, 0.001, 0.03),
    15: (UNITED_STATES, 8, 0.004, 0.08),
    39: (FOREX, 17, 0.0004, 0.01),
    49: (GOLD, 0, 0.001, 0.03),
}


class Security:
    __slots__ = ("sid", "market", "code", "name", "pre_close", "lot", "decimals", "blocks",
                 "group", "step", "band")

    def __init__(self, sid, market, row, group, step, band):
        code, name, pre, lot, decimals, blocks = row
        self.sid, self.market, self.code, self.name = sid, market, code, name
        self.pre_close, self.lot, self.decimals, self.blocks = pre, lot, decimals, blocks
        self.group, self.step, self.band = group, step, band


def _all():
    out = []
    for market, (rows, group, step, band) in sorted(FOREIGN.items()):
        prefix = FOREIGN_BASE + market * FOREIGN_SPAN
        for i, row in enumerate(rows):
            out.append(Security(prefix + i + 1, market, row, group, step, band))
    for market, code, *rest in FUNDS:
        prefix = SH if market == 1 else SZ
        out.append(Security(prefix + int(code), market, (code, *rest), 10, 0.004, 0.1))
    return sorted(out, key=lambda s: s.sid)


SECURITIES = _all()
BY_ID = {s.sid: s for s in SECURITIES}


def wire_price(value):
    """A price in the quote protocol's units (x 10,000)."""
    return int(round(value * 10000))


def block_list_text():
    """global_block_list.txt: one block a line, "group<TAB>block id<TAB>
    market:code,..." in the securities' order (GBK when written)."""
    blocks = {}
    for s in SECURITIES:
        for block in s.blocks:
            blocks.setdefault((s.group, block), []).append("%d:%s" % (s.market, s.code))
    # Every fund is in 沪深基金, and in 上证基金 or 深证基金 by its exchange.
    for s in SECURITIES:
        if s.group == 10:
            blocks.setdefault((10, _ALL_FUNDS), []).append("%d:%s" % (s.market, s.code))
            own = _SH_FUNDS if s.market == 1 else _SZ_FUNDS
            blocks.setdefault((10, own), []).append("%d:%s" % (s.market, s.code))
    lines = ["%d\t%s\t%s" % (group, block, ",".join(members))
             for (group, block), members in sorted(blocks.items())]
    return "\r\n".join(lines) + "\r\n"
