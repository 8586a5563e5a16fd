#!/usr/bin/env python3
"""Writes the seed corpus of the formatting fuzz target (fuzz/corpus/format/): real patterns with
arguments that fit them, laid out as MessageFormatFuzz.cpp reads its input. Run it again after a
change of that layout."""
import math
import os
import struct
import sys

LOCALES = ["en_US", "fr", "fr_CA", "de", "ja", "pl", "pt_BR", "ar", "ru"]
KINDS = {"string": 0, "int32": 1, "int64": 2, "uint32": 3, "uint64": 4, "double": 5, "time": 6}


def big_endian(value, size):
    """The bytes of an integral in the order FuzzedDataProvider consumes them from the end."""
    return list(value.to_bytes(size, "big"))


def seed(pattern, args=(), locale="en_US", gmt=True, wide=False):
    tail = [LOCALES.index(locale), int(gmt), int(wide), len(args)]
    front = b""
    for kind, value in args:
        tail.append(KINDS[kind])
        if kind == "string":
            front += value.encode("utf-8").replace(b"\\", b"\\\\") + b"\\|"
        elif kind == "int32":
            tail += big_endian(value + 2**31, 4)
        elif kind == "int64":
            tail += big_endian(value + 2**63, 8)
        elif kind == "uint32":
            tail += big_endian(value, 4)
        elif kind == "uint64":
            tail += big_endian(value, 8)
        elif kind == "double":
            tail += big_endian(struct.unpack("<Q", struct.pack("<d", value))[0], 8)
        elif kind == "time":
            year, month, day, hour, minute, second = value
            tail += big_endian(year + 2**15, 2) + [month, day, hour, minute, second]
    body = pattern.encode("utf-16-le") if wide else pattern.encode("utf-8")
    return front + body + bytes(reversed(tail))


SAVED = ("time", (2024, 3, 9, 14, 5, 30))
SEEDS = {
    "plain": seed("Plain text with {0} and no arguments"),
    "argument": seed('Cannot open the file "{0}".', [("string", "report.txt")]),
    "plural_en": seed("{0,plural,one{# file} other{# files}}", [("int32", 1)]),
    "plural_pl": seed("{0,plural,one{# plik} few{# pliki} many{# plików} other{# pliku}}",
                      [("int64", 22)], "pl"),
    "plural_offset": seed("{0,plural,offset:1 =0{nobody} =1{{1}} one{{1} and # other} "
                          "other{{1} and # others}}", [("uint32", 3), ("string", "Ann")]),
    "plural_ar": seed("{0,plural,zero{none} one{one} two{two} few{few} many{many} other{#}}",
                      [("double", 11.5)], "ar"),
    "select": seed("{0,select,female{She} male{He} other{They}} liked {1}.",
                   [("string", "female"), ("string", "it")]),
    "selectordinal": seed("{0,selectordinal,one{#st} two{#nd} few{#rd} other{#th}} place",
                          [("int32", 23)]),
    "choice": seed("{0,choice,-1#negative|0#no files|1#one file|1<{0,number,integer} files}",
                   [("double", 7.0)]),
    "choice_nested": seed("{0,choice,0#none|1#{1,select,a{one a}other{one}}|2#{0} of {1}}",
                          [("int32", 1), ("string", "a")], "de"),
    "nested": seed("{0,select,female{{1,plural,one{her file} other{her # files}}} "
                   "other{{1,plural,one{their file} other{their # files}}}}",
                   [("string", "female"), ("uint64", 2**64 - 1)]),
    "quoted": seed("It''s '{'{0}'}' and '#' {1,plural,other{'#' is #}}",
                   [("string", "x"), ("int32", 4)]),
    "date_styles": seed("Last saved on {0,date,long} at {0,time,short}.", [SAVED], "fr", False),
    "date_full": seed("{0,date,full} {0,time,full}", [SAVED], "ja", True, True),
    "date_pattern": seed("{0,date,yyyy-MM-dd HH:mm:ss zzzz G EEEE}", [SAVED]),
    "date_skeleton": seed("{0,date,::yMMMMdjmm} / {0,time,::Hms}", [SAVED], "pt_BR"),
    "number_styles": seed("{0,number} {0,number,integer} {0,number,percent} "
                          "{0,number,currency} {0,number,#,##0.00;(#)}", [("double", -1234.5)]),
    "number_skeleton": seed("{0,number,::compact-short} {0,number,::currency/EUR unit-width-narrow} "
                            "{0,number,::scientific/+ee precision-integer}", [("int64", -2**63)],
                            "fr_CA"),
    "spellout": seed("{0,spellout} / {0,ordinal} / {0,duration}", [("int32", 3725)], "de"),
    "spellout_ru": seed("{0,spellout,%spellout-cardinal-feminine} {1,spellout}",
                        [("int32", 21), ("double", math.inf)], "ru"),
    "extreme_doubles": seed("{0} {1,number} {2,spellout} {3,number,percent}",
                            [("double", math.nan), ("double", -math.inf), ("double", 5e-324),
                             ("double", 1.7976931348623157e308)]),
    "wide_japanese": seed("{0,plural,other{# 個のファイル}}、{1}", [("int32", 3), ("string", "報告")],
                          "ja", True, True),
    "four_arguments": seed("{3} {2,time} {1,number} {0}",
                           [("string", "a"), ("uint64", 2**63), ("time", (-1, 13, 32, 25, 61, 61)),
                            ("int64", 9)], "pt_BR"),
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "format")
    os.makedirs(root, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(root, name), "wb") as out:
            out.write(data)
    print(f"wrote {len(SEEDS)} seeds to {root}", file=sys.stderr)


if __name__ == "__main__":
    main()
