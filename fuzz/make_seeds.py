#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/read and fuzz/corpus/convert).

Each seed is laid out as the target's FuzzedDataProvider takes it apart: texts from the front,
numbers from the back. The read seeds are database files built here byte by byte, sound ones and
damaged ones, each followed by the sizes of the calls that walk it. Run it from anywhere; it
replaces the seed files it writes and leaves other files (such as findings added as regression
inputs) alone.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MARKER = b"\xff\xff\xff\x01\xff\x00"
CATEGORY_NAMES = [b"Unfiled", b"FieldLabels", b"DataRecords", b"DataRecordsFout",
                  b"Preferences", b"DataType", b"FieldLengths"]


# Numbers taken from the back, as FuzzedDataProvider.ConsumeIntegralInRange reads them: the
# last byte of the input is the most significant byte of the first number.
class Numbers:
    def __init__(self):
        self.consumed = bytearray()

    def add(self, value, low, high):
        span = high - low
        count = 0
        while count < 8 and (span >> (8 * count)) > 0:
            count += 1
        self.consumed += (value - low).to_bytes(count, "big")
        return self

    def tail(self):
        return bytes(reversed(self.consumed))


# A text taken from the front, as ConsumeRandomLengthString reads it.
def text(value, width):
    assert len(value) <= width
    escaped = value.replace(b"\\", b"\\\\")
    return escaped if len(value) == width else escaped + b"\\|"


def field_list(fields):
    body = MARKER + b"\x00"
    for i, value in enumerate(fields):
        body += bytes([i]) + value + b"\x00"
    return body + b"\xff"


def database(records, name=b"Seed", creator=b"Qlt1", count=None, entries=None, app_info=True):
    """records: (category byte, body) pairs in list order. entries may replace the list."""
    n = len(records)
    list_size = 8 * n
    app_at = 80 + list_size
    app = bytearray(428)
    for i, category in enumerate(CATEGORY_NAMES):
        app[2 + 16 * i:2 + 16 * i + len(category)] = category
    app[258:274] = bytes(range(16))
    app[274] = 15
    app[276:278] = b"\x00\x03"
    for at in (416, 420, 424):
        app[at] = 0xFF
    if not app_info:
        app = bytearray()
    offset = app_at + len(app)
    listing = b""
    bodies = b""
    for uid, (attributes, body) in enumerate(records, start=1):
        listing += struct.pack(">IB", offset, attributes) + uid.to_bytes(3, "big")
        bodies += body
        offset += len(body)
    if entries is not None:
        listing = entries
    count = n if count is None else count
    header = name.ljust(32, b"\x00")[:32] + struct.pack(
        ">HHIIIIII4s4sIIH", 0, 0, 0x35353535, 0x35353535, 0x35353535, 0, app_at, 0,
        creator, creator, count, 0, count)
    return header + listing + b"\x00\x00" + bytes(app) + bodies


def special(labels, info=b"", digest=b"", types=None, lengths=None):
    types = types if types is not None else [b"t"] * 20
    lengths = lengths if lengths is not None else [b"80"] * 20
    prefs = [info, digest] + [b""] * 18
    return [(1, field_list(labels)), (4, field_list(prefs)), (5, field_list(types)),
            (6, field_list(lengths))]


def data(rows, attributes=2):
    return [(attributes, field_list(row)) for row in rows]


def read_seed(db, slot_size=1025, slot_count=3, field_count=3, buffer_size=4096, type_size=1025,
              forms=0):
    numbers = (Numbers().add(slot_size, -1, 1026).add(slot_count, -1, 21)
               .add(field_count, -1, 21).add(buffer_size, -1, 21 * 1025)
               .add(type_size, -1, 1026).add(forms, 0, 2**32 - 1))
    return db + numbers.tail()


