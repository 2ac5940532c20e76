#!/usr/bin/python3
"""Writes a 5,000-day-bar fixture and the goldens of one drawing formula
computed through the calc kernel.

    /usr/bin/python3 tools/calcref/make_kernel_goldens.py

The formula (FORMULA below) draws a zigzag line, a parabolic stop, a filtered
crossing signal and sticks. It is parsed and evaluated by formulas.py with
every call sent to its single-precision reference (calcref.py and
calcref_families.py); STICKLINE's record is its five slots, each argument
copied over every bar. Writes, under platform/quantcore/tests/data/
formula_golden/:

- day5000.csv: the bars (the random walk of make_goldens.py, its own seed);
- day5000_drawing.csv: one line per output or slot: its name in double
  quotes ("S.0" to "S.4" for the slots of S), the comparison ("exact" or
  "ulp2"), then one value per bar ("NV" for no value).

The C++ test platform/quantcore/tests/drawing_golden_test.cc computes the
formula with the built plug-in and compares, so CI needs no Python.
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calcref as cr  # noqa: E402
import calcref_families as fam  # noqa: E402
import formulas  # noqa: E402
from make_goldens import fmt, make_fixture, write_fixture  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
OUT = os.path.join(ROOT, 'platform', 'quantcore', 'tests', 'data', 'formula_golden')

FORMULA = ('A:ZIG(3,10);\nB:SAR(4,2,20);\nF:FILTER(CROSS(C,MA(C,5)),3);\n'
           'S:STICKLINE(C>O,O,C,3,0);\n')
BARS = 5000
# Zigzag and SAR within 2 ULP; flags and copied slots bit for bit.
COMPARE = {'A': 'ulp2', 'B': 'ulp2', 'F': 'exact', 'S': 'exact'}


class DrawingEvaluator(formulas.Evaluator):
    """formulas.Evaluator with the later families and STICKLINE's record."""

    def call(self, name, args):
        if name == 'STICKLINE':
            return ('record', [self.series(a) for a in args])
        if name in fam.FUNCTIONS:
            kernel = cr.Kernel(self.bars, period=self.period, market=1)
            kernel.code = '600000'
            out = fam.FUNCTIONS[name](kernel, [self.series(a) for a in args])
            return [cr.NV if v is None else v for v in out]
        return super().call(name, args)


def main():
    rng = np.random.default_rng(20261220)
    bars, _ = make_fixture(rng, BARS, False)
    os.makedirs(OUT, exist_ok=True)
    fixture = os.path.join(OUT, 'day5000.csv')
    write_fixture(fixture, 4, bars, {})
    statements = formulas.Parser(FORMULA).statements()
    outputs = DrawingEvaluator(bars, 4, []).run(statements)
    path = os.path.join(OUT, 'day5000_drawing.csv')
    with open(path, 'w') as f:
        f.write('# day5000: %s composed by tools/calcref/make_kernel_goldens.py\n'
                % FORMULA.replace('\n', ' ').strip())
        for name, value in outputs:
            if isinstance(value, tuple):
                for slot, series in enumerate(value[1]):
                    f.write('"%s.%d",%s,%s\n' % (name, slot, COMPARE[name],
                                                 ','.join(fmt(v) for v in series)))
                continue
            f.write('"%s",%s,%s\n' % (name, COMPARE[name], ','.join(fmt(v) for v in value)))
    print('calcref: wrote %s and %s (%d bars, %d outputs)' % (fixture, path, BARS, len(outputs)))


if __name__ == '__main__':
    main()
