"""The simulated market's consistency rules, on the model itself and as the
quote simulator serves it to a client over TCP: indices computed from
their constituents, each day history meeting today's previous close and
minutes, market value = shares x price, P/E from earnings, outer + inner
volume = volume, average price = amount / volume, moves of a few tenths of a
percent per push within the price limits, minute K-lines of the asked
number of days, and the code tables of the data files matching the
quotes.

Run: python3 -m unittest discover -s tools/quote_sim/tests (numpy needed).
"""
import asyncio
import gzip
import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIM = os.path.dirname(HERE)
ROOT = os.path.dirname(os.path.dirname(SIM))
sys.path.insert(0, SIM)

import frame_codec  # noqa: E402
import foreign_markets  # noqa: E402
import market_model  # noqa: E402

SHARES = 1500


def model(**kw):
    # A minute a minute: the clock stands still while a test runs.
    args = dict(seed=7, shares=SHARES, anchor=time.time(), minutes_start=150, minute_every=60,
                interval_ms=1000)
    args.update(kw)
    return market_model.Market(**args)


class ModelRules(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.m = model()

    def test_universe_has_every_board_st_and_suspended_shares(self):
        boards = {e.board for e in self.m.shares}
        self.assertEqual(boards, {"sh_main", "star", "sz_main", "sme", "chinext", "bj"})
        self.assertTrue(any(e.st and e.limit == 0.05 for e in self.m.shares))
        self.assertTrue(any(e.suspended for e in self.m.shares))
        self.assertEqual(len({e.sid for e in self.m.shares}), len(self.m.shares))
        self.assertEqual(len({e.name for e in self.m.shares}), len(self.m.shares))
        limits = {e.board: e.limit for e in self.m.shares if not e.st}
        self.assertEqual(limits, {"sh_main": 0.1, "star": 0.2, "sz_main": 0.1, "sme": 0.1,
                                  "chinext": 0.2, "bj": 0.3})
        for b in self.m.blocks:
            self.assertGreater(len(b.members), 0, b.name)

    def test_the_block_market_list_holds_the_blocks_with_quotes(self):
        ids = self.m.ids_of_prefix(800000000)
        self.assertEqual(sorted(ids), sorted(b.sid for b in self.m.blocks))
        snap, _ = self.m.wire_snapshot(ids[0])
        self.assertGreater(snap["last"], 0)
        self.assertTrue(all(i // 100000000 == 1 for i in self.m.ids_of_prefix(100000000)))
        rise, fall, flat = self.m.member_counts(ids[0])
        self.assertEqual(rise + fall + flat, len(self.m.by_id[ids[0]].members))
        # The block's whole-market record carries the same counts, and a
        # Shenwan industry's record its trading members' money flow summed.
        now = time.time()
        extras = self.m.wire_extras(ids[0], now)
        self.assertEqual({k: extras[k] for k in ("rise", "fall", "flat")},
                         {"rise": rise, "fall": fall, "flat": flat})
        block = self.m.by_id[ids[0]]
        self.assertEqual(block.type_name, "申万一级行业")
        live = self.m._share_live(now)
        net = sum(self.m.flow_words(int(i), float(live["last"][int(i)]),
                                    float(live["amount"][int(i)]))["flow9"]
                  for i in block.members if not self.m.suspended[int(i)])
        self.assertAlmostEqual(extras["flow9"], net, delta=len(block.members))
        concept = next(b for b in self.m.blocks if b.type_name == "概念板块")
        self.assertNotIn("flow9", self.m.wire_extras(concept.sid, now))
        self.assertIsNone(self.m.member_counts(self.m.shares[0].sid))

    def test_the_index_market_block_holds_that_markets_indices(self):
        sh, sz = market_model.SH, market_model.SZ
        index_type = market_model.CLASS_INDEX
        self.assertEqual(self.m.ids_of_block(index_type, sh),
                         sorted(e.sid for e in self.m.indices if e.sid // sh == 1))
        self.assertIn(sh + 16, self.m.ids_of_block(index_type, sh))
        self.assertIn(sz + 399550, self.m.ids_of_block(index_type, sz))
        self.assertNotIn(sh + 1, self.m.ids_of_block(index_type, sz))
        self.assertEqual(self.m.ids_of_block(0x20000000, sh), self.m.ids_of_prefix(sh))

    def test_breadth_counts_every_share_and_the_state_follows_the_average(self):
        m = model()
        rising, falling, flat = m.market_breadth()
        self.assertEqual(rising + falling + flat, len(m.pre))
        self.assertGreater(rising, 0)
        self.assertGreater(falling, 0)
        bars = m.day_bars(market_model.SH + 300, count=20)
        average = sum(b[5] for b in bars) / len(bars)
        last = m.quote(market_model.SH + 300)["last"]
        state = m.market_state()
        self.assertIn(state, (1, 0, -1))
        self.assertEqual(state, 1 if last > average * 1.02 else -1 if last < average * 0.98 else 0)

    def test_limit_and_strength_counts_stay_within_the_market(self):
        m = model()
        up, down = m.market_limits()
        high, low, above, below = m.market_strength()
        rising, falling, _ = m.market_breadth()
        self.assertLessEqual(up, rising)
        self.assertLessEqual(down, falling)
        self.assertLessEqual(high + above, rising)
        self.assertLessEqual(low + below, falling)
        self.assertGreater(above + below, 0)

    def test_same_seed_same_market(self):
        other = model(anchor=self.m.anchor)
        sid = self.m.shares[100].sid
        now = time.time()
        self.assertEqual(self.m.wire_snapshot(sid, now), other.wire_snapshot(sid, now))
        self.assertEqual(self.m.day_bars(sid, count=20), other.day_bars(sid, count=20))
        self.assertNotEqual([e.name for e in model(seed=8).shares[:50]],
                            [e.name for e in self.m.shares[:50]])

    def test_index_level_is_computed_from_its_constituents(self):
        now = time.time()
        for ix in self.m.indices:
            snap, _ = self.m.wire_snapshot(ix.sid, now)
            members = [self.m.shares[int(i)] for i in ix.members]
            cap = sum(e.total * self.m.wire_snapshot(e.sid, now)[0]["last"] / 1e4 for e in members)
            base = sum(e.total * self.m.pre[e.row] for e in members)
            self.assertAlmostEqual(snap["last"] / 1e4, ix.base * cap / base, delta=0.011, msg=ix.name)
            self.assertEqual(snap["volume"],
                             sum(self.m.wire_snapshot(e.sid, now)[0]["volume"] for e in members))
            self.assertGreater(snap["last"], 500 * 1e4, ix.name)  # levels in the hundreds to thousands
        # Turnover and volume ratio of indices and blocks from their
        # members, as for a share: never the 0 and 1.00 of no figure.
        done = max(1, self.m.completed_slots(now))
        for e in self.m.indices + self.m.blocks:
            if e.members is None or not len(e.members):
                continue
            snap, calc = self.m.wire_snapshot(e.sid, now)
            m = e.members
            self.assertAlmostEqual(calc["ext_percent"] / 1e4,
                                   snap["volume"] / self.m.float_shares[m].sum(), delta=1e-4)
            usual = (self.m.float_shares[m] * self.m.turnover[m]).sum() * done / 240.0
            self.assertAlmostEqual(calc["ext_ratio1"] / 100, snap["volume"] / usual, delta=0.01)
            self.assertGreater(calc["ext_percent"], 0, e.name)

    def test_history_meets_today(self):
        for e in self.m.shares[::97] + self.m.indices:
            bars = self.m.day_bars(e.sid, count=300)
            self.assertEqual(len(bars), 300)
            last_close = bars[-1][5]
            snap, _ = self.m.wire_snapshot(e.sid)
            self.assertEqual(snap["pre_close"], round(last_close / 100) * 100 if e.kind == "index"
                             else last_close, e.name)
            dates = [b[0] for b in bars]
            self.assertEqual(dates, sorted(dates))
            for d, pre, o, h, lo, c, v, a in bars:
                self.assertLessEqual(lo, min(o, c))
                self.assertGreaterEqual(h, max(o, c))
            if e.kind == "share":
                for prev, bar in zip(bars, bars[1:]):
                    self.assertEqual(bar[1], prev[5])  # pre close = the day before's close
                    self.assertLessEqual(abs(bar[5] - bar[1]), bar[1] * e.limit + 100)

    def test_value_pe_outer_inner_average_and_limits(self):
        now = time.time()
        for e in self.m.shares[::37]:
            snap, calc = self.m.wire_snapshot(e.sid, now)
            last = snap["last"] / 1e4
            self.assertAlmostEqual(calc["ext_value1"] / 100, e.total * last, delta=e.total * 1e-6 + 1)
            self.assertAlmostEqual(calc["ext_value2"] / 100, e.float_shares * last,
                                   delta=e.float_shares * 1e-6 + 1)
            if e.eps > 0:
                self.assertAlmostEqual(calc["ext_ratio2"] / 100, last / e.eps, delta=0.01)
            self.assertEqual(calc["ext_volume1"] + calc["ext_volume2"], snap["volume"])
            if snap["volume"] > 0:
                avg = snap["amount"] / 100 / snap["volume"]
                self.assertLessEqual(avg, snap["high"] / 1e4 + 0.01)
                self.assertGreaterEqual(avg, snap["low"] / 1e4 - 0.01)
            self.assertLessEqual(snap["last"], calc["ext_price1"])
            self.assertGreaterEqual(snap["last"], calc["ext_price2"])
            self.assertEqual(calc["ext_price1"],
                             round(snap["pre_close"] * (1 + e.limit) / 100) * 100)
        sealed = [e for e in self.m.shares
                  if not e.suspended and self.m.path[e.row, -1] == self.m.limit_up[e.row]]
        self.assertTrue(sealed, "no share closes at its limit up")

    def test_limit_up_runs_follow_the_day_history(self):
        m = model(minutes_start=240)  # The close: the day's last slot stands.
        runs = {}
        for e in m.shares:
            extras = m.wire_extras(e.sid)
            if not extras:
                continue
            at_limit = m.quote(e.sid)["last"] >= m.limit_up[e.row] - 0.005
            if not at_limit:
                self.assertEqual(0, extras["rise"], e.code)
                continue
            # Each day of the run before today closed some 10 % up (the
            # share's limit), the day before the run did not.
            days = extras["rise"]
            runs[days] = runs.get(days, 0) + 1
            o, hi, lo, c, v, a, pre = m._day_row(e)
            for k in range(1, days):
                self.assertGreater(c[-k] / pre[-k] - 1, e.limit * 0.9, (e.code, k))
            self.assertLess(c[-days] / pre[-days] - 1, e.limit * 0.999, e.code)
        self.assertGreater(runs.get(1, 0), 0, "no 首板")
        self.assertGreater(sum(n for d, n in runs.items() if d >= 2), 0, "no 连板")

    def test_rise_speed_and_price_book_ratio_follow_the_price(self):
        m = self.m
        # One moment for every reading: the market moves a minute every few
        # seconds, and a minute turning between two readings moves the price.
        now = time.time()
        slot = m.completed_slots(now)
        seen = 0
        for e in m.shares[:300]:
            extras = m.wire_extras(e.sid, now)
            if m.suspended[e.row]:
                self.assertEqual(extras, {})
                continue
            q = m.quote(e.sid, now)
            self.assertAlmostEqual(extras["ratio7"] / 100, q["last"] / e.nav, delta=0.01)
            before = float(m.path[e.row, slot - 5])
            self.assertAlmostEqual(extras["aux3"] / 1e4, (q["last"] - before) / before * 100,
                                   delta=1e-3)
            self.assertLess(abs(extras["aux3"]), 5 * 1e4)  # a few percent at most
            seen += extras["aux3"] != 0
        self.assertGreater(seen, 100)  # the shares move
        # Indices and blocks: the change of their own level over the same
        # five minutes.
        seen = 0
        for e in m.indices + m.blocks:
            if e.members is None or not len(e.members):
                continue
            extras = m.wire_extras(e.sid, now)
            before = float(m._composite_path(e)[slot - 5])
            self.assertAlmostEqual(extras["aux3"] / 1e4,
                                   (m.quote(e.sid, now)["last"] - before) / before * 100,
                                   delta=1e-3)
            self.assertLess(abs(extras["aux3"]), 5 * 1e4)
            seen += extras["aux3"] != 0
        self.assertGreater(seen, len(m.blocks) // 2)

    def test_moves_per_push_are_small(self):
        t0 = self.m.anchor + 0.01
        moves = []
        for k in range(40):
            a = self.m.wire_snapshot(self.m.shares[5].sid, t0 + k * 0.2)[0]["last"]
            b = self.m.wire_snapshot(self.m.shares[5].sid, t0 + (k + 1) * 0.2)[0]["last"]
            moves.append(abs(b - a) / a)
        self.assertLess(max(moves), 0.01)

    def test_minutes_end_where_the_quote_stands(self):
        sid = self.m.shares[11].sid
        now = time.time()  # One moment: a minute may turn between readings.
        done = self.m.completed_slots(now)
        mins = self.m.minutes(sid, 0, 241, now)
        self.assertEqual(len(mins), done)
        self.assertEqual([r[0] for r in mins], list(range(done)))
        # At the end of a minute the quote is that minute's close.
        edge = self.m.anchor + (done - 150) * self.m.minute_seconds - 1e-6
        self.assertEqual(self.m.wire_snapshot(sid, edge)[0]["last"], mins[done - 1][5])
        # The day's volume is the minutes' sum at a minute's start.
        start = self.m.anchor + (done - 150) * self.m.minute_seconds + 1e-6
        self.assertEqual(self.m.wire_snapshot(sid, start)[0]["volume"], sum(r[6] for r in mins))

    def test_minute_klines_cover_the_asked_days(self):
        sid = self.m.shares[3].sid
        now = time.time()  # One moment: a minute may turn between readings.
        done = self.m.completed_slots(now)
        for period, days in ((1, 1), (1, 2), (5, 6), (15, 19), (30, 38), (60, 75)):
            bars = self.m.minute_bars(sid, period, days, now)
            per_day = 240 // period
            self.assertGreaterEqual(len(bars), (days - 1) * per_day, period)
            self.assertLessEqual(len(bars), days * per_day, period)
            times = [b[0] for b in bars]
            self.assertEqual(times, sorted(times))
            # The last bar is today's, the one before yesterday's close
            # continues into today's open.
            self.assertEqual(bars[-1][5], self.m.minutes(sid, 0, 241, now)[done - 1][5])
        self.assertEqual(self.m.his_minute_days(sid, None, 0), [])
        one = self.m.minute_bars(sid, 1, 2)
        day_close = self.m.day_bars(sid, count=1)[0][5]
        yesterday = [b for b in one if b[0] < one[-1][0] - 6 * 3600]
        self.assertEqual(yesterday[-1][5], day_close)


def _read_frames(data):
    frames = []
    while len(data) >= 12:
        flag, ftype, blen = struct.unpack_from("<iiI", data)
        if len(data) < 12 + blen:
            break
        frames.append((ftype, data[12:12 + blen - 4]))
        data = data[12 + blen:]
    return frames, data


class ServedMarket(unittest.TestCase):
    """The quote simulator serving the market to a client, and the data
    files of the same seed."""

    def test_level2_trades_follow_the_market(self):
        import level2_day
        m = model()
        share = next(e for e in m.shares if not m.suspended[e.row])
        prices = level2_day.model_prices(m, share.sid)
        self.assertIsNotNone(prices)
        self.assertIsNone(level2_day.model_prices(m, 100000001))  # an index
        level2_day._DAYS.pop(share.sid, None)
        total, trades = level2_day.trades_page({}, share.sid, -1, 50, 0, m)
        self.assertEqual(total, len(level2_day.day_of({}, share.sid, m).trades))
        self.assertEqual(len(trades), 50)
        stamp = m.stamp() // 1000
        pre = int(round(float(m.pre[share.row]) * 10000))
        self.assertEqual(level2_day.day_of({}, share.sid, m).pre_close, pre)
        for t, side, price, serial, volume, buy, sell in trades:
            # By the market's clock, a cent or two around its price then.
            self.assertLessEqual(t, stamp)
            seconds = t // 10000 * 3600 + t // 100 % 100 * 60 + t % 100
            self.assertLessEqual(abs(price - prices[1](seconds)), 200, t)
        self.assertGreaterEqual(trades[-1][0], stamp - 100)  # within the minute
        live = level2_day.day_of({}, share.sid, m).add_live_trades(
            trades[-1][2], 2, level2_day.now_hhmmss(m))
        # By the market's clock: after the day's last trade, the last of them
        # at the market's moment.
        times = [r[0] for r in live]
        self.assertEqual(times[-1], stamp)
        self.assertLessEqual(trades[-1][0], times[0])
        self.assertLessEqual(times[0], times[1])
        level2_day._DAYS.pop(share.sid, None)

    def test_pushes_and_pages_follow_the_market(self):
        anchor = time.time()
        spec = {"seed": 7, "shares": SHARES, "anchor": anchor, "minutes_start": 150,
                "minute_every": 1, "interval_ms": 200}
        script = {"lifetime_s": 60, "market": spec,
                  "answer_pages": {"kline": {"*": {"bars": 300, "base": "market"}}},
                  "connections": [{"answers": [{"type": "*", "handler": "answer_pages"}],
                                   "steps": [{"op": "wait_login", "timeout_s": 20},
                                             {"op": "live", "interval_ms": 200}]}]}
        m = market_model.Market(**{k: v for k, v in spec.items()})
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "s.json")
            json.dump(script, open(path, "w"))
            proc = subprocess.Popen([sys.executable, os.path.join(SIM, "quote_sim_files.py"),
                                     "--script", path], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, text=True)
            try:
                port = int(proc.stdout.readline().split()[1])
                got = asyncio.run(self._client(port, m))
            finally:
                proc.stdin.close()
                proc.wait(timeout=20)
        index_snap, minutes, pages, his, index_block = got
        # The Shanghai index block: every Shanghai index, levels near the
        # model's.
        self.assertEqual(sorted(index_block), m.ids_of_block(market_model.CLASS_INDEX,
                                                             market_model.SH))
        for i, level in index_block.items():
            expected = m.wire_snapshot(i)[0]["last"]
            self.assertLess(abs(level - expected), 0.05 * expected, i)
        self.assertTrue(index_snap)
        sid, last, vol = index_snap
        self.assertGreater(last, 2000 * 1e4)
        self.assertEqual(sid, 100000001)
        self.assertGreaterEqual(len(minutes), 150)
        self.assertEqual(pages[90], 300)
        self.assertGreaterEqual(pages[300], 240)  # two days of one-minute bars
        self.assertGreaterEqual(pages[301], 5 * 48)
        self.assertGreaterEqual(his, 241 * 4 + 150)

    async def _client(self, port, m):
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
        mask = frame_codec.mask_from_env()

        def send(ftype, req, kind, sub, text):
            payload = struct.pack("<iiii", req, kind, 0, sub) + text.encode() + b"\0"
            writer.write(frame_codec.encode(ftype, payload, mask))

        send(10001, 1, 0, 0, "Version=1.20\nUserName=u\nPassword=p")
        share = m.shares[2].sid
        send(10010, 2, 0, 0, "100000001=+100")
        send(10010, 3, 0, 0, "%d=+100,+102,+120" % share)
        send(10020, 4, 0, 90, "%d=202612280000,300" % share)
        send(10020, 5, 0, 300, "%d=202612280000,2" % share)
        send(10020, 6, 0, 301, "%d=202612280000,6" % share)
        # Four days before today: the chart asks that many when it holds
        # today alone and shows five days.
        send(10020, 7, 3, 300, "%d=0,4" % share)
        send(10010, 0, 0, 1, "100000000=+%d" % market_model.CLASS_INDEX)
        await writer.drain()
        buf = b""
        index_snap = None
        minutes = []
        pages = {}
        his = 0
        index_block = {}
        deadline = time.time() + 15
        while time.time() < deadline and not (index_snap and minutes and len(pages) >= 3 and his
                                               and index_block):
            try:
                chunk = await asyncio.wait_for(reader.read(1 << 20), 1)
            except asyncio.TimeoutError:
                continue
            if not chunk:
                break
            frames, buf = _read_frames(buf + chunk)
            for ftype, body in frames:
                if ftype == 100:
                    sid, = struct.unpack_from("<i", body)
                    if sid == 100000001:
                        last, = struct.unpack_from("<I", body, 24)
                        vol, = struct.unpack_from("<q", body, 36)
                        index_snap = (sid, last, vol)
                elif ftype == 120:
                    minutes += [body[4 + 44 * k:48 + 44 * k] for k in range((len(body) - 8) // 44)]
                elif ftype == 10020:
                    req, variant, _, sub = struct.unpack_from("<iiii", body)
                    n, = struct.unpack_from("<i", body, 20)
                    if variant == 3:
                        his = n
                    else:
                        pages[sub] = n
                elif ftype == market_model.CLASS_INDEX:
                    prefix, _, delta, count, width, zlen = struct.unpack_from("<iiiiii", body)
                    if prefix == 100000000 and delta == 0:
                        raw = zlib.decompress(body[24:24 + zlen])
                        for k in range(count):
                            sid, last = struct.unpack_from("<i16xI", raw, 4 * width * k)
                            index_block[sid] = last
        writer.close()
        return index_snap, minutes, pages, his, index_block


class DataFiles(unittest.TestCase):
    def test_code_tables_and_members_match_the_market(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "store_fixtures",
                                                         "make_store_fixtures.py"), tmp,
                            "--market", "7,%d" % SHARES], check=True, stdout=subprocess.DEVNULL)
            info = gzip.open(os.path.join(tmp, "TEMP", "SecurityInfo.dat.gz")).read()
            xml = gzip.open(os.path.join(tmp, "TEMP", "sector_SecuritySample.xml.gz")).read()
            blocks = ET.fromstring(xml.decode("gbk").split("?>", 1)[1])
            closes = gzip.open(os.path.join(tmp, "TEMP", "n_days_his_pre_close_px.dat.gz")).read()
            stars = gzip.open(os.path.join(tmp, "TEMP",
                                           "sector_star_chart_his_data.txt.gz")).read().decode()
        m = market_model.Market(seed=7, shares=SHARES)
        rows = {}
        for k in range(len(info) // 300):
            sid, = struct.unpack_from("<i", info, 300 * k)
            total, = struct.unpack_from("<q", info, 300 * k + 124)
            eps, = struct.unpack_from("<i", info, 300 * k + 204)
            rows[sid] = (info[300 * k + 24:300 * k + 48].split(b"\0")[0].decode("gbk"), total, eps)
        # The global lists' securities (Hong Kong, US, forex, gold and the
        # funds) are in the table beside the market's.
        foreign = set(foreign_markets.BY_ID)
        self.assertTrue(foreign <= set(rows))
        self.assertEqual(set(rows) - foreign, set(m.by_id))
        ids = [struct.unpack_from("<i", info, 300 * k)[0] for k in range(len(info) // 300)]
        self.assertEqual(ids, sorted(ids))
        for e in m.shares[::50]:
            self.assertEqual(rows[e.sid][0], e.name)
            self.assertEqual(rows[e.sid][1], int(e.total))
            self.assertEqual(rows[e.sid][2], int(round(e.eps * 10000)))
        # The N-day reference closes: one 80-byte record per share, index
        # and block, words 2 and 3 the closes 5 and 10 days back, 5 to 9
        # those 20, 30, 60, 120 and 250 days back.
        self.assertEqual(len(closes) % 80, 0)
        words = {}
        for k in range(len(closes) // 80):
            record = struct.unpack_from("<20i", closes, 80 * k)
            words[record[0]] = record
        self.assertEqual(set(words), set(m.by_id))
        for e in m.shares[::100] + m.indices[::5] + m.blocks:
            for word, back in ((2, 5), (3, 10), (5, 20), (6, 30), (7, 60), (8, 120), (9, 250)):
                with self.subTest(sid=e.sid, back=back):
                    self.assertEqual(words[e.sid][word], m.n_days_closes(e, back))
                    self.assertGreater(words[e.sid][word], 0)
        # The star chart's history: on each of the last 20 trading days every
        # concept theme once, ranked 1, 2, ... by its members at the limit
        # up that day.
        _, _, r = m.history()
        at_limit = r >= m.limit[:, None] - 1e-9
        concepts = {b.sid: b for b in m.blocks if b.type_name == "概念板块" and len(b.members)}
        by_day = {}
        for line in stars.splitlines()[1:]:
            day, sid, heat, ups = (int(v) for v in line.split("\t"))
            by_day.setdefault(day, []).append((heat, sid, ups))
        self.assertEqual(sorted(by_day), [market_model.yyyymmdd(d) for d in m.days[-20:]])
        for back, day in enumerate(sorted(by_day, reverse=True), 1):
            ranked = sorted(by_day[day])
            self.assertEqual([h for h, _, _ in ranked], list(range(1, len(concepts) + 1)))
            self.assertEqual({sid for _, sid, _ in ranked}, set(concepts))
            ups = [u for _, _, u in ranked]
            self.assertEqual(ups, sorted(ups, reverse=True))
            for _, sid, u in ranked:
                self.assertEqual(u, int(at_limit[concepts[sid].members, -back].sum()))
        self.assertTrue(any(u for day in by_day.values() for _, _, u in day))
        self.assertEqual(len(blocks), len(m.blocks))
        for el in blocks:
            members = {int(s.text) for s in el}
            self.assertTrue(members <= set(rows))
            self.assertTrue(members)


if __name__ == "__main__":
    unittest.main()
