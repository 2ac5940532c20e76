#!/usr/bin/env python3
"""Benchmark peer of the LZMA decoder: Python's lzma module.

lzma_peer.py pack TEXT OUT  packs TEXT as an .lzma stream of unknown size
                            (5 property bytes, 8 size bytes of all ones,
                            the stream with its end marker).
lzma_peer.py time OUT       decodes OUT once and prints the seconds taken.
"""
import lzma
import sys
import time


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "pack":
        with open(sys.argv[2], "rb") as f:
            text = f.read()
        packed = lzma.compress(text, format=lzma.FORMAT_ALONE)
        with open(sys.argv[3], "wb") as f:
            f.write(packed)
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "time":
        with open(sys.argv[2], "rb") as f:
            packed = f.read()
        start = time.perf_counter()
        text = lzma.decompress(packed, format=lzma.FORMAT_ALONE)
        took = time.perf_counter() - start
        print(f"{took:.6f} {len(text)}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
