#!/usr/bin/python3
"""Reference formulas of the formula plug-in's functions, in single precision.

One function per formula function, written from the functions' descriptions
(not from the plug-in's code), so that the C++ handlers and these references
check each other. Every value is a Python float holding a float32 value: each
arithmetic step is done in double and rounded to float32 at once, which gives
the float32 result of that step exactly (double has more than twice float32's
precision, so the double rounding is harmless for +, -, *, / and sqrt).
Comparisons with constants such as 0.000001 are made in double, as C++
compares a float with a double constant. Window sums (MA, SUM, the seed of
MEMA and EXPMEMA, and the means of Std and AVEDEV) are carried in double, a
plain Python float, and rounded to float32 only where they are written.

A reference takes a Kernel (bars, computeAll, currentBar, ...) and the list
of argument series (lists of floats; each is the call's private copy, which
fill-forward may change) and returns the output list, in which None marks an
element the function does not write.
"""

import math

import numpy as np

NV_BITS = 0xF8F8F8F8
NV = float(np.frombuffer(NV_BITS.to_bytes(4, 'little'), dtype=np.float32)[0])
INT32_MIN = -2147483648


def f32(x):
    """Rounds a double to the nearest float32 (overflow gives an infinity)."""
    with np.errstate(over='ignore', invalid='ignore'):
        return float(np.float32(x))


def is_nv(x):
    return x is not None and not math.isnan(x) and x == NV


def valid(x):
    return not is_nv(x)


def trunc_int(v):
    """The one truncation: toward zero; NaN or out of range -> -2147483648."""
    if not (-2147483649.0 < v < 2147483648.0):
        return INT32_MIN
    return int(v)


def period16(v):
    """A period: the low 16 bits of trunc_int, as a signed 16-bit number."""
    low = trunc_int(v) & 0xFFFF
    return low - 0x10000 if low >= 0x8000 else low


def first_valid(x):
    for i, v in enumerate(x):
        if valid(v):
            return i
    return len(x)


def first_valid_both(a, b):
    for i in range(len(a)):
        if valid(a[i]) and valid(b[i]):
            return i
    return len(a)


class Kernel:
    """What the functions read of the kernel record."""

    def __init__(self, bars, period=4, market=1, first_visible=0, all_bars=True, current=None,
                 prev_out=None):
        self.bars = bars  # dicts: open, high, low, close, amount, volume, settle
        self.n = len(bars)
        self.period = period
        self.market = market
        self.first_visible = first_visible
        self.all_bars = all_bars
        self.current = self.n - 1 if current is None else current
        # The output as the kernel holds it before a single-bar call (the
        # recursive averages continue from its previous element).
        self.prev_out = prev_out if prev_out is not None else [None] * self.n

    def previous(self, c):
        return self.prev_out[c - 1] if c > 0 else None


def out_of(k):
    return [None] * k.n


# ---------------------------------------------------------------------------
# Bar fields and chart state (every bar whatever computeAll says, but BARPOS)

def _field(name):
    def f(k, args):
        return [f32(b[name]) for b in k.bars]
    return f


OPEN = _field('open')
HIGH = _field('high')
LOW = _field('low')
CLOSE = _field('close')
Amount = _field('amount')
SYS_CLEARP = _field('settle')


def VOL(k, args):
    # volume / 100 in 64-bit integers, truncated toward zero
    def hundreds(v):
        return abs(v) // 100 if v >= 0 else -(abs(v) // 100)
    return [f32(hundreds(b['volume'])) for b in k.bars]


def VOLINSTK(k, args):
    return [0.0 if k.market in (0, 1) else f32(b['amount']) for b in k.bars]


def ISUP(k, args):
    return [1.0 if b['close'] > b['open'] else 0.0 for b in k.bars]


def ISDOWN(k, args):
    return [1.0 if b['open'] > b['close'] else 0.0 for b in k.bars]


def ISEQUAL(k, args):
    return [1.0 if abs(f32(b['close'] - b['open'])) < 0.01 else 0.0 for b in k.bars]


def BARPOS(k, args):
    y = out_of(k)
    if not k.all_bars:
        if 0 <= k.current < k.n:
            y[k.current] = float(k.current + 1)
        return y
    return [float(i + 1) for i in range(k.n)]


def DATACOUNT(k, args):
    return [float(k.n)] * k.n


TOTALBARSCOUNT = DATACOUNT


def SYSPARAM(k, args):
    return [float(k.first_visible)] * k.n


