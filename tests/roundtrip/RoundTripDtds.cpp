#include "RoundTripDtds.h"

namespace roundtrip {

namespace {

const std::string kHtml = "/usr/share/sgml/html/dtd/";
const std::string kDocBook = "/usr/share/sgml/docbook/dtd/";
const std::string kHtmlExamples = "/usr/share/doc/sgml-data/examples/";
const std::string kIsoEntities = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog";

}  // namespace

const std::vector<RoundTripDtd>& RoundTripDtds() {
  static const std::vector<RoundTripDtd> dtds = {
      {"Html401Strict", "sgml-data", "HTML", "-//W3C//DTD HTML 4.01//EN", kHtml + "4.01/strict.dtd",
       kHtml + "4.01/HTML4.decl", "<html><head><title>t</title></head><body><p>x</p></body></html>\n",
       {kHtmlExamples + "html-4.01.html"}, "", {}, {}},
      {"Html401Transitional", "sgml-data", "HTML", "-//W3C//DTD HTML 4.01 Transitional//EN",
       kHtml + "4.01/loose.dtd", kHtml + "4.01/HTML4.decl",
       "<html><head><title>t</title></head><body>x</body></html>\n",
       {kHtmlExamples + "html-4.01-transitional.html"}, "", {}, {}},
      {"Html32", "sgml-data", "HTML", "-//W3C//DTD HTML 3.2 Final//EN", kHtml + "html-3.2.dtd",
       kHtml + "html-3.2.decl", "<html><head><title>t</title></head><body>x</body></html>\n",
       {"html32.html"}, "", {}, {}},
      {"Html20", "sgml-data", "HTML", "-//IETF//DTD HTML 2.0//EN", kHtml + "html.dtd",
       kHtml + "html-2.decl", "<html><head><title>t</title></head><body><p>x</p></body></html>\n",
       {"html20.html"}, "", {}, {}},
      {"DocBook31", "docbook", "book", "-//OASIS//DTD DocBook V3.1//EN", kDocBook + "3.1/docbook.dtd",
       kDocBook + "3.1/docbook.dcl", "<book><title>t</title><chapter><title>c</title><para>x</para></chapter></book>\n",
       {"docbook31.sgml"}, "article", {kDocBook + "3.1/catalog", kIsoEntities}, {2, 3}},
      {"DocBook41", "docbook", "refentry", "-//OASIS//DTD DocBook V4.1//EN", kDocBook + "4.1/docbook.dtd",
       kDocBook + "4.1/docbook.dcl",
       "<refentry><refnamediv><refname>n</refname><refpurpose>p</refpurpose></refnamediv>"
       "<refsect1><title>t</title><para>x</para></refsect1></refentry>\n",
       {"/usr/share/doc/man-db/examples/manpage.example.sgml"}, "article",
       {kDocBook + "4.1/catalog", kIsoEntities}, {2, 3}},
      {"LinuxDoc", "linuxdoc-tools", "linuxdoc", "-//LinuxDoc//DTD LinuxDoc 96//EN",
       "/usr/share/sgml/dtd/linuxdoc.dtd", "",
       "<linuxdoc><article><title>t<author>a<date>d<sect>s<p>x</article></linuxdoc>\n",
       {"/usr/share/doc/linuxdoc-tools/example/example.sgml.gz", "linuxdoc.sgml"}, "", {}, {}},
  };
  return dtds;
}

std::string DoctypeWrapper(const RoundTripDtd& dtd) {
  return "<!DOCTYPE " + dtd.doctype + " PUBLIC \"" + dtd.publicId + "\" \"" + dtd.path + "\" []>\n";
}

}  // namespace roundtrip
