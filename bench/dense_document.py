#!/usr/bin/env python3
"""Writes a document with an element every 18 bytes or so, and its DTD.

    dense_document.py MEGABYTES [--no-references] [--seed N] -o OUT [--dtd DTD]

Sections and subsections with titles, paragraphs and lists whose end tags
are left out, an included index term that may stand anywhere, an EMPTY line
break and short emphasis, with an entity reference about every 215 bytes of
text. With --no-references the entity's replacement text stands in place of
each reference, so that the two documents convert to the same output.
--dtd writes the DTD that the document names (dense.dtd beside OUT by
default). Prints the number of elements written."""

import argparse
import os
import random

DTD = """<!-- An element-dense document: nearly every element leaves its end tag out. -->
<!ELEMENT doc   - - (front, sect+) +(ix)>
<!ELEMENT front O O (title)>
<!ELEMENT title - O (#PCDATA)>
<!ELEMENT sect  - O (title, (p | list)*, sub*)>
<!ELEMENT sub   - O (title, (p | list)*)>
<!ELEMENT p     - O (#PCDATA | em | br)*>
<!ELEMENT list  - - (item+)>
<!ELEMENT item  - O (#PCDATA | em | br)*>
<!ELEMENT em    - - (#PCDATA)>
<!ELEMENT br    - O EMPTY>
<!ELEMENT ix    - - (#PCDATA)>
<!ATTLIST list  kind (bullet | number) bullet>
<!ENTITY house "Pressling">
"""
ENTITY_TEXT = "Pressling"
REFERENCE_EVERY = 211

WORDS = "ink page rule span cell row tag text note mark head list item font line".split()


class Document:
    """Written part by part; `size` counts the bytes so far, a reference as its text."""

    def __init__(self, seed, references):
        self.random = random.Random(seed)
        self.references = references
        self.parts = []
        self.size = 0
        self.elements = 0
        self.next_reference = REFERENCE_EVERY

    def put(self, text, counted=None):
        self.parts.append(text)
        self.size += len(text) if counted is None else counted

    def start(self, tag):
        self.elements += 1
        self.put(tag)

    def words(self, low, high):
        """A few words; the entity in place of one once REFERENCE_EVERY bytes have passed."""
        for i in range(self.random.randint(low, high)):
            if i:
                self.put(" ")
            if self.size >= self.next_reference:
                self.next_reference = self.size + REFERENCE_EVERY
                # Counted as its text, so that both documents place it alike.
                self.put("&house;" if self.references else ENTITY_TEXT, len(ENTITY_TEXT))
            else:
                self.put(self.random.choice(WORDS))

    def mixed(self):
        """Mixed content: short runs of text between short inline elements."""
        self.words(1, 4)
        for _ in range(self.random.randint(0, 3)):
            pick = self.random.random()
            if pick < 0.4:
                self.start("<em>")
                self.words(1, 1)
                self.put("</em>")
            elif pick < 0.7:
                self.start("<br>")
            else:
                self.start("<ix>")
                self.words(1, 1)
                self.put("</ix>")
            self.words(1, 4)

    def body(self):
        """Paragraphs and lists, their end tags left out (a list's is required)."""
        for _ in range(self.random.randint(2, 6)):
            if self.random.random() < 0.3:
                self.start("<list>")
                for _ in range(self.random.randint(2, 5)):
                    self.start("<item>")
                    self.mixed()
                self.put("</list>\n")
            else:
                self.start("<p>")
                self.mixed()
                self.put("\n")

    def section(self, number):
        self.start("<sect>")
        self.start("<title>")
        self.put("Section %d\n" % number)
        self.body()
        for sub in range(self.random.randint(0, 3)):
            self.start("<sub>")
            self.start("<title>")
            self.put("Part %d.%d\n" % (number, sub + 1))
            self.body()


def write(megabytes, references, seed, path, dtd_path):
    with open(dtd_path, "w", encoding="ascii") as out:
        out.write(DTD)
    document = Document(seed, references)
    document.put('<!DOCTYPE doc SYSTEM "%s">\n' % os.path.basename(dtd_path))
    document.start("<doc>")
    # The front matter's start and end tags are left out: the title implies it.
    document.elements += 1
    document.start("<title>")
    document.put("Dense\n")
    target = int(megabytes * 1024 * 1024)
    number = 0
    while document.size < target:
        number += 1
        document.section(number)
    document.put("</doc>\n")
    with open(path, "w", encoding="ascii") as out:
        out.write("".join(document.parts))
    return document.elements


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("megabytes", type=float)
    parser.add_argument("--no-references", action="store_true", help="the entity's text in place of each reference")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--dtd", help="where the DTD goes (default: dense.dtd beside the document)")
    args = parser.parse_args()
    dtd = args.dtd or os.path.join(os.path.dirname(os.path.abspath(args.output)), "dense.dtd")
    print(write(args.megabytes, not args.no_references, args.seed, args.output, dtd))


if __name__ == "__main__":
    main()
