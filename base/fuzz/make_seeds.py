#!/usr/bin/env python3
"""Writes the seed inputs of archive_fuzzer into corpus/: the zip reader's test archives
(pick byte 0) and an LZMA stream of the decoder's form, properties then data with an end
marker (pick byte 1)."""

import lzma
import os

here = os.path.dirname(os.path.abspath(__file__))
zips = os.path.join(here, "..", "..", "platform", "sysapi", "tests", "data", "zip")
out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


for name in ("basic.zip", "corrupt.zip", "encrypted.zip", "stub.zip"):
    with open(os.path.join(zips, name), "rb") as f:
        write("zip_" + name, b"\x00" + f.read())
alone = lzma.compress(b"line of text\n" * 200, format=lzma.FORMAT_ALONE)
write("lzma_text", b"\x01" + alone[:5] + alone[13:])
