#!/usr/bin/env python3
"""Checks that a test run left nothing behind.

leftover_check.py start STATE RUN_TMP       notes /tmp's test folders.
leftover_check.py check STATE TAG RUN_TMP   fails (exit 1) when a process
                                            that carries TAG in its
                                            environment still runs, or when
                                            the run's temporary folder holds
                                            anything.

scripts/test gives the run a temporary folder of its own, RUN_TMP, and each
of its jobs (the test programs of one build, one stage) a folder in it as
TMPDIR, where every test makes its folders; anything still in a job's
folder at the end is a leftover of that job, whatever its name. In the
folder RUN_TMP/xdg-runtime, the run's XDG_RUNTIME_DIR when the caller had
none, only the program's own runtime folders (vska-*) count: the desktop
libraries keep their sockets there by design.

Every process a test starts inherits the run's tag (scripts/test exports
it), so a server a test forgot to stop is found by it; run the check
without the tag in its own environment.

Test folders (vska_*, vska-*) that appeared directly in /tmp during the run
are listed as well, but not counted: nothing of the run makes its folders
there (scripts/check_temp_folders.py refuses a folder template under /tmp in
the tree), and other runs on the same machine do.
"""
import os
import sys

PREFIXES = ("vska_", "vska-")
RUNTIME = "xdg-runtime"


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


def run_leftovers(run_tmp):
    """(job, path) of everything left in the jobs' folders of run_tmp."""
    left = []
    try:
        jobs = sorted(os.listdir(run_tmp))
    except OSError:
        return left
    for job in jobs:
        folder = os.path.join(run_tmp, job)
        if not os.path.isdir(folder) or os.path.islink(folder):
            left.append(("the run", folder))
            continue
        for name in sorted(os.listdir(folder)):
            if job == RUNTIME and not name.startswith(PREFIXES):
                continue
            left.append((job, os.path.join(folder, name)))
    return left


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "start":
        with open(sys.argv[2], "w") as f:
            f.write("\n".join(sorted(tmp_entries())))
        return 0
    if len(sys.argv) == 5 and sys.argv[1] == "check":
        with open(sys.argv[2]) as f:
            before = set(f.read().split())
        procs = tagged_processes(sys.argv[3])
        left = run_leftovers(sys.argv[4])
        for pid, cmd in procs:
            print(f"leftover process {pid}: {cmd}")
        for job, path in left:
            print(f"leftover of {job}: {path}")
        others = sorted(tmp_entries() - before)
        if others:
            print(f"not counted: {len(others)} test folder(s) appeared in /tmp during the run "
                  "(no test of this run makes its folders there; other runs on this machine do): "
                  + " ".join(others[:10]) + (" ..." if len(others) > 10 else ""))
        return 1 if procs or left else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
