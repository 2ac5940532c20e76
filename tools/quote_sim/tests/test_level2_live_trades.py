"""The level-2 day's live trades: a round's trades spread over the seconds
since the day's last trade, as an exchange stamps each trade with the second
it matched in. All of a round's trades used to carry the round's one moment,
so the trade-by-trade lists showed sequence numbers in place of times for
every trade but the first of a round.

Run: python3 -m unittest discover -s tools/quote_sim/tests
"""
import os
import sys
import unittest

SIM = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, SIM)

import level2_day  # noqa: E402


class LiveTradesTest(unittest.TestCase):
    def test_a_rounds_trades_spread_over_the_seconds_since_the_last(self):
        cases = [
            # (label, the day's last trade, count, now, the trades' times)
            ("twenty seconds, three trades", 100000, 3, 100020, [100007, 100014, 100020]),
            ("one trade at the moment", 100000, 1, 100021, [100021]),
            ("more trades than seconds", 100000, 3, 100001, [100001, 100001, 100001]),
            ("no time passed", 100000, 2, 100000, [100000, 100000]),
            ("a clock behind the day", 100000, 2, 95959, [100000, 100000]),
            ("over a minute's turn", 100950, 2, 101010, [101000, 101010]),
            ("not into the noon break", 112958, 2, 130020, [130010, 130020]),
            ("the first of the afternoon", 112958, 1, 130000, [130000]),
        ]
        for label, last, count, now, times in cases:
            with self.subTest(label):
                day = level2_day.Day(100600000, 93000, False)
                day.trades = [(last, 1, 100000, 0, 100, 7000000, 5000000)]
                new = day.add_live_trades(100000, count, now)
                self.assertEqual([r[0] for r in new], times)
                self.assertEqual(day.trades[1:], new)
                # The serials go on from the day's, the day in time order.
                self.assertEqual([r[3] for r in new], list(range(1, count + 1)))
                self.assertEqual(sorted(r[0] for r in day.trades), [r[0] for r in day.trades])

    def test_a_day_without_trades_starts_at_the_moment(self):
        day = level2_day.Day(100600000, 93000, True)  # suspended: no trades
        self.assertEqual([r[0] for r in day.add_live_trades(100000, 2, 100020)],
                         [100020, 100020])


if __name__ == "__main__":
    unittest.main()
