#!/usr/bin/python3
"""Writes the goldens of the standard formulas of the calc kernel's catalogue.

    /usr/bin/python3 tools/calcref/make_formula_goldens.py

Every standard formula of platform/quantcore/formula/standard.zbf is computed
with its default parameters over the two bar fixtures of the plug-in goldens
(calc_plugin/tests/data/golden/day500.csv and min2400.csv) by formulas.py,
which composes calcref's single-precision references. One file per fixture
goes to platform/quantcore/tests/data/formula_golden/<fixture>_formulas.csv,
one line per output: the formula and the output name in double quotes, then
one value per bar ("NV" for no value, "nan", "inf", "-inf" or nine
significant digits). The C++ test and tools/calc_cli compare the kernel with
them (relative 1e-5, NO_VALUE exactly), so CI needs no Python.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import formulas  # noqa: E402
from make_goldens import fmt  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
FIXTURES = os.path.join(ROOT, 'calc_plugin', 'tests', 'data', 'golden')
OUT = os.path.join(ROOT, 'platform', 'quantcore', 'tests', 'data', 'formula_golden')

STANDARD = ['MA', 'MA2', 'VOL', '成交量', 'MACD', 'KDJ', 'BOLL', 'RSI', 'WR', 'DMI', 'QACD', 'WAD',
            'AMV', 'HMA', 'LMA', 'VMA', 'OBV', 'DPO', 'JLHB', 'BIAS']


def main():
    catalogue = formulas.read_catalogue(os.path.join(formulas.CATALOGUE, 'standard.zbf'))
    os.makedirs(OUT, exist_ok=True)
    for stem in ('day500', 'min2400'):
        period, bars = formulas.read_fixture(os.path.join(FIXTURES, stem + '.csv'))
        path = os.path.join(OUT, stem + '_formulas.csv')
        lines = 0
        with open(path, 'w', encoding='utf-8') as f:
            f.write('# %s: the standard formulas composed by tools/calcref/formulas.py\n' % stem)
            for name in STANDARD:
                for output, values in formulas.compute(catalogue[name], bars, period):
                    if not isinstance(values, list):
                        values = [values] * len(bars)
                    f.write('"%s","%s",%s\n' % (name, output, ','.join(fmt(v) for v in values)))
                    lines += 1
        print('calcref: wrote %s (%d bars, %d outputs)' % (path, len(bars), lines))


if __name__ == '__main__':
    main()
