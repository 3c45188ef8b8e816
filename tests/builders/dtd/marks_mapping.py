#!/usr/bin/env python3
"""Writes a mapping description (for mapbuild) that marks every element of an LGC description.

    marks_mapping.py DTD.desc > marks.txt && mapbuild build marks.txt marks.map

Each element's start writes "<(NAME>" and its end "<)NAME>". In the
converter's output a "<" of the document's text is doubled, so a single "<"
followed by "(" or ")" can only be a mark, and the element structure that the
converter inferred reads back from its output."""

import sys


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: marks_mapping.py DTD.desc\n")
        return 2
    names = []
    with open(sys.argv[1], encoding="latin-1") as description:
        for line in description:
            words = line.split()
            if len(words) > 1 and words[0] == "element":
                names += words[1].strip("()").split("|")
    out = ["# Every element's start and end, marked."]
    for name in names:
        out += ["rule %s" % name, '  start text "<(%s>"' % name, '  end text "<)%s>"' % name]
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
