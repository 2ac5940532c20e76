#!/usr/bin/env python3
"""Writes the seed inputs of config_fuzzer into corpus/: a registry file (pick byte 0, the
whole file; pick byte 2, the header added by the fuzzer) and an ini file (pick byte 1)."""

import os

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


registry = (b"[HKEY_CURRENT_USER\\Software\\VSKA]\n"
            b"dword:a=7\nsz:name=%E5%B9%B3\nmulti_sz:list=x,y,\nhex:blob=00ff\n"
            b"[HKEY_CURRENT_USER\\Software\\VSKA\\Sub]\nsz:b=1\n")
write("registry_whole", b"\x00VSKAREG1\n" + registry)
write("registry_body", b"\x02" + registry)
write("ini", b"\x01[HqAccount]\nUserName=sim-user\n; comment\n[hqserver]\ncompressflag=1\n"
      b"[a]\nmd5=cafe\n")
