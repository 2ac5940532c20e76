#!/usr/bin/env python3
"""Runs the stages of scripts/test.d side by side.

run_stages.py [--jobs N] [--build DIR] [--tmp DIR] [--times FILE] [STAGE...]
run_stages.py --pair [STAGE STAGE]
run_stages.py --list

Each stage runs as its own job with VSKA_BUILD_DIR, its own TMPDIR (a folder
under --tmp named after the stage, where its run folders go) and its own log
(<build>/test-logs/<stage>.log); the X servers the stages start pick their
displays themselves (scripts/xvfb_run) and the simulators their ports, so no
two stages see each other. At most --jobs stages run at once (by default a
number from the cores and the free memory, see default_jobs), the longest
first: by the seconds its header's "# Duration: <n> s" line gives, else as
the last run measured it, else as a stage of DEFAULT_SECONDS; a stage whose
header says "# Runs alone: <why>" runs by itself before the others start,
so that no stage waits for the machine to empty (after the others when a
process of --wait-for, a build beside the stages, still runs then). A stage
that ends with a failure has its whole log printed at the end, under its
name; a stage that printed a SKIPPED line counts as skipped. The
screenshots each stage's log
names under <build>/xvfb/ must exist and be declared by its header's
"# Screenshots: <names or globs>" line, which every stage with an X server
has; no two stages' declarations may meet, nor may what a stage's code
removes under <build>/xvfb/ meet another stage's declaration (a stage that
breaks either is refused without running). STAGE arguments pick stages by
name, by number prefix or by glob.

--times FILE appends one line per stage, "stage<TAB>name<TAB>seconds<TAB>
status<TAB>peak resident MiB", for the run's time table.

--pair runs two Xvfb stages (the two given, else two picked at random)
alone one after the other and then both at once: both must pass at once as
they did alone, each writing the same screenshots (the same names, the same
sizes, pictures and not blank screens) as alone, and only pictures it
declares.

Every process a stage starts carries VSKA_TEST_STAGE=<stage> and the run's
VSKA_TEST_RUN in its environment; a stage that outlives its deadline (--timeout, 20 minutes by
default) is stopped through it, its processes first asked and then killed.
"""
import argparse
import fnmatch
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STAGE_DIR = os.path.join(ROOT, "scripts", "test.d")
ALONE_RE = re.compile(r"^#\s*Runs alone:\s*(.+)$")
# The seconds a stage takes side by side with the others, for the order of
# start: "# Duration: 45 s".
DURATION_RE = re.compile(r"^#\s*Duration:\s*(\d+(?:\.\d+)?)\s*s\s*$")
# A stage that says nothing of its time and was not measured yet.
DEFAULT_SECONDS = 60.0
# A direct call of xvfb-run: its display search races other X servers
# started at the same moment (scripts/xvfb_run lets the server choose).
XVFB_RUN_RE = re.compile(r"(^|[\s;&|(`])xvfb-run(\s|$)")
SKIPPED_RE = re.compile(r"^[\w.-]+: SKIPPED: .*$", re.M)
# The header line that declares the pictures a stage writes under
# <build>/xvfb/: file names or globs ("hs_*.png zxg_added.png").
SHOTS_RE = re.compile(r"^#\s*Screenshots:\s*(.+)$")
SHOT_PATTERN_RE = re.compile(r"^[\w.*?-]+\.png$")
# What a stage's code removes under "$out": rm -f "$out"/x*.png, rm -f
# "$out/x.png" (a variable in the name stands for anything).
REMOVE_RE = re.compile(r"\brm\s+-f\s+(.*)")
OUT_NAME_RE = re.compile(r"\"\$out\"/([^\s\"';|&)]+\.png)|\"\$out/([^\"]+\.png)\"")
START_GLOB_RE = re.compile(r"vska_xvfb_stage_start\s+\S+\s+\S+\s+\S+\s+\"([^\"]+)\"")
VAR_RE = re.compile(r"\$\{[^}]*\}|\$\w+|\$\d")
# The memory one stage takes at its peak (an AddressSanitizer program with
# its X server, simulators and page engine: the program stages' peaks are
# 2.0 to 2.4 GiB), and what is left for the rest of the machine. A stage
# starts only while the free memory, less what the stages already running
# may still take up to this peak, holds one more of it.
STAGE_MIB = 2304
RESERVE_MIB = 2048


