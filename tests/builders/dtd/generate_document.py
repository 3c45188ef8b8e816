#!/usr/bin/env python3
"""Writes a seeded document that is valid under a DTD, with omissible tags left out.

    generate_document.py DTDPARSE.xml --doctype NAME --prolog TEXT --seed N
                         [--elements N] [--depth N] [--keep-tags]
                         [--validate "onsgmls -c CATALOG"] [-o OUT]
    generate_document.py DTDPARSE.xml --doctype NAME --prolog TEXT --seed N
                         --cover DIR [--documents N] [--aim KEY ...] [--elements N] [--validate ...]

It builds an element tree from the expanded content models of dtdparse's XML
(random choices, repetitions and included elements; required attributes get
values of their declared type), writes it with every tag, then drops the
start and end tags that the DTD marks omissible. With --validate it runs the
given parser on the document: every tag that an error points back to is put
back and the document checked again, until the parser accepts it (after 20
rounds every tag is put back). A document that the parser rejects even with
every tag written is not written at all (exit status 3), so whatever this
writes, the parser has accepted.

With --cover it writes a set of documents that together show every outcome
of the content models that the document element can reach: each element
generated, each optional token left out and taken, each repeatable token
repeated, each alternative of a choice that is a group taken, and each
omissible start and end tag both given and left out. Each document's choices
lean towards the outcomes that the documents before it have not shown, and
always take those named by --aim; after the first two, each document has as
its document element the element of an aim not shown yet, or one that no
document has generated, or the one with the most outcomes still to show."""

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


LABEL_LENGTH = 40
# The outcomes of a token's occurrence indicator, and the least count of
# the token that shows each.
OCCURRENCE_OUTCOMES = {"": (), "?": ("absent", "present"), "*": ("absent", "present", "repeated"),
                       "+": ("repeated",)}
LEAST_COUNT = {"absent": 0, "present": 1, "repeated": 2}


def _text(token):
    if token.kind != "group":
        return token.name.upper() + token.occurrence
    return "(" + token.connector.join(_text(child) for child in token.children) + ")" + token.occurrence


class Outcomes:
    """The outcomes a coverage key names: "NAME" (the element was generated),
    "NAME TOKEN absent|present|repeated", "NAME GROUP ALTERNATIVE" (for an
    alternative that is a group; one that is an element shows that element)
    and "NAME start|end given|omitted". A token is named by its text in the
    expanded model when that is short, else by its place in the model ("#7")."""

    def __init__(self, dtd):
        self.labels = {}  # id(token) -> label
        for element in dtd.elements.values():
            if element.model is not None:
                self._label(element.model, [0])

    def _label(self, token, counter):
        text = _text(token)
        self.labels[id(token)] = text if len(text) <= LABEL_LENGTH else "#%d" % counter[0]
        counter[0] += 1
        for child in token.children:
            self._label(child, counter)

    def token(self, element, token, outcome):
        return "%s %s %s" % (element.name.upper(), self.labels[id(token)], outcome)

    def alternative(self, element, group, choice):
        """What taking `choice` of `group` shows: a nested group as an alternative of its own, an
        element as that element generated (#PCDATA shows nothing)."""
        if choice.kind == "group":
            return self.token(element, group, self.labels[id(choice)])
        return choice.name.upper()

    def universe(self, dtd, doctype, writable):
        """Every outcome of the elements that `doctype` can reach."""
        keys, seen, todo = [], set(), [doctype.upper()]
        while todo:
            name = todo.pop()
            if name in seen or name not in dtd.elements or not writable(name):
                continue
            seen.add(name)
            element = dtd.elements[name]
            keys.append(name)
            todo.extend(n.upper() for n in element.inclusions)
            if element.start_omissible:
                keys += [name + " start given", name + " start omitted"]
            if element.end_omissible and element.content != "EMPTY":
                keys += [name + " end given", name + " end omitted"]
            stack = [element.model] if element.model is not None else []
            while stack:
                token = stack.pop()
                if token.kind == "name":
                    todo.append(token.name.upper())
                keys += [self.token(element, token, outcome) for outcome in OCCURRENCE_OUTCOMES[token.occurrence]]
                if token.kind == "group" and token.connector == "|":
                    keys += [self.alternative(element, token, child) for child in token.children
                             if child.kind == "group"]
                stack.extend(token.children)
        return keys