def read_seeds():
    sound = special([b"Name", b"City", b"Notes"], b"Kept\r\nfor the fuzzer", b"-12345",
                    [b"t", b"Icode", b"Ddata\xff"] + [b""] * 17)
    rows = [[b"Ann", b"Oslo", b"a, b"], [b"Bob", b"", b"say \"hi\""], [b"", b"", b""]]
    seeds = {}
    seeds["sound"] = read_seed(database(sound + data(rows)))
    seeds["sound-packed-mixed"] = read_seed(database(sound + data(rows)), forms=0b0101,
                                            buffer_size=10, field_count=5)
    seeds["no-data"] = read_seed(database(sound))
    seeds["no-fields"] = read_seed(database(special([]) + data([[], []])), slot_count=1,
                                   field_count=1)
    seeds["small-slots"] = read_seed(database(sound + data(rows)), slot_size=1, slot_count=20,
                                     type_size=1)
    seeds["slot-size-limits"] = read_seed(database(sound + data(rows)), slot_size=1026,
                                          slot_count=21, field_count=0, buffer_size=0,
                                          type_size=0)
    seeds["sizes-below-one"] = read_seed(database(sound + data(rows)), slot_size=-1,
                                         slot_count=-1, field_count=-1, buffer_size=-1,
                                         type_size=-1, forms=0xFFFFFFFF)
    two_labels = [(1, field_list([b"first"]))] + special([b"second"]) + data([[b"x"]])
    seeds["two-label-records"] = read_seed(database(two_labels))
    odd = special([b"a", b"b", b"c"]) + [
        (2, MARKER + b"\x00\x00a\x00\x01b\x00\x03d\x00\xff"),
        (2, MARKER + b"\x00\x01b\x00\x00a\x00\xff"),
        (3, field_list([b"never"])),
        (0x12, field_list([b"flagged", b"row"])),
        (0xF2, field_list([b"all", b"flags"]))]
    seeds["index-bytes-and-categories"] = read_seed(database(odd), forms=0b1010)
    long_texts = special([b"L" * 30, b"next"], b"i" * 1025, b"9" * 30,
                         [b"T" * 40, b"t" * 1030] + [b""] * 18, [b"12345"] * 20)
    seeds["long-texts"] = read_seed(database(long_texts + data([[b"v" * 1100, b"w" * 30]])),
                                    slot_size=10, buffer_size=1100, field_count=2, type_size=9)
    damaged = [(1, b"\xff\xff\xff\x01\xff\x01" + b"\x00\x00x\x00\xff"), (4, b"\xff")] + \
              [(5, b"\x00" * 6), (6, field_list([b"1"]))] + \
              [(2, b"\xff\xff\xff\x01"), (2, field_list([b"after damage"]))]
    seeds["damaged-markers"] = read_seed(database(damaged))
    body = sound + data(rows)
    db = bytearray(database(body))
    # Point the first data record past the end, the second into the header, the third at 0.
    for position, offset in ((4, len(db) + 1000), (5, 10), (6, 0)):
        db[78 + 8 * position:82 + 8 * position] = struct.pack(">I", offset)
    seeds["offsets-outside"] = read_seed(bytes(db), forms=0b10)
    seeds["huge-offsets"] = read_seed(database(special([b"a"]), entries=struct.pack(
        ">IB3s", 0xFFFFFFFF, 1, b"\0\0\1") + struct.pack(">IB3s", 0x7FFFFFFF, 2, b"\0\0\2"),
        count=2))
    seeds["list-65535-short-file"] = read_seed(database([], count=65535, app_info=False))
    # Every entry of a full list names the same record, whose first text has no NUL before the
    # end of the file: reading every record must not scan that text once per record.
    shared_at = 80 + 8 * 65535 + 428
    shared_list = b"".join(struct.pack(">IB", shared_at, 2) + uid.to_bytes(3, "big")
                           for uid in range(1, 65536))
    seeds["list-65535-one-record-text-to-end"] = read_seed(
        database([], count=65535, entries=shared_list) + MARKER + b"\x00\x00" + b"x" * 65536)
    seeds["list-cut-short"] = read_seed(database(sound)[:100])
    seeds["unterminated-text-at-end"] = read_seed(
        database(sound + data([[b"x"]]))[:-3] + b"endless text")
    seeds["creator-not-ours"] = read_seed(database(sound, creator=b"Qlt2"))
    seeds["type-not-ours"] = read_seed(database(sound + data(rows)).replace(b"Qlt1Qlt1",
                                                                            b"DATAQlt1", 1))
    seeds["count-zero"] = read_seed(database(sound, count=0))
    seeds["79-bytes"] = read_seed(database(sound)[:79])
    seeds["name-without-nul"] = read_seed(database(sound + data(rows), name=b"N" * 32))
    seeds["empty"] = b""
    return seeds