class Stage:
    def __init__(self, path):
        self.path = path
        self.file = os.path.basename(path)
        self.name = self.file[:-3] if self.file.endswith(".sh") else self.file
        self.alone = None
        self.duration = None
        self.problem = None
        self.xvfb = False
        self.shots = []
        self.removes = []
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        reason = None
        for line in text.splitlines()[1:]:
            if not line.startswith("#"):
                break
            m = SHOTS_RE.match(line)
            if m:
                self.shots += m.group(1).replace(",", " ").split()
                continue
            m = DURATION_RE.match(line)
            if m:
                self.duration = float(m.group(1))
                continue
            m = ALONE_RE.match(line)
            if m:
                reason = [m.group(1).strip()]
            elif reason is not None and line.strip("# ") and not self.alone:
                reason.append(line.strip("# "))
            elif reason is not None and not self.alone:
                self.alone = " ".join(reason)
        if reason is not None and not self.alone:
            self.alone = " ".join(reason)
        code = [l for l in text.splitlines() if not l.lstrip().startswith("#")]
        self.xvfb = any("xvfb_run" in l for l in code)
        for line in code:
            m = REMOVE_RE.search(line)
            if m and "$out" in m.group(1):
                for a, b in OUT_NAME_RE.findall(m.group(1)):
                    self.removes.append(VAR_RE.sub("*", a or b))
            m = START_GLOB_RE.search(line)
            if m:
                self.removes.append(VAR_RE.sub("*", m.group(1)))
        bad = [p for p in self.shots if not SHOT_PATTERN_RE.match(p)]
        if any(XVFB_RUN_RE.search(l) for l in code):
            self.problem = ("calls xvfb-run, whose display search races the X servers of the stages "
                            "beside it: call \"$root/scripts/xvfb_run\" -s \"$screen\" instead")
        elif self.xvfb and not self.shots:
            self.problem = ("declares no screenshots: its header needs a line \"# Screenshots: "
                            "<prefix>_*.png\" (and any other names it writes under <build>/xvfb/)")
        elif bad:
            self.problem = (f"declares {bad[0]!r} as a screenshot: a file name or a glob of "
                            "letters, digits, _ - . * ? ending in .png")
        # Filled in by the run.
        self.proc = None
        self.start = None
        self.seconds = 0.0
        self.status = "not run"
        self.peak_kib = 0
        self.rss_kib = 0
        self.log = None
        self.deadline_hit = False


def globs_meet(a, b):
    """True when some file name matches both globs (of *, ? and plain
    characters)."""
    memo = {}

    def meet(i, j):
        if (i, j) in memo:
            return memo[i, j]
        if i == len(a) and j == len(b):
            r = True
        elif i < len(a) and a[i] == "*":
            r = meet(i + 1, j) or (j < len(b) and meet(i, j + 1))
        elif j < len(b) and b[j] == "*":
            r = meet(i, j + 1) or (i < len(a) and meet(i + 1, j))
        elif i < len(a) and j < len(b):
            r = (a[i] == b[j] or "?" in (a[i], b[j])) and meet(i + 1, j + 1)
        else:
            r = False
        memo[i, j] = r
        return r

    return meet(0, 0)


def declared(stage, name):
    """True when the stage's Screenshots line declares the picture name."""
    return any(fnmatch.fnmatchcase(name, p) for p in stage.shots)


def check_declarations(stages):
    """Marks the stages whose declared screenshots, or the pictures their
    code removes, meet another stage's declared ones: each picture under
    <build>/xvfb/ belongs to one stage, and only that stage removes it."""
    for s in stages:
        for other in stages:
            if other is s or s.problem:
                continue
            for mine in s.shots:
                hit = [p for p in other.shots if globs_meet(mine, p)]
                if hit:
                    s.problem = (f"declares the screenshots {mine}, which meet {hit[0]} "
                                 f"of {other.name}: give it a prefix of its own")
                    break
            if s.problem:
                break
            for gone in s.removes:
                hit = [p for p in other.shots if globs_meet(gone, p)]
                if hit:
                    s.problem = (f"removes {gone} under <build>/xvfb/, which meets the screenshots "
                                 f"{hit[0]} of {other.name}")
                    break
            if s.problem:
                break


