#!/usr/bin/env bash
# Fetches the C sources of Tulip Indicators (the amalgamation shipped inside
# the npm package tulind) into DEST for the benchmark peer. The package is
# pinned by version and checked against its published sha512 before anything
# is unpacked; its sources are never committed.
#
#   bench/peers/fetch_tulip.sh DEST
set -euo pipefail
dest="${1:?usage: fetch_tulip.sh DEST}"
version="0.8.20"
integrity="sha512-GnWW1LBuhMSaAkToiLhcoBowERQpfwIinmh00mvJ9wcYt6CvA9jpcN0V2VBtja+ZA6pz+Fev8xTI8Br493t1vw=="

command -v npm >/dev/null || { echo "fetch_tulip: npm is not installed" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent "tulind@$version" >/dev/null)
tarball="$tmp/tulind-$version.tgz"
got="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$got" != "$integrity" ]; then
  echo "fetch_tulip: tulind-$version.tgz does not match its published checksum" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$tmp" package/external/tiamalgamation.c package/external/indicators.h \
  package/LICENSE
mkdir -p "$dest"
cp "$tmp/package/external/tiamalgamation.c" "$tmp/package/external/indicators.h" \
  "$tmp/package/LICENSE" "$dest/"
echo "fetch_tulip: Tulip Indicators from tulind $version in $dest"
