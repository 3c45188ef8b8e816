#!/usr/bin/env python3
"""Counts the markup declarations of a DTD by kind, as a reference for the
parser's events: reads the prolog that `ospam -p -p` writes for a document
type declaration (external subset and parameter entity references expanded
in place) and prints one line:

    elements attlists general parameter default notations maps

Comments, literals and ignored marked sections are dropped. The status
keywords of a marked section may be parameter entity references; they are
resolved through the parameter entity literals declared before them (the
first declaration wins), and ignored sections nest.

usage: count_declarations.py FILE   (the output of ospam -p -p)
"""
import re
import sys

NAME = re.compile(r"[A-Za-z0-9._-]+")


def skip_literal(text, at):
    quote = text[at]
    end = text.find(quote, at + 1)
    return len(text) if end < 0 else end + 1


def skip_comment(text, at):
    end = text.find("--", at + 2)
    return len(text) if end < 0 else end + 2


def declaration_end(text, at):
    """The index after the ">" that ends the declaration starting at at."""
    i = at + 2
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = skip_literal(text, i)
        elif text.startswith("--", i):
            i = skip_comment(text, i)
        elif c == ">":
            return i + 1
        else:
            i += 1
    return len(text)


def ignored_end(text, at):
    """The index after the "]]>" that closes the section opened before at."""
    depth = 1
    i = at
    while i < len(text) and depth > 0:
        if text.startswith("<![", i):
            depth += 1
            i += 3
        elif text.startswith("]]>", i):
            depth -= 1
            i += 3
        else:
            i += 1
    return i


def main(path):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    counts = dict(element=0, attlist=0, general=0, parameter=0, default=0, notation=0, map=0)
    literals = {}  # parameter entity name -> its literal, first declaration wins
    i = 0
    while i < len(text):
        if text.startswith("<!--", i) or text.startswith("<!>", i):
            i = declaration_end(text, i)
            continue
        if text.startswith("<![", i):
            body = text.find("[", i + 3)
            if body < 0:
                break
            keywords = text[i + 3:body]
            words = []
            for word in keywords.split():
                for part in re.findall(r"%?[A-Za-z0-9._-]+;?", word):
                    if part.startswith("%"):
                        words += literals.get(part.strip("%;").lower(), "").split()
                    else:
                        words.append(part)
            if any(w.upper() == "IGNORE" for w in words):
                i = ignored_end(text, body + 1)
            else:
                i = body + 1
            continue
        if text.startswith("]]>", i):
            i += 3
            continue
        if text.startswith("<!", i):
            end = declaration_end(text, i)
            match = NAME.match(text, i + 2)
            keyword = match.group(0).upper() if match else ""
            rest = text[match.end():end] if match else ""
            if keyword == "ELEMENT":
                counts["element"] += 1
            elif keyword == "ATTLIST":
                counts["attlist"] += 1
            elif keyword == "NOTATION":
                counts["notation"] += 1
            elif keyword == "SHORTREF":
                counts["map"] += 1
            elif keyword == "ENTITY":
                words = rest.split(None, 2)
                if words and words[0] == "%":
                    counts["parameter"] += 1
                    name = words[1].lower() if len(words) > 1 else ""
                    literal = re.match(r"\s*(\"[^\"]*\"|'[^']*')", words[2] if len(words) > 2 else "")
                    if literal and name not in literals:
                        literals[name] = literal.group(1)[1:-1]
                elif words and words[0].upper() == "#DEFAULT":
                    counts["default"] += 1
                else:
                    counts["general"] += 1
            i = end
            continue
        if text[i] in "\"'":
            # Literals stand only inside declarations; outside, a quote is text.
            i += 1
            continue
        i += 1
    print(counts["element"], counts["attlist"], counts["general"], counts["parameter"],
          counts["default"], counts["notation"], counts["map"])


if __name__ == "__main__":
    main(sys.argv[1])
