#!/usr/bin/env python3
"""Writes a seeded document that is valid under a DTD, with omissible tags left out.

    generate_document.py DTDPARSE.xml --doctype NAME --prolog TEXT --seed N
                         [--elements N] [--depth N] [--keep-tags]
                         [--validate "onsgmls -c CATALOG"] [-o OUT]

It builds an element tree from the expanded content models of dtdparse's XML
(random choices, repetitions and included elements; required attributes get
values of their declared type), writes it with every tag, then drops the
start and end tags that the DTD marks omissible. With --validate it runs the
given parser on the document: every tag that an error points back to is put
back and the document checked again, until the parser accepts it (after 20
rounds every tag is put back). A document that the parser rejects even with
every tag written is not written at all (exit status 3), so whatever this
writes, the parser has accepted."""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

from dtdparse_model import read_dtdparse

INFINITE = 10 ** 9
ROUNDS = 20
WORDS = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
ERROR = re.compile(r"^[^:]+:(.*):(\d+):(\d+):E: ")


class Node:
    def __init__(self, element, attributes):
        self.element = element
        self.attributes = attributes
        self.children = []         # Node or str


def _required(token):
    return token.occurrence in ("", "+")


class Generator:
    def __init__(self, dtd, seed, budget, depth):
        self.dtd = dtd
        self.random = random.Random(seed)
        self.budget = budget
        self.max_depth = depth
        self.ids = 0
        self.height = self._heights()

    # The least depth below which each element can be completed; INFINITE
    # for elements that cannot be written (a required attribute that this
    # generator cannot give a value, or a model that never ends).
    def _heights(self):
        height = {name: INFINITE for name in self.dtd.elements}
        changed = True
        while changed:
            changed = False
            for name, element in self.dtd.elements.items():
                if any(a.default == "#REQUIRED" and a.declared in ("ENTITY", "ENTITIES") for a in element.attributes):
                    continue
                h = 1 if element.content != "model" else 1 + self._cost(element.model, height)
                h = min(h, INFINITE)
                if h < height[name]:
                    height[name] = h
                    changed = True
        return height

    def _cost(self, token, height):
        if token.kind == "pcdata":
            return 0
        if token.kind == "name":
            return height.get(token.name.upper(), INFINITE)
        costs = [self._cost(child, height) for child in token.children]
        if token.connector == "|":
            return min(costs)
        return max([c for child, c in zip(token.children, costs) if _required(child)] or [0])

    def _attribute_value(self, attribute):
        if attribute.declared in ("group", "NOTATION"):
            return self.random.choice(attribute.tokens)
        if attribute.declared == "ID":
            self.ids += 1
            return "id%d" % self.ids
        if attribute.declared in ("IDREF", "IDREFS"):
            return "id1"
        if attribute.declared in ("NUMBER", "NUMBERS"):
            return "1"
        if attribute.declared in ("NUTOKEN", "NUTOKENS"):
            return "1a"
        return self.random.choice(WORDS)

    def _writable(self, name, depth, excluded):
        key = name.upper()
        return key in self.dtd.elements and key not in excluded and \
            depth + self.height[key] <= self.max_depth + 1 and self.height[key] < INFINITE

    def element(self, name, depth, excluded, included):
        element = self.dtd.elements[name.upper()]
        self.budget -= 1
        attributes = [(a.name, self._attribute_value(a)) for a in element.attributes if a.default == "#REQUIRED"]
        # The document element carries the ID that every IDREF points to.
        if depth == 1:
            for a in element.attributes:
                if a.declared == "ID" and a.default != "#REQUIRED":
                    attributes.append((a.name, "id1"))
                    self.ids = max(self.ids, 1)
        node = Node(element, attributes)
        excluded = excluded | {n.upper() for n in element.exclusions}
        included = (included | {n.upper() for n in element.inclusions}) - excluded
        if element.content in ("CDATA", "RCDATA", "ANY"):
            node.children.append(self.random.choice(WORDS))
        elif element.content == "model":
            self._content(element.model, node, depth, excluded, included, top=True)
        return node

    def _repeats(self, token, depth):
        tight = self.budget <= 0 or depth >= self.max_depth
        low = 1 if token.occurrence in ("", "+") else 0
        if token.occurrence in ("", "?"):
            high = 1
        else:
            high = 1 if tight else (6 if depth <= 2 else 3)
        if tight:
            return low
        return self.random.randint(low, high)

    def _content(self, token, node, depth, excluded, included, top=False):
        for _ in range(self._repeats(token, depth) if not top else 1):
            self._include(node, depth, excluded, included)
            if token.kind == "pcdata":
                node.children.append(self.random.choice(WORDS))
            elif token.kind == "name":
                if self._writable(token.name, depth + 1, excluded) or \
                        (_required(token) and token.name.upper() in self.dtd.elements):
                    node.children.append(self.element(token.name, depth + 1, excluded, included))
            elif token.connector == "|":
                choices = [c for c in token.children if self._fits(c, depth, excluded)]
                if choices:
                    self._content(self._pick(choices, depth), node, depth, excluded, included, top=True)
            else:
                children = list(token.children)
                if token.connector == "&":
                    self.random.shuffle(children)
                for child in children:
                    self._content(child, node, depth, excluded, included)
        if top and token.kind == "group":
            self._include(node, depth, excluded, included)

    def _fits(self, token, depth, excluded):
        if token.kind == "pcdata":
            return True
        if token.kind == "name":
            return self._writable(token.name, depth + 1, excluded)
        return depth + 1 + self._cost(token, self.height) <= self.max_depth + 1

    def _pick(self, choices, depth):
        if self.budget <= 0 or depth >= self.max_depth:
            return min(choices, key=lambda c: self._cost(c, self.height))
        return self.random.choice(choices)

    # Now and then an element that an open element includes.
    def _include(self, node, depth, excluded, included):
        if not included or self.budget <= 0 or self.random.random() > 0.15:
            return
        name = self.random.choice(sorted(included))
        if self._writable(name, depth + 1, excluded):
            node.children.append(self.element(name, depth + 1, excluded, included))