def PERIOD(k, args):
    p = k.period - 0x10000 if k.period >= 0x8000 else k.period
    return [float(p)] * k.n


_DATATYPE = {0: 2, 1: 3, 2: 4, 3: 5, 4: 6, 5: 7, 6: 8, 8: 11, 9: 10, 11: 9, 21: -1, 100: 0}


def DATATYPE(k, args):
    return [float(_DATATYPE.get(k.period, 1))] * k.n


def ISBUYORDER(k, args):
    return [NV] * k.n


def BARSTATUS(k, args):
    if k.n == 0:
        return []
    y = [0.0] * k.n
    y[0] = 1.0
    y[-1] = 2.0
    return y


def ISLASTBAR(k, args):
    if k.n == 0:
        return []
    y = [0.0] * k.n
    y[-1] = 1.0
    return y


# ---------------------------------------------------------------------------
# Moving averages and deviation

def _ff(x, l):
    """Fill-forward of bar l (above 0), in the argument itself."""
    if l > 0 and is_nv(x[l]):
        x[l] = x[l - 1]
    return x[l]


def _period_at(m, i):
    return period16(m[i]) if valid(m[i]) else 0


def SMA(k, args):
    x, N, M = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    if not k.all_bars:
        c = k.current
        if not (N[c] > M[c]) or N[c] < 0.000001:
            return y
        prev = k.previous(c)
        if c == 0 or is_nv(x[c]) or is_nv(N[c]) or is_nv(M[c]) or prev is None or is_nv(prev):
            y[c] = x[c]
        else:
            y[c] = f32(f32(f32(f32(N[c] - M[c]) * prev) + f32(x[c] * M[c])) / N[c])
        return y
    ni, mi, k0 = first_valid(N), first_valid(M), first_valid(x)
    if ni >= n or mi >= n or k0 >= n:
        return y
    cn, cm = N[ni], M[mi]
    if not (cn > cm) or cn < 0.000001:
        return y
    prev = x[k0]
    y[k0] = prev
    for i in range(k0 + 1, n):
        if valid(N[i]) and valid(M[i]) and N[i] > M[i] and N[i] > 0.0:
            cn, cm = N[i], M[i]
        # X is used without a validity test.
        prev = f32(f32(f32(f32(cn - cm) * prev) + f32(x[i] * cm)) / cn)
        y[i] = prev
    return y


def _seed(x, m, n, y, p):
    """The opening window of MA, MEMA and EXPMEMA: (last bar, period, sum)."""
    j = first_valid(x)
    if j >= n:
        return None
    if j + p - 1 < n and _period_at(m, j + p - 1) > 0:
        p = _period_at(m, j + p - 1)
    last = min(j + p - 1, n - 1)
    s = 0.0
    for l in range(j, last + 1):
        s += _ff(x, l)
    y[last] = f32(s / p)
    return last, p, s


def _window_mean_from_first_valid(x, lo, c, p):
    f = lo
    while f < c and is_nv(x[f]):
        f += 1
    s = 0.0
    for l in range(f, c + 1):
        s += _ff(x, l)
    return f32(s / p)


def MA(k, args):
    x, m = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    if not k.all_bars:
        c = k.current
        if is_nv(x[c]) or is_nv(m[c]):
            return y
        p = period16(m[c])
        if p <= 0 or c + p > n:
            return y
        y[c] = _window_mean_from_first_valid(x, max(0, c - p + 1), c, p)
        return y
    i = first_valid(m)
    if i >= n:
        return y
    p = period16(m[i])
    if p <= 0 or i + p > n:
        return y
    seeded = _seed(x, m, n, y, p)
    if seeded is None:
        return y
    last, p, s = seeded
    # The running window [lo, c]; it starts no earlier than the first valid bar.
    j = first_valid(x)
    lo = j
    for c in range(last + 1, n):
        if _period_at(m, c) > 0:
            p = _period_at(m, c)
        entering = _ff(x, c)
        want = max(j, c - p + 1)
        if want == lo + 1:
            # One bar enters, one leaves: the sum takes their difference.
            s += entering - x[lo]
            lo = want
        else:
            s += entering
            while lo < want:
                s -= x[lo]
                lo += 1
            while lo > want:
                lo -= 1
                s += x[lo]
        y[c] = f32(s / p)
    return y


def _minus_one(p):
    return abs(f32(p + 1.0)) < 0.000001