def convert_seed(source, first_line=0, backup=0, skip=0, names=None, labels=None, types=None,
                 lengths=None, secrets=None, type_data=None):
    """Flag values pick 0, 1, 0x100 or -1 by their index 0..3."""
    groups = 0
    front = b""
    if names is not None:
        groups |= 1
        front += text(names[0], 33) + text(names[1], 51)
    if labels is not None:
        groups |= 2
    if types is not None:
        groups |= 4
    if lengths is not None:
        groups |= 8
    for i in range(20):
        if labels is not None:
            front += text(labels[i] if i < len(labels) else b"", 26)
        if types is not None:
            front += text(types[i] if i < len(types) else b"", 9)
        if lengths is not None:
            front += text(lengths[i] if i < len(lengths) else b"", 4)
    if secrets is not None:
        groups |= 16
        front += text(secrets[0], 26) + text(secrets[1], 1025)
    if type_data is not None:
        groups |= 32
        for i in range(20):
            front += text(type_data[i] if i < len(type_data) else b"", 1100)
    flags = first_line | (backup << 2) | (skip << 4)
    return front + source + Numbers().add(flags, 0, 255).add(groups, 0, 255).tail()


def convert_seeds():
    people = (b"Name,City,Notes\r\nAnn,Oslo,\"a, b\"\r\n\"Bob \"\"B\"\"\",,x\r\n"
              b"Caf\xe9,Z\xfcrich,\xff\r\n\r\n,,\r\n")
    seeds = {}
    seeds["first-line-labels"] = convert_seed(people, first_line=1)
    seeds["first-line-flag-high-byte"] = convert_seed(people, first_line=2, skip=3, backup=1)
    seeds["given-labels"] = convert_seed(b"a,b,c,d\r\n1,2\r\n", labels=[b"", b"Two", b"",
                                                                        b"Four"])
    seeds["none-mode-widths"] = convert_seed(
        b"a\r\n,,,,,x\r\n" + b",".join([b"f"] * 25) + b"\r\n\r\n,,,\r\n")
    seeds["blank-lines-skipped"] = convert_seed(b"a,b\r\n\r\n,,\r\nc\r\n\r\n\r\n", skip=1)
    seeds["only-blank-lines"] = convert_seed(b"\r\n,,\r\n\r\n", skip=0)
    seeds["21-label-fields"] = convert_seed(b",".join([b"L"] * 21) + b"\r\n1\r\n", first_line=1)
    seeds["20-labels-and-trailing-comma"] = convert_seed(b",".join([b"L"] * 20) + b",\r\n",
                                                         first_line=1)
    seeds["empty-name"] = convert_seed(b"a\r\n", names=(b"", b"user"))
    full = [b"F" * 26] * 20
    seeds["texts-without-nul"] = convert_seed(
        b"x,y\r\n", names=(b"N" * 33, b"U" * 51), labels=full, types=[b"T" * 9] * 20,
        lengths=[b"9" * 4] * 20, secrets=(b"p" * 26, b"i\r" * 512 + b"j"))
    seeds["info-and-password"] = convert_seed(
        b"a\r\n", names=(b"With info", b""), secrets=(b"secret", b"line one\r\nline two\r\n"))
    seeds["type-data"] = convert_seed(b"a,b\r\n", types=[b"Icode", b"D"],
                                      type_data=[b"x" * 1024, b"y" * 1021, b"z" * 1100, b"\\"])
    seeds["bare-line-feeds"] = convert_seed(b"a,b\nc,d\nlast")
    seeds["zero-byte-in-line"] = convert_seed(b"a,b\x00hidden,c\r\nd\r\n")
    seeds["quotes"] = convert_seed(b"\"a\"x,y\r\n\"unclosed,z\r\n\"\"\"\"\r\n\"a,b\",\r\n"
                                   b"\"say \"\"hi\"\"\"\"\"\r\n\"\"\r\n")
    seeds["long-line"] = convert_seed(b"q" * 20549 + b"\r\nshort\r\n")
    seeds["long-cell"] = convert_seed(b"c" * 1500 + b",d\r\n")
    seeds["empty-source"] = convert_seed(b"", first_line=1)
    seeds["empty"] = b""
    seeds.update(cut_seeds())
    return seeds


