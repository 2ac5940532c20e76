#!/usr/bin/env python3
"""Prints the time table of a test run and writes it to a file.

test_times.py --records TSV --logs DIR [--cores N] [--load "a b c"] --out FILE

TSV holds one line per timed part of the run: "kind<TAB>name<TAB>seconds<TAB>
status[<TAB>peak resident MiB]", kind being build, tests, stage or run (the
total). DIR holds ctest's JUnit reports (ctest-<tree>.xml) and test lists
(ctest-<tree>.json, ctest --show-only=json-v1), from which each test
program's time (its cases' times added up: what it takes alone, one case
after the other) and the slowest cases come. The table: the builds, the
test runs, each test program over 10 s, each stage, the ten slowest test
cases and the total.
"""
import argparse
import json
import os
import sys
import time
import xml.etree.ElementTree as ET

INTERPRETERS = {"python3", "python", "bash", "sh", "cmake", "node", "env"}


def fmt(seconds):
    """ "  288 s  (4:48)": seconds, and minutes from one minute on."""
    s = int(round(seconds))
    minutes = f"({s // 60}:{s % 60:02d})" if s >= 60 else ""
    return f"{s:>5} s {minutes:>8}"


def case_name(name):
    """A case's name without the bytes a parameterised case's name carries."""
    return name.split("  # GetParam()")[0]


def read_records(path):
    rows = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) < 4:
                    continue
                try:
                    seconds = float(parts[2])
                except ValueError:
                    continue
                rows.append({"kind": parts[0], "name": parts[1], "seconds": seconds,
                             "status": parts[3], "extra": parts[4] if len(parts) > 4 else ""})
    except OSError:
        pass
    return rows


def programs_of(json_path):
    """{test name: program} from a ctest --show-only=json-v1 list."""
    try:
        with open(json_path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}
    out = {}
    for test in data.get("tests", []):
        name = case_name(test.get("name", ""))
        cmd = test.get("command") or []
        program = os.path.basename(cmd[0]) if cmd else name
        if program in INTERPRETERS:
            program = name
        out[name] = program
    return out


def read_cases(xml_path, programs):
    """[(case, program, seconds, status)] of a ctest JUnit report."""
    try:
        tree = ET.parse(xml_path)
    except (OSError, ET.ParseError):
        return []
    cases = []
    for case in tree.iter("testcase"):
        name = case_name(case.get("name", ""))
        try:
            seconds = float(case.get("time", "0"))
        except ValueError:
            seconds = 0.0
        if case.find("failure") is not None or case.find("error") is not None:
            status = "failed"
        elif case.get("status") == "notrun" or case.find("skipped") is not None:
            status = "not run"
        else:
            status = "passed"
        cases.append((name, programs.get(name, name.split(".")[0]), seconds, status))
    return cases


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--records", required=True)
    ap.add_argument("--logs", required=True)
    ap.add_argument("--cores", default=str(os.cpu_count()))
    ap.add_argument("--load", default="")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    rows = read_records(args.records)
    trees = []
    for tree, label in (("debug", "Debug"), ("tsan", "TSan")):
        xml = os.path.join(args.logs, f"ctest-{tree}.xml")
        if os.path.exists(xml):
            cases = read_cases(xml, programs_of(os.path.join(args.logs, f"ctest-{tree}.json")))
            trees.append((label, cases))

    lines = []
    add = lines.append
    with open("/proc/loadavg") as f:
        load_end = " ".join(f.read().split()[:3])
    add(f"time table of the run that ended {time.strftime('%Y-%m-%d %H:%M')}: "
        f"{args.cores} cores; load {args.load or '?'} at the start, {load_end} at the end")
    def row(name, seconds, note=""):
        add(f"  {fmt(seconds)}  {name}" + (f"   {note}" if note else ""))

    for kind, title in (("build", "build"), ("tests", "tests")):
        part = [r for r in rows if r["kind"] == kind]
        if not part:
            continue
        add(title)
        for r in part:
            note = "" if r["status"] == "passed" else r["status"]
            if kind == "tests" and "scripts/test.d" not in r["name"]:
                label = "Debug" if "Debug" in r["name"] else "TSan"
                cases = next((c for t, c in trees if t == label), [])
                if cases:
                    failed = sum(1 for c in cases if c[3] == "failed")
                    note = (f"{len(cases)} cases" + (f", {failed} failed" if failed else "")
                            + (f"; {note}" if note else ""))
            row(r["name"], r["seconds"], note)

    programs = []
    for label, cases in trees:
        sums = {}
        for _, program, seconds, _ in cases:
            total, count = sums.get(program, (0.0, 0))
            sums[program] = (total + seconds, count + 1)
        programs += [(label, p, t, n) for p, (t, n) in sums.items() if t > 10]
    if programs:
        add("test programs over 10 s (the times of their cases added up)")
        for label, p, t, n in sorted(programs, key=lambda x: -x[2]):
            row(f"{label:<5} {p}", t, f"{n} case{'s' if n != 1 else ''}")

    stages = [r for r in rows if r["kind"] == "stage"]
    if stages:
        add("stages")
        for r in sorted(stages, key=lambda r: r["name"]):
            note = r["status"]
            if r["extra"] and r["extra"] != "0":
                note += f", peak {r['extra']} MiB"
            row(r["name"], r["seconds"], note)

    all_cases = [(s, f"{label:<5} {name}") for label, cases in trees for name, _, s, _ in cases]
    if all_cases:
        add("slowest ten test cases")
        for s, name in sorted(all_cases, reverse=True)[:10]:
            row(name, s)

    total = [r for r in rows if r["kind"] == "run"]
    if total:
        add("total")
        row("the whole run", total[-1]["seconds"], total[-1]["status"])

    text = "\n".join(lines) + "\n"
    print("== time table (also in " + args.out + ")")
    sys.stdout.write(text)
    try:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)
    except OSError as e:
        print(f"test_times: cannot write {args.out}: {e}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
