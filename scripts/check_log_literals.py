#!/usr/bin/env python3
"""Refuses a narrow log format with non-ASCII text.

Narrow log formats are read in the ANSI code page (GBK), while the sources
are UTF-8: Chinese text in a narrow format reaches the log garbled. Such a
format is written as a wide literal (L"..."), with %S for narrow arguments.
"""
import re
import subprocess
import sys

CALL = re.compile(r'\bLog(?:Info|Error|Warning|Debug|InfoForce|Fatal)\s*\(\s*"((?:[^"\\]|\\.)*)"')


def main(root):
    files = subprocess.check_output(["git", "-C", root, "ls-files", "*.cc", "*.h"],
                                    text=True).split()
    bad = []
    for name in files:
        with open(f"{root}/{name}", encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in CALL.finditer(text):
            if any(ord(c) > 127 for c in m.group(1)):
                bad.append(f"{name}:{text.count(chr(10), 0, m.start()) + 1}")
    if bad:
        print(f"log-literals: FAILED: {len(bad)} narrow log format(s) with non-ASCII text "
              "(write them as L\"...\" with %S for narrow arguments):")
        for b in bad[:40]:
            print(f"  {b}")
        return 1
    print(f"log-literals: every narrow log format of {len(files)} files is ASCII")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
