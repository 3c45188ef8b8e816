/*
 * Builds the table of round-trip DTDs once. It walks the system catalog's DTDs and matches each,
 * by canonical path, against the hand-kept rows. A match supplies the instance, documents and
 * seeds; otherwise a row is made from the catalog entry, with a name derived from its path.
 * Exclusion limits are attached by path. Hand-kept rows that no catalog entry matched are appended
 * at the end. DoctypeWrapper turns a row into the DOCTYPE declaration that points at its DTD.
 */
#include "RoundTripDtds.h"

#include <cctype>
#include <filesystem>

#include "OpenSp.h"
#include "SystemCatalog.h"

namespace roundtrip {

namespace {

// The trailing slashes let file names be appended by plain concatenation.
const std::string kHtml = "/usr/share/sgml/html/dtd/";
const std::string kDocBook = "/usr/share/sgml/docbook/dtd/";
const std::string kHtmlExamples = "/usr/share/doc/sgml-data/examples/";
const std::string kDocBookExamples = "/usr/share/doc/docbook/examples/";
const std::string kIsoEntities = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog";

// What the tier knows of some DTDs beyond the catalog.
std::vector<RoundTripDtd> KnownDtds() {
  // Fields follow RoundTripDtd's order: name, package, doctype, publicId, path, declaration,
  // instance, documents, generatedDoctype, dtdparseCatalogs, seeds, excludedBy. Documents without
  // a leading "/" are fixtures. A row whose path the catalog names has that path replaced by the
  // catalog's canonical one in MakeRows.
  return {
      {"Html401Strict",
       "sgml-data",
       "HTML",
       "-//W3C//DTD HTML 4.01//EN",
       kHtml + "4.01/strict.dtd",
       kHtml + "4.01/HTML4.decl",
       "<html><head><title>t</title></head><body><p>x</p></body></html>\n",
       {kHtmlExamples + "html-4.01.html"},
       "",
       {},
       {},
       ""},
      {"Html401Transitional",
       "sgml-data",
       "HTML",
       "-//W3C//DTD HTML 4.01 Transitional//EN",
       kHtml + "4.01/loose.dtd",
       kHtml + "4.01/HTML4.decl",
       "<html><head><title>t</title></head><body>x</body></html>\n",
       {kHtmlExamples + "html-4.01-transitional.html"},
       "",
       {},
       {},
       ""},
      {"Html401Frameset",
       "sgml-data",
       "HTML",
       "-//W3C//DTD HTML 4.01 Frameset//EN",
       kHtml + "4.01/frameset.dtd",
       kHtml + "4.01/HTML4.decl",
       "<html><head><title>t</title></head><frameset><frame src=a></frameset></html>\n",
       {kHtmlExamples + "html-4.01-frameset.html"},
       "",
       {},
       {},
       ""},
      {"Html32",
       "sgml-data",
       "HTML",
       "-//W3C//DTD HTML 3.2 Final//EN",
       kHtml + "html-3.2.dtd",
       kHtml + "html-3.2.decl",
       "<html><head><title>t</title></head><body>x</body></html>\n",
       {"html32.html"},
       "",
       {},
       {},
       ""},
      {"Html20",
       "sgml-data",
       "HTML",
       "-//IETF//DTD HTML 2.0//EN",
       kHtml + "html.dtd",
       kHtml + "html-2.decl",
       "<html><head><title>t</title></head><body><p>x</p></body></html>\n",
       {"html20.html"},
       "",
       {},
       {},
       ""},
      {"DocBook31",
       "docbook",
       "book",
       "-//OASIS//DTD DocBook V3.1//EN",
       kDocBook + "3.1/docbook.dtd",
       kDocBook + "3.1/docbook.dcl",
       "<book><title>t</title><chapter><title>c</title><para>x</para></chapter></book>\n",
       {"docbook31.sgml"},
       "article",
       {kDocBook + "3.1/catalog", kIsoEntities},
       {2, 3},
       ""},
      {"DocBook41",
       "docbook",
       "refentry",
       "-//OASIS//DTD DocBook V4.1//EN",
       kDocBook + "4.1/docbook.dtd",
       kDocBook + "4.1/docbook.dcl",
       "<refentry><refnamediv><refname>n</refname><refpurpose>p</refpurpose></refnamediv>"
       "<refsect1><title>t</title><para>x</para></refsect1></refentry>\n",
       {"/usr/share/doc/man-db/examples/manpage.example.sgml"},
       "article",
       {kDocBook + "4.1/catalog", kIsoEntities},
       {2, 3},
       ""},
      {"DocBook42",
       "docbook",
       "book",
       "-//OASIS//DTD DocBook V4.2//EN",
       kDocBook + "4.2/docbook.dtd",
       "",
       "<book></book>\n",
       {kDocBookExamples + "docbk42.sgml"},
       "",
       {},
       {},
       ""},
      {"DocBook43",
       "docbook",
       "book",
       "-//OASIS//DTD DocBook V4.3//EN",
       kDocBook + "4.3/docbook.dtd",
       "",
       "<book></book>\n",
       {kDocBookExamples + "docbk43.sgml"},
       "",
       {},
       {},
       ""},
      {"DocBook44",
       "docbook",
       "book",
       "-//OASIS//DTD DocBook V4.4//EN",
       kDocBook + "4.4/docbook.dtd",
       "",
       "<book></book>\n",
       {kDocBookExamples + "docbk44.sgml"},
       "",
       {},
       {},
       ""},
      {"DocBook45",
       "docbook",
       "book",
       "-//OASIS//DTD DocBook V4.5//EN",
       kDocBook + "4.5/docbook.dtd",
       "",
       "<book></book>\n",
       {kDocBookExamples + "docbk45.sgml", kDocBookExamples + "docbk.sgml"},
       "",
       {},
       {},
       ""},
      {"LinuxDoc",
       "linuxdoc-tools",
       "linuxdoc",
       "-//LinuxDoc//DTD LinuxDoc 96//EN",
       "/usr/share/sgml/dtd/linuxdoc96.dtd",
       "",
       "<linuxdoc><article><title>t<author>a<date>d<sect>s<p>x</article></linuxdoc>\n",
       {"/usr/share/doc/linuxdoc-tools/example/example.sgml.gz", "/usr/share/doc/linuxdoc-tools/guide.sgml.gz",
        "linuxdoc.sgml"},
       "",
       {},
       {},
       ""},
  };
}

// The catalog's DTDs that a README limit keeps out, with that limit.
struct Exclusion {
  std::string path;
  std::string limit;
};

// Both vectors are function-local statics, built on the first call, so the returned reference
// stays valid for the whole run.
const std::vector<Exclusion>& Exclusions() {
  static const std::string xmlSyntax =
      "the DTD parser reads every DTD in the reference concrete syntax: an XML DTD's "
      "names with \":\" (xml:lang, xmlns:xlink) are errors there";
  static const std::vector<Exclusion> exclusions = {
      {"/usr/share/sgml/dtd/linuxdoc97.dtd",
       "ENTITY catalog entries are not read: the DTD's %common; and %deprec96; stay empty"},
      {"/usr/share/xml/qaml/qaml-xml.dtd", xmlSyntax},
      {"/usr/share/xml/svg/svg10.dtd", xmlSyntax},
      {"/usr/share/xml/svg/svg11.dtd", xmlSyntax},
      {"/usr/share/sgml/dtd/xml-core/catalog.dtd", xmlSyntax},
  };
  return exclusions;
}

// weakly_canonical resolves symbolic links and "." or ".." as far as the path exists. On error the
// path comes back unchanged, and the comparisons in MakeRows then simply find no match against the
// catalog's canonical paths.
std::string Canonical(const std::string& path) {
  std::error_code error;
  const std::string canonical = std::filesystem::weakly_canonical(path, error).string();
  return error ? path : canonical;
}

// A test name from the path below /usr/share/.
std::string NameFor(const std::string& path) {
  std::string name;
  // 11 is the length of "/usr/share/".
  std::string rest = path.starts_with("/usr/share/") ? path.substr(11) : path;
  if (rest.ends_with(".dtd")) rest.resize(rest.size() - 4);
  for (const char c : rest) {
    // Alphanumerics are kept and each run of other characters becomes one underscore, with none at
    // the start. For example, "/usr/share/sgml/dtd/linuxdoc97.dtd" becomes "sgml/dtd/linuxdoc97"
    // and then "sgml_dtd_linuxdoc97", a name that suits a parameterized test.
    const bool keep = std::isalnum(static_cast<unsigned char>(c)) != 0;
    if (keep)
      name.push_back(c);
    else if (!name.empty() && name.back() != '_')
      name.push_back('_');
  }
  return name;
}

std::vector<RoundTripDtd> MakeRows() {
  std::vector<RoundTripDtd> known = KnownDtds();
  // placed marks the hand-kept rows already merged, so each one joins at most one catalog DTD. The
  // inner loop breaks at the first match.
  std::vector<bool> placed(known.size(), false);
  std::vector<RoundTripDtd> rows;
  for (const CatalogDtd& dtd : ReadCatalogDtds(kSystemCatalog)) {
    RoundTripDtd row;
    for (std::size_t i = 0; i < known.size(); ++i) {
      if (!placed[i] && Canonical(known[i].path) == dtd.path) {
        row = known[i];
        placed[i] = true;
        break;
      }
    }
    // Every hand-kept row has a name, so an empty name means no match; the row is then built from
    // the catalog entry alone, with an empty instance, documents and seeds.
    if (row.name.empty()) {
      row.name = NameFor(dtd.path);
      row.publicId = dtd.publicId;
      row.doctype = dtd.doctype;
      row.declaration = dtd.declaration;
    }
    // A matched row takes the catalog's canonical path in place of its own.
    row.path = dtd.path;
    for (const Exclusion& exclusion : Exclusions()) {
      // Every exclusion is checked, so when more than one matches, the last one's limit is the one
      // kept. Rows with no match keep an empty excludedBy and take part.
      if (Canonical(exclusion.path) == dtd.path) row.excludedBy = exclusion.limit;
    }
    rows.push_back(std::move(row));
  }
  // Without the catalog or a package, the tier's own rows still stand, to
  // be skipped by name.
  for (std::size_t i = 0; i < known.size(); ++i) {
    // These rows keep their own uncanonicalised paths; the test's SetUp skips them when the file
    // does not exist.
    if (!placed[i]) rows.push_back(known[i]);
  }
  return rows;
}

}  // namespace

const std::vector<RoundTripDtd>& RoundTripDtds() {
  // A function-local static is initialised once, even under concurrent first calls, on MakeRows'
  // result.
  static const std::vector<RoundTripDtd> dtds = MakeRows();
  return dtds;
}

std::string DoctypeWrapper(const RoundTripDtd& dtd) {
  const std::string name = dtd.doctype.empty() ? "x" : dtd.doctype;
  // For example, a row with public identifier "-//W3C//DTD HTML 4.01//EN", doctype HTML and path P
  // gives <!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN" "P" []>. The empty internal subset
  // brackets are always written.
  const std::string external =
      dtd.publicId.empty() ? "SYSTEM \"" + dtd.path + "\"" : "PUBLIC \"" + dtd.publicId + "\" \"" + dtd.path + "\"";
  return "<!DOCTYPE " + name + " " + external + " []>\n";
}

}  // namespace roundtrip
