#!/usr/bin/env python3
"""Tests of the stage runner (scripts/run_stages.py) and the leftover check
(scripts/leftover_check.py) over made-up stages in a temporary folder."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, SCRIPTS)
import run_stages  # noqa: E402

RUNNER = os.path.join(SCRIPTS, "run_stages.py")
LEFTOVER = os.path.join(SCRIPTS, "leftover_check.py")


class StageFolder:
    """A folder of stages, a build folder and a run folder of their own."""

    def __init__(self, test):
        self.tmp = tempfile.TemporaryDirectory(prefix="run_stages_test.")
        test.addCleanup(self.tmp.cleanup)
        self.root = self.tmp.name
        self.stages = os.path.join(self.root, "test.d")
        self.build = os.path.join(self.root, "build")
        self.run_tmp = os.path.join(self.root, "run")
        self.events = os.path.join(self.root, "events.txt")
        for d in (self.stages, self.build, self.run_tmp):
            os.makedirs(d)

    def add(self, name, body, header=""):
        with open(os.path.join(self.stages, name + ".sh"), "w") as f:
            f.write("#!/usr/bin/env bash\n# A made-up stage.\n" + header + "\n" + body + "\n")

    def run(self, *args, timeout=120):
        return subprocess.run(
            [sys.executable, RUNNER, "--stage-dir", self.stages, "--build", self.build,
             "--tmp", self.run_tmp, "--times", os.path.join(self.root, "times.tsv"), *args],
            capture_output=True, text=True, timeout=timeout,
            env=dict(os.environ, EVENTS=self.events))

    def intervals(self):
        """{stage: (start, end)} from the events the stages wrote."""
        spans = {}
        with open(self.events) as f:
            for line in f:
                what, name, at = line.split()
                start, end = spans.get(name, (None, None))
                spans[name] = (float(at), end) if what == "start" else (start, float(at))
        return spans


# A stage that notes when it starts and ends, and sleeps between.
TIMED = 'echo "start $VSKA_TEST_STAGE $EPOCHREALTIME" >>"$EVENTS"; sleep {s}; ' \
        'echo "end $VSKA_TEST_STAGE $EPOCHREALTIME" >>"$EVENTS"'


def overlap(a, b):
    return min(a[1], b[1]) - max(a[0], b[0]) > 0.05


class HeaderTest(unittest.TestCase):
    def test_the_runner_reads_what_a_stage_header_and_code_say(self):
        f = StageFolder(self)
        f.add("10-direct", 'timeout 5 xvfb-run -a -s "-screen 0 8x8x24" true')
        f.add("11-own", 'timeout 5 "$root/scripts/xvfb_run" -s "$screen" true',
              header="# It runs under xvfb-run no more.\n# Screenshots: own_*.png, own.png\n"
                     "# Duration: 45 s")
        f.add("13-undeclared", 'timeout 5 "$root/scripts/xvfb_run" -s "$screen" true')
        f.add("12-alone", "true", header="# Runs alone: a flood that needs\n# all the cores.\n#\n"
                                         "# Not part of the reason.")
        stages = {s.name: s for s in run_stages.find_stages([], f.stages)}
        self.assertIn("scripts/xvfb_run", stages["10-direct"].problem)
        self.assertIsNone(stages["11-own"].problem)
        self.assertTrue(stages["11-own"].xvfb)
        self.assertIsNone(stages["11-own"].alone)
        self.assertEqual(["own_*.png", "own.png"], stages["11-own"].shots)
        self.assertIn("declares no screenshots", stages["13-undeclared"].problem)
        self.assertEqual("a flood that needs all the cores.", stages["12-alone"].alone)
        self.assertEqual(45.0, stages["11-own"].duration)
        self.assertIsNone(stages["12-alone"].duration)
        self.assertEqual(["11-own"], [s.name for s in run_stages.find_stages(["11"], f.stages)])

    def test_globs_meet_when_one_file_name_matches_both(self):
        cases = [("hs_*.png", "hs_list_1.png", True), ("hs_*.png", "zxg_added.png", False),
                 ("login_*.png", "log_full_*.png", False), ("program_*.png",
                 "program_settings_hq_line.png", True), ("account_login_*.png",
                 "account_pages_*.png", False), ("a*.png", "*b.png", True),
                 ("kline_*_1200.png", "kline_week_*.png", True), ("x?.png", "xy.png", True),
                 ("x?.png", "x.png", False), ("gallery_charts.png", "gallery_layouts.png", False)]
        for a, b, meet in cases:
            self.assertEqual(meet, run_stages.globs_meet(a, b), (a, b))
            self.assertEqual(meet, run_stages.globs_meet(b, a), (b, a))

    def test_stages_whose_screenshots_meet_are_refused(self):
        f = StageFolder(self)
        f.add("60-wide", 'true', header="# Screenshots: program_*.png")
        f.add("61-named", 'true', header="# Screenshots: program_settings_hq_line.png zxg_added.png")
        f.add("62-apart", 'rm -f "$out"/hs_*.png "$out/hs_$n.png"',
              header="# Screenshots: hs_*.png zxg_removed.png")
        f.add("63-removes", 'rm -f "$out/zxg_added.png"', header="# Screenshots: kb_*.png")
        f.add("64-starts", 'vska_xvfb_stage_start "$root" "$debug" "$out" "hs_open*.png" hs',
              header="# Screenshots: hs2_*.png")
        f.add("65-bad", 'true', header="# Screenshots: <build>/xvfb/a.png")
        stages = {s.name: s for s in run_stages.find_stages([], f.stages)}
        self.assertIn("meet program_settings_hq_line.png of 61-named", stages["60-wide"].problem)
        self.assertIn("meet program_*.png of 60-wide", stages["61-named"].problem)
        self.assertIsNone(stages["62-apart"].problem)
        self.assertEqual(["hs_*.png", "hs_*.png"], stages["62-apart"].removes)
        self.assertIn("removes zxg_added.png", stages["63-removes"].problem)
        self.assertIn("removes hs_open*.png", stages["64-starts"].problem)
        self.assertIn("a file name or a glob", stages["65-bad"].problem)

    def test_screenshots_are_read_from_the_passed_line_with_brace_lists(self):
        text = ("x: passed: /b/xvfb/nav_1_home.png /b/xvfb/dialogs_{box,menu}.png, "
                "/b/xvfbx/other.png /b/xvfb/a.png;\n")
        self.assertEqual(["a.png", "dialogs_box.png", "dialogs_menu.png", "nav_1_home.png"],
                         run_stages.shots_named(text, "/b/xvfb"))


class OrderTest(unittest.TestCase):
    def test_the_longest_start_first_and_those_that_run_alone_before_all(self):
        f = StageFolder(self)
        # name, header, seconds the last run measured (None: not measured)
        cases = [
            ("10-short-hint", "# Duration: 5 s", 300.0),  # the header wins over the last run
            ("11-long-hint", "# Duration: 120 s", None),
            ("12-measured", "", 90.0),
            ("13-unknown", "", None),  # DEFAULT_SECONDS
            ("14-tie", "# Duration: 60 s", None),  # ties go by name
            ("15-alone-short", "# Runs alone: it measures.\n# Duration: 10 s", None),
            ("16-alone-long", "# Runs alone: it floods.\n# Duration: 80 s", None),
        ]
        for name, header, _ in cases:
            f.add(name, "true", header=header)
        known = {name: seconds for name, _, seconds in cases if seconds is not None}
        known["99-gone"] = 1000.0  # a stage of an earlier run that is no more
        order = run_stages.start_order(run_stages.find_stages([], f.stages), known)
        self.assertEqual(["16-alone-long", "15-alone-short", "11-long-hint", "12-measured",
                          "13-unknown", "14-tie", "10-short-hint"], [s.name for s in order])
        self.assertEqual(60.0, run_stages.DEFAULT_SECONDS)

    def test_every_stage_of_the_repository_says_how_long_it_takes(self):
        # A fresh clone has no earlier times: the order comes from the headers.
        missing = [s.name for s in run_stages.find_stages([]) if s.duration is None]
        self.assertEqual([], missing)


class RunTest(unittest.TestCase):
    def test_stages_run_at_most_jobs_at_once_and_the_alone_one_by_itself_first(self):
        f = StageFolder(self)
        for i, hint in enumerate((1, 4, 2, 3)):
            f.add(f"2{i}-shared", TIMED.format(s=1), header=f"# Duration: {hint} s")
        f.add("30-alone", TIMED.format(s=1), header="# Runs alone: it measures.")
        out = f.run("-j", "2")
        self.assertEqual(0, out.returncode, out.stdout + out.stderr)
        started = [line.split()[2] for line in out.stdout.splitlines()
                   if line.startswith("== stage ") and line.endswith(" started")]
        self.assertEqual(["30-alone", "21-shared", "23-shared", "22-shared", "20-shared"], started)
        spans = f.intervals()
        shared = [spans[f"2{i}-shared"] for i in range(4)]
        for t in shared:
            at_once = sum(1 for u in shared if overlap(t, u))
            self.assertLessEqual(at_once, 2)
        self.assertTrue(any(overlap(shared[0], u) for u in shared[1:]))
        for t in shared:
            self.assertFalse(overlap(spans["30-alone"], t))
            self.assertLess(spans["30-alone"][1], t[0])
        # Each stage had a folder of its own as TMPDIR.
        self.assertEqual(sorted(spans), sorted(os.listdir(f.run_tmp)))

    def test_the_alone_one_goes_after_the_others_while_the_build_beside_runs(self):
        f = StageFolder(self)
        for i in range(2):
            f.add(f"2{i}-shared", TIMED.format(s=1))
        f.add("30-alone", TIMED.format(s=1), header="# Runs alone: it measures.")
        began = time.time()
        beside = subprocess.Popen(["sleep", "3"])
        self.addCleanup(beside.wait)
        self.addCleanup(beside.kill)
        out = f.run("-j", "2", "--wait-for", str(beside.pid))
        self.assertEqual(0, out.returncode, out.stdout + out.stderr)
        spans = f.intervals()
        for name in ("20-shared", "21-shared"):
            self.assertLess(spans[name][1], spans["30-alone"][0])
        # Not before the build beside ended.
        self.assertGreaterEqual(spans["30-alone"][0], began + 3)
        self.assertIn("the build beside the stages still runs", out.stdout)

    def test_a_failed_stage_prints_its_whole_log_under_its_name(self):
        f = StageFolder(self)
        f.add("40-fails", 'for i in $(seq 300); do echo "line $i"; done; exit 3')
        f.add("41-passes", "echo 41: passed")
        out = f.run()
        self.assertEqual(1, out.returncode)
        tail = out.stdout[out.stdout.index("log of the failed stage 40-fails"):]
        self.assertIn("FAILED (exit 3)", tail)
        for i in (1, 150, 300):
            self.assertIn(f"line {i}\n", tail)
        self.assertNotIn("log of the failed stage 41-passes", out.stdout)

    def test_a_process_left_running_fails_its_stage_and_is_stopped(self):
        f = StageFolder(self)
        f.add("50-leaves", 'sleep 300 >/dev/null 2>&1 & echo "$!" >"$EVENTS.pid"; echo 50: passed')
        out = f.run()
        self.assertEqual(1, out.returncode)
        self.assertIn("still ran after it ended", out.stdout)
        pid = int(open(f.events + ".pid").read())
        self.assertFalse(run_stages.process_runs(pid))

    def test_another_runs_process_under_the_same_stage_name_is_left_alone(self):
        # Another checkout's run on the same machine has stages of the same
        # names: its processes are neither this stage's leftovers nor stopped.
        f = StageFolder(self)
        f.add("50-shared", "echo 50: passed")
        other = subprocess.Popen(["sleep", "60"], env=dict(
            os.environ, VSKA_TEST_STAGE="50-shared", VSKA_TEST_RUN=f"other-run-{os.getpid()}"))
        try:
            out = f.run()
            self.assertEqual(0, out.returncode, out.stdout)
            self.assertNotIn("still ran after it ended", out.stdout)
            self.assertIsNone(other.poll())
        finally:
            other.kill()
            other.wait()

    def test_a_stage_past_its_deadline_is_stopped(self):
        f = StageFolder(self)
        f.add("60-hangs", "sleep 300")
        start = time.time()
        out = f.run("--timeout", "2")
        self.assertEqual(1, out.returncode)
        self.assertIn("deadline of 2 s", out.stdout)
        self.assertLess(time.time() - start, 60)

    def test_skipped_stages_pass_and_say_so(self):
        f = StageFolder(self)
        f.add("70-skips", 'echo "skips: SKIPPED: xdotool is not installed"')
        out = f.run()
        self.assertEqual(0, out.returncode, out.stdout)
        self.assertIn("70-skips skipped: xdotool is not installed", out.stdout)

    def test_a_screenshot_named_by_two_stages_fails_both(self):
        f = StageFolder(self)
        body = ('mkdir -p "$VSKA_BUILD_DIR/xvfb"; echo png >"$VSKA_BUILD_DIR/xvfb/{n}"; '
                'echo "x: passed: $VSKA_BUILD_DIR/xvfb/{n}"')
        f.add("80-a", body.format(n="same.png"), header="# Screenshots: same.png")
        f.add("81-b", 'touch "$EVENTS"; ' + body.format(n="same.png"),
              header="# Screenshots: s*.png")
        f.add("82-c", body.format(n="own.png"), header="# Screenshots: own.png")
        f.add("83-d", 'echo "x: passed: $VSKA_BUILD_DIR/xvfb/missing.png"',
              header="# Screenshots: missing.png")
        f.add("84-e", body.format(n="stray.png"), header="# Screenshots: e_*.png")
        out = f.run("-j", "4")
        self.assertEqual(1, out.returncode)
        # Two declarations that meet: neither stage runs.
        self.assertIn("80-a FAILED (does not fit the runner: declares the screenshots same.png",
                      out.stdout)
        self.assertIn("81-b FAILED (does not fit the runner", out.stdout)
        self.assertFalse(os.path.exists(f.events))
        self.assertIn("log of the failed stage 83-d", out.stdout)
        self.assertIn("names the screenshot stray.png, which its header's Screenshots line "
                      "(e_*.png) does not declare", out.stdout)
        self.assertNotIn("log of the failed stage 82-c", out.stdout)

    def test_a_stage_calling_xvfb_run_is_refused_without_running(self):
        f = StageFolder(self)
        f.add("90-direct", 'touch "$EVENTS"; xvfb-run -a true')
        out = f.run()
        self.assertEqual(1, out.returncode)
        self.assertIn("does not fit the runner", out.stdout)
        self.assertFalse(os.path.exists(f.events))


# A made-up Xvfb stage (its code names scripts/xvfb_run) that writes a
# picture of many colours under <build>/xvfb/.
PICTURE = ('# "$root/scripts/xvfb_run" is what a real one calls.\n'
           ': "$root/scripts/xvfb_run"; mkdir -p "$VSKA_BUILD_DIR/xvfb"; sleep 1; '
           'convert -size 40x30 gradient:red-blue "$VSKA_BUILD_DIR/xvfb/{n}.png"; '
           'echo "x: passed: $VSKA_BUILD_DIR/xvfb/{n}.png"')
# A second picture the stage writes without naming it.
ALSO = '; convert -size 40x30 gradient:red-blue "$VSKA_BUILD_DIR/xvfb/{n}.png"'


class MemoryTest(unittest.TestCase):
    def test_a_stage_starts_only_while_the_free_memory_holds_what_the_running_ones_may_still_take(self):
        mib = run_stages.STAGE_MIB
        reserve = run_stages.RESERVE_MIB

        class Running:
            def __init__(self, rss_mib):
                self.rss_kib = rss_mib * 1024

        cases = [
            # free MiB, the running stages' resident MiB, starts another
            (0, [], True),  # the first stage always starts
            (reserve + mib, [mib], True),  # one at its peak: nothing more to come
            (reserve + mib - 1, [mib], False),
            (reserve + 2 * mib, [0], True),  # just started: its whole peak is still to come
            (reserve + 2 * mib - 1, [0], False),
            (reserve + mib + 512, [mib - 512], True),
            (reserve + mib + 511, [mib - 512], False),
            (reserve + mib, [mib + 4096], True),  # above the peak: already in the free figure
        ]
        saved = run_stages.mem_available_mib
        try:
            for free, rss, starts in cases:
                run_stages.mem_available_mib = lambda free=free: free
                with self.subTest(free=free, rss=rss):
                    self.assertEqual(run_stages.memory_holds_one_more([Running(r) for r in rss]),
                                     starts)
        finally:
            run_stages.mem_available_mib = saved


class PairTest(unittest.TestCase):
    def test_two_stages_that_pass_alone_pass_side_by_side(self):
        f = StageFolder(self)
        f.add("60-a", PICTURE.format(n="pair_a"), header="# Screenshots: pair_a.png")
        f.add("61-b", PICTURE.format(n="pair_b"), header="# Screenshots: pair_b*.png")
        out = f.run("--pair", "60-a", "61-b")
        self.assertEqual(0, out.returncode, out.stdout + out.stderr)
        self.assertIn("pair: passed", out.stdout)
        self.assertIn("2 screenshots, each written by one stage only", out.stdout)

    def test_two_stages_that_write_the_same_picture_fail(self):
        f = StageFolder(self)
        f.add("60-a", PICTURE.format(n="pair_same"), header="# Screenshots: pair_same.png")
        f.add("61-b", PICTURE.format(n="pair_b") + ALSO.format(n="pair_same"),
              header="# Screenshots: pair_b.png")
        out = f.run("--pair", "60-a", "61-b")
        self.assertEqual(1, out.returncode, out.stdout)
        self.assertIn("both stages write ['pair_same.png']", out.stdout)
        self.assertIn("61-b writes ['pair_same.png'], which its Screenshots line does not declare",
                      out.stdout)


class LeftoverTest(unittest.TestCase):
    def check(self, run_tmp, state):
        return subprocess.run([sys.executable, LEFTOVER, "check", state, "VSKA_NO_SUCH_TAG=1",
                               run_tmp], capture_output=True, text=True, timeout=60)

    def test_anything_in_a_jobs_folder_is_a_leftover_of_that_job(self):
        with tempfile.TemporaryDirectory(prefix="leftover_test.") as tmp:
            run_tmp = os.path.join(tmp, "run")
            state = os.path.join(tmp, "state")
            for d in ("tests-debug", "61-navigation", "xdg-runtime/dconf"):
                os.makedirs(os.path.join(run_tmp, d))
            subprocess.run([sys.executable, LEFTOVER, "start", state, run_tmp], check=True)
            self.assertEqual(0, self.check(run_tmp, state).returncode)
            os.makedirs(os.path.join(run_tmp, "61-navigation", "kept.AbCdEf"))
            os.makedirs(os.path.join(run_tmp, "xdg-runtime", "vska-0"))
            out = self.check(run_tmp, state)
            self.assertEqual(1, out.returncode)
            self.assertIn("leftover of 61-navigation: " + run_tmp + "/61-navigation/kept.AbCdEf",
                          out.stdout)
            self.assertIn("leftover of xdg-runtime: " + run_tmp + "/xdg-runtime/vska-0", out.stdout)
            self.assertNotIn("dconf", out.stdout)

    def test_a_tagged_process_is_a_leftover(self):
        with tempfile.TemporaryDirectory(prefix="leftover_test.") as tmp:
            state = os.path.join(tmp, "state")
            run_tmp = os.path.join(tmp, "run")
            os.makedirs(run_tmp)
            subprocess.run([sys.executable, LEFTOVER, "start", state, run_tmp], check=True)
            value = f"leftover-test-{os.getpid()}"
            child = subprocess.Popen(["sleep", "60"], env=dict(os.environ, VSKA_TEST_RUN=value))
            try:
                out = subprocess.run([sys.executable, LEFTOVER, "check", state,
                                      "VSKA_TEST_RUN=" + value, run_tmp],
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(1, out.returncode)
                self.assertIn(f"leftover process {child.pid}: sleep 60", out.stdout)
            finally:
                child.kill()
                child.wait()


if __name__ == "__main__":
    unittest.main()
