#!/usr/bin/python3
"""Single-precision references of the calendar and security-type, rounding,
run and window test, signal filter, date reference, window statistics and
regression, zigzag and parabolic stop-and-reverse functions of the formula
plug-in.

Written from the functions' descriptions (not from the plug-in's code), on the
conventions of calcref.py: every value is a Python float holding a float32
value, each arithmetic step is rounded to float32 at once, comparisons with
constants such as 0.000001 are made in double, and a reference returns the
output list with None for the elements it does not write.

The kernel may carry `code` (the security code text) besides what calcref's
Kernel holds; bars carry `year`, `month`, `day`, `hour`, `minute`, `second`
besides the prices.

Where the descriptions would read or write outside the series, the references
do what the plug-in does instead: NUMTOSTR's decimals are limited to 0-20,
SAR and SARTURN write nothing for a period below 1, PEAK/TROUGH keep at most
barCount turning points, ZIG writes nothing but zeros without a valid bar,
FILTER and FILTERX count a negative N as 0, LAST with a negative A or B
writes nothing, the month table of WEEKDAY stops at December, and the run
and window tests whose steps read `currentBar` write nothing when it names
no bar.
"""

import math

from calcref import NV, INT32_MIN, f32, is_nv, valid, trunc_int, first_valid, out_of


def _holds(v):
    """A condition holds when it differs from 0 (NaN and NO_VALUE hold)."""
    return math.isnan(v) or v != 0.0


def _current(k):
    return k.current if 0 <= k.current < k.n else None


def _i16(v):
    v &= 0xFFFF
    return v - 0x10000 if v >= 0x8000 else v


def _i32(v):
    v &= 0xFFFFFFFF
    return v - 0x100000000 if v >= 0x80000000 else v


# ---------------------------------------------------------------------------
# Calendar, clock and security type (every bar whatever computeAll says)

def _per_bar(fn):
    def f(k, args):
        return [f32(fn(b)) for b in k.bars]
    return f


DATE = _per_bar(lambda b: ((b['year'] - 1900) * 100 + b['month']) * 100 + b['day']
                if b['year'] >= 1900 else b['month'] * 100 + b['day'])
TIME = _per_bar(lambda b: b['hour'] * 10000 + b['minute'] * 100 + b['second'])
CURRENTTIME = TIME
YEAR = _per_bar(lambda b: b['year'] - 1900 if b['year'] >= 1900 else 0)
MONTH = _per_bar(lambda b: b['month'])
DAY = _per_bar(lambda b: b['day'])
HOUR = _per_bar(lambda b: b['hour'])
MINUTE = _per_bar(lambda b: b['minute'])

_MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def _leap(y):
    return y % 400 == 0 or (y % 4 == 0 and y % 100 != 0)


def weekday(y, m, d):
    s = 0
    for year in range(1980, y):
        s += 366 if _leap(year) else 365
    for month in range(1, min(m, 13)):
        s += _MONTH_DAYS[month - 1]
        if month == 2 and _leap(y):
            s += 1
    return (d + s + 1) % 7


WEEKDAY = _per_bar(lambda b: weekday(b['year'], b['month'], b['day']))


def fromopen(hour, minute):
    hhmm = hour * 100 + minute
    if hhmm < 930:
        return 0
    if hhmm <= 1130:
        return hour * 60 + minute - 569
    if hhmm < 1300:
        return 120
    if hhmm <= 1500:
        return hour * 60 + minute - 659
    return 240


def _number(code):
    digits = ''
    for ch in code:
        if not ch.isdigit():
            break
        digits += ch
    return int(digits) if digits else 0


def is_index_code(market, code):
    if market == 1:
        n = _number(code)
        return n <= 30 or n > 999000
    return code.startswith('39')