class Generator:
    # How often a choice with an outcome not shown yet takes one.
    LEANING = 0.85

    def __init__(self, dtd, seed, budget, depth, covered=None, aims=frozenset()):
        self.dtd = dtd
        self.random = random.Random(seed)
        self.budget = budget
        self.max_depth = depth
        self.ids = 0
        self.height = self._heights()
        # With coverage: the outcomes shown before, and this document's.
        self.covered = covered
        self.outcomes = Outcomes(dtd) if covered is not None else None
        self.shown = set()
        self.aims = aims  # outcomes to take whenever they come up
        self.names = {}
        self.musts = {}

    def _show(self, key):
        if self.covered is not None:
            self.shown.add(key)

    def _new(self, key):
        return self.covered is not None and key not in self.covered and key not in self.shown

    def _lean(self, keys):
        """One of the keys not shown yet: always one aimed at, else now and then any; None
        otherwise."""
        fresh = [key for key in keys if self._new(key)]
        aimed = [key for key in fresh if key in self.aims]
        if aimed:
            return self.random.choice(aimed)
        if fresh and self.random.random() < self.LEANING:
            return self.random.choice(fresh)
        return None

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
            depth + self.height[key] <= self.max_depth + 1 and self.height[key] < INFINITE and \
            not excluded.intersection(self._musts(key))

    def _musts(self, key):
        """The elements that every content of element `key` holds as children: an element whose
        content an open element's exclusion would empty cannot be written there."""
        if key not in self.musts:
            model = self.dtd.elements[key].model
            self.musts[key] = frozenset(self._must(model)) if model is not None else frozenset()
        return self.musts[key]

    def _must(self, token):
        if token.occurrence in ("?", "*") or token.kind == "pcdata":
            return set()
        if token.kind == "name":
            return {token.name.upper()}
        parts = [self._must(child) for child in token.children]
        if token.connector == "|":
            return set.intersection(*parts) if parts else set()
        return set().union(*parts)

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
        self._show(element.name.upper())
        excluded = excluded | {n.upper() for n in element.exclusions}
        included = (included | {n.upper() for n in element.inclusions}) - excluded
        if element.content in ("CDATA", "RCDATA", "ANY"):
            node.children.append(self.random.choice(WORDS))
        elif element.content == "model":
            self._content(element.model, node, depth, excluded, included, top=True)
        return node

    def _named(self, element):
        """The element names that `element`'s model holds, upper case."""
        if element.name not in self.names:
            names, stack = set(), [element.model] if element.model is not None else []
            while stack:
                token = stack.pop()
                if token.kind == "name":
                    names.add(token.name.upper())
                stack.extend(token.children)
            self.names[element.name] = names
        return self.names[element.name]

    # Whether the choices at `depth` take the least: past the depth aimed
    # for, or once the budget is spent, except in the document element's own
    # model, which a spent budget would otherwise cut short at its first
    # tokens.
    def _tight(self, depth):
        return (self.budget <= 0 and depth > 1) or depth >= self.max_depth

    def _repeats(self, element, token, depth):
        tight = self._tight(depth)
        low = 1 if token.occurrence in ("", "+") else 0
        if token.occurrence in ("", "?"):
            high = 1
        else:
            high = 1 if tight else (6 if depth <= 2 else 3)
        if tight:
            return low
        if self.outcomes:
            outcomes = {self.outcomes.token(element, token, outcome): outcome
                        for outcome in OCCURRENCE_OUTCOMES[token.occurrence]}
            lean = self._lean(list(outcomes))
            if lean:
                least = LEAST_COUNT[outcomes[lean]]
                return self.random.randint(2, max(2, high)) if least == 2 else least
        return self.random.randint(low, high)

    def _show_repeats(self, element, token, count):
        if not self.outcomes:
            return
        shows = {"absent": count == 0, "present": count >= 1, "repeated": count >= 2}
        for outcome in OCCURRENCE_OUTCOMES[token.occurrence]:
            if shows[outcome]:
                self._show(self.outcomes.token(element, token, outcome))

    def _fresh(self, element, group, choice):
        """The outcomes not shown yet that taking `choice` of `group` may show: the alternative's
        own, and its occurrence indicator's."""
        keys = [self.outcomes.alternative(element, group, choice)]
        keys += [self.outcomes.token(element, choice, outcome) for outcome in OCCURRENCE_OUTCOMES[choice.occurrence]]
        return [key for key in keys if self._new(key)]

    def _content(self, token, node, depth, excluded, included, top=False):
        element = node.element
        before = len(node.children)
        count = self._repeats(element, token, depth)
        for _ in range(count):
            self._include(node, depth, excluded, included)
            if token.kind == "pcdata":
                node.children.append(self.random.choice(WORDS))
            elif token.kind == "name":
                # A required element is written past the depth aimed for, but
                # never where an open element excludes it.
                key = token.name.upper()
                if self._writable(token.name, depth + 1, excluded) or \
                        (_required(token) and key in self.dtd.elements and key not in excluded):
                    node.children.append(self.element(token.name, depth + 1, excluded, included))
            elif token.connector == "|":
                choices = [c for c in token.children if self._fits(c, depth, excluded)]
                if not choices:
                    # Past the depth aimed for: the cheapest that is not excluded.
                    allowed = [c for c in token.children if c.kind != "name" or c.name.upper() not in excluded]
                    choices = [min(allowed, key=lambda c: self._cost(c, self.height))] if allowed else []
                if choices:
                    choice = self._pick(element, token, choices, depth)
                    if self.outcomes and choice.kind == "group":
                        self._show(self.outcomes.alternative(element, token, choice))
                    self._content(choice, node, depth, excluded, included)
            else:
                children = list(token.children)
                if token.connector == "&":
                    self.random.shuffle(children)
                for child in children:
                    self._content(child, node, depth, excluded, included)
        if top and token.kind == "group":
            self._include(node, depth, excluded, included)
        # A name token counts what it wrote; a group its rounds.
        shown = count if token.kind != "name" else sum(
            1 for child in node.children[before:] if isinstance(child, Node) and
            child.element.name.upper() == token.name.upper())
        self._show_repeats(element, token, shown)

    def _fits(self, token, depth, excluded):
        if token.kind == "pcdata":
            return True
        if token.kind == "name":
            return self._writable(token.name, depth + 1, excluded)
        return depth + 1 + self._cost(token, self.height) <= self.max_depth + 1

    def _pick(self, element, token, choices, depth):
        if self._tight(depth):
            return min(choices, key=lambda c: self._cost(c, self.height))
        if self.outcomes:
            fresh = {id(c): self._fresh(element, token, c) for c in choices}
            aimed = [c for c in choices if self.aims.intersection(fresh[id(c)])]
            if aimed:
                return self.random.choice(aimed)
            fresh = [c for c in choices if fresh[id(c)]]
            if fresh and self.random.random() < self.LEANING:
                return self.random.choice(fresh)
        return self.random.choice(choices)

    # Now and then an element that an open element includes, and that the
    # model of the element it goes into does not name: where the model could
    # take it, even by passing optional tokens, a parser takes it as a token
    # of the model, and what the model wanted first can no longer come.
    def _include(self, node, depth, excluded, included):
        if not included or self.budget <= 0 or self.random.random() > 0.15:
            return
        foreign = sorted(included - self._named(node.element))
        if not foreign:
            return
        name = self._lean(foreign) or self.random.choice(foreign)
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
    """Puts back the dropped tags that errors point to until the parser accepts: the text and the
    tags left out; None if the parser never accepts."""
    if errors(command, prolog, document(parts, set())):
        return None
    for _ in range(ROUNDS):
        text = document(parts, dropped)
        found = errors(command, prolog, text)
        if found is None:
            return None
        if not found:
            return text, dropped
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
    return document(parts, set()), set()