def _ema_step(p, prev, xv):
    return f32(f32(f32(f32(p - 1.0) * prev) + f32(2.0 * xv)) / f32(p + 1.0))


def EMA(k, args):
    x, m = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    if not k.all_bars:
        c = k.current
        if is_nv(m[c]) or _minus_one(m[c]):
            return y
        prev = k.previous(c)
        if c == 0 or is_nv(x[c]) or prev is None or is_nv(prev):
            y[c] = x[c]
        else:
            y[c] = _ema_step(m[c], prev, x[c])
        return y
    i = first_valid(m)
    if i >= n or _minus_one(m[i]):
        return y
    p = m[i]
    j = first_valid(x)
    if j >= n:
        return y
    prev = x[j]
    y[j] = prev
    for c in range(j + 1, n):
        if valid(m[c]) and not _minus_one(m[c]):
            p = m[c]
        if abs(prev) < 0.000001 and p > c:
            v = x[c]
        elif valid(x[c]) and valid(prev):
            v = _ema_step(p, prev, x[c])
        elif valid(prev):
            v = prev
        else:
            v = NV
        y[c] = v
        prev = v
    return y


EXPMA = EMA


def _smoothed_mean(k, args, open_end, single_needs_m, step):
    x, m = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y

    def too_long(frm, p):
        return p <= 0 or (frm + p > n if open_end else frm + p >= n)

    if not k.all_bars:
        c = k.current
        p = period16(m[c])
        if too_long(c, p):
            return y
        if c == 0 or is_nv(x[c]) or (single_needs_m and is_nv(m[c])):
            y[c] = x[c]
        else:
            y[c] = _window_mean_from_first_valid(x, max(0, c - p + 1), c, p)
        return y
    i = first_valid(m)
    if i >= n:
        return y
    p = period16(m[i])
    if too_long(i, p):
        return y
    seeded = _seed(x, m, n, y, p)
    if seeded is None:
        return y
    last, p, _ = seeded
    prev = y[last]
    for c in range(last + 1, n):
        if _period_at(m, c) > 0:
            p = _period_at(m, c)
        if valid(prev) and valid(x[c]):
            prev = step(float(p), prev, x[c])
        y[c] = prev
    return y


def MEMA(k, args):
    return _smoothed_mean(k, args, False, True,
                          lambda p, prev, xv: f32(f32(f32(f32(p - 1.0) * prev) + xv) / p))


def EXPMEMA(k, args):
    return _smoothed_mean(k, args, True, False, _ema_step)


def DMA(k, args):
    x, a = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y

    def step(av, prev, xv):
        if av < 1.0:
            return f32(f32(f32(1.0 - av) * prev) + f32(av * xv))
        return xv

    if not k.all_bars:
        c = k.current
        prev = k.previous(c)
        if c > 0 and valid(x[c]) and valid(a[c]) and prev is not None:
            y[c] = step(a[c], prev, x[c])
        else:
            y[c] = x[c]
        return y
    i = first_valid_both(x, a)
    if i >= n:
        return y
    prev = x[i]
    y[i] = prev
    for c in range(i + 1, n):
        prev = step(a[c], prev, x[c])
        y[c] = prev
    return y


def _weighted(x, c, p):
    s = 0.0
    for w in range(1, p + 1):
        s = f32(s + f32(float(w) * x[c - p + w]))
    with np.errstate(divide='ignore', invalid='ignore'):
        return float(np.float32(f32(2.0 * s)) / np.float32(p * (p + 1)))


def WMA(k, args):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    if not k.all_bars:
        c = k.current
        if c == 0 or is_nv(x[c]) or is_nv(N[c]):
            y[c] = x[c]
            return y
        p = period16(N[c])
        if p <= c + 1:  # a period reaching before bar 0 is not written
            y[c] = _weighted(x, c, p)
        return y
    i = first_valid_both(x, N)
    if i >= n:
        return y
    p = period16(N[i])
    if p < 1 or i + p > n:
        return y
    for l in range(i + 1, i + p):
        _ff(x, l)
    for j in range(i + p, n):
        pj = period16(N[j])
        if pj <= j + 1:
            y[j] = _weighted(x, j, pj)
    return y


def _centred(k, x, m):
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    p = period16(m[n - 1])
    if p < 1:
        return y
    h = p // 2
    i0 = first_valid(x)
    for j in range(i0, n):
        lo, hi = max(i0, j - h), min(n - 1, j + h)
        s = 0.0
        for l in range(lo, hi + 1):
            s = f32(s + x[l])
        y[j] = f32(s / (hi - lo + 1))
    return y


