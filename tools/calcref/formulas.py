#!/usr/bin/python3
"""Whole formulas of the catalogue, composed from the references of calcref.py.

A second, independent reading of the formula language (docs/formula-language.md)
and of the catalogue files (platform/quantcore/formula/*.zbf): the statements
are parsed here, every function call goes to its single-precision reference
in calcref.py, and the operators follow the language's rules bar by bar:

- + - * / and the comparisons in float32; a bar where either operand has no
  value (NO_VALUE) has none; a division by zero gives 0;
- AND, OR, NOT give 1 or 0 (NO_VALUE stays NO_VALUE);
- a function gets a copy of each argument (a number in every bar) and its
  output starts as NO_VALUE wherever the reference writes nothing.

The C++ kernel is written from the same description, so the goldens this
produces check the kernel's parser, compiler and evaluator together with the
plug-in's functions.
"""

import os
import re

import calcref as cr

ALIASES = {'O': 'OPEN', 'H': 'HIGH', 'L': 'LOW', 'C': 'CLOSE', 'V': 'VOL'}


def read_catalogue(path):
    """{name: {'params': [(name, default)], 'source': text}} in file order."""
    entries = {}
    current = None
    in_source = False
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n').rstrip('\r')
            if line.startswith('['):
                current = {'params': [], 'source': ''}
                entries[line[1:line.index(']')].strip()] = current
                in_source = False
                continue
            if current is None:
                continue
            if in_source:
                current['source'] += line + '\n'
                continue
            text = line.strip()
            if not text or text.startswith('#') or '=' not in text:
                continue
            key, value = (part.strip() for part in text.split('=', 1))
            if key == 'param':
                name, default = [p.strip() for p in value.split(',')][:2]
                current['params'].append((name, cr.f32(float(default))))
            elif key == 'source':
                in_source = True
    return entries


TOKEN = re.compile(r"""\s*(?:
    (?P<num>\d+\.?\d*|\.\d+)
  | (?P<name>[A-Za-z_\u0080-\uffff][A-Za-z_0-9\u0080-\uffff]*)
  | (?P<text>'[^'\n]*')
  | (?P<op>:=|>=|<=|<>|!=|==|&&|\|\||[:;,()+\-*/<>=])
)""", re.X)


def tokens(source):
    source = re.sub(r'\{[^}]*\}', ' ', source)
    source = re.sub(r'//[^\n]*', ' ', source)
    pos, out = 0, []
    while pos < len(source):
        if source[pos:].strip() == '':
            break
        m = TOKEN.match(source, pos)
        if not m:
            raise ValueError('cannot read %r' % source[pos:pos + 20])
        kind = m.lastgroup
        out.append((kind, m.group(kind)))
        pos = m.end()
    out.append(('end', ''))
    return out


class Parser:
    """Statements as (kind, name, expression, attributes); expressions as
    tuples ('num', v), ('text', s), ('name', n), ('call', n, args),
    ('neg', e), ('not', e), (op, a, b)."""

    def __init__(self, source):
        self.t = tokens(source)
        self.i = 0

    def peek(self, k=0):
        return self.t[self.i + k]

    def take(self):
        tok = self.t[self.i]
        self.i += 1
        return tok

    def is_op(self, *ops):
        kind, text = self.peek()
        return kind == 'op' and text in ops

    def is_word(self, *words):
        kind, text = self.peek()
        return kind == 'name' and text in words

    def statements(self):
        out = []
        while self.peek()[0] != 'end':
            kind, name = 'unnamed', None
            if self.peek()[0] == 'name' and self.peek(1) in (('op', ':'), ('op', ':=')):
                name = self.take()[1]
                kind = 'output' if self.take()[1] == ':' else 'variable'
            expr = self.expr()
            attrs = []
            while self.is_op(','):
                self.take()
                attrs.append(self.take()[1])
            assert self.take() == ('op', ';')
            out.append((kind, name, expr, attrs))
        return out

    def expr(self):
        e = self.conj()
        while self.is_word('OR') or self.is_op('||'):
            self.take()
            e = ('OR', e, self.conj())
        return e

    def conj(self):
        e = self.compare()
        while self.is_word('AND') or self.is_op('&&'):
            self.take()
            e = ('AND', e, self.compare())
        return e

    def compare(self):
        e = self.sum()
        spell = {'==': '=', '!=': '<>'}
        while self.is_op('<', '<=', '>', '>=', '=', '==', '<>', '!='):
            op = self.take()[1]
            e = (spell.get(op, op), e, self.sum())
        return e

    def sum(self):
        e = self.product()
        while self.is_op('+', '-'):
            op = self.take()[1]
            e = (op, e, self.product())
        return e

    def product(self):
        e = self.unary()
        while self.is_op('*', '/'):
            op = self.take()[1]
            e = (op, e, self.unary())
        return e

    def unary(self):
        if self.is_op('-'):
            self.take()
            return ('neg', self.unary())
        if self.is_op('+'):
            self.take()
            return self.unary()
        if self.is_word('NOT'):
            self.take()
            return ('not', self.unary())
        return self.primary()

    def primary(self):
        kind, text = self.take()
        if kind == 'num':
            return ('num', cr.f32(float(text)))
        if kind == 'text':
            return ('text', text[1:-1])
        if kind == 'op' and text == '(':
            e = self.expr()
            assert self.take() == ('op', ')')
            return e
        assert kind == 'name', (kind, text)
        if not self.is_op('('):
            return ('name', text)
        self.take()
        args = []
        if self.is_op(')'):
            self.take()
            return ('call', text, args)
        while True:
            args.append(self.expr())
            if self.is_op(','):
                self.take()
                continue
            assert self.take() == ('op', ')')
            return ('call', text, args)


