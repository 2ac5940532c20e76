#!/usr/bin/python3
"""Writes the bar fixtures and the reference goldens of the formula plug-in.

    /usr/bin/python3 tools/calcref/make_goldens.py [--check]

Makes two fixtures under calc_plugin/tests/data/golden/ (500 day bars and
2,400 one-minute bars, with series that start with NO_VALUE and have gaps),
computes every call of CALLS over each with the references in calcref.py and
writes one golden file per fixture. The C++ golden test reads the same files
and compares the plug-in's results, so CI needs no Python. --check only runs
the references' own edge cases.

A golden line is: the call in double quotes, the comparison ("exact", "ulp2"
or "rel1e-6"), then one value per bar: "U" not written, "NV", "nan", "inf",
"-inf" or a number with nine significant digits (which reads back as the same
float32).
"""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calcref as cr  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
OUT = os.path.join(ROOT, 'calc_plugin', 'tests', 'data', 'golden')

# call, comparison
CALLS = [
    # bar fields and chart state
    ('OPEN', 'exact'), ('HIGH', 'exact'), ('LOW', 'exact'), ('CLOSE', 'exact'),
    ('VOL', 'exact'), ('Amount', 'exact'), ('SYS_CLEARP', 'exact'), ('VOLINSTK', 'exact'),
    ('ISUP', 'exact'), ('ISDOWN', 'exact'), ('ISEQUAL', 'exact'), ('BARPOS', 'exact'),
    ('DATACOUNT', 'exact'), ('TOTALBARSCOUNT(C)', 'exact'), ('SYSPARAM(0)', 'exact'),
    ('PERIOD', 'exact'), ('DATATYPE', 'exact'), ('ISBUYORDER', 'exact'),
    ('BARSTATUS', 'exact'), ('ISLASTBAR', 'exact'),
    # moving averages and deviation
    ('SMA(X,6,1)', 'ulp2'), ('SMA(X,P,2)', 'ulp2'), ('MA(X,5)', 'ulp2'), ('MA(X,60)', 'ulp2'),
    ('MA(X,P)', 'ulp2'), ('MA(C,250)', 'ulp2'), ('EMA(X,12)', 'ulp2'), ('EMA(X,P)', 'ulp2'),
    ('EXPMA(Y,26)', 'ulp2'), ('MEMA(X,10)', 'ulp2'), ('EXPMEMA(X,10)', 'ulp2'),
    ('DMA(X,0.2)', 'ulp2'), ('DMA(X,W)', 'ulp2'), ('WMA(X,10)', 'ulp2'), ('WMA(X,P)', 'ulp2'),
    ('XMA(X,9)', 'ulp2'), ('XMA(X,10)', 'ulp2'), ('DJRJ(C,C,X,9)', 'ulp2'),
    ('Std(X,20)', 'rel1e-6'), ('Std(Z,5)', 'rel1e-6'), ('AVEDEV(X,20)', 'rel1e-6'),
    ('AVEDEV(Z,14)', 'rel1e-6'),
    # reference, window and logic
    ('REF(X,1)', 'exact'), ('REF(X,10)', 'exact'), ('REF(X,P)', 'exact'),
    ('SUM(X,5)', 'ulp2'), ('SUM(X,0)', 'ulp2'), ('SUM(COND,20)', 'exact'),
    ('SUMBARS(V,50000)', 'exact'), ('SUMBARS(X,50)', 'exact'),
    ('COUNT(COND,10)', 'exact'), ('COUNT(COND,0)', 'exact'), ('COUNT(Z,P)', 'exact'),
    ('HHV(X,20)', 'exact'), ('HHV(X,P)', 'exact'), ('HHV(H,0)', 'exact'),
    ('LLV(X,20)', 'exact'), ('LLV(Y,P)', 'exact'),
    ('HHVBARS(X,20)', 'exact'), ('HHVBARS(X,0)', 'exact'), ('LLVBARS(Y,20)', 'exact'),
    ('BARSCOUNT(X)', 'exact'), ('CURRBARSCOUNT(X)', 'exact'), ('BARSLAST(COND)', 'exact'),
    ('BARSSINCE(COND)', 'exact'), ('BACKSET(COND,3)', 'exact'),
    ('CROSS(X,Y)', 'exact'), ('CROSS(Z,0)', 'exact'), ('LONGCROSS(X,Y)', 'exact'),
    ('IFF(COND,X,Y)', 'exact'), ('IFN(COND,X,Y)', 'exact'), ('MAX(X,Y)', 'exact'),
    ('MIN(X,Y)', 'exact'), ('SGN(Z)', 'exact'), ('REVERSE(Z)', 'exact'),
    # element-wise mathematics
    ('SQRT(X)', 'ulp2'), ('EXP(Z)', 'ulp2'), ('LOG(X)', 'ulp2'), ('LN(X)', 'ulp2'),
    ('LOG10(X)', 'ulp2'), ('ABS(Z)', 'exact'), ('ACOS(Z)', 'ulp2'), ('ASIN(Z)', 'ulp2'),
    ('ATAN(Z)', 'ulp2'), ('COS(X)', 'ulp2'), ('COSH(Z)', 'ulp2'), ('SIN(X)', 'ulp2'),
    ('SINH(Z)', 'ulp2'), ('TAN(X)', 'ulp2'), ('TANH(Z)', 'ulp2'), ('POW(X,0.5)', 'ulp2'),
    ('POW(Z,2)', 'ulp2'), ('FMOD(X,3)', 'exact'), ('MOD(Z,0.7)', 'exact'),
]