def XMA(k, args):
    return _centred(k, args[0], args[1])


def DJRJ(k, args):
    return _centred(k, args[2], args[3])


def _window_sum(x, lo, length):
    s = 0.0
    for l in range(lo, lo + length):
        s += x[l]
    return s


def _all_finite(x, lo):
    return all(math.isfinite(v) and not is_nv(v) for v in x[lo:])


def _sliding(x, n, i0, length, y, deviation):
    """The window means of Std and AVEDEV: a double sum carried from bar to
    bar over finite numbers, each window summed afresh otherwise."""
    carried = _all_finite(x, i0)
    s = _window_sum(x, i0, length)
    y[i0 + length - 1] = deviation(i0, s / length)
    for c in range(i0 + length, n):
        if carried:
            s += x[c] - x[c - length]
        else:
            s = _window_sum(x, c - length + 1, length)
        y[c] = deviation(c - length + 1, s / length)


STD_REFRESH_BARS = 256


def _sliding_std(x, n, i0, length, y):
    """Std over finite numbers: the sum and the sum of squares carried in
    double, taken afresh every STD_REFRESH_BARS bars (or window length)."""
    refresh = max(STD_REFRESH_BARS, length)
    first = i0 + length - 1
    s1 = s2 = 0.0
    for c in range(first, n):
        if (c - first) % refresh == 0:
            s1 = s2 = 0.0
            for l in range(c - length + 1, c + 1):
                s1 += x[l]
                s2 += x[l] * x[l]
        else:
            s1 += x[c] - x[c - length]
            s2 += x[c] * x[c] - x[c - length] * x[c - length]
        m2 = s2 - s1 * s1 * (1.0 / length)
        var = m2 * (1.0 / (length - 1)) if m2 > 0.0 else 0.0
        y[c] = f32(math.sqrt(var))


def Std(k, args):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    length = period16(N[0])
    if not k.all_bars:
        c = k.current
        # The current bar is left out and the divisor is n; nothing while
        # fewer than n bars precede it.
        if length <= 0 or c < length:
            return y
        mean = 0.0
        for l in range(c + 1 - length, c):
            mean += x[l] / length
        dev = 0.0
        for l in range(c - length, c):
            d = x[l] - mean
            dev += d * d
        y[c] = f32(math.sqrt(dev / length))
        return y
    i0 = first_valid(x)
    if length < 2 or i0 + length > n:
        return y
    if _all_finite(x, i0):
        _sliding_std(x, n, i0, length, y)
        return y

    def deviation(lo, mean):
        dev = 0.0
        for l in range(lo, lo + length):
            d = x[l] - mean
            dev += d * d
        return f32(math.sqrt(dev / (length - 1)))

    _sliding(x, n, i0, length, y, deviation)
    return y


def AVEDEV(k, args):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0 or not k.all_bars:
        return y
    length = period16(N[n - 1])
    i0 = first_valid(x)
    if length <= 0 or length + i0 > n:
        return y

    def deviation(lo, mean):
        dev = 0.0
        for l in range(lo, lo + length):
            dev += abs(x[l] - mean)
        return f32(dev / length)

    _sliding(x, n, i0, length, y, deviation)
    return y


Avedev = AVEDEV


# ---------------------------------------------------------------------------
# Reference, window and logic functions

def REF(k, args):
    x, a = args
    y = out_of(k)
    if k.n == 0 or not k.all_bars:
        return y
    for c in range(first_valid_both(x, a), k.n):
        back = trunc_int(a[c])
        if back <= 0:
            y[c] = x[c]
        elif c >= back:
            y[c] = x[c - back]
        else:
            # The previous output element, whatever the kernel put there.
            y[c] = x[0] if c == 0 else y[c - 1]
    return y


def SUM(k, args):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0 or not k.all_bars:
        return y
    length = trunc_int(N[n - 1])
    if length <= 0 or length > n:
        length = n
    i = first_valid(x)
    if length == 1:
        for c in range(i, n):
            y[c] = x[c]
        return y
    s = 0.0
    for c in range(i, n):
        s += x[c]
        if c - i >= length:
            s -= x[c - length]
        y[c] = f32(s)
    return y


MARKER = 99999.0