def classify_security(market, code):
    c, n = code, _number(code)
    if market == 0:
        for prefixes, t in ((('003',), 22), (('300',), 24), (('002',), 8), (('00',), 0),
                            (('03', '08'), 1), (('10',), 2), (('11',), 3), (('12',), 4),
                            (('13',), 5), (('15', '16'), 19), (('17', '18'), 6), (('1',), 9),
                            (('2',), 7), (('38',), 1), (('3',), 9), (('40', '42', '43'), 20)):
            if c.startswith(prefixes):
                return t
        return 9
    if market == 1:
        if c.startswith('0'):
            return 18 if n < 1000 else 12
        for prefixes, t in ((('12',), 13), (('1',), 14), (('2',), 15), (('58',), 11),
                            (('5',), 16), (('6',), 10), (('75', '77'), 12), (('70',), 11),
                            (('7',), 18)):
            if c.startswith(prefixes):
                return t
        if c.startswith('9'):
            return 18 if n > 908999 else 17
        return 18
    if market == 2:
        for lo, hi, t in ((1, 2799, 32), (2850, 2999, 32), (3100, 3999, 32), (4330, 7999, 32),
                          (9000, 9999, 32), (8000, 8999, 33), (2800, 2849, 34),
                          (3000, 3099, 34), (4000, 4299, 35), (10000, 29999, 36),
                          (60000, 69999, 37)):
            if lo <= n <= hi:
                return t
        return 0
    return {7: 30, 13: 40, 14: 40, 15: 40, 17: 20, 18: 43, 19: 43}.get(market, 0)


_STKTYPE = {0: 1, 10: 1, 7: 2, 17: 2, 6: 3, 16: 3, 19: 4, 2: 5, 3: 5, 4: 5, 12: 5, 13: 5,
            14: 5, 8: 6, 24: 7, 9: 8, 18: 8, 20: 9, 43: 10, 32: 11, 33: 12, 34: 13, 35: 14,
            36: 15, 37: 16, 40: 17}


def stktype(market, code):
    """The STKTYPE value, or None where the output stays untouched."""
    if is_index_code(market, code):
        return 0
    return _STKTYPE.get(classify_security(market, code))


def STKTYPE(k, args):
    v = stktype(k.market, getattr(k, 'code', ''))
    return [None if v is None else float(v)] * k.n


def VOLUNIT(k, args):
    t = classify_security(k.market, getattr(k, 'code', ''))
    return [10.0 if t in (2, 3, 4, 5, 11, 12, 13, 15) else 100.0] * k.n


# ---------------------------------------------------------------------------
# Rounding: truncation to a 32-bit integer, stored as a float

def CEILING(k, args):
    return _rounding(k, args[0], lambda a: trunc_int(f32(a + 1.0)) if a > 0 else
                     (trunc_int(a) if a < 0 else None))


def FLOOR(k, args):
    return _rounding(k, args[0], lambda a: trunc_int(a) if a > 0 else
                     (trunc_int(f32(a - 1.0)) if a < 0 else None))


def INTPART(k, args):
    return _rounding(k, args[0], trunc_int)


def _rounding(k, a, fn):
    y = out_of(k)
    bars = range(k.n) if k.all_bars else ([] if _current(k) is None else [k.current])
    for i in bars:
        v = fn(a[i])
        if v is not None:
            y[i] = f32(v)
    return y


# ---------------------------------------------------------------------------
# Logical run, window and range tests

def _runs(k, args, rise):
    x, M = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    m = trunc_int(M[n - 1])
    s = first_valid(x)
    if m < 1 or s + m > n:
        return y
    for j in range(s + m - 1, n):
        y[j] = 0.0
    run = 0
    for j in range(s + 1, n):
        up = x[j] > x[j - 1] if rise else x[j] < x[j - 1]
        run = run + 1 if up else 0
        if run == m:
            y[j] = 1.0
            run = m - 1
    return y


def UPNDAY(k, args):
    return _runs(k, args, True)


def DOWNNDAY(k, args):
    return _runs(k, args, False)


def _every_window(k, n, usable, passes):
    """NDAY and EVERY: each bar tests the n bars ending at it (0..j early)."""
    y = out_of(k)
    c = _current(k)
    if c is None:
        return y
    s = c - n + 1 if n < c + 1 else 0
    while s < c and not usable(s):
        s += 1
    if s > c:
        s = c
    if n < 1 or s + n > k.n:
        return y
    for j in range(c, k.n):
        y[j] = 0.0

    def value(j):
        lo = max(0, j - n + 1)
        return 1.0 if all(passes(i) for i in range(lo, j + 1)) else 0.0

    if k.all_bars:
        for j in range(k.n):
            y[j] = value(j)
    else:
        y[c] = value(c)
    return y


def NDAY(k, args):
    x, yy, N = args
    n = trunc_int(N[0]) if k.n else 0
    return _every_window(k, n, lambda i: valid(x[i]) and valid(yy[i]),
                         lambda i: x[i] > yy[i])


