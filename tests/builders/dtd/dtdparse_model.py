"""Reads the XML that dtdparse writes for a DTD into plain records.

Only what the LGC importer and the document generator use is kept: element
declarations (omission flags, declared content or the expanded content
model, inclusions, exclusions), attribute definitions and general entities.
Parameter entities are already expanded in dtdparse's expanded models."""

from dataclasses import dataclass, field
import xml.etree.ElementTree as ET

GROUP_CONNECTORS = {"sequence-group": ",", "or-group": "|", "and-group": "&"}


@dataclass
class Token:
    """A content token: an element name, #PCDATA, or a nested group."""
    kind: str                      # "name", "pcdata" or "group"
    name: str = ""
    connector: str = ","           # groups: "," "|" "&"
    occurrence: str = ""           # "", "?", "*" or "+"
    children: list = field(default_factory=list)


@dataclass
class Attribute:
    name: str
    declared: str                  # CDATA, NAME, ... ; "group" or "NOTATION" with tokens
    tokens: list
    default: str                   # "", "#FIXED", "#IMPLIED", "#REQUIRED", "#CURRENT", "#CONREF"
    value: str


@dataclass
class Element:
    name: str
    start_omissible: bool
    end_omissible: bool
    content: str                   # "model", "EMPTY", "CDATA", "RCDATA" or "ANY"
    model: Token = None
    inclusions: list = field(default_factory=list)
    exclusions: list = field(default_factory=list)
    attributes: list = field(default_factory=list)


@dataclass
class Entity:
    name: str
    type: str                      # dtdparse's type: "gen", "cdata", "sdata", "pi", ...
    text: str
    external: bool


@dataclass
class Dtd:
    elements: dict                 # name -> Element, in the order of the XML
    entities: list                 # general entities only


def _token(node):
    if node.tag == "element-name":
        return Token("name", name=node.get("name"), occurrence=node.get("occurrence", ""))
    if node.tag == "pcdata":
        return Token("pcdata", name="#PCDATA")
    if node.tag in GROUP_CONNECTORS:
        return Token("group", connector=GROUP_CONNECTORS[node.tag], occurrence=node.get("occurrence", ""),
                     children=[_token(child) for child in node])
    raise ValueError("unexpected <%s> in a content model" % node.tag)


def _names(node):
    return [n.get("name") for n in node.iter("element-name")] if node is not None else []


def _attribute(node):
    declared = node.get("value", "")
    enumeration = node.get("enumeration", "")
    tokens = []
    if enumeration == "yes":
        declared, tokens = "group", declared.split()
    elif enumeration == "notation":
        declared, tokens = "NOTATION", declared.split()
    return Attribute(node.get("name"), declared, tokens, node.get("type", ""), node.get("default", ""))


def _markup(node):
    """The text of an element of the XML, with the tags inside it written back as tags."""
    out = [node.text or ""]
    for child in node:
        attributes = "".join(' %s="%s"' % item for item in child.attrib.items())
        out.append("<%s%s>%s</%s>%s" % (child.tag, attributes, _markup(child), child.tag, child.tail or ""))
    return "".join(out)


def read_dtdparse(path):
    root = ET.parse(path).getroot()
    elements = {}
    for node in root.iter("element"):
        model = node.find("content-model-expanded")
        if model is None or len(model) != 1:
            raise ValueError("element %s: no expanded content model" % node.get("name"))
        top = model[0]
        keyword = {"empty": "EMPTY", "cdata": "CDATA", "rcdata": "RCDATA", "any": "ANY"}.get(top.tag)
        element = Element(node.get("name"), node.get("stagm") == "O", node.get("etagm") == "O",
                          keyword or "model", None if keyword else _token(top),
                          _names(node.find("inclusions")), _names(node.find("exclusions")))
        elements[element.name.upper()] = element
    for node in root.iter("attlist"):
        element = elements.get(node.get("name", "").upper())
        if element is None:
            raise ValueError("attribute list for the undeclared element %s" % node.get("name"))
        element.attributes.extend(_attribute(a) for a in node.iter("attribute"))
    entities = []
    for node in root.iter("entity"):
        if node.get("type") == "param":
            continue
        text = node.find("text-expanded")
        # dtdparse copies a replacement text into its XML as it stands, so the
        # markup of a text entity arrives as elements of the XML.
        entities.append(Entity(node.get("name"), node.get("type", "gen"), _markup(text) if text is not None else "",
                               node.get("system") is not None or node.get("public") is not None))
    return Dtd(elements, entities)