def SUMBARS(k, args):
    x, a = args
    y = out_of(k)
    n = k.n
    if n == 0 or not k.all_bars:
        return y
    k0 = first_valid(x)
    if k0 >= n:
        return y
    for i in range(n - 1, k0 - 1, -1):
        want = a[i]
        if not (want > 0.0):
            y[i] = 0.0
            continue
        s = 0.0
        l = i
        while l >= k0 and s < want:
            s = f32(s + x[l])
            l -= 1
        reached = not (s < want)
        y[i] = MARKER if (not reached or l + 1 == k0) else float(i - l)

    def marker(v):
        return v is not None and abs(f32(v - MARKER)) < 0.0001

    if marker(y[k0]):
        y[k0] = NV
    for i in range(k0 + 1, n):
        if marker(y[i]):
            y[i] = y[i - 1]
    return y


def COUNT(k, args):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    i = first_valid(x)
    if i >= n:
        return y
    y = [0.0] * n
    for j in range(i, n):
        if is_nv(x[j]):
            continue
        length = n
        if valid(N[j]) and N[j] >= 0.00001:
            length = trunc_int(N[j])
        lo = max(i, j - length + 1)
        y[j] = float(sum(1 for l in range(lo, j + 1) if abs(x[l]) > 0.00001))
    return y


Count = COUNT


def _extreme(k, args, better):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0 or not k.all_bars:
        return y
    i = first_valid(x)
    if i >= n:
        return y
    y[i] = x[i]
    for j in range(i + 1, n):
        w = N[j]
        if w < 1.0 or w - j > 1.9:
            lo = i
        else:
            lo = max(i, trunc_int(j - w + 1.0))
        best = x[lo]
        for l in range(lo + 1, j + 1):
            if better(x[l], best):
                best = x[l]
        y[j] = best
    return y


def HHV(k, args):
    return _extreme(k, args, lambda a, b: a > b)


def LLV(k, args):
    return _extreme(k, args, lambda a, b: a < b)


Hhv = HHV


def _extreme_bars(k, args, at_least):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0 or not k.all_bars:
        return y
    p = trunc_int(N[n - 1])
    if p < 1:
        p = n
    a0 = first_valid(x)
    if a0 >= n:
        return y
    a = a0
    for i in range(a0 + 1, min(a0 + p - 2, n - 1) + 1):
        if at_least(x[i], x[a]):
            a = i
        if p == n:
            y[i] = float(i - a)
    for i in range(a0 + p - 1, n):
        if i - a < p:
            if at_least(x[i], x[a]):
                a = i
        else:
            a = i - p + 1
            for l in range(a + 1, i + 1):
                if at_least(x[l], x[a]):
                    a = l
        y[i] = float(i - a)
    return y


def HHVBARS(k, args):
    return _extreme_bars(k, args, lambda a, b: a >= b)


def LLVBARS(k, args):
    return _extreme_bars(k, args, lambda a, b: a <= b)


def BARSCOUNT(k, args):
    y = out_of(k)
    if k.n == 0 or not k.all_bars:
        return y
    x = args[0]
    i = first_valid(x)
    for c in range(i, k.n):
        y[c] = float(c - i)
    return y


def CURRBARSCOUNT(k, args):
    if not k.all_bars:
        return out_of(k)
    return [float(k.n - c) for c in range(k.n)]


def _first_true(x):
    for i, v in enumerate(x):
        if valid(v) and v != 0.0:
            return i
    return len(x)


def BARSLAST(k, args):
    y = out_of(k)
    if k.n == 0 or not k.all_bars:
        return y
    x = args[0]
    since = 0
    for c in range(_first_true(x), k.n):
        if x[c] != 0.0:  # NaN and NO_VALUE count as true
            since = 0
        y[c] = float(since)
        since += 1
    return y


def BARSSINCE(k, args):
    y = out_of(k)
    if k.n == 0 or not k.all_bars:
        return y
    x = args[0]
    first = _first_true(x)
    for c in range(first, k.n):
        y[c] = float(c - first)
    return y


def BACKSET(k, args):
    x, N = args
    y = out_of(k)
    n = k.n
    if n == 0:
        return y
    i = first_valid(x)
    if i >= n:
        return y
    for c in range(i, n):
        y[c] = 0.0
    c_len = trunc_int(N[n - 1])
    if c_len <= 0:
        c_len = 1
    c_len = min(c_len, n - i)
    for j in range(i, n):
        if x[j] != 0.0:
            for l in range(max(i, j - c_len + 1), j + 1):
                y[l] = 1.0
    return y


