#!/usr/bin/env python3
"""Fails on an #include "<module>/..." whose module the includer does not declare.

CMake sees only the libraries a module links; a header-only include of a
module that is not among the includer's declared dependencies slips past
it. The configure writes every module's folder, files and declared
dependencies to <build>/module_deps.txt; this check reads it and every
C/C++ file of the tree:

- a file belongs to the module that lists it (its sources, headers, tests
  or test support), else to the module whose folder holds it (the deepest
  one; fuzzers and headers not listed belong to their folder's module);
- an include belongs to the module whose folder holds the included path;
- the include is declared when that module is the includer's own (any
  module of the same folder), one of its DEPS or PRIVATE_DEPS, or, for a
  test file or a test support file, one of its test dependencies.

Usage: check_module_includes.py --root <tree> --deps <build>/module_deps.txt
       [--self-test]

With --self-test the tree is copied to a temporary folder, an include of a
module no other module may use is planted in one file of the lowest layer,
and the check must fail naming that file and that include; the copy is
removed afterwards.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cc", ".cpp", ".c")


class Graph:
    def __init__(self, path):
        self.kind = {}
        self.layer = {}
        self.dir = {}
        self.deps = {}
        self.test_deps = {}
        self.file_owner = {}
        self.test_files = set()
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                parts = line.split("\t")
                tag, name, rest = parts[0], parts[1], [p for p in parts[2:] if p]
                if tag == "module":
                    self.kind[name], self.layer[name], self.dir[name] = rest[0], rest[1], rest[2]
                    self.deps.setdefault(name, set())
                    self.test_deps.setdefault(name, set())
                elif tag in ("deps", "private_deps"):
                    self.deps[name].update(rest)
                elif tag == "test_deps":
                    self.test_deps[name].update(rest)
                elif tag == "file":
                    self.file_owner.setdefault(rest[0], name)
                elif tag == "test_file":
                    self.file_owner.setdefault(rest[0], name)
                    self.test_files.add(rest[0])
        self.by_dir = {}
        for name, d in self.dir.items():
            self.by_dir.setdefault(d, []).append(name)

    def folder_of(self, path):
        """The deepest module folder that holds |path|, or None."""
        best = None
        for d in self.by_dir:
            if d == ".":
                continue
            if path == d or path.startswith(d + "/"):
                if best is None or len(d) > len(best):
                    best = d
        return best

    def owners(self, path):
        """The modules a file of the tree belongs to."""
        if path in self.file_owner:
            return [self.file_owner[path]]
        d = self.folder_of(path)
        if d is None:
            return []
        # A file of a folder that no module lists: every non-program module
        # of the folder (a module and its handlers or test support).
        names = [n for n in self.by_dir[d] if self.kind[n] != "program"]
        return names or self.by_dir[d]

    def allowed_folders(self, path, owners):
        test_like = (path in self.test_files or "/tests/" in path or "/fuzz/" in path)
        folders = set()
        for m in owners:
            folders.add(self.dir[m])
            mods = set(self.deps[m])
            if test_like or self.kind[m] in ("test_support", "program"):
                mods |= self.test_deps[m]
            for dep in mods:
                if dep in self.dir:
                    folders.add(self.dir[dep])
        return folders


def tree_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-co", "--exclude-standard"],
                             check=True, capture_output=True, text=True).stdout.split("\n")
        files = [f for f in out if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for dp, dn, fn in os.walk(root):
            dn[:] = [d for d in dn if d not in (".git", "build") and not d.startswith("build-")]
            for name in fn:
                files.append(os.path.relpath(os.path.join(dp, name), root))
    return sorted(f for f in files if f.endswith(SOURCE_SUFFIXES)
                  and os.path.isfile(os.path.join(root, f)))


def check(root, graph):
    """The undeclared includes of the tree, as printable lines."""
    problems = []
    for rel in tree_files(root):
        owners = graph.owners(rel)
        if not owners:
            continue
        allowed = None
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                folder = graph.folder_of(target)
                if folder is None:
                    continue  # No module of the tree (a system or kit header).
                if allowed is None:
                    allowed = graph.allowed_folders(rel, owners)
                if folder in allowed:
                    continue
                included = ", ".join(sorted(
                    n for n in graph.by_dir[folder]
                    if graph.kind[n] not in ("program", "test_support"))
                    or graph.by_dir[folder])
                problems.append('%s:%d: #include "%s": %s does not declare %s (add it to DEPS, '
                                'PRIVATE_DEPS or, for tests, TEST_DEPS)'
                                % (rel, number, target, " / ".join(owners), included))
    return problems


def self_test(root, graph):
    """Plants an undeclared include in a copy of the tree; True when caught."""
    lowest = [n for n in graph.kind if graph.layer[n] == "platform"
              and graph.kind[n] == "library"]
    highest = [n for n in graph.kind if graph.kind[n] in ("library", "interface")
               and graph.layer[n] == "shell"]
    if not lowest or not highest:
        print("module-includes self-test: no platform or shell module to plant between")
        return False
    victim_module, planted_module = sorted(lowest)[0], sorted(highest)[0]
    victim = next((f for f, o in sorted(graph.file_owner.items())
                   if o == victim_module and f.endswith(".cc") and f not in graph.test_files),
                  None)
    planted_dir = graph.dir[planted_module]
    header = next((f for f in tree_files(root) if f.startswith(planted_dir + "/")
                   and f.endswith(".h") and "/tests/" not in f), None)
    if victim is None or header is None:
        print("module-includes self-test: nothing to plant")
        return False
    tmp = tempfile.mkdtemp(prefix="vska-includes.")
    try:
        for rel in tree_files(root):
            dest = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copyfile(os.path.join(root, rel), dest)
        with open(os.path.join(tmp, victim), "a", encoding="utf-8") as f:
            f.write('\n#include "%s"\n' % header)
        problems = check(tmp, graph)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    wanted = [p for p in problems if p.startswith(victim + ":") and header in p]
    if len(wanted) == 1:
        print("module-includes self-test: the planted include was refused:\n  " + wanted[0])
        return True
    print("module-includes self-test FAILED: planted %s into %s; the check reported %d line(s):"
          % (header, victim, len(problems)))
    for p in problems:
        print("  " + p)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--deps", required=True)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    graph = Graph(args.deps)
    if args.self_test:
        return 0 if self_test(root, graph) else 1
    problems = check(root, graph)
    for p in problems:
        print(p)
    if problems:
        print("module-includes: %d undeclared include(s)" % len(problems))
        return 1
    print("module-includes: every include of a module is declared (%d modules)" % len(graph.kind))
    return 0


if __name__ == "__main__":
    sys.exit(main())
