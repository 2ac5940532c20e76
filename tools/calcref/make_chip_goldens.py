#!/usr/bin/python3
"""Writes the chip fixtures and the reference goldens of the chip-distribution
functions of the formula plug-in.

    /usr/bin/python3 tools/calcref/make_chip_goldens.py

Under calc_plugin/tests/data/golden/ it writes two bar fixtures whose prices
are multiples of 0.25, with the per-bar capital the host delivers (kind 103)
as the columns CAPT (total shares) and CAPF (floating shares) and two price
series PA and PB:

- chips300.csv: 300 day bars, the floating shares changing twice, one bar
  whose turnover is above 1 (its chips turn negative) and bars of one price;
- chips60.csv: 60 day bars whose floating shares fall to 0 at bar 40 (WINNER
  stops there, the others skip the bar).

and <fixture>_golden.csv with the calls of CALLS in the format of the other
goldens (the call, the comparison, one value per bar, "U" where nothing is
written). The C++ golden test serves CAPT and CAPF as the kind-103 reply of
every call.
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calcref as cr  # noqa: E402
import calcref_chips as chips  # noqa: E402
from make_goldens import OUT, fmt, parse_call  # noqa: E402
from make_family_goldens import read_fixture  # noqa: E402

CALLS = [
    ('WINNER(C)', 'rel1e-6'), ('WINNER(PA)', 'rel1e-6'), ('WINNER(16)', 'rel1e-6'),
    ('LWINNER(5,C)', 'rel1e-6'), ('LWINNER(20,PA)', 'rel1e-6'), ('LWINNER(1,C)', 'rel1e-6'),
    ('PWINNER(10,C)', 'rel1e-6'), ('PWINNER(30,PB)', 'rel1e-6'),
    ('COSTEX(PA,PB)', 'rel1e-6'), ('COSTEX(H,L)', 'rel1e-6'), ('COSTEX(C,C)', 'rel1e-6'),
    ('PPART(10)', 'rel1e-6'), ('PPART(1)', 'rel1e-6'), ('PPART(0)', 'rel1e-6'),
]

BAR_COLUMNS = ['date', 'time', 'open', 'high', 'low', 'close', 'amount', 'volume', 'settle']


def make_fixture(rng, count, zero_from=None):
    quarters = 60  # price 15.00
    day = np.datetime64('2021-03-01')
    bars, series = [], {'CAPT': [], 'CAPF': [], 'PA': [], 'PB': []}
    for i in range(count):
        quarters = int(min(110, max(24, quarters + rng.integers(-3, 4))))
        spread_lo, spread_hi = int(rng.integers(0, 5)), int(rng.integers(0, 5))
        if i % 37 == 5:
            spread_lo = spread_hi = 0  # one price
        lo, hi = quarters - spread_lo, quarters + spread_hi
        close = int(rng.integers(lo, hi + 1))
        floating = 2.0e6 if i < count // 3 else (2.5e6 if i < 2 * count // 3 else 3.0e6)
        volume = int(rng.integers(20000, 300000))
        if i == count // 2:
            volume = int(floating * 1.5)  # turnover above 1
        if zero_from is not None and i >= zero_from and i < zero_from + 3:
            floating = 0.0
        bar = {'date': str(day + np.timedelta64(i, 'D')).replace('-', ''), 'time': '150000',
               'open': cr.f32(quarters * 0.25), 'high': cr.f32(hi * 0.25),
               'low': cr.f32(lo * 0.25), 'close': cr.f32(close * 0.25),
               'amount': cr.f32(close * 0.25 * volume), 'volume': volume,
               'settle': cr.f32(close * 0.25)}
        bars.append(bar)
        series['CAPT'].append(cr.f32(floating * 1.6))
        series['CAPF'].append(cr.f32(floating))
        series['PA'].append(cr.f32((quarters + 4) * 0.25))
        series['PB'].append(cr.f32((quarters - 6) * 0.25))
    return bars, series


def write_fixture(path, bars, series):
    with open(path, 'w') as f:
        f.write('# extcalc chip fixture, written by tools/calcref/make_chip_goldens.py\n')
        f.write('# period=4\n')
        f.write(','.join(BAR_COLUMNS + list(series)) + '\n')
        for i, b in enumerate(bars):
            cells = [b['date'], b['time']] + [fmt(b[k]) for k in
                                              ('open', 'high', 'low', 'close', 'amount')]
            cells += [str(b['volume']), fmt(b['settle'])]
            cells += [fmt(series[name][i]) for name in series]
            f.write(','.join(cells) + '\n')


def arg_series(bars, series, name):
    fields = {'O': 'open', 'H': 'high', 'L': 'low', 'C': 'close'}
    if name in fields:
        return [b[fields[name]] for b in bars]
    if name in series:
        return list(series[name])
    return [cr.f32(float(name))] * len(bars)


def main():
    rng = np.random.default_rng(20240305)
    for stem, count, zero_from in (('chips300', 300, None), ('chips60', 60, 40)):
        bars, series = make_fixture(rng, count, zero_from)
        path = os.path.join(OUT, stem + '.csv')
        write_fixture(path, bars, series)
        _, read_bars, read_series = read_fixture(path)
        capital = list(zip(read_series['CAPT'], read_series['CAPF']))
        with open(os.path.join(OUT, stem + '_golden.csv'), 'w') as f:
            f.write('# chip goldens over %s.csv, written by '
                    'tools/calcref/make_chip_goldens.py\n' % stem)
            for call, compare in CALLS:
                name, arg_names = parse_call(call)
                args = [arg_series(read_bars, read_series, a) for a in arg_names]
                values = chips.FUNCTIONS[name](read_bars, capital, args)
                f.write('"%s",%s,%s\n' % (call, compare, ','.join(fmt(v) for v in values)))
        print('wrote %s and its goldens' % path)


if __name__ == '__main__':
    main()