def CROSS(k, args):
    a, b = args
    y = out_of(k)
    n = k.n
    if n == 0 or not k.all_bars:
        return y
    i = first_valid_both(a, b)
    for l in range(i + 1, n):
        cross = False
        if f32(a[l] - b[l]) >= 0.000001:
            if f32(b[l - 1] - a[l - 1]) >= 0.000001:
                cross = True
            elif a[l - 1] == b[l - 1] and l > i + 1:
                cross = f32(b[l - 2] - a[l - 2]) >= 0.000001
        y[l] = 1.0 if cross else 0.0
    return y


def LONGCROSS(k, args):
    a, b = args[0], args[1]
    n = k.n
    if n == 0:
        return []
    y = [0.0] * n
    run = 0
    for l in range(1, n):
        if a[l] < b[l]:
            run += 1
        else:
            if run >= 3:
                y[l] = 1.0
            run = 0
    return y


def _elementwise(k, first, valid_at, value):
    y = out_of(k)
    if k.n == 0:
        return y
    if not k.all_bars:
        c = k.current
        if valid_at(c):
            y[c] = value(c)
        return y
    for c in range(first, k.n):
        y[c] = value(c)
    return y


def IFF(k, args):
    x, a, b = args
    return _elementwise(k, first_valid(x), lambda c: valid(x[c]),
                        lambda c: b[c] if x[c] == 0.0 else a[c])


def IFN(k, args):
    x, a, b = args
    return _elementwise(k, first_valid(x), lambda c: valid(x[c]),
                        lambda c: a[c] if x[c] == 0.0 else b[c])


def MAX(k, args):
    a, b = args
    return _elementwise(k, first_valid_both(a, b), lambda c: valid(a[c]),
                        lambda c: a[c] if a[c] > b[c] else b[c])


def MIN(k, args):
    a, b = args
    return _elementwise(k, first_valid_both(a, b), lambda c: valid(a[c]),
                        lambda c: a[c] if a[c] < b[c] else b[c])


def SGN(k, args):
    x = args[0]
    return _elementwise(k, first_valid(x), lambda c: valid(x[c]),
                        lambda c: 1.0 if x[c] > 0 else (-1.0 if x[c] < 0 else 0.0))


def REVERSE(k, args):
    x = args[0]
    y = out_of(k)
    if k.n == 0:
        return y
    bars = range(k.n) if k.all_bars else [k.current]
    for c in bars:
        if valid(x[c]):
            y[c] = f32(0.0 - x[c])
    return y


# ---------------------------------------------------------------------------
# Element-wise mathematics: f(X) computed on the float and stored as a float

def _math(fn, arity):
    def f(k, args):
        x = args[0]
        z = args[1] if arity == 2 else x
        y = out_of(k)
        if k.n == 0:
            return y

        def value(c):
            with np.errstate(all='ignore'):
                return f32(fn(np.float64(x[c]), np.float64(z[c])))

        if not k.all_bars:
            c = k.current
            if valid(x[c]):
                y[c] = value(c)
            return y
        for c in range(k.n):
            v = x[c]
            y[c] = value(c) if (valid(v) and math.isfinite(v)) else NV
        return y
    return f


SQRT = _math(lambda v, w: np.sqrt(v), 1)
EXP = _math(lambda v, w: np.exp(v), 1)  # e to the power X
LOG = _math(lambda v, w: np.log(v), 1)
LN = LOG
LOG10 = _math(lambda v, w: np.log10(v), 1)
ABS = _math(lambda v, w: np.abs(v), 1)
ACOS = _math(lambda v, w: np.arccos(v), 1)
ASIN = _math(lambda v, w: np.arcsin(v), 1)
ATAN = _math(lambda v, w: np.arctan(v), 1)
COS = _math(lambda v, w: np.cos(v), 1)
COSH = _math(lambda v, w: np.cosh(v), 1)
SIN = _math(lambda v, w: np.sin(v), 1)
SINH = _math(lambda v, w: np.sinh(v), 1)
TAN = _math(lambda v, w: np.tan(v), 1)
TANH = _math(lambda v, w: np.tanh(v), 1)
POW = _math(lambda v, w: np.power(v, w), 2)
FMOD = _math(lambda v, w: np.fmod(v, w), 2)
MOD = FMOD


# The functions by formula name.
FUNCTIONS = {name: obj for name, obj in globals().items()
             if callable(obj) and name[:1].isalpha() and name[0].isupper()
             and name not in ('Kernel',)}
