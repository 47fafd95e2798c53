#!/usr/bin/env python3
"""Writes the seed corpus of zip_extract_fuzz into corpus/zip_extract/: ordinary archives of the
kinds the installer carries and the hostile or damaged ones it must refuse. Run it again after
changing a seed."""

import io
import os
import struct
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "zip_extract")


def archive(entries, method=zipfile.ZIP_DEFLATED):
    """entries: (name, data, unix mode or None, extra bytes)"""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data, mode, extra in entries:
            info = zipfile.ZipInfo(name, (2025, 1, 1, 12, 0, 0))
            info.create_system = 3
            info.external_attr = (mode if mode is not None else 0o100644) << 16
            if name.endswith("/"):
                info.external_attr |= 0x10
            info.extra = extra
            info.compress_type = method
            z.writestr(info, data)
    return out.getvalue()


def ut(flags, *times):
    body = bytes([flags]) + b"".join(struct.pack("<i", t) for t in times)
    return b"UT" + struct.pack("<H", len(body)) + body


def gbk(data, placeholder, name):
    """Puts raw GBK bytes where a same-length ASCII placeholder name stands."""
    assert len(placeholder) == len(name)
    return data.replace(placeholder, name)


SEEDS = {
    "client": archive([("vqClient", b"\x7fELF" + b"x" * 300, 0o100755, ut(3, 1600000000, 1600000100)),
                       ("config.ini", b"[log]\nip=127.0.0.1\nport=6666\n", None, b""),
                       ("version.data", b"1.0.3", 0o100444, b""),
                       ("datafile/", b"", 0o40755, b""),
                       ("datafile/a.dat", b"abc" * 100, None, b""),
                       ("videoPicture/p.png", b"\x89PNG" + b"\0" * 50, None, b"")]),
    "stored": archive([("a.txt", b"stored text", None, b""), ("b/c.txt", b"c", None, b"")], zipfile.ZIP_STORED),
    "slip": archive([(n, n.encode(), None, b"") for n in
                     ["../x", "..\\x", "../../x", "a/../../x", "/abs", "C:\\x", "a\\..\\..\\x", "a/b/../..", ".."]]),
    "symlink": archive([("link", b"../../etc", 0o120777, b""), ("link/f", b"through", None, b"")]),
    "bad_ut": archive([("t.txt", b"t", None, b"UT\x09\x00\x01\x00")]),
    "readonly_folder": archive([("ro/", b"", 0o40555, b""), ("ro/f", b"f", None, b"")]),
    "gbk": gbk(archive([("GBKNAME1/f.txt", b"g", None, b"")]), b"GBKNAME1", "视频图片".encode("gbk")),
    "utf8": archive([("课件/讲义.txt", "讲义".encode(), None, b"")]),
}


def damaged(data):
    crc = bytearray(data)
    crc[14] ^= 0xFF  # the first local header's CRC
    return {"truncated": data[: len(data) // 2], "bad_crc": bytes(crc), "no_end": data[:-22]}


def main():
    os.makedirs(HERE, exist_ok=True)
    seeds = dict(SEEDS)
    seeds.update(damaged(SEEDS["client"]))
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
