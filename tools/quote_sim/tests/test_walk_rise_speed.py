"""The rise speed of a walked security (a gold contract's whole-market
record): the change over the last five minutes, against the open while the
walk is younger.

Run: python3 -m unittest discover -s tools/quote_sim/tests
"""
import os
import sys
import time
import unittest

SIM = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, SIM)

import market_push  # noqa: E402


class WalkRiseSpeedTest(unittest.TestCase):
    def test_the_change_over_five_minutes_or_since_the_open(self):
        now = time.monotonic()
        span = market_push.RISE_SPEED_SECONDS
        cases = [
            # (history of (age in seconds, price), open, last, aux3)
            ([(span + 60, 4000000), (span + 10, 4100000), (10, 4150000)], 3900000, 4120000,
             int(round((4120000 - 4100000) / 4100000 * 100 * 10000))),
            ([(20, 4000000), (5, 4010000)], 3950000, 4010000,
             int(round((4010000 - 3950000) / 3950000 * 100 * 10000))),
            ([], 4000000, 3990000, -2500),
            ([(20, 4000000)], 0, 4000000, 0),
        ]
        for history, open_price, last, want in cases:
            walk = {"history": [(now - age, p) for age, p in history], "open": open_price,
                    "last": last}
            self.assertEqual(market_push.walk_rise_speed(walk), want, history)

    def test_the_walk_keeps_the_newest_price_five_minutes_old(self):
        walk = market_push._quote_state(type("Conn", (), {})(), 1000000000 + 49 * 10000000 + 1,
                                        7)
        old = time.monotonic() - market_push.RISE_SPEED_SECONDS - 1
        walk["history"] = [(old - 30, 1), (old, 2)]
        market_push._quote_records(walk, 1000000000 + 49 * 10000000 + 1)
        self.assertEqual([p for _, p in walk["history"][:1]], [2])
        self.assertEqual(len(walk["history"]), 2)


if __name__ == "__main__":
    unittest.main()
