#!/usr/bin/python3
"""Writes the reference goldens of the calendar, rounding, run and window
test, filter, statistics, zigzag and SAR functions of the formula plug-in.

    /usr/bin/python3 tools/calcref/make_family_goldens.py [--check]

Reads the bar fixtures that make_goldens.py wrote under
calc_plugin/tests/data/golden/ (500 day bars and 2,400 one-minute bars),
computes every call of CALLS over each with the references in
calcref_families.py and writes <fixture>_families_golden.csv beside them, in
the format of the other goldens (the call, the comparison, one value per
bar). The kernel of every call is market 1, code "600000", the fixture's
period, the all-bars mode with `currentBar` at the last bar, and the output
filled with a NaN before the call as the golden test's canary. The C++
golden test compares the plug-in with these files. --check only runs the
references' own edge cases.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calcref as cr  # noqa: E402
import calcref_families as fam  # noqa: E402
from make_goldens import OUT, fmt, parse_call, series_by_name  # noqa: E402

# call, comparison
CALLS = [
    # calendar and security type
    ('DATE', 'exact'), ('TIME', 'exact'), ('CURRENTTIME', 'exact'), ('YEAR', 'exact'),
    ('MONTH', 'exact'), ('DAY', 'exact'), ('HOUR', 'exact'), ('MINUTE', 'exact'),
    ('WEEKDAY', 'exact'), ('STKTYPE', 'exact'), ('VOLUNIT', 'exact'),
    # rounding
    ('CEILING(Z)', 'exact'), ('FLOOR(Z)', 'exact'), ('INTPART(Z)', 'exact'),
    ('CEILING(X)', 'exact'), ('FLOOR(Y)', 'exact'), ('INTPART(X)', 'exact'),
    # run, window and range tests
    ('UPNDAY(X,2)', 'exact'), ('UPNDAY(Z,1)', 'exact'), ('DOWNNDAY(C,3)', 'exact'),
    ('NDAY(X,Y,3)', 'exact'), ('NDAY(C,O,2)', 'exact'), ('EVERY(COND,3)', 'exact'),
    ('EVERY(Z,2)', 'exact'), ('LAST(COND,5,2)', 'exact'), ('LAST(COND,3,0)', 'exact'),
    ('LAST(COND,2,4)', 'exact'), ('EXIST(COND,5)', 'exact'), ('EXIST(Z,P)', 'exact'),
    ('RANGE(C,L,H)', 'exact'), ('RANGE(X,Y,H)', 'exact'), ('BETWEEN(C,O,X)', 'exact'),
    ('BETWEEN(Z,0,1)', 'exact'),
    # signal filters, date reference, the empty value
    ('FILTER(COND,5)', 'exact'), ('FILTER(Z,3)', 'exact'), ('FILTER(COND,-1)', 'exact'),
    ('FILTERX(COND,4)', 'exact'), ('FILTERX(Z,-2)', 'exact'), ('TFILTER(COND,Z,0)', 'exact'),
    ('TFILTER(COND,Z,1)', 'exact'), ('TFILTER(COND,Z,2)', 'exact'),
    ('REFDATE(C,1190105)', 'exact'), ('REFDATE(X,1190301)', 'exact'),
    ('REFDATE(C,1181231)', 'exact'), ('DRAWNULL', 'exact'), ('NODRAW', 'exact'),
    # window statistics and regression
    ('DEVSQ(C,10)', 'rel1e-6'), ('DEVSQ(X,10)', 'rel1e-6'), ('STD(C,20)', 'rel1e-6'),
    ('STD(Z,5)', 'rel1e-6'), ('STDP(C,5)', 'rel1e-6'), ('VAR(C,10)', 'rel1e-6'),
    ('VARP(C,30)', 'rel1e-6'), ('VARP(X,3)', 'rel1e-6'),
    # ... with N the bar count of one fixture, where the sums over all bars
    # make a variance of the whole series
    ('STD(C,500)', 'rel1e-6'), ('STDP(C,500)', 'rel1e-6'), ('VAR(C,2400)', 'rel1e-6'),
    ('VARP(C,2400)', 'rel1e-6'),
    ('FORCAST(X,20)', 'ulp2'), ('SLOPE(X,20)', 'ulp2'), ('FORCAST(C,5)', 'ulp2'),
    ('SLOPE(C,P)', 'ulp2'),
    # zigzag and turning points
    ('ZIG(3,10)', 'ulp2'), ('ZIG(3,5)', 'ulp2'), ('ZIG(3,1)', 'ulp2'), ('ZIG(1,3)', 'ulp2'),
    ('ZIG(X,5)', 'ulp2'), ('PEAK(3,5,1)', 'ulp2'), ('PEAK(3,2,2)', 'ulp2'),
    ('PEAKBARS(3,5,1)', 'exact'), ('PEAKBARS(3,1,3)', 'exact'), ('TROUGH(2,5,1)', 'ulp2'),
    ('TROUGHBARS(3,5,2)', 'exact'), ('TROUGHBARS(3,1,1)', 'exact'),
    # parabolic stop and reverse
    ('SAR(4,2,20)', 'ulp2'), ('SAR(10,2,20)', 'ulp2'), ('SAR(1,3,30)', 'ulp2'),
    ('SARTURN(4,2,20)', 'exact'), ('SARTURN(1,2,20)', 'exact'),
]


def read_fixture(path):
    """The period, the bars and the extra series of a fixture file."""
    period, bars, series, names = 4, [], {}, None

    def value(text):
        return cr.NV if text == 'NV' else cr.f32(float(text))

    with open(path) as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('#'):
                if line.startswith('# period='):
                    period = int(line.split('=', 1)[1])
                continue
            cells = line.split(',')
            if names is None:
                names = cells
                for name in names[9:]:
                    series[name] = []
                continue
            row = dict(zip(names, cells))
            date, time = row['date'], row['time']
            bar = {'year': int(date[:4]), 'month': int(date[4:6]), 'day': int(date[6:8]),
                   'hour': int(time[:2]), 'minute': int(time[2:4]), 'second': int(time[4:6]),
                   'volume': int(row['volume'])}
            for k in ('open', 'high', 'low', 'close', 'amount', 'settle'):
                bar[k] = value(row[k])
            bars.append(bar)
            for name in names[9:]:
                series[name].append(value(row[name]))
    return period, bars, series


def compute(bars, series, period, call):
    name, arg_names = parse_call(call)
    args = [series_by_name(bars, series, a) for a in arg_names]
    kernel = cr.Kernel(bars, period=period, market=1)
    kernel.code = '600000'
    return fam.FUNCTIONS[name](kernel, args)


def check_edge_cases():
    """The references against the functions' own examples."""
    NV = cr.NV

    def bars_of(closes, high=None, low=None):
        out = []
        for i, c in enumerate(closes):
            out.append({'open': c, 'high': high[i] if high else c, 'low': low[i] if low else c,
                        'close': c, 'year': 2024, 'month': 3, 'day': 1 + i % 28, 'hour': 15,
                        'minute': 0, 'second': 0, 'volume': 0, 'amount': 0.0, 'settle': 0.0})
        return out

    def run(name, args, n=None, bars=None, **kw):
        n = n if n is not None else len(args[0])
        k = cr.Kernel(bars or bars_of([10.0] * n), **kw)
        k.code = '600000'
        return fam.FUNCTIONS[name](k, [list(a) for a in args])

    def near(got, want):
        return all((g is None and w is None) or (g is not None and w is not None and
                                                  abs(g - w) <= 1e-5 * max(1, abs(w)))
                   for g, w in zip(got, want)) and len(got) == len(want)

    # calendar and security type
    assert fam.weekday(1980, 1, 1) == 2 and fam.weekday(2024, 3, 1) == 5
    assert fam.weekday(1975, 6, 1) == 6
    assert [fam.fromopen(h, m) for h, m in ((9, 29), (11, 30), (11, 31), (13, 0), (15, 1))] == \
        [0, 121, 120, 121, 240]
    assert fam.stktype(1, '000001') == 0 and fam.stktype(0, '002001') == 6
    assert fam.stktype(0, '300750') == 7 and fam.stktype(0, '000002') == 1
    for market, code in ((0, '030001'), (0, '130001'), (1, '580001'), (1, '200001'),
                         (0, '003001'), (7, 'IF2403')):
        assert fam.stktype(market, code) is None
    assert fam.classify_security(2, '04300') == 0 and fam.classify_security(2, '04330') == 32
    assert fam.classify_security(2, '02849') == 34 and fam.classify_security(2, '02850') == 32
    # rounding
    assert run('CEILING', [[12.3, -3.5, 12.0, 0.0, -0.5]]) == [13, -3, 13, None, 0]
    assert run('FLOOR', [[12.3, -3.5, -4.0, 0.0, -0.5]]) == [12, -4, -5, None, -1]
    assert run('INTPART', [[math.nan, NV, 0.0]]) == [cr.INT32_MIN, cr.INT32_MIN, 0]
    # run and window tests
    assert run('UPNDAY', [[1.0, 2, 3, 4, 5], [2.0] * 5]) == [None, 0, 1, 1, 1]
    assert run('UPNDAY', [[1.0, 2, 2, 3], [2.0] * 4]) == [None, 0, 0, 0]
    assert run('UPNDAY', [[1.0, 2, 3], [0.0] * 3]) == [None] * 3
    assert run('EVERY', [[1.0, 1, 1, 0, 1], [3.0] * 5]) == [1, 1, 1, 0, 0]
    ones = [0.0] * 20
    for b in range(1, 7):
        ones[b] = 1.0
    last = run('LAST', [ones, [10.0] * 20, [5.0] * 20])
    assert last[11] == 1 and last[15:] == [None] * 5 and sum(v for v in last[:15]) == 1
    assert run('LAST', [[1.0] * 4, [3.0] * 4, [-2.0] * 4]) == [None] * 4
    assert run('EXIST', [[1.0, 0, 0, 0], [3.0] * 4]) == [0, 0, 0, 0]
    assert run('EXIST', [[0.0, 1, 0, 0], [2.0, NV, 2, 2]]) == [0, NV, 1, 0]
    assert run('RANGE', [[1.0, 2, 3], [1.0] * 3, [3.0] * 3]) == [0, 1, 0]
    assert run('BETWEEN', [[1.0, 2, 3, 4], [3.0] * 4, [1.0] * 4]) == [1, 1, 1, 0]
    # filters and the date reference
    x = [0.0] * 10
    x[0] = x[3] = x[7] = 1.0
    assert run('FILTER', [x, [5.0] * 10]) == [1, 0, 0, 0, 0, 0, 0, 1, 0, 0]
    assert run('FILTERX', [x, [5.0] * 10]) == [1, 0, 0, 0, 0, 0, 0, 1, 0, 0]
    assert run('FILTER', [[NV, 1.0, 0], [0.0] * 3]) == [0, 1, 0]
    assert run('FILTERX', [[NV, 0.0, 0], [0.0] * 3]) == [1, 0, 0]
    assert run('FILTER', [x, [2.0] * 10], all_bars=False, current=5)[6:] == [0] * 4
    assert run('FILTER', [[1.0, 1, 1], [-1.0] * 3]) == [1, 1, 1]
    assert run('TFILTER', [[0.0, 1, 0, 1, 0], [0.0, 0, 1, 0, 1], [0.0] * 5]) == [0, 1, 2, 1, 2]
    assert run('TFILTER', [[0.0, 0, 1], [0.0, 1, 0], [0.0] * 3]) == [0, 1, 1]
    assert run('TFILTER', [[1.0, 0], [0.0, 1], [0.0] * 2], all_bars=False) == [0, 0]
    dated = bars_of([1.0, 2.0])
    assert run('REFDATE', [[1.0, 2.0], [1240229.0] * 2], bars=dated) == [None, None]
    assert run('REFDATE', [[1.0, 2.0], [1250101.0] * 2], bars=dated) == [2.0, 2.0]
    # statistics
    assert run('STD', [[5.0] * 4, [4.0] * 4]) == [None] * 4
    assert run('STD', [[5.0] * 4, [2.0] * 4], all_bars=False, current=3) == [None] * 4
    assert run('STD', [[1.0, 2, 3, 4], [65537.0] * 4]) == run('STD', [[1.0, 2, 3, 4], [1.0] * 4])
    assert run('DEVSQ', [[1.0, 2, 3, 4], [3.0] * 4], all_bars=False, current=1)[1] == 4.0
    assert run('VAR', [[1.0, 2, 3, 4], [3.0] * 4], all_bars=False, current=1) == [None] * 4
    line = [cr.f32(2.0 + 3.0 * t) for t in range(8)]
    assert run('SLOPE', [line, [4.0] * 8])[3:] == [3.0] * 5
    assert run('FORCAST', [line, [4.0] * 8])[3:] == line[3:]
    assert run('SLOPE', [line, [8.0] * 8]) == [None] * 8
    # zigzag and SAR
    assert near(run('ZIG', [[3.0] * 4, [10.0] * 4], bars=bars_of([10.0, 11, 10, 12])),
                [10, 11, 11.666667, 12])
    assert run('ZIG', [[NV] * 3, [10.0] * 3]) == [0, 0, 0]
    z = [10.0, 12, 10, 12, 10, 12, 10]
    assert run('PEAKBARS', [[3.0] * 7, [10.0] * 7, [1.0] * 7], bars=bars_of(z)) == \
        [10, 0, 1, 0, 1, 0, 1]
    assert run('PEAK', [[3.0] * 7, [10.0] * 7, [1e9] * 7], bars=bars_of(z)) == z
    hl = bars_of([9.5, 10.5, 11.5], high=[10.0, 11, 12], low=[9.0, 10, 11])
    assert near(run('SAR', [[1.0] * 3, [2.0] * 3, [20.0] * 3], bars=hl), [9, 9, 9.18])
    assert run('SAR', [[0.0] * 3, [2.0] * 3, [20.0] * 3], bars=hl) == [None] * 3
    assert run('SAR', [[3.0] * 3, [2.0] * 3, [20.0] * 3], bars=hl) == [None] * 3


def main():
    check_edge_cases()
    if '--check' in sys.argv:
        print('calcref_families: edge cases hold')
        return
    for stem in ('day500', 'min2400'):
        period, bars, series = read_fixture(os.path.join(OUT, stem + '.csv'))
        with open(os.path.join(OUT, stem + '_families_golden.csv'), 'w') as f:
            f.write('# %s: references of tools/calcref/calcref_families.py over %s.csv\n' %
                    (stem, stem))
            for call, compare in CALLS:
                values = compute(bars, series, period, call)
                assert len(values) == len(bars), call
                f.write('"%s",%s,%s\n' % (call, compare, ','.join(fmt(v) for v in values)))
        print('calcref_families: wrote %s_families_golden.csv (%d bars, %d calls)' %
              (stem, len(bars), len(CALLS)))


if __name__ == '__main__':
    main()