def EVERY(k, args):
    x, N = args
    n = trunc_int(N[0]) if k.n else 0
    return _every_window(k, n, lambda i: valid(x[i]), lambda i: valid(x[i]) and _holds(x[i]))


def LAST(k, args):
    x, A, B = args
    y = out_of(k)
    c = _current(k)
    if c is None:
        return y
    a, b = trunc_int(A[0]), trunc_int(B[0])
    if a < 0 or b < 0:
        return y
    L = abs(b - a)
    start = c - a + 1 if a < c + 1 else 0
    end = c - b + 1
    s = start
    while s < end and not valid(x[s]):
        s += 1
    if s > end:
        s = end
    if L < 1 or s + L > k.n:
        return y

    def one(i):
        return abs(f32(x[i] - 1.0)) < 0.000001

    def value(t):
        lo, hi = max(t - a, 0), max(t - b, 0)
        run = 0
        i = hi
        while i >= lo and one(i):
            run += 1
            i -= 1
        return 1.0 if run > L else 0.0

    if k.all_bars:
        if b > k.n:
            return y
        for t in range(0, k.n - b):
            y[t] = value(t)
    else:
        y[c] = value(c)
    return y


def EXIST(k, args):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    if k.all_bars:
        y = [NV] * n
        for i in range(first_valid(x), n):
            if not valid(N[i]):
                continue
            m = trunc_int(N[i])
            lo = max(i - m, 0) + 1
            y[i] = 1.0 if any(valid(x[j]) and _holds(x[j]) for j in range(lo, i + 1)) else 0.0
        return y
    c = _current(k)
    if c is None:
        return y
    m = trunc_int(N[0])
    s = c - m + 1 if m < c + 1 else 0
    while s < c and not valid(x[s]):
        s += 1
    if s > c:
        s = c
    if m >= 1 and s + m <= n:
        y[c] = 1.0 if _holds(x[c]) else 0.0
    return y


def RANGE(k, args):
    a, b, cc = args
    y = out_of(k)
    if k.n == 0:
        return y

    def value(i):
        return 1.0 if (a[i] > b[i] and a[i] < cc[i]) else 0.0

    if not k.all_bars:
        c = _current(k)
        if c is not None:
            y[c] = value(c)
        return y
    s = 0
    while s < k.n and not (valid(b[s]) or valid(cc[s])):
        s += 1
    for i in range(s, k.n):
        y[i] = value(i)
    return y


def BETWEEN(k, args):
    a, b, cc = args
    y = out_of(k)

    def value(i):
        hi = b[i] if b[i] > cc[i] else cc[i]
        lo = b[i] if b[i] < cc[i] else cc[i]
        return 1.0 if (a[i] <= hi and a[i] >= lo) else 0.0

    if not k.all_bars:
        c = _current(k)
        if c is not None:
            y[c] = value(c)
        return y
    return [value(i) for i in range(k.n)]


# ---------------------------------------------------------------------------
# Signal filters, date reference and the empty value

def FILTER(k, args):
    x, N = args
    n = k.n
    if n == 0:
        return []
    skip = max(trunc_int(N[n - 1]), 0)
    y = [0.0] * n
    if k.all_bars:
        end = n
    else:
        c = _current(k)
        if c is None:
            return y
        end = c + 1
    i = first_valid(x[:end])
    while i < end:
        if _holds(x[i]):
            y[i] = 1.0
            i += skip + 1
        else:
            i += 1
    return y


def FILTERX(k, args):
    x, N = args
    n = k.n
    if n == 0:
        return []
    skip = max(trunc_int(N[n - 1]), 0)
    y = [0.0] * n
    if k.all_bars:
        i = n - 1
    else:
        c = _current(k)
        if c is None:
            return y
        i = c
    while i >= 0:
        if _holds(x[i]):
            y[i] = 1.0
            i -= skip + 1
        else:
            i -= 1
    return y


