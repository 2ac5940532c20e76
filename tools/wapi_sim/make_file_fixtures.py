#!/usr/bin/env python3
"""Writes the data-file fixtures of the web API client's file tests and
tools into OUT:

  zb/<name>            a valid indicator file of every kind for --stock
                       ("gztd_<stock>_0.dat.gz", ..., "pe_daily.dat.gz"),
                       --records records each (the record stride is the
                       item size plus 4 bytes)
  zb_cases/<case>.dat.gz   valuation-channel files with bad or unusual
                       headers (see CASES), the parts that "part_two" names
                       ("part_two_a" and "part_two_b") and the foreign
                       holdings' quarter-end cases
  dated/Simu_Kline_File_<stock>.gz, dated/Stock_Onlist_File_<stock>.gz
                       the dated JSON files (GBK JSON in gzip)
  dated/x.xml.gz, dated/a.gz.xml
                       a packed and an unpacked dated file

--valuation STOCK writes only the two valuation files of security STOCK
with ten years of plausible weekdays up to today, as the file CDN serves
them: zb/STOCK/gztd_STOCK_0.dat.gz (close, the five channel lines and their
P/E multiples per period) and zb/STOCK/gzfw_STOCK_0.dat.gz (P/E (TTM), the
high, middle and low bands and the percentile per period).

--bomb PATH writes a gzip file of concatenated members that inflates to
--bomb-gib GiB of zeros (1) in a few kilobytes, for the inflation cap.
Little-endian, as the client reads them.
"""
import argparse
import datetime
import gzip
import io
import os
import struct
import zlib

# kind -> (file prefix, item size, key offset)
KINDS = {
    "foreign": ("foreign_data", 20, 4),
    "margin": ("margin_data", 40, 4),
    "shx": ("shx", 28, 8),
    "ci": ("ci", 28, 0),
    "gztd": ("gztd", 128, 0),
    "gzfw": ("gzfw", 56, 0),
    "pe": ("pe_daily", 8, 0),
    "gzzz": ("gzzz", 24, 0),
    "qsqb": ("qsqb", 28, 0),
    "hcsw": ("phcsw", 12, 0),
}


def file_name(kind, stock):
    prefix = KINDS[kind][0]
    return "pe_daily.dat.gz" if kind == "pe" else "%s_%d_0.dat.gz" % (prefix, stock)


def day(i):
    return int((datetime.date(2006, 1, 2) + datetime.timedelta(days=i)).strftime("%Y%m%d"))


def item(kind, date, i):
    """The item bytes of one record: the date at the key offset, the other
    fields from |i|."""
    size, key = KINDS[kind][1], KINDS[kind][2]
    if kind == "foreign":
        return struct.pack("<iiiq", date, date, 1000 + i, 50000 + i)
    if kind == "margin":
        return struct.pack("<ii16sqq", 0, date, b"\0" * 16, 10000 + i, 20000 + i)
    if kind == "shx":
        return struct.pack("<qi8sq", 7000 + i, date, b"\0" * 8, 90000 + i)
    if kind == "ci":
        return struct.pack("<i8sqq", date, b"\0" * 8, 300 + i, 400 + i)
    ints = (size - 4) // 4
    data = struct.pack("<i", date) + struct.pack("<%di" % ints, *[(i * 7 + k) % 100000
                                                                for k in range(ints)])
    assert len(data) == size and key == 0
    return data


def pack_file(records, record_size, part_list=None, part_count=None, header=None):
    """The unpacked bytes: header, records at offset 28 + part block size."""
    part = b""
    if part_list is not None:
        text = part_list.encode("ascii")
        part = struct.pack("<ii", part_count if part_count is not None else 2, len(text)) + text
    else:
        part = struct.pack("<ii", 1, 0)
    offset = 28 + len(part)
    body = b"".join(r + b"\xee" * (record_size - len(r)) for r in records)
    fields = {"recordsOffset": offset, "recordCount": len(records), "recordsLength": len(body),
              "reserved": 0, "recordSize": record_size, "partInfoOffset": 0}
    fields.update(header or {})
    head = struct.pack("<iiqiii", fields["recordsOffset"], fields["recordCount"],
                       fields["recordsLength"], fields["reserved"], fields["recordSize"],
                       fields["partInfoOffset"])
    return head + part + body


