#!/usr/bin/env python3
"""Writes the seed inputs of store_files_fuzzer into corpus/ from the store tests' fixture
downloads (see the fuzzer's header for the input form: a pick byte, then the content)."""

import gzip
import os

here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(here, "..", "tests", "data", "small", "TEMP")
out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)

# Pick bytes in the fuzzer's order: block files, market files, parsers, gzip.
BLOCKS = ["sector_SecuritySample.xml", "sector_sw_relation.xml", "sh_index_sample.xml",
          "sz_index_sample.xml", "sector_star_chart_his_data.txt", "ude_day_900888002.dat",
          "ude_day_900888003.dat", "ude_percent_day_900888201.dat"]
RAW = {15: "ShareChgInfoHis.dat", 16: "ShareChgInfo.dat", 17: "n_days_his_pre_close_px.dat"}
PARSERS = {18: "SecurityInfo.dat", 19: "harbor_right_factor.dat", 20: "stat_summary.dat",
           21: "stat_ex_summary.dat", 22: "120_days_inst_stat.dat",
           23: "inst_stat_summary.dat"}
GZIP = 24


def unpacked(name):
    path = os.path.join(fixtures, name + ".gz")
    if not os.path.exists(path):
        return None
    with gzip.open(path, "rb") as f:
        return f.read()


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


for pick, name in list(enumerate(BLOCKS)) + list(RAW.items()) + list(PARSERS.items()):
    data = unpacked(name)
    if data is not None:
        write("%02d_%s" % (pick, name), bytes([pick]) + data)
with open(os.path.join(fixtures, "SecurityInfo.dat.gz"), "rb") as f:
    write("%02d_gzip" % GZIP, bytes([GZIP]) + f.read())
# A small nesting seed for the XML files: mutations grow it.
write("00_nested", b"\x00<SecurityBlocks>" + b"<a>" * 70 + b"</SecurityBlocks>")