# (m, state, open, close) -> (result, next state); any other pair keeps state, 0.
_TFILTER = {
    (1, 'none', True, False): (1.0, 'opened'),
    (1, 'opened', False, True): (0.0, 'closed'),
    (1, 'closed', True, False): (1.0, 'opened'),
    (2, 'none', False, True): (1.0, 'closed'),
    (2, 'closed', True, False): (0.0, 'opened'),
    (2, 'opened', False, True): (1.0, 'closed'),
    (0, 'none', True, False): (1.0, 'opened'),
    (0, 'none', False, True): (1.0, 'closed'),
    (0, 'none', True, True): (1.0, 'none'),
    (0, 'opened', False, True): (2.0, 'closed'),
    (0, 'closed', True, False): (1.0, 'opened'),
}


def TFILTER(k, args):
    op, cl, N = args
    n = k.n
    y = [0.0] * n
    if n == 0 or not k.all_bars:
        return y
    m = trunc_int(N[n - 1])
    state = 'none'
    for i in range(n):
        o = abs(op[i]) > 0.000001
        c = abs(cl[i]) > 0.000001
        hit = _TFILTER.get((m, state, o, c))
        if hit is not None:
            y[i], state = hit
    return y


def REFDATE(k, args):
    x, A = args
    n = k.n
    y = out_of(k)
    if n == 0:
        return y
    target = (trunc_int(A[n - 1]) + 19000000) & 0xFFFFFFFF
    for i in range(n - 1, -1, -1):
        b = k.bars[i]
        if b['year'] * 10000 + b['month'] * 100 + b['day'] <= target:
            return [x[i]] * n
    return y


def DRAWNULL(k, args):
    return [NV] * k.n


NODRAW = DRAWNULL


# ---------------------------------------------------------------------------
# Window statistics and linear regression

def _sums(x, lo, hi):
    """The sum and the sum of squares of x[lo..hi], in double."""
    s1 = s2 = 0.0
    for i in range(lo, hi + 1):
        s1 += x[i]
        s2 += x[i] * x[i]
    return s1, s2


def _deviation(k, args, kind):
    """DEVSQ, STD, STDP, VAR and VARP: the sums in double, the value a float."""
    x, N = args
    y = out_of(k)
    c = _current(k)
    if c is None:
        return y
    n = _i16(trunc_int(N[0])) if kind == 'STD' else trunc_int(N[0])
    start = c - n + 1 if n < c + 1 else n
    stop = k.n if kind == 'STD' else c
    s = start
    while s < stop and not valid(x[s]):
        s += 1
    fn = float(n)
    if kind == 'DEVSQ':
        total = 0.0
        for i in range(s, c):
            total += x[i]
        mean = _ddiv(total, fn)
        if k.all_bars:
            v = 0.0
            for i in range(s, c):
                d = x[i] - mean
                v += d * d
        else:
            d = x[c] - mean
            v = d * d
        v = f32(v)
    else:
        if k.all_bars:
            s1, s2 = _sums(x, 0, k.n - 1)
        else:
            s1, s2 = _sums(x, s, c) if s <= c else (0.0, 0.0)
        num = fn * s2 - s1 * s1
        if kind == 'STD':
            den = _i16(n * (n - 1))
        elif kind == 'VAR':
            den = _i32(n * (n - 1))
        else:
            den = _i32(n * n)
        q = _ddiv(num, float(den))
        if kind in ('STD', 'STDP'):
            v = math.nan if (math.isnan(q) or q < 0) else f32(math.sqrt(q))
        else:
            v = f32(q)
    if v != 0.0 or math.isnan(v):
        y[c] = v
    return y


def _ddiv(a, b):
    """IEEE double a / b, a division by zero included."""
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        neg = (a < 0) != (math.copysign(1.0, b) < 0)
        return -math.inf if neg else math.inf
    if math.isinf(a) and math.isinf(b):
        return math.nan
    return a / b


def _fdiv(a, b):
    """IEEE single-precision a / b, a division by zero included."""
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        neg = (a < 0) != (math.copysign(1.0, b) < 0)
        return -math.inf if neg else math.inf
    if math.isinf(a) and math.isinf(b):
        return math.nan
    return f32(a / b)


def DEVSQ(k, args):
    return _deviation(k, args, 'DEVSQ')


def STD(k, args):
    return _deviation(k, args, 'STD')


def STDP(k, args):
    return _deviation(k, args, 'STDP')


def VAR(k, args):
    return _deviation(k, args, 'VAR')


def VARP(k, args):
    return _deviation(k, args, 'VARP')