def gz(data):
    out = io.BytesIO()
    with gzip.GzipFile(fileobj=out, mode="wb", mtime=0) as f:
        f.write(data)
    return out.getvalue()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def kind_file(kind, count, dates=None):
    size = KINDS[kind][1]
    dates = dates or [day(i) for i in range(count)]
    return pack_file([item(kind, d, i) for i, d in enumerate(dates)], size + 4)


def gztd_records(dates):
    return [item("gztd", d, i) for i, d in enumerate(dates)]


def cases():
    """Case name -> unpacked bytes (or packed bytes for names ending in
    '!gz', written as they are)."""
    three = gztd_records([20260105, 20260106, 20260107])
    c = {}
    valid = pack_file(three, 128)
    c["short28"] = valid[:28]
    min29 = struct.pack("<iiqiii", 29, 0, 0, 0, 128, 0) + b"\0"
    c["min29"] = min29
    c["neg_offset"] = pack_file(three, 128, header={"recordsOffset": -1})
    c["neg_length"] = pack_file(three, 128, header={"recordsLength": -5})
    c["length_past_end"] = pack_file(three, 128, header={"recordsLength": 1 << 40})
    c["offset_past_end"] = pack_file(three, 128, header={"recordsOffset": 0x7fffffff})
    c["small_record_size"] = pack_file(three, 128, header={"recordSize": 4})
    c["neg_record_size"] = pack_file(three, 128, header={"recordSize": -128})
    c["huge_count"] = pack_file(three, 128, header={"recordCount": 2000000000})
    c["neg_count"] = pack_file(three, 128, header={"recordCount": -1})
    c["records_past_area"] = pack_file(three, 128, header={"recordsLength": 2 * 128})
    c["part_list_past_end"] = pack_file(three, 128, part_list="0,a")[:-1]
    # The part block's length claims more than the file has.
    c["part_length_huge"] = (pack_file(three, 128, part_list="0,a")[:32] +
                             struct.pack("<i", 1 << 30) + pack_file(three, 128,
                                                                    part_list="0,a")[36:])
    c["part_all_zero"] = pack_file(three, 128, part_list="0,0")
    c["part_dotdot"] = pack_file(three, 128, part_list="0,../x")
    c["part_slash"] = pack_file(three, 128, part_list="0,a/b")
    c["part_long"] = pack_file(three, 128, part_list="0," + "a" * 33)
    c["part_two"] = pack_file(three, 128, part_list="0,a,b", part_count=3)
    c["part_two_a"] = pack_file(gztd_records([20260107, 20260108]), 128)
    c["part_two_b"] = pack_file(gztd_records([20260109]), 128)
    c["same_date"] = pack_file(gztd_records([20260105, 20260105]), 128)
    # Foreign holdings: 15 May without 31 March; with 31 March; and a main
    # file with a real 31 March whose part holds 15 May.
    c["foreign_may"] = kind_file("foreign", 0, [20260515])
    c["foreign_march_may"] = kind_file("foreign", 0, [20260331, 20260515])
    c["foreign_main_march"] = pack_file([item("foreign", 20260331, 7)], 24, part_list="0,p")
    c["foreign_main_march_p"] = kind_file("foreign", 0, [20260515])
    return c


def dated_files(stock):
    sm = {"newAndAdd": "20260105-3-7,20260106-4-0-9,20260107-5-8-null,20260108-6",
          "decrAndQuit": "20260105-2-0-11,20260109-1-6"}
    mark = {"stockHeroOnlistNew": "20260105-1,20260106,20260107-x",
            "investigationReportList": "20260105-11-12,20260106-13,20260107"}
    import json
    return {
        "Simu_Kline_File_%d.gz" % stock: gz(json.dumps(sm).encode("gbk")),
        "Stock_Onlist_File_%d.gz" % stock: gz(json.dumps(mark).encode("gbk")),
        "x.xml.gz": gz("<r>数据</r>".encode("utf-8")),
        "a.gz.xml": b"<r>plain</r>",
    }


