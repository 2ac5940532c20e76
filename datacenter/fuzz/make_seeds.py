#!/usr/bin/env python3
"""Writes the seed inputs of push_decode_fuzzer into corpus/ (see the
fuzzer's header for the input form)."""

import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools", "quote_sim"))
import market_push  # noqa: E402

out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


check = b"\x19\x5e\x3c\x7a"
write("push_100", b"\x00" + market_push.push_payload(100, {
    "security_id": 100600000, "time": 93005123, "last": 102300,
    "volume": 12399, "amount": 1268477}) + check)
write("push_102", b"\x01" + market_push.push_payload(102, {
    "security_id": 100600000, "ext_price1": 112530}) + check)
write("push_110", b"\x02" + market_push.push_payload(110, {
    "security_id": 100600000, "bids": [[102200, 12399]] * 10,
    "asks": [[102300, 99]] * 10}) + check)
write("push_170", b"\x03" + b"".join(market_push.push_payload(170, r) for r in [
    {"security_id": 900888002, "a": 1, "b": 2, "c": 3, "kind": 1},
    {"security_id": 900888201, "a": 1, "b": 2, "c": 3, "selector": -1,
     "kind": 2},
    {"security_id": 100600000, "a": 1, "kind": 3}]) + check)
write("reply_10020", b"\x04" + struct.pack("<iiii", 1, 0, 0, 77) + check)

width = 96
records = [market_push.market_record(width, {"security_id": 100600000 + i,
                                             "last": 1000 * i, "volume": 99})
           for i in range(3)]
raw = b"".join(bytes(r) for r in records)
head = struct.pack("<iiiiii", 0, 1, 0, 3, width, 0)
write("block_full", b"\x41" + head + raw)
changed = [bytearray(r) for r in records]
struct.pack_into("<I", changed[1], 20, 777)
struct.pack_into("<I", changed[2], 0, 100600099)
delta = market_push.delta_bytes(records, changed, width)
write("block_delta", b"\x41" + struct.pack("<iiiiii", 0, 1, 1, 0, 0, 0) + delta)
wide = [market_push.market_record(100, {"security_id": 200000001})] * 2
write("block_wide", b"\x42" + struct.pack("<iiiiii", 0, 2, 0, 2, 100, 0) +
      b"".join(bytes(r) for r in wide))