def _regression(k, args, forcast):
    x, N = args
    y = out_of(k)
    cnt = k.n
    if cnt == 0:
        return y
    n = trunc_int(N[cnt - 1])
    if n < 1 or n >= cnt:
        return y
    base = 0 if forcast else 1
    sx = sxx = 0.0
    for p in range(base, base + n):
        sx = f32(sx + p)
        sxx = f32(sxx + f32(float(p) * p))
    fn = f32(n)
    mx = f32(sx / fn)
    Sxx = f32(sxx - f32(fn * f32(mx * mx)))
    first = first_valid(x) + n - 1
    for j in range(first, cnt):
        sy = sxy = 0.0
        for p, i in enumerate(range(j - n + 1, j + 1)):
            sy = f32(sy + x[i])
            sxy = f32(sxy + f32(f32(base + p) * x[i]))
        my = f32(sy / fn)
        slope = _fdiv(f32(sxy - f32(f32(mx * my) * fn)), Sxx)
        y[j] = f32(my + f32(slope * mx)) if forcast else slope
    return y


def FORCAST(k, args):
    return _regression(k, args, True)


def SLOPE(k, args):
    return _regression(k, args, False)


# ---------------------------------------------------------------------------
# Zigzag and its turning points

_FIELDS = ('open', 'high', 'low', 'close')


def zig(k, K, N):
    """The zigzag line as a list of floats (0 before the first valid bar)."""
    cnt = k.n
    y = [0.0] * cnt
    if cnt == 0:
        return y
    n = trunc_int(N[cnt - 1])
    if n < 1:
        return y
    sel = trunc_int(K[cnt - 1])
    v = [b[_FIELDS[sel]] for b in k.bars] if 0 <= sel <= 3 else list(K)
    s = first_valid(v)
    if s >= cnt:
        return y
    fn = f32(n)

    def moved(a, b):  # |a - b| * 100 >= n * b
        return f32(abs(f32(a - b)) * 100.0) >= f32(fn * b)

    def rising(s, e):
        span = f32(e - s + 1)
        y[s] = v[s]
        for j in range(s + 1, e + 1):
            y[j] = f32(v[s] + f32(f32(f32(j - s + 1) * f32(v[e] - v[s])) / span))

    def falling(s, e):
        span = f32(e - s + 1)
        y[e] = v[e]
        for j in range(s, e):
            y[j] = f32(v[e] + f32(f32(f32(e - j + 1) * f32(v[s] - v[e])) / span))

    d = s
    walk = cnt
    for i in range(s + 1, cnt - 1):
        if moved(v[i], v[s]):
            d = i if v[i] > v[s] else -i
            walk = i + 1
            break
    i = walk
    while i < cnt - 1:
        h = v[i]
        if h >= v[i - 1] and h >= v[i + 1]:
            if d < 0:
                if f32(f32(h - v[-d]) * 100.0) >= f32(fn * v[-d]):
                    falling(s, -d)
                    s = -d
                    d = i
            elif h > v[d]:
                d = i
        elif h <= v[i - 1] and h <= v[i + 1]:
            if d > 0:
                if f32(f32(v[d] - h) * 100.0) >= f32(fn * v[d]):
                    rising(s, d)
                    s = d
                    d = -i
            elif h < v[-d]:
                d = -i
        i += 1
    z = cnt - 1
    if abs(d) >= cnt - 2:
        if d >= 0:
            if not (v[d] > v[z]):
                d = z
        elif not (v[-d] < v[z]):
            d = -z
    if d > 0:
        rising(s, d)
    else:
        falling(s, -d)
    e = abs(d)
    if e < z:
        span = f32(cnt - e)
        if v[z] < v[e]:
            y[z] = v[z]
            for j in range(e, z):
                y[j] = f32(v[z] + f32(f32(f32(cnt - j) * f32(v[e] - v[z])) / span))
        else:
            y[e] = v[e]
            for j in range(e + 1, z + 1):
                y[j] = f32(v[e] + f32(f32(f32(j - e + 1) * f32(v[z] - v[e])) / span))
    return y


def ZIG(k, args):
    return zig(k, args[0], args[1])


