#!/usr/bin/env python3
"""Checks cmake/test_costs.txt, the costs a fresh build tree gives ctest so
that its long cases start first: each line is "<test> <runs> <seconds>" as
ctest reads its cost file (a name without blanks, the seconds of the highest
first), and every test it names is a test of the build tree, so that a long
case that was renamed does not fall back to the end of the queue unseen.

check_test_costs.py <costs file> <build tree>
"""
import json
import re
import subprocess
import sys

LINE_RE = re.compile(r"^(\S+) ([1-9][0-9]*) ([0-9]+(?:\.[0-9]+)?)$")


def problems(lines, tests):
    """The faults of the cost lines against the set of the tree's tests."""
    found = []
    last = None
    for number, line in enumerate(lines, 1):
        m = LINE_RE.match(line)
        if not m:
            found.append(f"line {number}: {line!r} is not \"<test> <runs> <seconds>\"")
            continue
        name, seconds = m.group(1), float(m.group(3))
        if name not in tests:
            found.append(f"line {number}: {name} is no test of the build tree")
        if last is not None and seconds > last:
            found.append(f"line {number}: {name} ({seconds} s) is above a shorter case")
        last = seconds
    return found


def main():
    costs, tree = sys.argv[1], sys.argv[2]
    with open(costs, encoding="utf-8") as f:
        lines = f.read().splitlines()
    shown = subprocess.run(["ctest", "--test-dir", tree, "--show-only=json-v1"],
                           capture_output=True, text=True, check=True).stdout
    tests = {t["name"] for t in json.loads(shown)["tests"]}
    found = problems(lines, tests)
    for p in found:
        print("test_costs.txt: " + p)
    if not found:
        print(f"test_costs.txt: {len(lines)} cases, each a test of the tree")
    return 1 if found or not lines else 0


if __name__ == "__main__":
    sys.exit(main())