def tag_key(piece):
    """"NAME start" or "NAME end" for a tag."""
    end = piece.startswith("</")
    return re.match(r"</?([^\s>]+)", piece).group(1).upper() + (" end" if end else " start")


def write_document(generator, root, prolog, keep_tags, validate):
    """A document of `root`: its text, or None when the parser does not accept it. With coverage
    the outcomes of its tags are added to what the generator has shown."""
    parts = pieces(generator.element(root, 1, frozenset(), frozenset()))
    dropped = set()
    if not keep_tags:
        for i, (piece, omissible) in enumerate(parts):
            # With coverage, the first tag of its kind that no document has
            # given yet is written.
            if omissible and not generator._new(tag_key(piece) + " given"):
                dropped.add(i)
            elif omissible:
                generator._show(tag_key(piece) + " given")
    text = document(parts, dropped)
    if validate:
        checked = validated(parts, dropped, validate, prolog)
        if checked is None:
            return None
        text, dropped = checked
    for i, (piece, omissible) in enumerate(parts):
        if omissible:
            generator._show(tag_key(piece) + (" omitted" if i in dropped else " given"))
    return prolog + "\n" + text + "\n"


# A covering set writes at most this many documents of one document element
# (past the first two), gives one up after this many of its documents that
# show nothing new or that the parser does not accept, and stops after this
# many documents in a row that show nothing new, or after this many that
# the parser does not accept. Documents of other elements than --doctype
# aim at a part of the tree: they get this share of --elements.
ROOT_DOCUMENTS = 4
ROOT_MISSES = 2
STALL = 12
REFUSALS = 60
AIMED_SHARE = 4


