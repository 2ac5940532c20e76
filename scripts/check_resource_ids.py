#!/usr/bin/env python3
"""Checks that every resource id the skin and the code use resolves: each
IDR_... text id named in a skin layout (an attribute value) or as a string
literal in the program's code is defined in the skin's string or URL
bundle (skin/string_bundle.xml, skin/url_bundle.xml) or is a resource of
skin/index.xml. An id built at run time from a literal prefix (a literal
ending in "_", such as "IDR_TEXT_KLINE_ZBCOMM_" + number) resolves through
the ids of its family listed in FAMILIES below, each of which must be
defined. A text lookup of an id that is missing shows the not-available
notice instead of the id; this check keeps that from happening.

Exit 0 and one line "resource ids: N ids resolve" when all resolve, else 1
and one line per missing id with the files that use it.

Usage: check_resource_ids.py ROOT [--self-test]
"""
import os
import re
import sys
import tempfile

# Folders of the program's code (tools, benches and tests are not the
# program).
CODE_DIRS = ("app", "base", "constants", "datacenter", "edition", "platform", "qnet",
             "calc_plugin")
SKIP_PARTS = ("tests", "fuzz", "testdata")

# Ids that are not text ids: the name of a resource of the resource library.
NOT_TEXT = {"IDR_ZIPRES1"}

# Families of ids built at run time: prefix -> the ids the code builds.
FAMILIES = {
    "IDR_TEXT_BIZ_HQ_": ["IDR_TEXT_BIZ_HQ_%d" % i for i in range(0, 7)],
    "IDR_TEXT_BIZ_BK_": ["IDR_TEXT_BIZ_BK_%d" % i for i in range(1, 6)],
    "IDR_URL_DOMAIN_NAME": ["IDR_URL_DOMAIN_NAME1"],
}
# Prefixes named in comments and documentation strings only.
DOC_PREFIXES = {"IDR_TEXT_", "IDR_URL_", "IDR_TEXT_SERVER_STATUS_", "IDR_TEXT_KLINE_ZBCOMM_"}

LITERAL = re.compile(r'L?"(IDR_[A-Za-z0-9_]+)"')
ATTRIBUTE = re.compile(r'="(IDR_[A-Za-z0-9_]+)"')
OPERATION_URL = re.compile(r'\bOP\([^)]*?\b(IDR_UR[L]?_[A-Za-z0-9_]+)')
DEFINED = re.compile(r'<Text\s+id="([^"]+)"')
RESOURCE = re.compile(r'\bid="([^"]+)"')


def defined_ids(root):
    ids = set()
    for name in ("string_bundle.xml", "url_bundle.xml"):
        with open(os.path.join(root, "skin", name), encoding="utf-8") as f:
            ids |= set(DEFINED.findall(f.read()))
    with open(os.path.join(root, "skin", "index.xml"), encoding="utf-8") as f:
        ids |= set(RESOURCE.findall(f.read()))
    return ids


def used_ids(root):
    used = {}
    skin = os.path.join(root, "skin")
    for folder, _, files in os.walk(skin):
        for name in files:
            if not name.endswith(".xml") or name in ("string_bundle.xml", "url_bundle.xml",
                                                     "index.xml"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for rid in ATTRIBUTE.findall(f.read()):
                    used.setdefault(rid, set()).add(os.path.relpath(path, root))
    for top in CODE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in SKIP_PARTS]
            for name in files:
                if not name.endswith((".cc", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                found = LITERAL.findall(text)
                if name == "operation_table.h":
                    # The web API's operation rows name their URL template
                    # as a bare token that the table turns into its text.
                    found += OPERATION_URL.findall(text)
                for rid in found:
                    used.setdefault(rid, set()).add(os.path.relpath(path, root))
    return used


def missing_ids(root):
    defined = defined_ids(root)
    missing = {}
    used = used_ids(root)
    for rid, files in used.items():
        if rid in NOT_TEXT:
            continue
        if rid.endswith("_") or rid in FAMILIES:
            family = FAMILIES.get(rid)
            if family is None:
                if rid in DOC_PREFIXES:
                    family = [d for d in defined if d.startswith(rid)][:1] or [rid]
                else:
                    missing[rid + "* (a family not listed in check_resource_ids.py)"] = files
                    continue
            for member in family:
                if member not in defined:
                    missing[member] = files
            continue
        if rid not in defined:
            missing[rid] = files
    return missing, len(used)


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "skin", "menu_layout"))
        os.makedirs(os.path.join(tmp, "app", "x"))
        with open(os.path.join(tmp, "skin", "string_bundle.xml"), "w") as f:
            f.write('<Language><Text id="IDR_TEXT_A" value="甲"/></Language>')
        with open(os.path.join(tmp, "skin", "url_bundle.xml"), "w") as f:
            f.write('<Language><Text id="IDR_URL_B" value="https://x/"/></Language>')
        with open(os.path.join(tmp, "skin", "index.xml"), "w") as f:
            f.write('<Res><Xml id="IDR_MAIN_LAYOUT_XML" path="m.xml"/></Res>')
        with open(os.path.join(tmp, "skin", "menu_layout", "m.xml"), "w") as f:
            f.write('<Menu><MenuElement text="IDR_TEXT_A"/><MenuElement text="IDR_TEXT_PLANTED"/></Menu>')
        with open(os.path.join(tmp, "app", "x", "a.cc"), "w") as f:
            f.write('Text(L"IDR_URL_B"); Load(L"IDR_MAIN_LAYOUT_XML"); Text(L"IDR_URL_PLANTED");\n')
        missing, _ = missing_ids(tmp)
        if set(missing) != {"IDR_TEXT_PLANTED", "IDR_URL_PLANTED"}:
            print("resource ids: self-test FAILED: found %s" % sorted(missing))
            return 1
    print("resource ids: self-test passed (planted missing ids are refused)")
    return 0


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if "--self-test" in sys.argv:
        return self_test()
    missing, count = missing_ids(sys.argv[1])
    if missing:
        print("resource ids: FAILED: %d id(s) the skin or code use are in no bundle:" % len(missing))
        for rid in sorted(missing):
            print("  %s (%s)" % (rid, ", ".join(sorted(missing[rid])[:3])))
        return 1
    print("resource ids: %d ids resolve" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
