#!/usr/bin/env python3
"""Turns dtdparse's XML for a DTD into a description for the test LGC builder.

    lgc_import.py DTDPARSE.xml --doctype NAME [--shorttag] [--namecase-general]
                  [--table-model MODEL]... > dtd.desc

The choices it makes are written down in README.md beside it. A construct
that an LGC file cannot hold stops the import with a message naming the
declaration, and nothing is written: a DTD is imported whole or not at all."""

import argparse
import sys

from dtdparse_model import read_dtdparse

KIND_OF_ENTITY = {"gen": 0, "cdata": 1, "sdata": 2, "pi": 3}
# The table models an LGC file can choose, by the builder's names for its flags.
TABLE_MODELS = ("cals", "html", "ctbl", "grid", "sw")
MAX_TOKENS = 255


class ImportRefused(Exception):
    pass


def _text(value, where):
    """A quoted builder text; Windows-1252 bytes, escaped where needed."""
    out = []
    for ch in value:
        try:
            byte = ch.encode("cp1252")[0]
        except UnicodeEncodeError:
            raise ImportRefused("%s: the character U+%04X has no byte in Windows-1252" % (where, ord(ch)))
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\x%02X" % byte)
    return '"' + "".join(out) + '"'


def _model(token, element, declared):
    if token.kind == "pcdata":
        return "#PCDATA"
    if token.kind == "name":
        if token.name.upper() not in declared:
            raise ImportRefused("element %s: its model names %s, which the DTD does not declare" %
                                (element, token.name))
        return token.name + token.occurrence
    if len(token.children) > MAX_TOKENS:
        raise ImportRefused("element %s: a group of %d tokens (an LGC group holds at most %d)" %
                            (element, len(token.children), MAX_TOKENS))
    inner = token.connector.join(_model(child, element, declared) for child in token.children)
    return "(" + inner + ")" + token.occurrence


def _name_list(sign, names, element, what, declared):
    if not names:
        return ""
    if len(names) > MAX_TOKENS:
        raise ImportRefused("element %s: %d %s (an LGC element holds at most %d)" %
                            (element, len(names), what, MAX_TOKENS))
    for name in names:
        if name.upper() not in declared:
            raise ImportRefused("element %s: its %s name %s, which the DTD does not declare" %
                                (element, what, name))
    return " %s(%s)" % (sign, "|".join(names))


def _attlist_line(element, attribute):
    where = "attribute %s of %s" % (attribute.name, element.name)
    if attribute.declared == "group":
        declared = "(" + "|".join(attribute.tokens) + ")"
    elif attribute.declared == "NOTATION":
        declared = "NOTATION (" + "|".join(attribute.tokens) + ")"
    else:
        declared = attribute.declared
    if attribute.default in ("", "#FIXED"):
        default = (attribute.default + " " if attribute.default else "") + _text(attribute.value, where)
    elif attribute.default in ("#IMPLIED", "#REQUIRED", "#CURRENT", "#CONREF"):
        default = attribute.default
    else:
        raise ImportRefused("%s: the default %s" % (where, attribute.default))
    return "attlist %s %s %s %s" % (element.name, attribute.name, declared, default)


def _fold_token(token):
    token.name = token.name.upper() if token.kind == "name" else token.name
    for child in token.children:
        _fold_token(child)


def fold_general_names(dtd):
    """Element and attribute names and name tokens in upper case, as NAMECASE GENERAL YES has them."""
    for e in dtd.elements.values():
        e.name = e.name.upper()
        if e.model is not None:
            _fold_token(e.model)
        e.inclusions = [n.upper() for n in e.inclusions]
        e.exclusions = [n.upper() for n in e.exclusions]
        for a in e.attributes:
            a.name = a.name.upper()
            a.tokens = [t.upper() for t in a.tokens]


def describe(dtd, doctype, shorttag, table_models=()):
    declared = set(dtd.elements)
    if doctype.upper() not in declared:
        raise ImportRefused("document type %s: no such element" % doctype)
    lines = []
    if table_models:
        lines.append("models " + " ".join(table_models))
    if shorttag:
        lines.append("features shorttag")
    lines.append("doctype " + dtd.elements[doctype.upper()].name)
    elements = sorted(dtd.elements.values(), key=lambda e: e.name.upper())
    for e in elements:
        if len(e.attributes) > MAX_TOKENS:
            raise ImportRefused("attribute list of %s: %d attributes (an LGC element holds at most %d)" %
                                (e.name, len(e.attributes), MAX_TOKENS))
        model = e.content if e.content != "model" else _model(e.model, e.name, declared)
        if e.content == "model" and not model.startswith("("):
            model = "(" + model + ")"
        lines.append("element %s %s %s %s%s%s" % (
            e.name, "O" if e.start_omissible else "-", "O" if e.end_omissible else "-", model,
            _name_list("+", e.inclusions, e.name, "inclusions", declared),
            _name_list("-", e.exclusions, e.name, "exclusions", declared)))
    for e in elements:
        for attribute in sorted(e.attributes, key=lambda a: a.name.upper()):
            lines.append(_attlist_line(e, attribute))
    for entity in sorted(dtd.entities, key=lambda n: n.name):
        if entity.external:
            raise ImportRefused("entity %s: an external entity (an LGC file holds replacement texts only)" %
                                entity.name)
        kind = KIND_OF_ENTITY.get(entity.type)
        if kind is None:
            raise ImportRefused("entity %s: an entity of type %s" % (entity.name, entity.type))
        text = _text(entity.text, "entity " + entity.name)
        lines.append("entity %s %s%s" % (entity.name, "kind %d " % kind if kind else "", text))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("xml", help="dtdparse output for the DTD")
    parser.add_argument("--doctype", required=True, help="the document element")
    parser.add_argument("--shorttag", action="store_true", help="the SGML declaration has SHORTTAG YES")
    parser.add_argument("--namecase-general", action="store_true", help="the SGML declaration has NAMECASE GENERAL YES")
    parser.add_argument("--table-model", action="append", choices=TABLE_MODELS, default=[], metavar="MODEL",
                        help="convert the tables of this model (%s); may be given more than once" %
                        ", ".join(TABLE_MODELS))
    args = parser.parse_args()
    try:
        dtd = read_dtdparse(args.xml)
        if args.namecase_general:
            fold_general_names(dtd)
        sys.stdout.write(describe(dtd, args.doctype, args.shorttag, args.table_model))
    except (ImportRefused, ValueError) as refusal:
        sys.stderr.write("lgc_import: %s: refused: %s\n" % (args.xml, refusal))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
