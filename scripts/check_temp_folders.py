#!/usr/bin/env python3
"""Refuses temporary folders made under a literal /tmp.

check_temp_folders.py <root>

scripts/test gives each of its jobs a TMPDIR of its own and counts anything
left there as that job's leftover; a test, stage, tool or benchmark that
makes its folders in /tmp itself escapes that check (and meets the folders
of other runs on the same machine). This check fails, naming file and line,
on a mkdtemp/mkstemp/mktemp template under /tmp ("/tmp/name_XXXXXX"), on
mktemp -p /tmp or --tmpdir=/tmp and on a Python dir="/tmp". Make the folder
under TMPDIR instead: in C++ std::filesystem::temp_directory_path() / name,
in shell "${TMPDIR:-/tmp}/name.XXXXXX", in Python tempfile.mkdtemp().
"""
import os
import re
import subprocess
import sys

PATTERNS = [
    (re.compile(r"/tmp/[^\s\"'`]*XXXXXX"), "a temporary-name template under /tmp"),
    (re.compile(r"\"/tmp/\""), "a temporary name built under /tmp"),
    (re.compile(r"\bmktemp\b[^\n]*(-p\s*|--tmpdir=)[\"']?/tmp\b"), "mktemp told to use /tmp"),
    (re.compile(r"\bdir\s*=\s*[\"']/tmp[\"'/]"), "a temporary folder in /tmp"),
]
SUFFIXES = (".cc", ".h", ".c", ".cpp", ".sh", ".py", ".js")
SELF = "scripts/check_temp_folders.py"


def tracked(root):
    out = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True,
                         check=True).stdout.split("\n")
    for rel in out:
        if not rel or rel == SELF or rel.startswith("docs/"):
            continue
        if rel.endswith(SUFFIXES) or rel.startswith("scripts/"):
            yield rel


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    found = []
    for rel in tracked(root):
        try:
            text = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        for no, line in enumerate(text.splitlines(), 1):
            for pattern, what in PATTERNS:
                if pattern.search(line):
                    found.append(f"{rel}:{no}: {what}: {line.strip()}")
                    break
    for f in found:
        print(f)
    if found:
        print(f"temp folders: FAILED: {len(found)} place(s) make temporary folders under /tmp "
              "instead of TMPDIR (see scripts/check_temp_folders.py)")
        return 1
    print("temp folders: every temporary folder is made under TMPDIR")
    return 0


if __name__ == "__main__":
    sys.exit(main())
