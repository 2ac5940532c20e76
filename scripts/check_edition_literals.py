#!/usr/bin/env python3
"""Refuses an edition code written outside edition/.

The edition code (5 in the first edition, 8 in the second) names the edition
to the servers, the pages, the pushes and the updater. Every reader takes it
from the edition table (edition/edition.h: kEditionCode, kFields, CodeText),
so that building the other edition changes nothing else. This check fails on
a literal 5 or 8 (a number, "5", L"8", or "=5" inside an address) within
three lines after a name that carries the edition (VERSIONCODE, CHECKCODE,
loginVersion, productCode, checkcode, clientChildType, appInfo) in product
code outside edition/ (tests excluded; comments are not read).

--self-test runs the check over planted lines and fails unless each planted
literal is refused and each sound line passes.
"""
import re
import subprocess
import sys

# The names under which requests, pages and pushes carry the edition code.
NAMES = re.compile(
    r"(?<![A-Za-z0-9])(?:VERSIONCODE|CHECKCODE|loginVersion|productCode|checkCode|checkcode|"
    r"clientChildType(?:List)?|appInfo)(?![A-Za-z0-9])",
    re.IGNORECASE)
# A 5 or an 8 standing alone: not part of a name, a longer number, a
# version such as 3.8 or "3,8,7,0" or a format such as %5d.
LITERAL = re.compile(r"(?<![\w.%$])(?<!\d,)[58](?![\w.])(?!,\d)")
WINDOW = 3  # Lines after the name that still belong to its statement.
SKIP_DIRS = ("edition/",)


def strip(line):
    """The code of |line| without its // comment (a "//" in a string stays)."""
    in_string = False
    i = 0
    while i + 1 < len(line):
        c = line[i]
        if c == "\\" and in_string:
            i += 2
            continue
        if c == '"':
            in_string = not in_string
        if not in_string and c == "/" and line[i + 1] == "/":
            return line[:i]
        i += 1
    return line


def scan(name, text):
    """The places of |text| (file |name|) that spell an edition code."""
    lines = [strip(line) for line in text.split("\n")]
    found = []
    for number, line in enumerate(lines):
        if not NAMES.search(line):
            continue
        for ahead in range(number, min(number + WINDOW + 1, len(lines))):
            where = f"{name}:{ahead + 1}"
            if LITERAL.search(lines[ahead]) and where not in found:
                found.append(where)
    return found


def product_files(root):
    files = subprocess.check_output(["git", "-C", root, "ls-files", "*.cc", "*.h"],
                                    text=True).split()
    return [f for f in files
            if not f.startswith(SKIP_DIRS) and "/tests/" not in f"/{f}"]


def self_test():
    refused = [
        'params.SetParam(L"VERSIONCODE", L"5");',
        'AddSignParam(&params, "loginVersion", "8");',
        'return "&loginVersion=5&clientVersion=" + version;',
        '{L"VERSIONCODE", sysapi::FormatW(L"%d", 5)}',
        'config.clientChildType = Base64("5");',
        'for (auto& v : body["clientChildTypeList"]) {\n  int c = 0;\n  if (c == 5)',
    ]
    passed = [
        'params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());',
        'AddSignParam(&params, "loginVersion", std::to_string(edition::kFields.loginVersion));',
        '.Raw("checkCode", std::to_string(edition::kFields.appInfo.checkcode))',
        'url = L"https://x/IDR_URL?VERSIONCODE=$VERSIONCODE$&v=3.8";',
        '// loginVersion is 5 in the first edition\nint a = 0;',
        'const int width = 58; params["productCode"] = code;',
        'config.clientChildType = B64(code);\nconfig.clientVersion = B64("3,8,7,0");',
        'v.Optional(r.checkCodeText, 3);\nv.Optional(r.codeInfosWithInt64, 5);',
    ]
    status = 0
    for sample in refused:
        if not scan("planted", sample):
            print(f"edition-literals: self-test FAILED: not refused: {sample!r}")
            status = 1
    for sample in passed:
        if scan("planted", sample):
            print(f"edition-literals: self-test FAILED: refused: {sample!r}")
            status = 1
    if status == 0:
        print(f"edition-literals: self-test refused {len(refused)} planted literals, "
              f"passed {len(passed)} sound lines")
    return status


def main(root):
    files = product_files(root)
    found = []
    for name in files:
        with open(f"{root}/{name}", encoding="utf-8", errors="replace") as f:
            found += scan(name, f.read())
    if found:
        print(f"edition-literals: FAILED: {len(found)} edition code(s) written outside edition/ "
              "(take them from edition/edition.h: kFields, CodeText, CodeWText):")
        for where in found[:40]:
            print(f"  {where}")
        return 1
    print(f"edition-literals: no edition code outside edition/ in {len(files)} files")
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if "--self-test" in args:
        sys.exit(self_test())
    sys.exit(main(args[0] if args else "."))
