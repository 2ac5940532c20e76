#!/usr/bin/env python3
"""Runs quote_sim with one addition for the program's runs (scripts/run and
the program's Xvfb stage, started by scripts/simulators.sh): a file of the
script's "answer_pages" -> "files" table may name a "path" whose bytes are
served instead of the pattern (its "size" must be the file's size)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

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
