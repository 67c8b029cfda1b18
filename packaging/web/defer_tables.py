# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Moves read-only tables that only the module's second part reads out of
the first part's data into the second's.

wasm-split moves functions, not data: every byte of the module's memory
comes with the first part, before the window shows, though Qt's month and
day names, its IDNA map and the like are read only by functions of the
second part. A data segment of the second part is written into the shared
memory when the part is instantiated, which is before any of its functions
can run; so a table that no function of the first part names, and that no
pointer in the first part's data leads to, may come with the second part.

The tables are named in TABLES ("object:symbol" a line, # comments), their
addresses taken from the link's map (wasm-ld --Map). A table is refused,
failing the build, if the first part's code names an address at its start
(an i32.const or a load's or store's offset within NEAR bytes of it) or a
word of the data left in the first part points there. Numbers that happen to
fall deeper within a large table are not addresses of it: a function that
reads a table names its start, and indexes from there.

After the move the two parts' data together are byte for byte the data the
first part held, which is checked.

  python3 defer_tables.py MAP TABLES PRIMARY DEFERRED
"""

import re
import sys

NEAR = 64


def leb(b, i, signed):
    """The LEB128 number at b[i], and where it ends."""
    r = s = 0
    while True:
        x = b[i]
        i += 1
        r |= (x & 0x7F) << s
        s += 7
        if x < 0x80:
            if signed and x & 0x40:
                r -= 1 << s
            return r, i


def uleb(b, i):
    return leb(b, i, False)


def sleb(b, i):
    return leb(b, i, True)


def enc_uleb(v):
    out = bytearray()
    while True:
        x = v & 0x7F
        v >>= 7
        if v:
            out.append(x | 0x80)
        else:
            out.append(x)
            return bytes(out)


def enc_sleb(v):
    out = bytearray()
    while True:
        x = v & 0x7F
        v >>= 7
        if (v == 0 and not x & 0x40) or (v == -1 and x & 0x40):
            out.append(x)
            return bytes(out)
        out.append(x | 0x80)


def sections(b):
    if b[:8] != b"\0asm\1\0\0\0":
        raise SystemExit("not a WebAssembly module")
    i, out = 8, []
    while i < len(b):
        sid = b[i]
        n, j = uleb(b, i + 1)
        out.append([sid, b[j:j + n]])
        i = j + n
    return out


def join(secs):
    return b"\0asm\1\0\0\0" + b"".join(bytes([sid]) + enc_uleb(len(body)) + body for sid, body in secs)


def data_segments(body):
    """The active segments of memory 0 as (address, bytes)."""
    count, i = uleb(body, 0)
    segs = []
    for _ in range(count):
        flags, i = uleb(body, i)
        if flags != 0 or body[i] != 0x41:
            raise SystemExit("a data segment that is not an active one at a constant address")
        address, i = sleb(body, i + 1)
        if body[i] != 0x0B:
            raise SystemExit("a data segment's address is not a constant")
        n, i = uleb(body, i + 1)
        segs.append((address & 0xFFFFFFFF, body[i:i + n]))
        i += n
    return segs


def encode_segments(segs):
    out = bytearray(enc_uleb(len(segs)))
    for address, data in segs:
        out += b"\0\x41" + enc_sleb(address if address < 1 << 31 else address - (1 << 32)) + b"\x0b"
        out += enc_uleb(len(data)) + data
    return bytes(out)


def code_addresses(body):
    """Every i32.const and every memory access's offset in the code."""
    found = []
    count, i = uleb(body, 0)
    for _ in range(count):
        size, i = uleb(body, i)
        end = i + size
        locals_, i = uleb(body, i)
        for _ in range(locals_):
            _, i = uleb(body, i)
            i += 1
        while i < end:
            op = body[i]
            i += 1
            if op in (0x02, 0x03, 0x04):
                if body[i] in (0x40, 0x7F, 0x7E, 0x7D, 0x7C, 0x7B, 0x70, 0x6F):
                    i += 1
                else:
                    _, i = sleb(body, i)
            elif op in (0x0C, 0x0D, 0x10, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0xD2):
                _, i = uleb(body, i)
            elif op == 0x0E:
                n, i = uleb(body, i)
                for _ in range(n + 1):
                    _, i = uleb(body, i)
            elif op == 0x11:
                _, i = uleb(body, i)
                _, i = uleb(body, i)
            elif op == 0x1C:
                n, i = uleb(body, i)
                i += n
            elif 0x28 <= op <= 0x3E:
                _, i = uleb(body, i)
                offset, i = uleb(body, i)
                found.append(offset)
            elif op in (0x3F, 0x40, 0xD0):
                i += 1
            elif op == 0x41:
                v, i = sleb(body, i)
                found.append(v & 0xFFFFFFFF)
            elif op == 0x42:
                _, i = sleb(body, i)
            elif op == 0x43:
                i += 4
            elif op == 0x44:
                i += 8
            elif op == 0xFC:
                sub, i = uleb(body, i)
                if sub == 8:
                    _, i = uleb(body, i)
                    i += 1
                elif sub in (9, 13, 15, 16, 17):
                    _, i = uleb(body, i)
                elif sub == 10:
                    i += 2
                elif sub == 11:
                    i += 1
                elif sub in (12, 14):
                    _, i = uleb(body, i)
                    _, i = uleb(body, i)
                elif sub > 7:
                    raise SystemExit(f"an instruction not known here: 0xfc {sub}")
            elif op in (0x00, 0x01, 0x05, 0x0B, 0x0F, 0x1A, 0x1B, 0xD1) or 0x45 <= op <= 0xC4:
                pass
            else:
                raise SystemExit(f"an instruction not known here: {op:#x}")
        if i != end:
            raise SystemExit("a function's code did not end where its size said")
    return found


def map_tables(map_path, wanted):
    """object:symbol -> (address, size), for the read-only data named."""
    line = re.compile(r"^\s*([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+(\S.*?):\(\.rodata\.(\S+)\)\s*$")
    found = {}
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for text in f:
            m = line.match(text)
            if not m:
                continue
            obj = re.sub(r".*\(([^()]*)\)$", r"\1", m.group(3)).rsplit("/", 1)[-1]
            key = f"{obj}:{m.group(4)}"
            if key in wanted:
                found[key] = (int(m.group(1), 16), int(m.group(2), 16))
    missing = sorted(set(wanted) - set(found))
    if missing:
        raise SystemExit("not read-only data of this link: " + ", ".join(missing))
    return found


def image(segs):
    mem = {}
    for address, data in segs:
        for k, byte in enumerate(data):
            mem[address + k] = byte
    return mem


def main(map_path, tables_path, primary_path, deferred_path):
    with open(tables_path, encoding="utf-8") as f:
        wanted = [t for t in (l.split("#", 1)[0].strip() for l in f) if t]
    tables = map_tables(map_path, wanted)
    ranges = sorted(tables.values())
    for (a, n), (b, _) in zip(ranges, ranges[1:]):
        if a + n > b:
            raise SystemExit("two tables overlap")

    with open(primary_path, "rb") as f:
        primary = sections(f.read())
    with open(deferred_path, "rb") as f:
        deferred = sections(f.read())
    data_at = next(k for k, (sid, _) in enumerate(primary) if sid == 11)
    segs = data_segments(primary[data_at][1])

    def inside(address):
        return next((key for key, (a, n) in tables.items() if a <= address < a + n), None)

    def near(address):
        return next((key for key, (a, _) in tables.items() if a <= address < a + NEAR), None)

    # What stays and what goes, segment by segment.
    stay, go = [], []
    for address, data in segs:
        cuts = sorted((max(a, address), min(a + n, address + len(data)))
                      for a, n in ranges if a < address + len(data) and address < a + n)
        at = address
        for lo, hi in cuts:
            if lo > at:
                stay.append((at, data[at - address:lo - address]))
            go.append((lo, data[lo - address:hi - address]))
            at = hi
        if at < address + len(data):
            stay.append((at, data[at - address:]))
    # Binaryen leaves runs of zeros out of the segments: none need moving.
    go = [(a, d) for a, d in go if d.strip(b"\0")]

    code = next(body for sid, body in primary if sid == 10)
    named = {near(v) for v in code_addresses(code)} - {None}
    if named:
        raise SystemExit("the first part's code names " + ", ".join(sorted(named)))
    for address, data in stay:
        first = (address + 3) & ~3
        for w in range(first, address + len(data) - 3, 4):
            word = int.from_bytes(data[w - address:w - address + 4], "little")
            if near(word):
                raise SystemExit(f"the first part's data at {w:#x} points to {near(word)}")

    # Nothing lost, nothing twice: the two parts' data are the first's.
    if image(segs) != image([s for s in stay if s[1]] + go) or any(inside(a) is None for a, _ in go):
        raise SystemExit("the data moved do not add up to the data the first part held")

    primary[data_at][1] = encode_segments([s for s in stay if s[1]])
    for k, (sid, _) in enumerate(primary):
        if sid == 12:
            primary[k][1] = enc_uleb(sum(1 for s in stay if s[1]))
    if any(sid in (11, 12) for sid, _ in deferred):
        raise SystemExit("the second part has data of its own")
    code_at = next(k for k, (sid, _) in enumerate(deferred) if sid == 10)
    deferred.insert(code_at + 1, [11, encode_segments(go)])

    with open(primary_path, "wb") as f:
        f.write(join(primary))
    with open(deferred_path, "wb") as f:
        f.write(join(deferred))
    moved = sum(len(d) for _, d in go)
    print(f"{len(tables)} tables, {moved} bytes, into the second part")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
