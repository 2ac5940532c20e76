#!/usr/bin/env python3
"""Packs the update window's skin folder into a zip and writes it as a C++
array (the skin travels inside the updater, as one of its resources):
embed_skin.py <skin folder> <out .cc>."""
import io
import os
import sys
import zipfile


def main(src, out):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as zf:
        for root, dirs, files in os.walk(src):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                rel = os.path.relpath(path, src).replace(os.sep, "/")
                info = zipfile.ZipInfo(rel, date_time=(2024, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    zf.writestr(info, f.read())
    data = buffer.getvalue()
    lines = ["// Made by updater/embed_skin.py from updater/skin; do not edit.",
             "#include <cstddef>", "namespace updater {",
             "extern const unsigned char kUpdateSkinZip[];",
             "extern const size_t kUpdateSkinZipSize;",
             "const unsigned char kUpdateSkinZip[] = {"]
    for i in range(0, len(data), 16):
        lines.append("  " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    lines += ["};", "const size_t kUpdateSkinZipSize = %d;" % len(data), "}  // namespace updater", ""]
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines))
    os.replace(tmp, out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
