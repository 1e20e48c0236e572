#!/usr/bin/env python3
"""Fails when a program's unwind table holds an empty entry at the start address of another.

GCC moves the rarely run part of a function (its throws, for one) into a section of its own; when
such a part is empty, lld 14 still writes an entry for it, at the same address as the next part.
An exception thrown from that next part then ends the program whenever the unwinder's search lands
on the empty entry, and which one it lands on changes with the program's layout.

Usage: unwind_table_check.py PROGRAM...
"""

import collections
import re
import subprocess
import sys

ENTRY = re.compile(r"FDE cie=\w+ pc=([0-9a-f]+)\.\.([0-9a-f]+)")


def clashing_starts(program):
    frames = subprocess.run(["readelf", "--wide", "--debug-dump=frames", program],
                            check=True, capture_output=True, text=True).stdout
    lengths = collections.defaultdict(list)
    for match in ENTRY.finditer(frames):
        start, end = int(match.group(1), 16), int(match.group(2), 16)
        lengths[start].append(end - start)
    return sorted(start for start, sizes in lengths.items() if 0 in sizes and any(sizes))


def main(programs):
    failed = False
    for program in programs:
        starts = clashing_starts(program)
        if starts:
            failed = True
            listed = ", ".join(hex(start) for start in starts[:10])
            print(f"{program}: an empty unwind entry shares its address with another at {listed} "
                  "(an exception thrown there may end the program)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
