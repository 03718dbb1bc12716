#!/usr/bin/env python3
"""Writes every PPD that a CUPS driver program of the packed-archive kind carries (its index and
its archive are base64 texts inside the program) to standard output, each as a line with its
name, a line with its length in bytes, and the bytes. Exits with 3 when the program is not of that
kind. Nothing of the program is run: its two values are read as literals."""
import ast
import base64
import json
import lzma
import sys


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as program:
        lines = program.read().splitlines()
    packed = next((l for l in lines if l.startswith("ppds_compressed_b64")), None)
    if packed is None:
        sys.exit(3)
    index = json.loads(lzma.decompress(base64.b64decode(ast.literal_eval(packed.split("=", 1)[1].strip()))))
    compressed = base64.b64decode(index.pop("ARCHIVE"))
    # The archive is unpacked as it is read, so that memory holds one chunk, not the whole.
    decompressor = lzma.LZMADecompressor()
    buffer = bytearray()
    offset = 0  # the archive position of buffer[0]
    out = sys.stdout.buffer
    for name, entry in sorted(index.items(), key=lambda item: item[1][0]):
        start, length = entry[0], entry[1]
        while offset + len(buffer) < start + length and not decompressor.eof:
            buffer.extend(decompressor.decompress(compressed, 16 << 20))
            compressed = b""
        del buffer[:max(0, start - offset)]
        offset = max(offset, start)
        out.write(b"%s\n%d\n" % (name.encode(), length))
        out.write(buffer[:length])
    out.flush()


main()