# The line buffer's cut: a longer line ends after this many characters and its rest comes back
# as the next line.
CUT = 20549


# n characters that matter to no scan, shifted by k so that neighbouring fields differ.
def filler(n, k=0):
    letters = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    return bytes(letters[(k + i) % len(letters)] for i in range(n))


def quoted(body):
    return b"\"" + body.replace(b"\"", b"\"\"") + b"\""


def cut_seeds():
    """Lines at and past the cut, each followed by enough of the source that the fast scans,
    which read a block and 16 bytes past it, could take every block up to the cut."""
    after = b"after,the,cut\r\n" + b"x" * 100 + b"\r\n"
    seeds = {}
    # 20 fields of 1,026 characters end 10 short of the cut; of 1,030 they run past it, the cut
    # falling inside the 20th field.
    for width in (1026, 1030):
        plain = b",".join(filler(width, k) for k in range(20))
        seeds["20-fields-of-%d" % width] = convert_seed(plain + b"\r\n" + after)
        # Quoted: a comma and a doubled quote inside each, as wide with the quotes.
        body = [filler(500, k) + b',"' + filler(width - 505, k) for k in range(20)]
        seeds["20-quoted-fields-of-%d" % width] = convert_seed(
            b",".join(quoted(text) for text in body) + b"\r\n" + after)
    seeds["one-field-of-30000"] = convert_seed(
        b"a,b,c\r\n" + filler(30000) + b"\r\n" + after)
    # A quote that opens at the third character and closes 70 characters past the cut.
    seeds["quoted-field-across-cut"] = convert_seed(
        b'a,"' + filler(CUT + 67) + b'",c\r\n' + after)
    # The cut falls between the two quotes of a doubled quote: the line's field closes at its
    # end, and the rest begins with a quote that opens a field.
    seeds["doubled-quote-split-by-cut"] = convert_seed(
        b'k,"' + filler(CUT - 4) + b'""' + filler(100) + b"," + filler(50, 7) + b'",z\r\n' + after)
    # Lines of commas alone, blank whether cut or not; kept and skipped.
    commas = b"," * 25000 + b"\r\na,b\r\n" + b"," * CUT + b"\r\nc\r\n" + after
    seeds["commas-past-cut"] = convert_seed(commas)
    seeds["commas-past-cut-skipped"] = convert_seed(commas, skip=1)
    # First-line labels of 2,000 characters (cut to 25): 10 fit in the line, 12 run past the cut
    # and the label line's rest becomes the first record.
    for count in (10, 12):
        labels = b",".join(filler(2000, k) for k in range(count))
        seeds["%d-labels-of-2000" % count] = convert_seed(
            labels + b"\r\n" + b"1,2,3\r\n" + after, first_line=1)
    # The cut is 5 bytes into the line's 322nd 64-byte block; in each line below a comma is that
    # block's second byte. Line ends around the cut: a line that ends exactly there, one whose CR
    # is its last stored character (its LF is dropped), then one cut right after a comma, the
    # rest of its block and the next coming back as a line.
    head = filler(CUT - 4) + b","
    exact = head + filler(1, 5) + b"\r\n"
    cr_stored = head + filler(2, 5) + b"\r\n"
    after_comma = head + filler(2, 5) + b"," + filler(90, 9) + b"\r\n"
    seeds["line-ends-at-cut"] = convert_seed(exact + cr_stored + after)
    seeds["cut-mid-block-after-comma"] = convert_seed(after_comma + after)
    return seeds


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, content in seeds.items():
        with open(os.path.join(path, name), "wb") as out:
            out.write(content)


if __name__ == "__main__":
    write("read", read_seeds())
    write("convert", convert_seeds())
