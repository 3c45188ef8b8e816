#!/usr/bin/env python3
"""Prints every PUBLIC identifier reachable from a catalog, one per line with
the file OpenSP's ospcat resolves it to: "identifier<TAB>path" (no path when
ospcat finds none). Catalogs are followed through CATALOG and CALL entries.

Usage: public_ids.py CATALOG
"""
import concurrent.futures
import os
import re
import subprocess
import sys

TOKEN = re.compile(r'"[^"]*"?|\'[^\']*\'?|--.*?(?:--|\Z)|\S+', re.S)


def tokens(text):
    for match in TOKEN.finditer(text):
        token = match.group(0)
        if token.startswith('--'):
            continue
        if token[0] in '"\'':
            token = token[1:-1] if len(token) > 1 and token[-1] == token[0] else token[1:]
        yield token


def collect(path, seen, ids):
    real = os.path.realpath(path)
    if real in seen or not os.path.isfile(real):
        return
    seen.add(real)
    with open(real, 'rb') as f:
        words = list(tokens(f.read().decode('latin-1')))
    base = os.path.dirname(path)
    for i, word in enumerate(words[:-1]):
        keyword = word.upper()
        if keyword in ('CATALOG', 'CALL'):
            target = words[i + 1]
            collect(target if target.startswith('/') else os.path.join(base, target), seen, ids)
        elif keyword == 'PUBLIC' and words[i + 1] not in ids:
            ids.append(words[i + 1])


OSFILE = re.compile(r"^<OSFILE SOIBASE='([^']*)'>(.*)$")


def resolve(catalog, identifier):
    out = subprocess.run(['ospcat', '-c', catalog, '-P', identifier],
                         capture_output=True, text=True, encoding='latin-1').stdout.strip()
    match = OSFILE.match(out)
    if not match:
        return ''
    base, name = match.groups()
    return name if name.startswith('/') else os.path.join(os.path.dirname(base), name)


def main():
    catalog = sys.argv[1]
    ids = []
    collect(catalog, set(), ids)
    ids = [i for i in ids if '\t' not in i and '\n' not in i]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        paths = list(pool.map(lambda identifier: resolve(catalog, identifier), ids))
    for identifier, path in zip(ids, paths):
        print(identifier + '\t' + path)


if __name__ == '__main__':
    main()