def find_stages(patterns, stage_dir=None):
    stage_dir = stage_dir or STAGE_DIR
    stages = [Stage(os.path.join(stage_dir, f)) for f in sorted(os.listdir(stage_dir))
              if f.endswith(".sh")]
    check_declarations(stages)
    if not patterns:
        return stages
    picked = []
    for pat in patterns:
        hits = [s for s in stages
                if s.name == pat or s.file == pat or fnmatch.fnmatch(s.name, pat)
                or fnmatch.fnmatch(s.file, pat) or s.name.startswith(pat + "-")]
        if not hits:
            sys.exit(f"run_stages: no stage matches {pat!r}")
        picked += [s for s in hits if s not in picked]
    return picked


def mem_available_mib():
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    return int(line.split()[1]) // 1024
    except OSError:
        pass
    return 0


def default_jobs():
    """Three stages for every four cores (a stage keeps its program, its X
    server and the simulators busy about half of one core: it mostly waits
    on windows and answers), and no more stages than the free memory holds,
    at least one."""
    cores = len(os.sched_getaffinity(0))
    by_cpu = max(1, cores * 3 // 4)
    by_mem = max(1, (mem_available_mib() - RESERVE_MIB) // STAGE_MIB)
    return max(1, min(by_cpu, by_mem))


def memory_holds_one_more(running):
    """True when the free memory, less what the running stages may still
    take up to a stage's peak, holds another stage (always with none)."""
    if not running:
        return True
    pending = sum(max(0, STAGE_MIB - s.rss_kib // 1024) for s in running)
    return mem_available_mib() - RESERVE_MIB - pending >= STAGE_MIB


def expected_seconds(stage, known):
    """The seconds the stage is expected to take: its header's Duration
    line, else the last run's measure (|known|), else DEFAULT_SECONDS."""
    if stage.duration is not None:
        return stage.duration
    return known.get(stage.name, DEFAULT_SECONDS)


def start_order(stages, known):
    """The stages in their order of start: those that run alone first, then
    the shared ones, each the longest first (by name where two take the
    same), so that the last to start are the short ones and the tail of the
    run is short."""
    return sorted(stages, key=lambda s: (not s.alone, -expected_seconds(s, known), s.name))


def last_durations(times_files):
    """Seconds per stage from earlier runs' time records."""
    known = {}
    for path in times_files:
        try:
            with open(path, encoding="utf-8") as f:
                for line in f:
                    parts = line.rstrip("\n").split("\t")
                    if len(parts) >= 3 and parts[0] == "stage":
                        try:
                            known[parts[1]] = float(parts[2])
                        except ValueError:
                            pass
        except OSError:
            pass
    return known


# The run's own tag. Stages of another run on the same machine (another
# checkout's scripts/test, a second runner) carry the same stage names, so a
# process counts as a stage's only when it carries this run's tag as well:
# scripts/test sets it for the whole run; a runner started by hand makes one.
RUN_TAG = os.environ.get("VSKA_TEST_RUN") or f"stages-{os.getpid()}-{time.time_ns()}"
os.environ["VSKA_TEST_RUN"] = RUN_TAG


def stage_pids():
    """{stage name: pids} of this run's processes that carry VSKA_TEST_STAGE."""
    me = os.getpid()
    found = {}
    run_item = b"VSKA_TEST_RUN=" + RUN_TAG.encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == me:
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if run_item not in env:
            continue
        for item in env:
            if item.startswith(b"VSKA_TEST_STAGE="):
                found.setdefault(item[16:].decode(errors="replace"), []).append(int(pid))
                break
    return found


def tagged_pids(name):
    return stage_pids().get(name, [])


def process_runs(pid):
    """True while pid runs (an ended child its parent has not reaped yet,
    a zombie, has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def rss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            continue
    return total


def stop_tagged(stage):
    """Asks every process of the stage to end, then kills what is left."""
    for sig, wait in ((signal.SIGTERM, 10), (signal.SIGKILL, 2)):
        pids = tagged_pids(stage.name)
        if stage.proc and stage.proc.poll() is None:
            pids.append(stage.proc.pid)
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, sig)
            except OSError:
                pass
        end = time.time() + wait
        while time.time() < end and tagged_pids(stage.name):
            time.sleep(0.2)


def shots_named(log_text, out_dir):
    """The screenshots under out_dir a stage's log names ({a,b} expanded)."""
    names = set()
    prefix = re.escape(out_dir.rstrip("/") + "/")
    for m in re.finditer(prefix + r"([\w.{},-]+?\.png)", log_text):
        names.update(expand_braces(m.group(1)))
    return sorted(names)


def expand_braces(text):
    m = re.search(r"\{([^{}]*)\}", text)
    if not m:
        return [text]
    out = []
    for part in m.group(1).split(","):
        out += expand_braces(text[:m.start()] + part + text[m.end():])
    return out


class Runner:
    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.out = os.path.join(self.build, "xvfb")
        self.logs = os.path.join(self.build, "test-logs")
        self.tmp = os.path.abspath(args.tmp) if args.tmp else None
        self.times = args.times
        self.timeout = args.timeout
        self.wait_for = getattr(args, "wait_for", [])
        self.quiet = False
        os.makedirs(self.logs, exist_ok=True)

    def launch(self, stage):
        stage.log = os.path.join(self.logs, stage.name + ".log")
        env = dict(os.environ)
        env["VSKA_BUILD_DIR"] = self.build
        env["VSKA_TEST_STAGE"] = stage.name
        if self.tmp:
            tmp = os.path.join(self.tmp, stage.name)
            os.makedirs(tmp, exist_ok=True)
            env["TMPDIR"] = tmp
        log = open(stage.log, "w", encoding="utf-8")
        stage.start = time.time()
        stage.peak_kib = 0
        stage.rss_kib = 0
        stage.deadline_hit = False
        stage.proc = subprocess.Popen(["bash", stage.path], cwd=ROOT, env=env, stdout=log,
                                      stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                      start_new_session=True)
        log.close()
        self.say(f"== stage {stage.name} started")

    def finish(self, stage):
        stage.seconds = time.time() - stage.start
        code = stage.proc.returncode
        text = open(stage.log, encoding="utf-8", errors="replace").read()
        if stage.deadline_hit:
            stage.status = f"FAILED (stopped after its deadline of {self.timeout} s)"
        elif code != 0:
            stage.status = f"FAILED (exit {code})"
        elif SKIPPED_RE.search(text):
            stage.status = "skipped: " + SKIPPED_RE.search(text).group(0).split("SKIPPED: ", 1)[1]
        else:
            stage.status = "passed"
        # Whatever the stage left running goes now, so that it cannot
        # disturb the stages after it (the leftover check still names it).
        left = tagged_pids(stage.name)
        if left:
            stage.status = (stage.status if stage.status != "passed" else "FAILED") + \
                f"; {len(left)} process(es) still ran after it ended"
            stop_tagged(stage)
        self.say(f"== stage {stage.name} {stage.status} ({stage.seconds:.0f} s)")

    def record(self, stages):
        """The stages' lines of the time records."""
        if not self.times:
            return
        with open(self.times, "a", encoding="utf-8") as f:
            for s in stages:
                f.write(f"stage\t{s.name}\t{s.seconds:.1f}\t{s.status}\t{s.peak_kib // 1024}\n")

    def others_running(self):
        """True while a process of --wait-for (a build beside the stages)
        still runs; says once that the stage that runs alone waits for it."""
        alive = [p for p in self.wait_for if process_runs(p)]
        if alive and not getattr(self, "_said_wait", False):
            self.say("== the build beside the stages still runs: the stages that run alone wait for "
                     "its end, after the others")
            self._said_wait = True
        return bool(alive)

    def say(self, text):
        if not self.quiet:
            print(text, flush=True)

    def sample(self, running):
        pids = stage_pids()
        for stage in running:
            stage.rss_kib = rss_kib(pids.get(stage.name, []))
            stage.peak_kib = max(stage.peak_kib, stage.rss_kib)
            if self.timeout and time.time() - stage.start > self.timeout and not stage.deadline_hit:
                stage.deadline_hit = True
                self.say(f"== stage {stage.name} passed its deadline of {self.timeout} s: stopping it")
                stop_tagged(stage)

    def run(self, stages, jobs):
        """Runs the stages in their order, at most jobs at once; a stage that
        runs alone waits until none runs and has the machine to itself until
        it ends. Returns the stages in their order of start."""
        for s in stages:
            if s.problem:
                s.status = "FAILED (does not fit the runner: " + s.problem + ")"
                self.say(f"== stage {s.name} {s.status}")
        running = []
        started = []
        queue = [(s, bool(s.alone)) for s in stages if not s.problem]
        try:
            self.loop(queue, running, started, jobs)
        except KeyboardInterrupt:
            for stage in running:
                self.say(f"== stage {stage.name} interrupted: stopping it")
                stage.deadline_hit = False
                stop_tagged(stage)
                stage.proc.wait()
                self.finish(stage)
                stage.status = "FAILED (interrupted)"
            raise
        return started

    def loop(self, queue, running, started, jobs):
        last_sample = 0.0
        while queue or running:
            while queue and not any(r.alone for r in running):
                stage, by_itself = queue[0]
                if by_itself and running:
                    break
                if by_itself and self.others_running():
                    if any(not alone for _, alone in queue):
                        # The build beside still runs: the stages that run
                        # alone go after the others instead of holding them.
                        queue.sort(key=lambda item: item[1])
                        continue
                    break
                if not by_itself and len(running) >= jobs:
                    break
                if not by_itself and not memory_holds_one_more(running):
                    break
                queue.pop(0)
                self.launch(stage)
                running.append(stage)
                started.append(stage)
                if by_itself:
                    self.say(f"   (alone: {stage.alone})")
                    break
            time.sleep(0.25)
            if time.time() - last_sample >= 1.0:
                self.sample(running)
                last_sample = time.time()
            for stage in list(running):
                if stage.proc.poll() is not None:
                    running.remove(stage)
                    self.finish(stage)

    def check_shots(self, stages):
        """Each screenshot a stage names exists; no two stages name one."""
        owner = {}
        for s in stages:
            if s.status != "passed":
                continue
            text = open(s.log, encoding="utf-8", errors="replace").read()
            for name in shots_named(text, self.out):
                path = os.path.join(self.out, name)
                if not declared(s, name):
                    s.status = (f"FAILED (names the screenshot {name}, which its header's "
                                f"Screenshots line ({' '.join(s.shots) or 'none'}) does not declare)")
                elif not os.path.isfile(path) or os.path.getsize(path) == 0:
                    s.status = f"FAILED (names the screenshot {path}, which is missing or empty)"
                elif name in owner and owner[name] is not s:
                    s.status = f"FAILED (names the screenshot {name}, as {owner[name].name} does)"
                    owner[name].status = s.status.replace(owner[name].name, s.name)
                else:
                    owner[name] = s
        return owner


def print_failures(stages):
    failed = [s for s in stages if s.status.startswith("FAILED")]
    for s in failed:
        print(f"\n======== log of the failed stage {s.name}: {s.status}", flush=True)
        if s.log and os.path.exists(s.log):
            with open(s.log, encoding="utf-8", errors="replace") as f:
                sys.stdout.write(f.read())
        print(f"======== end of the log of {s.name}", flush=True)
    return failed


def picture_facts(path):
    """(width, height, colours) of a picture, None when it is none."""
    try:
        out = subprocess.run(["identify", "-format", "%w %h %k", path], capture_output=True,
                             text=True, timeout=60).stdout.split()
        return tuple(int(x) for x in out[:3]) if len(out) >= 3 else None
    except (OSError, ValueError, subprocess.TimeoutExpired):
        return None


def pictures_in(folder):
    """{name: modification time} of the pictures in folder."""
    try:
        return {n: os.path.getmtime(os.path.join(folder, n)) for n in os.listdir(folder)
                if n.endswith(".png")}
    except OSError:
        return {}


def run_pair(runner, names, stage_dir=None):
    stages = [s for s in find_stages([], stage_dir) if s.xvfb and not s.alone and not s.problem]
    if names:
        pair = find_stages(names, stage_dir)
        if len(pair) != 2:
            sys.exit("run_stages: --pair takes two stages")
    else:
        pair = random.sample(stages, 2)
    print(f"== pair: {pair[0].name} and {pair[1].name}", flush=True)
    # A stage's screenshots: the pictures under <build>/xvfb/ its run wrote
    # (and those its log names).
    alone_sets = {}
    for s in pair:
        before = pictures_in(runner.out)
        began = time.time()
        runner.run([s], 1)
        runner.check_shots([s])
        if s.status != "passed":
            print_failures([s])
            print(f"pair: {s.name} does not pass alone, so the pair says nothing")
            return 1
        text = open(s.log, encoding="utf-8", errors="replace").read()
        written = {n for n, t in pictures_in(runner.out).items() if t >= began or n not in before}
        alone_sets[s.name] = {n: picture_facts(os.path.join(runner.out, n))
                              for n in written | set(shots_named(text, runner.out))}
        os.replace(s.log, s.log[:-4] + ".alone.log")
    problems = []
    for s in pair:
        strays = sorted(n for n in alone_sets[s.name] if not declared(s, n))
        if strays:
            problems.append(f"{s.name} writes {strays}, which its Screenshots line does not declare")
    shared = set(alone_sets[pair[0].name]) & set(alone_sets[pair[1].name])
    if shared:
        problems.append(f"both stages write {sorted(shared)}")
    begin = time.time()
    runner.run(pair, 2)
    overlap = min(s.start + s.seconds for s in pair) - max(s.start for s in pair)
    runner.check_shots(pair)
    if overlap <= 0:
        problems.append("the two stages did not run at the same time")
    for s in pair:
        if s.status != "passed":
            problems.append(f"{s.name}: {s.status} side by side")
            continue
        now = {n: picture_facts(os.path.join(runner.out, n)) for n in alone_sets[s.name]
               if os.path.exists(os.path.join(runner.out, n))}
        if set(now) != set(alone_sets[s.name]):
            problems.append(f"{s.name}: side by side it left out "
                            f"{sorted(set(alone_sets[s.name]) - set(now))}")
        for n, facts in now.items():
            path = os.path.join(runner.out, n)
            if os.path.getmtime(path) < begin:
                problems.append(f"{s.name}: {n} was not written side by side")
            elif facts is None:
                problems.append(f"{s.name}: {n} is no picture")
            elif alone_sets[s.name].get(n) and facts[:2] != alone_sets[s.name][n][:2]:
                problems.append(f"{s.name}: {n} is {facts[0]}x{facts[1]} side by side, "
                                f"{alone_sets[s.name][n][0]}x{alone_sets[s.name][n][1]} alone")
            elif facts[2] <= 2:
                problems.append(f"{s.name}: {n} shows a blank screen ({facts[2]} colours)")
    print_failures(pair)
    for s in pair:
        print(f"pair: {s.name}: {s.status}, {len(alone_sets[s.name])} screenshot(s), "
              f"{s.seconds:.0f} s side by side", flush=True)
    print(f"pair: ran {overlap:.0f} s at the same time; "
          f"{sum(len(v) for v in alone_sets.values())} screenshots, each written by one stage only",
          flush=True)
    for p in problems:
        print("pair: FAILED: " + p)
    if not problems:
        print("pair: passed: both stages pass side by side as they do alone")
    return 1 if problems else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("stages", nargs="*")
    ap.add_argument("--jobs", "-j", type=int, default=0)
    ap.add_argument("--build", default=os.environ.get("VSKA_BUILD_DIR", os.path.join(ROOT, "build")))
    ap.add_argument("--tmp", default=None)
    ap.add_argument("--times", default=None)
    ap.add_argument("--timeout", type=int, default=1200)
    ap.add_argument("--wait-for", type=int, action="append", default=[],
                    help="a process to wait for before a stage that runs alone")
    ap.add_argument("--pair", action="store_true")
    ap.add_argument("--stage-dir", default=STAGE_DIR, help=argparse.SUPPRESS)
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()
    runner = Runner(args)
    if args.list:
        for s in find_stages(args.stages, args.stage_dir):
            notes = []
            if s.alone:
                notes.append("alone: " + s.alone)
            if s.xvfb:
                notes.append("X server")
            if s.shots:
                notes.append("screenshots " + " ".join(s.shots))
            if s.problem:
                notes.append("DOES NOT FIT: " + s.problem)
            print(f"{s.name}" + (f"  ({'; '.join(notes)})" if notes else ""))
        return 0
    if args.pair:
        return run_pair(runner, args.stages, args.stage_dir)
    stages = find_stages(args.stages, args.stage_dir)
    jobs = args.jobs or default_jobs()
    stages = start_order(stages, last_durations([os.path.join(args.build, "test-times.tsv")]))
    alone = [s.name for s in stages if s.alone]
    print(f"== stages: {len(stages)}, {jobs} at once"
          + (f"; alone before them: {', '.join(alone)}" if alone else ""), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    try:
        started = runner.run(stages, jobs)
    except KeyboardInterrupt:
        runner.record([s for s in stages if s.start])
        print_failures([s for s in stages if s.start])
        return 130
    runner.check_shots(started)
    runner.record(stages)
    failed = print_failures(stages)
    skipped = [s for s in stages if s.status.startswith("skipped")]
    for s in skipped:
        print(f"== stage {s.name} {s.status}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