def pieces(node):
    """The document as a list of (text, omissible) pieces; tags only are omissible."""
    out = []

    def walk(n):
        attributes = "".join(' %s="%s"' % (name, value) for name, value in n.attributes)
        out.append(("<%s%s>" % (n.element.name, attributes), n.element.start_omissible and not attributes))
        for child in n.children:
            if isinstance(child, Node):
                walk(child)
            elif out and not out[-1][1] and not out[-1][0].startswith("<"):
                out[-1] = (out[-1][0] + " " + child, False)
            else:
                out.append((child, False))
        if n.element.content != "EMPTY":
            out.append(("</%s>" % n.element.name, n.element.end_omissible))
    walk(node)
    return out


def errors(command, prolog, text):
    """The offsets (in `text`) of the errors that the parser reports; None when it cannot run."""
    with tempfile.NamedTemporaryFile("w", suffix=".sgm", delete=False, encoding="latin-1") as f:
        f.write(prolog + "\n" + text)
        path = f.name
    try:
        run = subprocess.run(command.split() + [path], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             encoding="latin-1")
    except OSError:
        return None
    finally:
        os.unlink(path)
    offsets = []
    for line in run.stderr.splitlines():
        match = ERROR.match(line)
        if match and match.group(1) == path:
            offsets.append(int(match.group(3)) - 1 if match.group(2) == "2" else -1)
        elif ":E:" in line:
            offsets.append(-1)
    if run.returncode != 0 and not offsets:
        offsets.append(-1)
    return offsets


def document(parts, dropped):
    return "".join(text for i, (text, _) in enumerate(parts) if i not in dropped)


def validated(parts, dropped, command, prolog):
    """Puts back the dropped tags that errors point to until the parser accepts; None if it never does."""
    if errors(command, prolog, document(parts, set())):
        return None
    for _ in range(ROUNDS):
        text = document(parts, dropped)
        found = errors(command, prolog, text)
        if found is None:
            return None
        if not found:
            return text
        starts, at = [], 0
        for i, (piece, _) in enumerate(parts):
            starts.append(at)
            if i not in dropped:
                at += len(piece)
        for offset in found:
            before = [i for i in dropped if offset < 0 or starts[i] <= offset]
            if offset < 0:
                dropped.clear()
                break
            if before:
                dropped.discard(max(before))
    # Every tag back: the parser accepted that at the start.
    return document(parts, set())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("xml", help="dtdparse output for the DTD")
    parser.add_argument("--doctype", required=True, help="the document element")
    parser.add_argument("--prolog", required=True, help="the document type declaration written first")
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--elements", type=int, default=200, help="about how many elements to write")
    parser.add_argument("--depth", type=int, default=12, help="the deepest nesting to aim for")
    parser.add_argument("--keep-tags", action="store_true", help="write every tag")
    parser.add_argument("--validate", help="a parser command that must accept the document (exit 0, no error)")
    parser.add_argument("-o", "--output", help="the document file (default: standard output)")
    args = parser.parse_args()

    dtd = read_dtdparse(args.xml)
    if args.doctype.upper() not in dtd.elements:
        sys.stderr.write("generate_document: no element %s\n" % args.doctype)
        return 2
    generator = Generator(dtd, args.seed, args.elements, args.depth)
    parts = pieces(generator.element(args.doctype, 1, frozenset(), frozenset()))
    dropped = set() if args.keep_tags else {i for i, (_, omissible) in enumerate(parts) if omissible}
    text = document(parts, dropped)
    if args.validate:
        text = validated(parts, dropped, args.validate, args.prolog)
        if text is None:
            sys.stderr.write("generate_document: seed %d: the parser does not accept the document\n" % args.seed)
            return 3
    result = args.prolog + "\n" + text + "\n"
    if args.output:
        with open(args.output, "w", encoding="latin-1") as f:
            f.write(result)
    else:
        sys.stdout.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main())
