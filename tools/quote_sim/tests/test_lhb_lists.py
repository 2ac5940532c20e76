"""The dragon-tiger lists of the simulated market
(tools/fixtures/make_lhb_answers.py) as the web-API server answers them
(tools/wapi_sim/lhb_lists.py): trading days before today, names of the code
table, the day's change of the market, seat amounts that add up to the
stock's totals, and the summaries of a stock and a seat drawn from the same
lists; and the private funds' best returns.

Run: python3 -m unittest discover -s tools/quote_sim/tests (numpy needed).
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools", "quote_sim"))
sys.path.insert(0, os.path.join(ROOT, "tools", "fixtures"))

import make_lhb_answers  # noqa: E402
import market_model  # noqa: E402

SPEC = "7,5000,20261231"


def server_python():
    """A Python 3 that runs the web-API server (it needs cryptography, not
    numpy), as scripts/simulators.sh takes the first python3."""
    for p in ("python3", "/usr/bin/python3", sys.executable):
        if subprocess.run([p, "-c", "import cryptography"], capture_output=True).returncode == 0:
            return p
    raise AssertionError("no Python 3 with cryptography (python3-cryptography)")


class LhbListsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.market = make_lhb_answers.market_of(SPEC)
        cls.lists = make_lhb_answers.make(cls.market, 8)
        cls.by_code = {e.code: e for e in cls.market.shares}

    def test_days_rows_and_seats_agree_with_the_market(self):
        days = [market_model.yyyymmdd(d) for d in self.market.days[-8:]]
        self.assertEqual(sorted(days), sorted(int(d) for d in self.lists["days"]))
        self.assertTrue(all(d < 20261231 for d in days))
        for day, rows in self.lists["days"].items():
            k = [market_model.yyyymmdd(d) for d in self.market.days].index(int(day))
            _, _, r = self.market.history()
            self.assertEqual(len(rows), 14, day)
            for row in rows:
                e = self.by_code[row["stockCode"]]
                with self.subTest(day=day, code=row["stockCode"]):
                    self.assertEqual(int(day), row["tradeDate"])
                    self.assertEqual(e.name, self.lists["names"][row["stockCode"]])
                    self.assertEqual(2 if e.market == 1 else 1, row["marketType"])
                    self.assertAlmostEqual(float(r[e.row, k]) * 100, row["priceChg"], places=1)
                    closes, _, _ = self.market.history()
                    span = closes[e.row, max(0, k - 59):k + 1]
                    where = (closes[e.row, k] - span.min()) / (span.max() - span.min())
                    self.assertEqual(2 if where >= 2 / 3 else 1 if where <= 1 / 3 else 0,
                                     row["highAndLow"])
                    # The best close of the five days after the listing; the
                    # newest day has none yet.
                    closes, _, _ = self.market.history()
                    after = closes[e.row, k + 1:k + 6]
                    if len(after):
                        self.assertAlmostEqual(
                            (float(after.max()) / float(closes[e.row, k]) - 1) * 100,
                            row["fiveHighChg"], places=1)
                    else:
                        self.assertNotIn("fiveHighChg", row)
                    if row["waveType"] in (1, 4):
                        self.assertGreaterEqual(row["priceChg"], 7)
                    elif row["waveType"] == 2:
                        self.assertLessEqual(row["priceChg"], -7)
                    seats = self.lists["seats"]["%s/%s/%d" % (day, row["stockCode"],
                                                              row["waveType"])]
                    buys = sum(s["buyMoney"] for s in seats["buyHeroBranch"])
                    sells = sum(s["sellMoney"] for s in seats["sellHeroBranch"])
                    self.assertAlmostEqual(row["buyAllMoney"], buys, places=1)
                    self.assertAlmostEqual(row["sellAllMoney"], sells, places=1)
                    self.assertAlmostEqual(row["allNetDealAmt"], buys - sells, places=1)
                    self.assertTrue(all(s["buyMoney"] >= 0 and s["sellMoney"] >= 0
                                        for s in seats["buyHeroBranch"] + seats["sellHeroBranch"]))
                    self.assertEqual(sorted(set(s["seatType"] for s in seats["buyHeroBranch"])),
                                     row["seatTypeList"])
            # Some rows were bought by ordinary seats only, three main-board
            # rows hold three stars.
            self.assertTrue(any(r["seatTypeList"] == ["普通席位"] for r in rows), day)
            self.assertEqual(3, sum(1 for r in rows[:11] if r["starType"] == 3), day)

    def test_the_server_answers_lists_seats_and_summaries(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "lhb.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(self.lists, f, ensure_ascii=False)
            sim = subprocess.Popen(
                [server_python(), os.path.join(ROOT, "tools", "wapi_sim", "wapi_sim.py"),
                 "--fixtures", os.path.join(ROOT, "app", "webapi", "tests", "fixtures"),
                 "--make-cas", os.path.join(tmp, "cas")],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            try:
                port = None
                for line in sim.stdout:
                    if line.startswith("PORT "):
                        port = int(line.split()[1])
                        break
                self.assertIsNotNone(port)
                base = "http://127.0.0.1:%d" % port

                def get(query):
                    with urllib.request.urlopen(base + query, timeout=10) as r:
                        return json.load(r)

                # No lists handed over: the path has no answer.
                with self.assertRaises(urllib.error.HTTPError):
                    get("/IDR_URL_GET_LHB_ZXSB_STOCK?TRADEDATE=0")
                with open(path, "rb") as f:
                    order = b'{"lhb": ' + f.read() + b"}"
                urllib.request.urlopen(urllib.request.Request(
                    base + "/__control", data=order, method="POST"), timeout=10).read()
                newest = max(self.lists["days"])
                oldest = min(self.lists["days"])
                cases = [("0", newest), (newest, newest), (oldest, oldest), ("20200101", newest)]
                for asked, day in cases:
                    with self.subTest(asked=asked):
                        got = get("/IDR_URL_GET_LHB_ZXSB_STOCK?TRADEDATE=" + asked)["data"]
                        self.assertEqual(self.lists["days"][day], got)
                row = self.lists["days"][oldest][0]
                seats = get("/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH?TRADEDATE=%s&STOCKCODE=%s"
                            "&WAVETYPE=%d" % (oldest, row["stockCode"], row["waveType"]))["data"]
                self.assertEqual(self.lists["seats"]["%s/%s/%d" % (oldest, row["stockCode"],
                                                                   row["waveType"])], seats)
                none = get("/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH?TRADEDATE=%s&STOCKCODE=999999"
                           "&WAVETYPE=1" % oldest)["data"]
                self.assertEqual({"buyHeroBranch": [], "sellHeroBranch": []}, none)
                # A stock's listings of a month: every day that lists it.
                code = row["stockCode"]
                listed = sorted((d for d, rows in self.lists["days"].items()
                                 if any(r["stockCode"] == code for r in rows)), reverse=True)
                summary = get("/IDR_URL_LHB_STOCK_SUMMARY_LIST?DAYTYPE=2&PAGENO=1&PAGESIZE=50"
                              "&STOCKCODE=" + code)["data"]
                self.assertEqual([int(d) for d in listed],
                                 [r["tradeDate"] for r in summary["list"]])
                self.assertEqual(self.by_code[code].name, summary["list"][0]["stockName"])
                # A seat's listings of a week hold only the last five days.
                seat = seats["buyHeroBranch"][1]["branchCode"]
                stocks = get("/IDR_URL_LHB_BRANCH_STOCK_LIST?DAYTYPE=1&PAGENO=1&PAGESIZE=2"
                             "&BRANCHCODE=" + seat)["data"]
                week = sorted(self.lists["days"], reverse=True)[:5]
                self.assertTrue(all(str(r["tradeDate"]) in week for r in stocks["list"]))
                self.assertLessEqual(len(stocks["list"]), 2)
                self.assertEqual(stocks["total"] > 2, stocks["hasNextPage"])
            finally:
                sim.stdin.close()
                sim.wait(timeout=10)
                sim.stdout.close()


class PrivateFundReturnsTest(unittest.TestCase):
    """A best return is never below the current one, and a position's change
    follows its status (tools/wapi_sim/pe_funds.py)."""

    def test_best_returns_reach_the_current_ones(self):
        sys.path.insert(0, os.path.join(ROOT, "tools", "wapi_sim"))
        import pe_funds
        for f in pe_funds.FUNDS + pe_funds.SERIES:
            self.assertGreaterEqual(f["maxReturnAvg"], f["returnAvg"], f["holderId"])
            for p in pe_funds.positions(f["holderId"]):
                where = (f["holderId"], p["stockId"])
                self.assertGreaterEqual(p["floatRatioHigh"], p["floatingProfitLoss"], where)
                # The change has the sign of the status: 0 none, 1 new (the
                # whole holding), 2 added, 3 reduced, 4 left.
                change, status = p["changeVolume"], p["holdingStatus"]
                if status == 0:
                    self.assertEqual(0, change, where)
                elif status == 1:
                    self.assertEqual(p["holdingQuantity"], change, where)
                elif status == 2:
                    self.assertGreater(change, 0, where)
                else:
                    self.assertLess(change, 0, where)


if __name__ == "__main__":
    unittest.main()