def _turning(k, args, peak, bars_since):
    K, N, M = args
    cnt = k.n
    y = out_of(k)
    if cnt == 0:
        return y
    m = min(trunc_int(M[cnt - 1]), cnt)
    if m < 1:
        return y
    z = zig(k, K, N)
    y = list(z)
    if not k.all_bars:
        return y

    i = 1
    while i < cnt and (z[i - 1] > z[i] if peak else z[i - 1] < z[i]):
        i += 1
    while i < cnt and (z[i] > z[i - 1] if peak else z[i] < z[i - 1]):
        i += 1
    turns = [i - 1]

    def mark(b):
        p = turns[-m] if len(turns) >= m else 0
        if p != 0:
            y[b] = float(b - p) if bars_since else z[p]

    flag = False
    for b in range(turns[0], cnt - 1):
        if peak:
            if z[b] > z[b + 1] and flag:
                turns.append(b)
                flag = False
            elif z[b] <= z[b + 1]:
                flag = True
        else:
            if z[b] < z[b + 1] and flag:
                turns.append(b)
                flag = False
            elif z[b] >= z[b + 1]:
                flag = True
        mark(b)
    mark(cnt - 1)
    return y


def PEAK(k, args):
    return _turning(k, args, True, False)


def PEAKBARS(k, args):
    return _turning(k, args, True, True)


def TROUGH(k, args):
    return _turning(k, args, False, False)


def TROUGHBARS(k, args):
    return _turning(k, args, False, True)


# ---------------------------------------------------------------------------
# Parabolic stop and reverse

def _largest(a, b, c):
    t = a
    if b > t:
        t = b
    if c > t:
        t = c
    return t


def _smallest(a, b, c):
    t = a
    if b < t:
        t = b
    if c < t:
        t = c
    return t


def sar(k, N, S, M, y):
    """Writes the stop line into y; False when nothing is written."""
    cnt = k.n
    if cnt == 0:
        return False
    n = trunc_int(N[cnt - 1])
    if n >= cnt or n < 1:
        return False
    step = f32(S[cnt - 1] / 100.0)
    limit = f32(M[cnt - 1] / 100.0)
    high = [b['high'] for b in k.bars]
    low = [b['low'] for b in k.bars]
    lo = low[0]
    for i in range(1, n):
        if low[i] < lo:
            lo = low[i]
    y[n - 1] = lo
    if not k.all_bars:
        return True
    rising, e, f = True, high[0], step

    def grow(f):
        g = f32(f + step)
        return g if limit > g else limit

    for i in range(n, cnt):
        p = y[i - 1]
        if rising:
            if low[i] < p:
                rising, f = False, step
                r = f32(e + f32(f * f32(low[i] - e)))
                y[i] = _largest(r, high[i], high[i - 1])
                e = low[i]
            else:
                if high[i] > e:
                    e, f = high[i], grow(f)
                r = f32(p + f32(f * f32(e - p)))
                y[i] = _smallest(r, low[i], low[i - 1])
        else:
            if high[i] > p:
                rising, f = True, step
                r = f32(p + f32(f * f32(high[i] - e)))
                y[i] = _smallest(r, low[i], low[i - 1])
                e = high[i]
            else:
                if low[i] < e:
                    e, f = low[i], grow(f)
                r = f32(p + f32(f * f32(e - p)))
                y[i] = _largest(r, high[i], high[i - 1])
    return True


def SAR(k, args):
    y = out_of(k)
    sar(k, args[0], args[1], args[2], y)
    return y


def SARTURN(k, args, before=math.nan):
    """|before| is what the output held before the call at every bar (the
    golden test's canary, a NaN, by default)."""
    cnt = k.n
    y = [before] * cnt
    if not sar(k, args[0], args[1], args[2], y):
        return out_of(k)
    if not k.all_bars or cnt < 2:
        return _unless_before(y, before)
    close = [b['close'] for b in k.bars]
    s = first_valid(y)
    above = s < cnt and y[s] > close[s]
    out = _unless_before(y[:1], before) + [None] * (cnt - 1)
    for j in range(1, cnt):
        t = y[j]
        if close[j] > t and above:
            out[j] = -1.0
        elif t > close[j] and not above:
            out[j] = 1.0
        else:
            out[j] = 0.0
        above = t > close[j]
    return out


def _unless_before(y, before):
    """None for the elements that still hold the pre-call content."""
    def same(v):
        return (math.isnan(v) and math.isnan(before)) or v == before
    return [None if same(v) else v for v in y]


FUNCTIONS = {name: obj for name, obj in globals().items()
             if callable(obj) and name[:1].isalpha() and name[0].isupper()}
