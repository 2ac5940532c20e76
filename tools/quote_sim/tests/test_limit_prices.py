"""No order or trade of the simulated market stands beyond the day's price
limits: a share at its limit up has no asks above it (the order book, the
level-2 queues and trades), one at its limit down no bids below it. The book
used to ladder ten asks a cent apart above a share sealed at its limit up.

Run: python3 -m unittest discover -s tools/quote_sim/tests
"""
import os
import sys
import unittest

SIM = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, SIM)

import level2_day  # noqa: E402
import market_push  # noqa: E402

UP, DOWN = 200900, 167300  # 20.09 and 16.73 in wire units


class LimitPricesTest(unittest.TestCase):
    def test_the_book_stays_within_the_limits(self):
        cases = [
            # (label, last, asks shown, bids shown)
            ("inside the band", 190000, 10, 10),
            ("at the limit up", UP, 0, 10),
            ("a cent under the limit up", UP - 100, 1, 10),
            ("at the limit down", DOWN, 10, 1),
            ("no limits (an index)", UP, 10, 10),
        ]
        for label, last, asks, bids in cases:
            with self.subTest(label):
                limits = (0, 0) if "index" in label else (UP, DOWN)
                book = market_push.ten_level_book(1, last, 100, 3, *limits)
                self.assertEqual(len(book["asks"]), 10)
                self.assertEqual(len(book["bids"]), 10)
                shown_asks = [a for a in book["asks"] if a[0]]
                shown_bids = [b for b in book["bids"] if b[0]]
                self.assertEqual(len(shown_asks), asks)
                self.assertEqual(len(shown_bids), bids)
                if limits[0]:
                    self.assertTrue(all(DOWN <= p <= UP for p, _ in shown_asks + shown_bids))
                # Empty levels are price 0 and volume 0, after the shown ones.
                for side in (book["asks"], book["bids"]):
                    self.assertTrue(all(v == 0 for p, v in side if p == 0))
                    shown = [p for p, _ in side if p]
                    self.assertEqual([p for p, _ in side[:len(shown)]], shown)

    def test_level2_trades_and_queues_stay_within_the_limits(self):
        cases = [
            # (label, last, bid, ask, traded prices)
            ("inside the band", 190000, 190000, 190100, {190000, 190100}),
            ("at the limit up", UP, UP, None, {UP}),
            ("at the limit down", DOWN, None, DOWN, {DOWN}),
        ]
        for label, last, bid, ask, traded in cases:
            with self.subTest(label):
                self.assertEqual(market_push.level2_prices(last, UP, DOWN), (bid, ask))
                day = level2_day.Day.__new__(level2_day.Day)
                day.trades = []
                new = day.add_live_trades(bid if bid is not None else ask, 3, 100000,
                                          ceiling=ask if ask is not None else bid)
                self.assertEqual({r[2] for r in new}, traded)
                body = level2_day.order_queue_body(1, bid, ask, 2)
                sides = int.from_bytes(body[4:8], "little")
                self.assertEqual(sides, (bid is not None) + (ask is not None))


    def test_the_days_trades_of_a_share_stay_within_its_limits(self):
        import market_model  # noqa: E402
        model = market_model.Market()
        sealed = [e for e in model.by_id.values() if e.kind == "share" and
                  model.limit_up[e.row] and model.quote(e.sid)["last"] >= model.limit_up[e.row]]
        self.assertTrue(sealed, "the simulated market has shares at their limit up")
        for e in sealed[:5]:
            with self.subTest(e.code):
                prices = level2_day.model_prices(model, e.sid)
                day = level2_day.Day(e.sid, 145000, False, prices)
                self.assertTrue(day.trades)
                self.assertTrue(all(prices[3] <= t[2] <= prices[2] for t in day.trades))
                self.assertTrue(all(prices[3] <= t[2] <= prices[2] for t in day.ticks))


if __name__ == "__main__":
    unittest.main()
