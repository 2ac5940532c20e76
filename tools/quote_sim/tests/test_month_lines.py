"""The scripted day lines on trading weeks and the month lines summed up
from them (answer_pages' "weekdays" and sub-code 92).

Run: python3 -m unittest discover -s tools/quote_sim/tests
"""
import os
import sys
import unittest

SIM = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, SIM)

import answer_pages  # noqa: E402

BAR = answer_pages.BAR


class MonthLinesTest(unittest.TestCase):
    def test_weekdays_skip_the_weekends(self):
        days = [answer_pages._weekday(20100104, i) for i in range(7)]
        self.assertEqual(days, [20100104, 20100105, 20100106, 20100107, 20100108,
                                20100111, 20100112])

    def test_a_month_bar_sums_up_its_days(self):
        spec = {"weekdays": True}
        days = [answer_pages._bar(20100104, i, 30000, 3000000,
                                  answer_pages._spec_day(spec, 20100104, i)) for i in range(45)]
        months = [BAR.unpack(b) for b in answer_pages._month_bars(days, 13)]
        self.assertEqual([m[1] for m in months], [20100129, 20100226, 20100305])
        january = [BAR.unpack(b) for b in days if BAR.unpack(b)[1] // 100 == 201001]
        _, date, pre, o, h, lo, c, v, a = months[0]
        self.assertEqual((pre, o), january[0][2:4])
        self.assertEqual(c, january[-1][6])
        self.assertEqual(h, max(d[4] for d in january))
        self.assertEqual(lo, min(d[5] for d in january))
        self.assertEqual(v, sum(d[7] for d in january))
        # The newest <count> months only; none for a count of 0.
        self.assertEqual([BAR.unpack(b)[1] for b in answer_pages._month_bars(days, 1)], [20100305])
        self.assertEqual(answer_pages._month_bars(days, 0), [])

    def test_a_walk_moves_a_few_percent_a_month(self):
        # Ten years of an index walking from 3000 by at most 30 points a day.
        spec = {"weekdays": True}
        days = [answer_pages._walk_bar(20100104, i, 300000, 30000000,
                                       answer_pages._spec_day(spec, 20100104, i))
                for i in range(2600)]
        months = [BAR.unpack(b) for b in answer_pages._month_bars(days, 1000)]
        changes = [(m[6] - m[2]) / m[2] for m in months]
        self.assertEqual(len(months), 120)
        self.assertLess(max(abs(c) for c in changes), 0.12)
        self.assertGreater(sum(abs(c) for c in changes) / len(changes), 0.01)
        self.assertTrue(any(c > 0 for c in changes) and any(c < 0 for c in changes))
        self.assertTrue(all(2000 * 10000 < m[6] < 4000 * 10000 for m in months))
        # A day's bar is whole: the open lies between its low and high, and
        # each day starts from the close before it.
        for prev, day in zip(days, days[1:]):
            _, _, pre, o, h, lo, c, _, _ = BAR.unpack(day)
            self.assertEqual(pre, BAR.unpack(prev)[6])
            self.assertTrue(lo <= min(o, c) and max(o, c) <= h)


if __name__ == "__main__":
    unittest.main()
