#!/usr/bin/env python3
"""Checks that a test run left nothing behind.

leftover_check.py start STATE       notes the temporary folder's entries.
leftover_check.py check STATE TAG   fails (exit 1) when a process that carries
                                    TAG in its environment still runs, or when
                                    /tmp holds a test folder (vska_*, vska-*)
                                    that was not there at the start.

Every process a test starts inherits the run's tag (scripts/test exports
it), so a server a test forgot to stop is found by it; run the check
without the tag in its own environment.
"""
import os
import sys

PREFIXES = ("vska_", "vska-")


def tmp_entries():
    try:
        return {n for n in os.listdir("/tmp") if n.startswith(PREFIXES)}
    except OSError:
        return set()


def tagged_processes(tag):
    me = os.getpid()
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == me:
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
            if tag.encode() not in env:
                continue
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            found.append((int(pid), cmd))
        except OSError:
            continue
    return found


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "start":
        with open(sys.argv[2], "w") as f:
            f.write("\n".join(sorted(tmp_entries())))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        with open(sys.argv[2]) as f:
            before = set(f.read().split())
        left = sorted(tmp_entries() - before)
        procs = tagged_processes(sys.argv[3])
        for pid, cmd in procs:
            print(f"leftover process {pid}: {cmd}")
        for name in left:
            print(f"leftover temporary folder /tmp/{name}")
        return 1 if procs or left else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
