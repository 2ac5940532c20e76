#!/usr/bin/env python3
"""Runs tools/quote_sim with one addition for scripts/run: a file of the
script's "answer_pages" -> "files" table may name a "path" whose bytes are
served instead of the pattern (its "size" must be the file's size)."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "quote_sim"))

import answer_pages  # noqa: E402

_pattern_bytes = answer_pages._file_bytes


def _file_bytes(spec):
    if "path" in spec:
        with open(spec["path"], "rb") as f:
            return f.read()
    return _pattern_bytes(spec)


answer_pages._file_bytes = _file_bytes

import quote_sim  # noqa: E402

if __name__ == "__main__":
    quote_sim.main()
