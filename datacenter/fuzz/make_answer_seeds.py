#!/usr/bin/env python3
"""Writes the seed inputs of answer_decode_fuzzer into answer_corpus/ (see the fuzzer's
header for the input form: a pick byte, then the body)."""

import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "answer_corpus")
os.makedirs(out, exist_ok=True)

FRAME_TYPES = [120, 123, 130, 136, 132, 134, 165, 10001, 10020]
REPLY_SUB_CODES = [61, 71, 76, 77, 90, 91, 92, 93, 94, 98, 99, 300, 301, 302, 303, 304, 380,
                   501]


def minute_record(index):
    return struct.pack("<iIIIIIqq4x", index, 100000, 101000, 103000, 99000, 102000, 12345,
                       67890)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


records = minute_record(0) + minute_record(120) + minute_record(240)
for pick, frame_type in enumerate(FRAME_TYPES):
    body = struct.pack("<i", 100600000) + records + b"\x19\x5e\x3c\x7a"
    write("frame_%d" % frame_type, bytes([pick]) + body)
for i, sub_code in enumerate(REPLY_SUB_CODES):
    pick = len(FRAME_TYPES) + i
    head = struct.pack("<iiii", 7, 10020, 0, sub_code)
    body = head + struct.pack("<ii", 100600000, 3) + records
    write("reply_%d" % sub_code, bytes([pick]) + body)