def cover(dtd, args):
    """Writes up to --documents documents into DIR: two of the document element, then each of the
    element of the first --aim not shown yet, or else of an element that none has generated yet,
    or else of the element with the most outcomes not shown yet, as its document element, until
    none is left or documents stop showing new ones. Prints "PATH ELEMENT" for each;
    DIR/missing.txt lists what no document showed."""
    covered = set()
    # Each aim: outcomes of which one is to be shown.
    aims = [[key.strip() for key in aim.split("|")] for aim in args.aim]
    probe = Generator(dtd, 0, 0, args.depth, covered)
    universe = probe.outcomes.universe(dtd, args.doctype, lambda name: probe.height[name] < INFINITE)
    documents, misses = {}, {}
    stall, refused, seed, written = 0, 0, args.seed, 0
    doctype = args.doctype.upper()

    def open_to(name):
        return misses.get(name, 0) < ROOT_MISSES and documents.get(name, 0) < ROOT_DOCUMENTS

    while written < args.documents and stall < STALL and refused < REFUSALS:
        missing = [key for key in universe if key not in covered]
        counts = {}
        for key in missing:
            name = key.split(" ", 1)[0]
            if open_to(name):
                counts[name] = counts.get(name, 0) + 1
        ungenerated = [key for key in missing if " " not in key and open_to(key)]
        aimed = [aim[0].split(" ", 1)[0] for aim in aims if not covered.intersection(aim)]
        aimed = [name for name in aimed if name in dtd.elements and open_to(name)]
        if written < 2 and misses.get(doctype, 0) < ROOT_MISSES:
            root, budget = doctype, args.elements
        elif ungenerated or aimed or counts:
            root = aimed[0] if aimed else ungenerated[0] if ungenerated else \
                max(counts, key=lambda name: (counts[name], name))
            budget = max(20, args.elements // AIMED_SHARE)
            documents[root] = documents.get(root, 0) + 1
        else:
            break
        generator = Generator(dtd, seed, budget, args.depth, covered,
                              {key for aim in aims if not covered.intersection(aim) for key in aim})
        seed += 1
        name = dtd.elements[root].name
        text = write_document(generator, name, args.prolog.replace("{root}", name), False, args.validate)
        new = text is not None and generator.shown - covered
        if not new:
            misses[root] = misses.get(root, 0) + 1
        if text is None:
            refused += 1
            continue
        stall = 0 if new else stall + 1
        covered |= generator.shown
        path = os.path.join(args.cover, "cover-%d.sgm" % written)
        with open(path, "w", encoding="latin-1") as f:
            f.write(text)
        sys.stdout.write("%s %s\n" % (path, name))
        written += 1
    with open(os.path.join(args.cover, "missing.txt"), "w", encoding="latin-1") as f:
        f.write("".join(key + "\n" for key in universe if key not in covered))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("xml", help="dtdparse output for the DTD")
    parser.add_argument("--doctype", required=True, help="the document element")
    parser.add_argument("--prolog", required=True,
                        help="the document type declaration written first ({root} for the element with --cover)")
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--elements", type=int, default=200, help="about how many elements to write")
    parser.add_argument("--depth", type=int, default=12, help="the deepest nesting to aim for")
    parser.add_argument("--keep-tags", action="store_true", help="write every tag")
    parser.add_argument("--validate", help="a parser command that must accept the document (exit 0, no error)")
    parser.add_argument("--cover", metavar="DIR", help="write a covering set of documents into DIR")
    parser.add_argument("--documents", type=int, default=40, help="at most this many documents with --cover")
    parser.add_argument("--aim", action="append", default=[], metavar="KEY[ | KEY...]",
                        help="with --cover, outcomes to show before the rest (one of those given)")
    parser.add_argument("-o", "--output", help="the document file (default: standard output)")
    args = parser.parse_args()

    dtd = read_dtdparse(args.xml)
    if args.doctype.upper() not in dtd.elements:
        sys.stderr.write("generate_document: no element %s\n" % args.doctype)
        return 2
    if args.cover:
        return cover(dtd, args)
    generator = Generator(dtd, args.seed, args.elements, args.depth)
    text = write_document(generator, args.doctype, args.prolog, args.keep_tags, args.validate)
    if text is None:
        sys.stderr.write("generate_document: seed %d: the parser does not accept the document\n" % args.seed)
        return 3
    if args.output:
        with open(args.output, "w", encoding="latin-1") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
