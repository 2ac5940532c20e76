#!/usr/bin/python3
"""Single-precision references of the chip-distribution functions of the
formula plug-in: WINNER, LWINNER, PWINNER, COSTEX and PPART, over bars and
the per-bar capital (total and floating shares) the host delivers.

Written from the functions' descriptions, on the conventions of calcref.py
(float32 rounding after every step, comparisons with constants in double,
None for an element not written). The sums over the cells run in four lanes
(cell k in lane k mod 4, each lane summed in order) joined as
(lane 0 + lane 1) + (lane 2 + lane 3), as the plug-in sums them. Where the
descriptions leave a choice, the references do what the plug-in does: a
window of LWINNER or PWINNER without a cell repeats the previous bar, N
below 1 writes nothing, and a lowest low below -10000 (or not a number)
counts as out of range.
"""

import math

import numpy as np

from calcref import f32, trunc_int

F32 = np.float32


def _sum4(x):
    """Four lanes, each summed in order, joined (0 + 1) + (2 + 3)."""
    lanes = []
    for j in range(4):
        part = x[j::4]
        lanes.append(np.cumsum(part, dtype=F32)[-1] if len(part) else F32(0))
    return float(F32(F32(lanes[0] + lanes[1]) + F32(lanes[2] + lanes[3])))


class Chips:
    """One distribution over a run of bars."""

    def __init__(self, bars):
        low = min((b['low'] for b in bars), key=lambda v: (math.isnan(v), v))
        high = max((b['high'] for b in bars), key=lambda v: (not math.isnan(v), v))
        self.ok = (low <= 10000 and high <= 10000 and high >= 0 and low >= -10000)
        if not self.ok:
            return
        self.lo = int(f32(f32(low * 100.0) + 1.0))
        self.hi = int(f32(f32(high * 100.0) - 1.0))
        self.cells = self.hi - self.lo + 1
        self.c = np.zeros(max(self.cells, 0), dtype=F32)

    def cell(self, price):
        x = min(max(f32(price * 100.0), float(self.lo)), float(self.hi))
        return min(max(int(x) - self.lo, 0), self.cells - 1)

    def add(self, bar, floating):
        v = f32(float(bar['volume']))
        keep = F32(f32(1.0 - f32(v / floating)))
        self.c *= keep
        a, b, m = self.cell(bar['low']), self.cell(bar['high']), self.cell(bar['close'])
        q = (b + 2 * m + a) // 4
        if q == a or q == b:
            self.c[q] = F32(self.c[q] + F32(v))
            return
        k = q - a
        rise = F32(float(k * k))
        xs = np.arange(a, q)
        self.c[a:q] += (xs - a).astype(F32) * F32(v) / rise
        fall = F32(float(k * (q - b)))
        xs = np.arange(q, b + 1)
        self.c[q:b + 1] += (xs - b).astype(F32) * F32(v) / fall

    def cell_below(self, p):
        at = min(f32(f32(p * 100.0) - float(self.lo)), float(self.hi - self.lo))
        if not at > -1.0:
            return -1
        return int(at)

    def total(self):
        return _sum4(self.c)

    def below(self, c):
        return 0.0 if c < 0 else _sum4(self.c[:c + 1])

    def cost_below(self, c):
        if c < 0:
            return 0.0
        prices = (np.arange(0, c + 1) + self.lo).astype(F32) * F32(0.01)
        return _sum4(prices * self.c[:c + 1])


def _capital_ok(capital):
    t, f = capital[0]
    return t != 0.0 and f != 0.0


def winner(bars, capital, p):
    n = len(bars)
    out = [None] * n
    if n < 2 or not _capital_ok(capital):
        return out
    chips = Chips(bars)
    if not chips.ok or chips.cells < 1:
        return out
    for i in range(n):
        f = capital[i][1]
        if not f >= 0.0001:
            break
        chips.add(bars[i], f)
        total = chips.total()
        if total > 0:
            out[i] = f32(chips.below(chips.cell_below(p[i])) / total)
        elif i > 0:
            out[i] = out[i - 1]
    return out


def _window_winner(bars, capital, nargs, p, span):
    n = len(bars)
    out = [None] * n
    w = trunc_int(nargs[-1])
    if w < 1 or w - 1 >= n or not _capital_ok(capital):
        return out
    for i in range(w - 1, n):
        first, last = span(i, w)
        chips = Chips(bars[first:last + 1])
        if not chips.ok:
            return out
        ratio = None
        if chips.cells >= 1:
            for j in range(first, last + 1):
                if capital[j][1] >= 0.0001:
                    chips.add(bars[j], capital[j][1])
            total = chips.total()
            below = chips.below(chips.cell_below(p[i]))
            if total > 0 and 0 < below <= total:
                ratio = f32(below / total)
        if ratio is not None:
            out[i] = ratio
        elif i > 0:
            out[i] = out[i - 1]
    return out


def lwinner(bars, capital, nargs, p):
    return _window_winner(bars, capital, nargs, p, lambda i, w: (i - w + 1, i))


def pwinner(bars, capital, nargs, p):
    return _window_winner(bars, capital, nargs, p, lambda i, w: (0, i - w + 1))


def costex(bars, capital, a, b):
    n = len(bars)
    out = [None] * n
    if not _capital_ok(capital):
        return out
    chips = Chips(bars)
    if not chips.ok or chips.cells < 1:
        return out
    for i in range(n):
        f = capital[i][1]
        if not f >= 0.0001:
            continue
        chips.add(bars[i], f)
        ca, cb = chips.cell_below(a[i]), chips.cell_below(b[i])
        sa, sb = chips.cost_below(ca), chips.cost_below(cb)
        diff = f32(sa - sb)
        if abs(diff) > 0.001:
            out[i] = f32(diff / f32(chips.below(ca) - chips.below(cb)))
        elif i > 0:
            out[i] = out[i - 1]
    return out


def ppart(bars, capital, nargs):
    n = len(bars)
    out = [None] * n
    w = trunc_int(nargs[-1])
    if w < 1 or w >= n or not _capital_ok(capital):
        return out
    for i in range(w, n):
        v = 0.0
        for j in range(i - w, i):
            v = f32(v + f32(float(bars[j]['volume'])))
        f = capital[i][1]
        if f > 0.0001:
            out[i] = f32(1.0 - f32(v / f))
    return out


FUNCTIONS = {
    'WINNER': lambda bars, cap, args: winner(bars, cap, args[0]),
    'LWINNER': lambda bars, cap, args: lwinner(bars, cap, args[0], args[1]),
    'PWINNER': lambda bars, cap, args: pwinner(bars, cap, args[0], args[1]),
    'COSTEX': lambda bars, cap, args: costex(bars, cap, args[0], args[1]),
    'PPART': lambda bars, cap, args: ppart(bars, cap, args[0]),
}