def _bar_op(op, a, b):
    if cr.is_nv(a) or cr.is_nv(b):
        return cr.NV
    if op == '+':
        return cr.f32(a + b)
    if op == '-':
        return cr.f32(a - b)
    if op == '*':
        return cr.f32(a * b)
    if op == '/':
        return 0.0 if b == 0.0 else cr.f32(a / b)
    if op == '<':
        return 1.0 if a < b else 0.0
    if op == '<=':
        return 1.0 if a <= b else 0.0
    if op == '>':
        return 1.0 if a > b else 0.0
    if op == '>=':
        return 1.0 if a >= b else 0.0
    if op == '=':
        return 1.0 if a == b else 0.0
    if op == '<>':
        return 1.0 if a != b else 0.0
    if op == 'AND':
        return 1.0 if (a != 0.0 and b != 0.0) else 0.0
    if op == 'OR':
        return 1.0 if (a != 0.0 or b != 0.0) else 0.0
    raise ValueError(op)


class Evaluator:
    """Values are floats (one value for every bar) or lists (one per bar)."""

    def __init__(self, bars, period, params):
        self.bars = bars
        self.n = len(bars)
        self.period = period
        self.vars = dict(params)

    def series(self, v):
        return list(v) if isinstance(v, list) else [v] * self.n

    def value(self, e):
        kind = e[0]
        if kind == 'num':
            return e[1]
        if kind == 'name':
            if e[1] in self.vars:
                return self.vars[e[1]]
            return self.call(e[1], [])
        if kind == 'call':
            return self.call(e[1], [self.value(a) for a in e[2]])
        if kind in ('neg', 'not'):
            x = self.value(e[1])

            def one(v):
                if cr.is_nv(v):
                    return cr.NV
                return -v if kind == 'neg' else (1.0 if v == 0.0 else 0.0)

            return [one(v) for v in x] if isinstance(x, list) else one(x)
        a, b = self.value(e[1]), self.value(e[2])
        if not isinstance(a, list) and not isinstance(b, list):
            return _bar_op(kind, a, b)
        a, b = self.series(a), self.series(b)
        return [_bar_op(kind, x, y) for x, y in zip(a, b)]

    def call(self, name, args):
        ref = cr.FUNCTIONS[ALIASES.get(name, name)]
        kernel = cr.Kernel(self.bars, period=self.period, market=1)
        out = ref(kernel, [self.series(a) for a in args])
        return [cr.NV if v is None else v for v in out]

    def run(self, statements):
        """[(output name, value)] in statement order."""
        outputs = []
        for kind, name, expr, attrs in statements:
            v = self.value(expr)
            if kind != 'unnamed':
                self.vars[name] = v
            if kind != 'variable':
                outputs.append((name or '', v))
        return outputs


def compute(entry, bars, period):
    statements = Parser(entry['source']).statements()
    return Evaluator(bars, period, entry['params']).run(statements)


def read_fixture(path):
    """(period, bars) of a bar fixture written by make_goldens.py."""
    period, bars, header = 4, [], None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith('#'):
                if line.startswith('# period='):
                    period = int(line.split('=')[1])
                continue
            cells = line.split(',')
            if header is None:
                header = cells
                continue
            row = dict(zip(header, cells))
            bar = {k: cr.f32(float(row[k])) for k in ('open', 'high', 'low', 'close', 'amount',
                                                        'settle')}
            bar['volume'] = int(row['volume'])
            bars.append(bar)
    return period, bars


CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform',
                         'quantcore', 'formula')
