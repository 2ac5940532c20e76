#!/usr/bin/env python3
"""Checks that the README lists exactly the features the code names as missing.

Every stand-in for a part not built yet calls fw::NotAvailable("<feature>") or
fw::NotAvailableNotice("<feature>") (base/not_available.h). The README's
section "What the system does not do" names each such feature in bold
(**<feature>**). This check fails when a call's feature is not a string
literal, when a feature of the code is missing from the README, or when the
README names a feature that no call passes any more.
"""
import re
import subprocess
import sys

CALL = re.compile(r'\bfw::NotAvailable(?:Notice)?\s*\(\s*("(?:[^"\\]|\\.)*")?')
SECTION = "## What the system does not do"
BOLD = re.compile(r"\*\*([^*]+)\*\*")
SKIP = ("base/not_available.h", "base/not_available.cc")


def code_features(root):
    files = subprocess.check_output(["git", "-C", root, "ls-files", "*.cc", "*.h"],
                                    text=True).split()
    features, bad = {}, []
    for name in files:
        if name in SKIP or "/tests/" in f"/{name}":
            continue
        with open(f"{root}/{name}", encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in CALL.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            if m.group(1) is None:
                bad.append(f"{name}:{line}")
                continue
            features.setdefault(m.group(1)[1:-1], f"{name}:{line}")
    return features, bad


def readme_features(root):
    with open(f"{root}/README.md", encoding="utf-8") as f:
        text = f.read()
    start = text.find(SECTION)
    if start < 0:
        return None
    end = text.find("\n## ", start + len(SECTION))
    body = text[start:end if end >= 0 else len(text)]
    return set(BOLD.findall(body))


def main(root):
    features, bad = code_features(root)
    listed = readme_features(root)
    status = 0
    if listed is None:
        print(f"not-available: FAILED: README.md has no section '{SECTION}'")
        return 1
    for where in bad:
        print(f"not-available: FAILED: {where}: the feature is not a string literal")
        status = 1
    for feature in sorted(set(features) - listed):
        print(f"not-available: FAILED: {features[feature]}: \"{feature}\" is not listed "
              f"in README's '{SECTION[3:]}' (as **{feature}**)")
        status = 1
    for feature in sorted(listed - set(features)):
        print(f"not-available: FAILED: README lists **{feature}**, which no stand-in names")
        status = 1
    if status == 0:
        print(f"not-available: the README lists the {len(features)} features the code names")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
