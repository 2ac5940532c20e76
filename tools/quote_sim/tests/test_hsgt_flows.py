"""The 沪深港通 page's answers of the web-API server (tools/wapi_sim/hsgt_flows.py)
agree with each other and with the calendar: the trading day is the last
weekday, the 60 history days are weekdays up to it, 沪 + 深 = the sum, the
southbound flow runs over the Hong Kong sessions with the quota left equal
to the daily quota less the net inflow, and the head figures are the flow's
last minute.

Run: python3 -m unittest discover -s tools/quote_sim/tests
"""
import datetime
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "wapi_sim"))

import hsgt_flows  # noqa: E402


class HsgtFlowsTest(unittest.TestCase):
    def test_trading_days(self):
        # Weekdays trade, as in the simulated market.
        cases = [(datetime.date(2026, 12, 31), datetime.date(2026, 12, 31)),  # a Thursday
                 (datetime.date(2027, 1, 2), datetime.date(2027, 1, 1)),  # a Saturday
                 (datetime.date(2027, 1, 3), datetime.date(2027, 1, 1)),  # a Sunday
                 (datetime.date(2027, 1, 4), datetime.date(2027, 1, 4))]
        for asked, day in cases:
            self.assertEqual(day, hsgt_flows.trading_day(asked), asked)

    def test_answers_agree(self):
        day = datetime.date(2026, 12, 28)
        a = hsgt_flows.answers(day)
        self.assertEqual(a, hsgt_flows.answers(day), "the same answers while the day lasts")
        north = a["/IDR_URL_HSGT_NETVALMINUTE"]["data"][0]
        self.assertEqual("2026-12-28", north["tradeDate"])
        history = a["/IDR_URL_HSGT_SNFUNDDATA"]["data"]["snNorthFundHistory"]["list"]
        self.assertEqual(60, len(history))
        self.assertEqual(20261228, history[0]["tradeDate"])
        dates = [datetime.datetime.strptime(str(h["tradeDate"]), "%Y%m%d").date() for h in history]
        self.assertEqual(sorted(dates, reverse=True), dates)
        self.assertTrue(all(d.weekday() < 5 for d in dates))
        for h in history:
            self.assertAlmostEqual(h["netValSh"] + h["netValSz"], h["netValSum"], places=1)

        south = a["/IDR_URL_HSGT_SNFUND_SOUTH"]["data"]
        trend = south["trend"]
        minutes = [t["tradeDate"] for t in trend][::-1]
        self.assertEqual(["2026-12-28 " + m for m in hsgt_flows.session_minutes()], minutes)
        self.assertEqual("09:30", minutes[0][11:])
        self.assertEqual("16:10", minutes[-1][11:])
        self.assertNotIn("2026-12-28 12:30", minutes, "no flow over the lunch break")
        for t in trend:
            self.assertAlmostEqual(hsgt_flows.QUOTA, t["hBalance"] + t["hNetFlowIn"], places=1)
            self.assertAlmostEqual(hsgt_flows.QUOTA, t["zBalance"] + t["zNetFlowIn"], places=1)
        # The flow moves minute by minute, not along a fixed curve.
        steps = [abs(trend[k]["hNetFlowIn"] - trend[k + 1]["hNetFlowIn"]) for k in range(len(trend) - 1)]
        self.assertGreater(len(set(round(s) for s in steps)), len(steps) // 2)
        last = trend[0]
        sh, sz = south["change"]
        self.assertAlmostEqual(last["hNetFlowIn"] / 1e4, sh["dayNetAmtIn"], places=1)
        self.assertAlmostEqual(last["zBalance"] / 1e4, sz["dayAmtRemain"], places=1)

        top = a["/IDR_URL_HSGT_CJG"]["data"]
        self.assertEqual(10, len(top["sh"]))
        self.assertEqual([], top["sz"])
        for row in top["sh"]:
            self.assertEqual("2026-12-28", row["tradeDate"])
            self.assertAlmostEqual(row["dealAmt"], float(row["buyAmt"]) + float(row["sellAmt"]),
                                   places=1)
            self.assertAlmostEqual(float(row["netBuyAmt"]),
                                   float(row["buyAmt"]) - float(row["sellAmt"]), places=1)


if __name__ == "__main__":
    unittest.main()