def valuation_files(stock):
    """The channel and P/E-band files of ten years of weekdays up to today:
    a close that wanders, earnings that grow, and per period (3, 5, 10
    years) the bands and percentile of the P/E over the period's days."""
    import math
    today = datetime.date.today()
    days = []
    d = today - datetime.timedelta(days=3653)
    while d <= today:
        if d.weekday() < 5:
            days.append(d)
        d += datetime.timedelta(days=1)
    closes, eps = [], []
    for i, _ in enumerate(days):
        closes.append(12.0 + 3.0 * math.sin(i / 90.0) + 1.5 * math.sin(i / 17.0) + i * 0.002)
        # Earnings that turn negative for a stretch in the oldest years.
        eps.append(0.35 + i * 0.0002 - (0.5 if 300 < i < 420 else 0.0))
    pes = [c / e for c, e in zip(closes, eps)]
    periods = (3, 5, 10)
    gztd, gzfw = [], []
    for i, day in enumerate(days):
        date = int(day.strftime("%Y%m%d"))
        lines, multiples, bands, percentiles = [], [], [], []
        for years in periods:
            start = max(0, i - years * 261)
            window = [p for p in pes[start:i + 1] if p > 0] or [0.0]
            high, low = max(window), min(window)
            mid = (high + low) / 2
            # Five multiples from the period's high to its low P/E.
            steps = [high - (high - low) * k / 4 for k in range(5)]
            multiples.append([int(round(m * 10000)) for m in steps])
            lines.append([int(round(max(eps[i], 0) * m * 10000)) for m in steps])
            bands.append([int(round(v * 10000)) for v in (high, mid, low)])
            lower = sum(1 for p in window if 0 < p < pes[i])
            percentiles.append(int(100 * lower / len(window)) if pes[i] > 0 else 0)
        flat = [v for five in lines for v in five] + [v for five in multiples for v in five]
        gztd.append(struct.pack("<ii30i", date, int(round(closes[i] * 10000)), *flat))
        gzfw.append(struct.pack("<ii9i3i", date, int(round(pes[i] * 10000)),
                                *[v for three in bands for v in three], *percentiles))
    return {"gztd_%d_0.dat.gz" % stock: gz(pack_file(gztd, 132)),
            "gzfw_%d_0.dat.gz" % stock: gz(pack_file(gzfw, 60))}


def bomb(path, gib):
    member = zlib.compressobj(9, zlib.DEFLATED, 31)
    packed = member.compress(b"\0" * (1 << 20)) + member.flush()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        for _ in range(gib * 1024):
            f.write(packed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out")
    parser.add_argument("--stock", type=int, default=100600000)
    parser.add_argument("--records", type=int, default=3)
    parser.add_argument("--valuation", type=int, metavar="STOCK")
    parser.add_argument("--bomb", metavar="PATH")
    parser.add_argument("--bomb-gib", type=int, default=1)
    args = parser.parse_args()
    if args.valuation:
        for name, data in valuation_files(args.valuation).items():
            write(os.path.join(args.out, "zb", str(args.valuation), name), data)
        return
    if args.bomb:
        bomb(args.bomb, args.bomb_gib)
    for kind in KINDS:
        write(os.path.join(args.out, "zb", file_name(kind, args.stock)),
              gz(kind_file(kind, args.records)))
    for name, data in cases().items():
        write(os.path.join(args.out, "zb_cases", name + ".dat.gz"), gz(data))
    truncated = gz(pack_file(gztd_records([day(i) for i in range(200)]), 128))
    write(os.path.join(args.out, "zb_cases", "truncated.dat.gz"), truncated[:len(truncated) // 2])
    for name, data in dated_files(args.stock).items():
        write(os.path.join(args.out, "dated", name), data)


if __name__ == "__main__":
    main()