BAR_COLUMNS = ['date', 'time', 'open', 'high', 'low', 'close', 'amount', 'volume', 'settle']


def fmt(v):
    if v is None:
        return 'U'
    if cr.is_nv(v):
        return 'NV'
    if math.isnan(v):
        return 'nan'
    if math.isinf(v):
        return 'inf' if v > 0 else '-inf'
    return '%.9g' % v


def make_fixture(rng, count, minutes):
    """Bars of a random walk and the extra series of the goldens."""
    bars, series = [], {'X': [], 'Y': [], 'Z': [], 'COND': [], 'P': [], 'W': []}
    price = 10.0
    day = np.datetime64('2019-01-02')
    minute = 0
    for i in range(count):
        if minutes:
            if i and i % 240 == 0:
                day += np.timedelta64(1, 'D')
            m = i % 240
            clock = (9 * 60 + 31 + m) if m < 120 else (13 * 60 + 1 + m - 120)
            date, time = str(day).replace('-', ''), '%02d%02d00' % (clock // 60, clock % 60)
        else:
            date, time = str(day + np.timedelta64(i, 'D')).replace('-', ''), '150000'
        step = rng.normal(0.0, 0.012 if not minutes else 0.002)
        o = round(price, 2)
        c = round(max(1.0, price * (1.0 + step)), 2)
        h = round(max(o, c) * (1.0 + abs(rng.normal(0, 0.004))), 2)
        lo = round(min(o, c) * (1.0 - abs(rng.normal(0, 0.004))), 2)
        volume = int(rng.integers(1000, 500000)) * 100
        if i % 97 == 13:
            volume = -volume // 3  # a corrupt volume, truncated toward zero
        bar = {'date': date, 'time': time, 'open': cr.f32(o), 'high': cr.f32(h),
               'low': cr.f32(lo), 'close': cr.f32(c),
               'amount': cr.f32(round(c * abs(volume), -2)), 'volume': volume,
               'settle': cr.f32(round((o + c) / 2, 3))}
        bars.append(bar)
        price = c
        minute += 1
    n = count
    gaps = set(int(g) for g in rng.choice(np.arange(30, n), size=n // 40, replace=False))
    for i, b in enumerate(bars):
        lead_x, lead_y = i < 7, i < 3
        series['X'].append(cr.NV if lead_x or i in gaps else b['close'])
        series['Y'].append(cr.NV if lead_y or (i + 5) in gaps else b['open'])
        z = cr.f32(round((b['close'] - b['open']) * 4.0, 2))
        series['Z'].append(cr.NV if i < 2 or (i + 11) in gaps else z)
        series['COND'].append(cr.NV if i < 4 else (1.0 if b['close'] > b['open'] else 0.0))
        p = 5.0 if i < n // 2 else 12.0
        series['P'].append(cr.NV if i in (0, 1) or i % 53 == 0 else p)
        series['W'].append(cr.f32(0.1 + (i % 7) * 0.2))
    return bars, series


def write_fixture(path, period, bars, series):
    with open(path, 'w') as f:
        f.write('# extcalc golden fixture, written by tools/calcref/make_goldens.py\n')
        f.write('# period=%d\n' % period)
        f.write(','.join(BAR_COLUMNS + list(series)) + '\n')
        for i, b in enumerate(bars):
            cells = [b['date'], b['time']] + [fmt(b[k]) for k in
                                              ('open', 'high', 'low', 'close', 'amount')]
            cells += [str(b['volume']), fmt(b['settle'])]
            cells += [fmt(series[name][i]) for name in series]
            f.write(','.join(cells) + '\n')


def parse_call(text):
    if '(' not in text:
        return text, []
    name, inside = text.split('(', 1)
    return name, [a.strip() for a in inside.rstrip(')').split(',')]


def series_by_name(bars, series, name):
    fields = {'O': 'open', 'OPEN': 'open', 'H': 'high', 'HIGH': 'high', 'L': 'low',
              'LOW': 'low', 'C': 'close', 'CLOSE': 'close', 'AMOUNT': 'amount'}
    if name in fields:
        return [b[fields[name]] for b in bars]
    if name in ('V', 'VOL'):
        return cr.VOL(cr.Kernel(bars), [])
    if name in series:
        return list(series[name])
    return [cr.f32(float(name))] * len(bars)


def compute(bars, series, period, call):
    name, arg_names = parse_call(call)
    args = [series_by_name(bars, series, a) for a in arg_names]
    kernel = cr.Kernel(bars, period=period, market=1)
    return cr.FUNCTIONS[name](kernel, args)


def check_edge_cases():
    """The references against the functions' own examples."""
    def run(name, args, n=None, **kw):
        n = n if n is not None else len(args[0]) if args else 1
        bars = [{'open': 10.0, 'high': 10.0, 'low': 10.0, 'close': 10.0, 'amount': 0.0,
                 'volume': 0, 'settle': 0.0}] * n
        return cr.FUNCTIONS[name](cr.Kernel(bars, **kw), [list(a) for a in args])

    NV = cr.NV
    x = [1.0, NV, 3.0, 4.0]
    assert cr.MA(cr.Kernel([{}] * 4), [x, [2.0] * 4]) == [None, 1.0, 2.0, 3.5]
    assert x == [1.0, 1.0, 3.0, 4.0]
    assert run('EMA', [[1.0, 2.0, 3.0, 4.0, 5.0], [3.0] * 5]) == [1, 1.5, 2.25, 3.125, 4.0625]
    ten = [float(i) for i in range(1, 11)]
    assert run('MA', [ten, [5.0] * 10]) == [None] * 4 + [3.0, 4.0, 5.0, 6.0, 7.0, 8.0]
    assert run('MA', [ten, [5.0] * 10], all_bars=False, current=9) == [None] * 10
    assert run('MA', [ten, [5.0] * 10], all_bars=False, current=3)[3] == cr.f32(10.0 / 5)
    assert run('EXPMA', [ten, [-1.0] * 10]) == [None] * 10
    assert run('DMA', [[1.0, 2.0, 3.0], [1.5] * 3]) == [1.0, 2.0, 3.0]
    wma = run('WMA', [ten, [3.0] * 10])
    assert wma[:3] == [None] * 3 and wma[3] == cr.f32(cr.f32(2.0 * 20.0) / 12.0)
    xma = run('XMA', [ten, [3.0] * 10])
    assert xma[0] == 1.5 and xma[5] == 6.0
    assert run('Std', [[1.0, 3.0], [1.0] * 2]) == [None, None]
    assert run('Std', [[1.0, 3.0], [2.0] * 2])[1] == cr.f32(math.sqrt(2.0))
    assert run('AVEDEV', [[NV, 2.0, 5.0], [1.0] * 3]) == [None, 0.0, 0.0]
    assert run('REF', [[5.0, 6.0, 7.0], [2.0] * 3])[:2] == [5.0, 5.0]
    assert run('SUM', [[1.0, 2.0, 3.0, 4.0], [3.0] * 4]) == [1, 3, 6, 9]
    assert run('SUM', [[1.0, 2.0, 3.0, 4.0], [0.0] * 4]) == [1, 3, 6, 10]
    assert run('COUNT', [[1.0, 0.0, 1.0, 1.0], [3.0] * 4]) == [1, 1, 2, 2]
    assert run('SUMBARS', [[1.0] * 6, [5.0] * 6]) == [NV] * 5 + [5.0]
    assert run('HHVBARS', [[1.0, 5.0, 2.0, 2.0, 6.0], [3.0] * 5]) == [None, None, 1, 2, 0]
    assert run('HHVBARS', [[1.0, 5.0, 2.0], [0.0] * 3]) == [None, 0, 1]
    backset = run('BACKSET', [[0.0, 1.0] + [0.0] * 8, [3.0] * 10])
    assert backset == [1, 1] + [0] * 8
    assert run('CROSS', [[1.0, 1.0, 3.0], [2.0, 1.0, 2.0]])[2] == 1.0
    assert run('LONGCROSS', [[5.0, 1.0, 1.0, 1.0, 2.0], [5.0, 2.0, 2.0, 2.0, 2.0]])[4] == 1.0
    assert run('LONGCROSS', [[5.0, 5.0, 1.0, 1.0, 2.0], [5.0, 5.0, 2.0, 2.0, 2.0]])[4] == 0.0
    assert math.isnan(run('SQRT', [[-4.0]])[0])
    assert run('SQRT', [[NV]]) == [NV]
    assert run('SQRT', [[NV]], all_bars=False, current=0) == [None]
    assert abs(run('POW', [[2.0], [0.5]])[0] - 1.41421) < 1e-5
    assert run('FMOD', [[-7.0], [3.0]]) == [-1.0]
    assert run('SQRT', [[math.inf]]) == [NV]


def main():
    check_edge_cases()
    if '--check' in sys.argv:
        print('calcref: edge cases hold')
        return
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(20240607)
    for stem, count, minutes, period in (('day500', 500, False, 4), ('min2400', 2400, True, 7)):
        bars, series = make_fixture(rng, count, minutes)
        fixture = os.path.join(OUT, stem + '.csv')
        write_fixture(fixture, period, bars, series)
        with open(os.path.join(OUT, stem + '_golden.csv'), 'w') as f:
            f.write('# %s: references of tools/calcref over %s.csv\n' % (stem, stem))
            for call, compare in CALLS:
                values = compute(bars, series, period, call)
                f.write('"%s",%s,%s\n' % (call, compare, ','.join(fmt(v) for v in values)))
        print('calcref: wrote %s (%d bars, %d calls)' % (stem, count, len(CALLS)))


if __name__ == '__main__':
    main()
