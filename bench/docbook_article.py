#!/usr/bin/env python3
"""Writes a DocBook 4.1 article of ordinary shape and about the asked size.

    docbook_article.py MEGABYTES [--seed N] -o OUT

Sections and subsections with titles, paragraphs with emphasis, quotes and
index terms, itemized, ordered and variable lists, notes and cross
references, no tables. The end tags that DocBook lets a writer leave out
(para, title, listitem, sect1, sect2, indexterm, primary, term,
varlistentry) are left out, as hand-written DocBook often has them. Prints
the number of elements written."""

import argparse
import random

WORDS = ("garden soil compost seed water frost spring summer harvest prune sow plant row bed "
         "root leaf stem flower fruit weather rain wind sun shade journal note sketch season").split()


class Article:
    def __init__(self, seed):
        self.random = random.Random(seed)
        self.elements = 0
        self.terms = 0

    def words(self, low, high):
        return " ".join(self.random.choice(WORDS) for _ in range(self.random.randint(low, high)))

    def inline(self):
        """Mixed content: words with now and then an inline element."""
        parts = []
        for _ in range(self.random.randint(3, 7)):
            parts.append(self.words(4, 12))
            pick = self.random.random()
            if pick < 0.25:
                parts.append("<emphasis>%s</emphasis>" % self.words(1, 3))
                self.elements += 1
            elif pick < 0.35:
                parts.append("<quote>%s</quote>" % self.words(1, 4))
                self.elements += 1
            elif pick < 0.5:
                self.terms += 1
                parts.append("<indexterm><primary>%s" % self.random.choice(WORDS))
                self.elements += 2
                if self.random.random() < 0.3:
                    parts.append("<secondary>%s</secondary>" % self.random.choice(WORDS))
                    self.elements += 1
                parts.append("</indexterm>")
        return " ".join(parts)

    def para(self):
        self.elements += 1
        return "<para>" + self.inline() + "\n"

    def listing(self):
        kind = self.random.random()
        items = self.random.randint(2, 5)
        if kind < 0.4:
            self.elements += 1 + items
            return "<itemizedlist>\n" + "".join("<listitem>" + self.para() for _ in range(items)) + \
                "</itemizedlist>\n"
        if kind < 0.7:
            self.elements += 1 + items
            return '<orderedlist numeration="arabic">\n' + \
                "".join("<listitem>" + self.para() for _ in range(items)) + "</orderedlist>\n"
        self.elements += 1 + 3 * items
        return "<variablelist>\n" + "".join(
            "<varlistentry><term>%s<listitem>%s" % (self.words(1, 2), self.para()) for _ in range(items)) + \
            "</variablelist>\n"

    def block(self, section):
        pick = self.random.random()
        if pick < 0.65:
            return self.para()
        if pick < 0.9:
            return self.listing()
        self.elements += 3
        return '<note><para>%s <xref linkend="s%d">.</note>\n' % (self.words(3, 8), section)

    def sect1(self, number):
        self.elements += 2
        text = ['<sect1 id="s%d">\n<title>%s\n' % (number, self.words(2, 5))]
        text += [self.para()] + [self.block(number) for _ in range(self.random.randint(2, 5))]
        for _ in range(self.random.randint(1, 3)):
            self.elements += 2
            text.append("<sect2>\n<title>%s\n" % self.words(2, 5))
            text += [self.para()] + [self.block(number) for _ in range(self.random.randint(1, 4))]
        return "".join(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("megabytes", type=float)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    article = Article(args.seed)
    target = int(args.megabytes * 1024 * 1024)
    size = 0
    with open(args.output, "w", encoding="ascii") as out:
        head = ('<!DOCTYPE article PUBLIC "-//OASIS//DTD DocBook V4.1//EN">\n<article>\n'
                "<articleinfo><title>A garden journal</articleinfo>\n")
        article.elements += 3
        out.write(head)
        size += len(head)
        number = 0
        while size < target:
            number += 1
            section = article.sect1(number)
            out.write(section)
            size += len(section)
        out.write("</article>\n")
    print(article.elements)


if __name__ == "__main__":
    main()
