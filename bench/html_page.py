#!/usr/bin/env python3
"""Writes an HTML 4.01 Transitional page with tables, of about the asked size, from a real one.

    html_page.py KILOBYTES [--source PAGE] -o OUT

The source is OpenSP's release notes (package opensp): a page that DocBook's
XSL stylesheets made, with 27 tables, lists and much inline markup, valid
HTML 4.01 Transitional once the document type declaration is put in front.
The page's body is repeated as often as comes nearest the asked size (the body
holds no ID, so the page stays valid). Prints the number of times the body
was written."""

import argparse
import re

SOURCE = "/usr/share/doc/opensp/releasenotes.html"
DOCTYPE = '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kilobytes", type=float)
    parser.add_argument("--source", default=SOURCE, help="the page to grow (default: %s)" % SOURCE)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()

    with open(args.source, "rb") as page:
        text = page.read()
    found = re.search(rb"(<body[^>]*>)(.*)(</body>)", text, re.S | re.I)
    if not found:
        raise SystemExit("%s: no body" % args.source)
    head, body, tail = text[:found.end(1)], found.group(2), text[found.start(3):]
    target = int(args.kilobytes * 1024)
    frame = len(DOCTYPE) + len(head) + len(tail)
    copies = max(1, round((target - frame) / len(body)))
    with open(args.output, "wb") as out:
        out.write(DOCTYPE.encode("ascii") + head + body * copies + tail)
    print(copies)


if __name__ == "__main__":
    main()
