"""Whether an example program's lines (STATUS and fourteen values) hold
the values of corvane-batch's CSV rows for the same points, in order:
the same doubles for a published model ("double"), the same
single-precision numbers for a fixed-format file ("single"); an empty
field and "nan" both mean no value.

    same_values.py BATCH.csv EXAMPLE.out double|single
"""
import csv
import math
import struct
import sys


def same(expected, got, precision):
    if expected == "" or got == "nan":
        return expected == "" and got == "nan"
    a, b = float(expected), float(got)
    if precision == "single":
        return struct.pack("<f", a) == struct.pack("<f", b)
    return a == b and math.isfinite(a)


def main(batch_path, example_path, precision):
    with open(batch_path, newline="") as f:
        rows = list(csv.DictReader(f))
    with open(example_path) as f:
        lines = [line.split() for line in f]
    names = "D I H X Y Z F dD dI dH dX dY dZ dF".split()
    if not rows or len(rows) != len(lines):
        sys.exit(f"{len(rows)} rows from corvane-batch, {len(lines)} lines from the example")
    for number, (row, line) in enumerate(zip(rows, lines), 1):
        if len(line) != 15:
            sys.exit(f"point {number}: {len(line)} fields, not a status and 14 values")
        if row["error"] or line[0] != "0":
            sys.exit(f"point {number}: not computed: {row['error']!r}, status {line[0]}")
        for name, got in zip(names, line[1:]):
            if not same(row[name], got, precision):
                sys.exit(f"point {number}: {name} {got}, corvane-batch {row[name]!r}")


main(*sys.argv[1:])
