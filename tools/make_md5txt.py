#!/usr/bin/env python3
"""Writes and signs the file list of an upgrade.

  make_md5txt.py --make-key DIR
      makes an Ed25519 key pair: DIR/release-key.pem (private, 0600; never
      part of the source tree or an installation) and DIR/update-key.pem
      (public; installed as share/update-key.pem).
  make_md5txt.py FOLDER --key PRIVATE.pem [--skip PATH]...
      lists every file under FOLDER (laid out as the installation: bin/...,
      data/...) in FOLDER/md5.txt and writes its detached signature
      FOLDER/md5.txt.sig (64 bytes). Each line: the MD5 as four 32-bit
      words (each of four digest bytes read little-endian) in 32 hex digits,
      a tab, the size as low and high 32-bit word in 16 hex digits, a tab,
      the path with backslashes ("\\bin\\VSKAControl"); lines end in CR LF.
      --skip leaves a path (as listed, "\\bin\\x") out.
"""
import argparse
import hashlib
import os
import struct
import sys

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import ed25519


def md5_words(path):
    digest = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return "".join("%08x" % w for w in struct.unpack("<4I", digest.digest()))


def list_line(path, listed):
    size = os.path.getsize(path)
    return "%s\t%08x%08x\t%s\r\n" % (md5_words(path), size & 0xFFFFFFFF, size >> 32, listed)


def make_key(folder):
    os.makedirs(folder, exist_ok=True)
    key = ed25519.Ed25519PrivateKey.generate()
    private = os.path.join(folder, "release-key.pem")
    fd = os.open(private, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    with open(os.path.join(folder, "update-key.pem"), "wb") as f:
        f.write(key.public_key().public_bytes(serialization.Encoding.PEM,
                                              serialization.PublicFormat.SubjectPublicKeyInfo))


def make_list(folder, key_path, skip):
    lines = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, folder)
            if rel in ("md5.txt", "md5.txt.sig"):
                continue
            listed = "\\" + rel.replace(os.sep, "\\")
            if listed in skip:
                continue
            lines.append(list_line(full, listed))
    text = "".join(lines).encode("gbk")
    with open(os.path.join(folder, "md5.txt"), "wb") as f:
        f.write(text)
    with open(key_path, "rb") as f:
        key = serialization.load_pem_private_key(f.read(), password=None)
    if not isinstance(key, ed25519.Ed25519PrivateKey):
        sys.exit("make_md5txt: %s is not an Ed25519 key" % key_path)
    with open(os.path.join(folder, "md5.txt.sig"), "wb") as f:
        f.write(key.sign(text))
    return len(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", nargs="?")
    parser.add_argument("--key")
    parser.add_argument("--make-key", metavar="DIR")
    parser.add_argument("--skip", action="append", default=[])
    args = parser.parse_args()
    if args.make_key:
        make_key(args.make_key)
        return
    if not args.folder or not args.key:
        parser.error("a folder and --key are needed")
    count = make_list(args.folder, args.key, set(args.skip))
    print("make_md5txt: %d files listed and signed in %s" % (count, args.folder))


if __name__ == "__main__":
    main()
