/*
 * Prepares the reference tier's inputs: it finds the installed DTDs, imports each through dtdparse
 * and lgc_import.py into a description cached under REFERENCE_CACHE_DIR, builds LGC files from
 * that description, and asks generate_document.py for documents that onsgmls then judges. Import
 * must succeed before WriteLgc, GenerateDocuments or CoverModels are called, since all of them
 * read the ImportedDtd it returns. Seeds, document counts and element budgets come from the
 * environment through FirstSeed, DocumentCount and ElementBudget, with fixed fallbacks.
 */
#include "tests/reference/reference_inputs.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "lgc_builder.h"
#include "tests/support/outside_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/test_seed.h"

namespace reference {

namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;
using testing_support::RunOutside;

// Catalog of the ISO entity sets, shared by the DocBook and LinuxDoc entries.
const char* const kIsoEntities = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog";

// Joins DTD_BUILDERS_DIR with a script name, so every Python script is found in one place.
std::string Script(const std::string& name) { return std::string(DTD_BUILDERS_DIR) + "/" + name; }

// An unset or empty variable gives `fallback`; a non-numeric value gives 0, because atoi returns 0
// for it.
int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Keys the cached import on everything that makes it.
std::string CacheKey(const ReferenceDtd& dtd, const std::string& internalSubset) {
  // Both scripts' full text is hashed in, so editing either one changes the key and forces a fresh
  // import rather than reusing a stale cache entry.
  std::string sources = dtd.DtdFile + dtd.Declaration + internalSubset;
  for (const char* script : {"dtdparse_model.py", "lgc_import.py"}) sources += ReadWhole(Script(script));
  // The result looks like "docbook41-<hash>" and names the .xml, .desc and wrapper .dtd files in
  // the cache.
  return dtd.Name + "-" + std::to_string(std::hash<std::string>{}(sources));
}

}  // namespace

// LinuxDoc (linuxdoc-tools) is not in this list: it maps short references
// (a blank line begins a paragraph, and more), an LGC file has no place for
// short reference maps, and the import refuses it at its first SHORTREF
// declaration; the package's example document goes with it.
const std::vector<ReferenceDtd>& ReferenceDtds() {
  // Fields follow the struct order: name, package, DTD file, declaration, catalogs, public id,
  // document element, CoverFrom. The tests index this list, and ReferenceDtds()[2] must stay
  // DocBook.
  static const std::vector<ReferenceDtd> dtds = {
      {"html401_strict",
       "sgml-data",
       "/usr/share/sgml/html/dtd/4.01/strict.dtd",
       "/usr/share/sgml/html/dtd/4.01/HTML4.decl",
       {"/usr/share/sgml/html/dtd/4.01/catalog", "/usr/share/sgml/html/entities/catalog"},
       "-//W3C//DTD HTML 4.01//EN",
       "HTML",
       "HTML"},
      {"html401_loose",
       "sgml-data",
       "/usr/share/sgml/html/dtd/4.01/loose.dtd",
       "/usr/share/sgml/html/dtd/4.01/HTML4.decl",
       {"/usr/share/sgml/html/dtd/4.01/catalog", "/usr/share/sgml/html/entities/catalog"},
       "-//W3C//DTD HTML 4.01 Transitional//EN",
       "HTML",
       "HTML"},
      {"docbook41",
       "docbook",
       "/usr/share/sgml/docbook/dtd/4.1/docbook.dtd",
       "/usr/share/sgml/docbook/dtd/4.1/docbook.dcl",
       {"/usr/share/sgml/docbook/dtd/4.1/catalog", kIsoEntities},
       "-//OASIS//DTD DocBook V4.1//EN",
       "article",
       "set"},
  };
  return dtds;
}

const ReferenceDtd& LinuxDocDtd() {
  static const ReferenceDtd dtd = {
      "linuxdoc", "linuxdoc-tools", "/usr/share/sgml/dtd/linuxdoc.dtd", "", {kIsoEntities}, "", "linuxdoc", "linuxdoc"};
  return dtd;
}

bool Installed(const ReferenceDtd& dtd, std::string& missing) {
  // Cleared first so that a success leaves no earlier message behind; only the first missing item
  // is reported.
  missing.clear();
  if (!std::filesystem::exists(dtd.DtdFile))
    missing = dtd.DtdFile + " (package " + dtd.Package + ")";
  else if (RunCommand("command -v dtdparse").Exit != 0)
    missing = "dtdparse (package libsgml-dtdparse-perl)";
  else if (RunCommand("command -v onsgmls").Exit != 0)
    missing = "onsgmls (package opensp)";
  return missing.empty();
}

ImportedDtd Import(const ReferenceDtd& dtd, const std::string& internalSubset) {
  const std::filesystem::path cache(REFERENCE_CACHE_DIR);
  std::filesystem::create_directories(cache);
  const std::string key = CacheKey(dtd, internalSubset);
  ImportedDtd imported;
  imported.XmlPath = (cache / (key + ".xml")).string();
  const std::string description = (cache / (key + ".desc")).string();
  // Both files are needed for a hit. The description is renamed into place only after the XML, so
  // its presence means the whole import finished.
  if (std::filesystem::exists(description) && std::filesystem::exists(imported.XmlPath)) {
    imported.Ok = true;
    imported.Description = ReadWhole(description);
    return imported;
  }
  // Each result is written under a name of its own, then renamed, so that
  // tests running side by side never read half a file.
  const std::string unique = "." + std::to_string(::getpid());
  std::string dtdFile = dtd.DtdFile;
  // A wrapper DTD puts the subset's declarations before a parameter entity reference to the real
  // DTD, the same order a document's own DOCTYPE gives them.
  if (!internalSubset.empty()) {
    dtdFile = (cache / (key + ".dtd")).string();
    std::ofstream(dtdFile) << internalSubset << "\n<!ENTITY % dtd SYSTEM \"" << dtd.DtdFile << "\">\n%dtd;\n";
  }
  std::string command = "dtdparse --noverbose --nounexpanded";
  for (const std::string& catalog : dtd.Catalogs) command += " --catalog " + Quoted(catalog);
  if (!dtd.Declaration.empty()) command += " --declaration " + Quoted(dtd.Declaration);
  // dtdparse writes to the pid-suffixed name; the final name appears only through the rename
  // below.
  command += " --output " + Quoted(imported.XmlPath + unique) + " " + Quoted(dtdFile);
  const auto parsed = RunOutside({command, {dtdFile}, {imported.XmlPath + unique}});
  // A zero exit with no output file still counts as a failure; Ok stays false and Message holds
  // what dtdparse printed.
  if (parsed.Exit != 0 || !std::filesystem::exists(imported.XmlPath + unique)) {
    imported.Message = parsed.Printed;
    return imported;
  }
  std::filesystem::rename(imported.XmlPath + unique, imported.XmlPath);
  // The SGML declaration of every DTD of the tier has SHORTTAG YES and
  // NAMECASE GENERAL YES.
  const auto described = RunCommand("( " + std::string(PYTHON) + " " + Quoted(Script("lgc_import.py")) + " " +
                                    Quoted(imported.XmlPath) + " --doctype " + dtd.DocumentElement +
                                    " --shorttag --namecase-general > " + Quoted(description + unique) + " )");
  // The partial description is removed so it is never mistaken for a finished one.
  if (described.Exit != 0) {
    imported.Message = described.Printed;
    std::filesystem::remove(description + unique);
    return imported;
  }
  std::filesystem::rename(description + unique, description);
  imported.Ok = true;
  imported.Description = ReadWhole(description);
  return imported;
}

std::string InternalSubset(const std::string& document) {
  // toupper changes one byte into one byte, so offsets found in `folded` index `document` directly
  // and a lowercase "<!doctype" is still found.
  std::string folded = document;
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t doctype = folded.find("<!DOCTYPE");
  if (doctype == std::string::npos) return "";
  // Whichever of "[" or ">" comes first decides the case. For "<!DOCTYPE a [<!ENTITY x "y">]>" it
  // is "[", and the text between it and "]>", `<!ENTITY x "y">`, is returned.
  const std::size_t open = document.find_first_of("[>", doctype);
  if (open == std::string::npos || document[open] != '[') return "";
  const std::size_t close = document.find("]>", open);
  return close == std::string::npos ? "" : document.substr(open + 1, close - open - 1);
}

std::string WriteLgc(const ImportedDtd& imported, const std::string& documentElement,
                     const testing_support::ScratchDirectory& dir) {
  // The file is named after `documentElement` as given, e.g. "article.lgc", so each element gets
  // its own file in `dir`.
  const std::string path = dir / (documentElement + ".lgc");
  // A later doctype line overrides the importer's; the importer folds names
  // to upper case.
  std::string folded = documentElement;
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  lgcbuild::Build(lgcbuild::ParseDescription(imported.Description + "doctype " + folded + "\n")).WriteFile(path);
  return path;
}

ParsedDocument ParseWithOnsgmls(const std::string& document, const testing_support::ScratchDirectory& dir) {
  // Standard output carries the ESIS and standard error the messages; both are read back even when
  // onsgmls fails.
  const std::string esis = dir / "onsgmls.esis", messages = dir / "onsgmls.messages";
  const auto run = RunOutside(
      {"( onsgmls -c /etc/sgml/catalog " + Quoted(document) + " > " + Quoted(esis) + " 2> " + Quoted(messages) + " )",
       {document},
       {esis, messages}});
  ParsedDocument parsed;
  parsed.Esis = ReadWhole(esis);
  parsed.Messages = ReadWhole(messages);
  // Warnings do not matter; only a nonzero exit or a line marked ":E:" makes the document
  // rejected.
  parsed.Accepted = run.Exit == 0 && parsed.Messages.find(":E:") == std::string::npos;
  return parsed;
}

std::string Prolog(const ReferenceDtd& dtd, const std::string& element) {
  // For html401_strict and "HTML" this gives <!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">.
  // CoverModels passes the literal "{root}" as the element.
  return "<!DOCTYPE " + element + " PUBLIC \"" + dtd.PublicId + "\">";
}

// Defaults to 1 when no seed is given; the mask clears the sign bit so the seed is never negative.
int FirstSeed() { return static_cast<int>(testing_support::GivenTestSeed().value_or(1) & 0x7FFFFFFF); }
int DocumentCount(int fallback) { return FromEnvironment("REFERENCE_DOCUMENTS", fallback); }
int ElementBudget() { return FromEnvironment("REFERENCE_ELEMENTS", 300); }

std::vector<std::string> GenerateDocuments(const ReferenceDtd& dtd, const ImportedDtd& imported,
                                           const testing_support::ScratchDirectory& dir, int count) {
  std::vector<std::string> documents;
  const int first = FirstSeed();
  // Stops at `count` documents or after 4 * count seeds. With count 6 it tries seeds first to
  // first+23 at most, and fewer if six succeed early.
  for (int seed = first; seed < first + 4 * count && static_cast<int>(documents.size()) < count; ++seed) {
    const std::string path = dir / (dtd.Name + "-" + std::to_string(seed) + ".sgm");
    const auto run = RunOutside({std::string(PYTHON) + " " + Quoted(Script("generate_document.py")) + " " +
                                     Quoted(imported.XmlPath) + " --doctype " + dtd.DocumentElement + " --prolog " +
                                     Quoted(Prolog(dtd, dtd.DocumentElement)) + " --seed " + std::to_string(seed) +
                                     " --elements " + std::to_string(ElementBudget()) +
                                     " --validate 'onsgmls -s -c /etc/sgml/catalog' -o " + Quoted(path),
                                 {imported.XmlPath, Script("generate_document.py")},
                                 {path}});
    // A seed whose run exits nonzero is passed over, so the result can hold fewer than `count`
    // paths.
    if (run.Exit == 0) documents.push_back(path);
  }
  return documents;
}

CoveringSet CoverModels(const ReferenceDtd& dtd, const ImportedDtd& imported,
                        const testing_support::ScratchDirectory& dir, int most, const std::vector<std::string>& aims) {
  const std::string folder = dir / (dtd.Name + "-cover");
  std::filesystem::create_directories(folder);
  std::string command = std::string(PYTHON) + " " + Quoted(Script("generate_document.py")) + " " +
                        Quoted(imported.XmlPath) + " --doctype " + dtd.CoverFrom + " --prolog " +
                        Quoted(Prolog(dtd, "{root}")) + " --seed " + std::to_string(FirstSeed()) + " --elements " +
                        std::to_string(ElementBudget()) + " --documents " + std::to_string(most) +
                        " --validate 'onsgmls -s -c /etc/sgml/catalog' --cover " + Quoted(folder);
  // Each aim is passed on its own, so the generator shows these outcomes first.
  for (const std::string& aim : aims) command += " --aim " + Quoted(aim);
  const auto run = RunOutside({command, {imported.XmlPath, Script("generate_document.py")}, {folder}});
  CoveringSet set;
  set.Message = run.Printed;
  // After a failed run only Message is set; Documents and Missing stay empty.
  if (run.Exit != 0) return set;
  // One "PATH ELEMENT" a document.
  std::istringstream lines(run.Printed);
  for (std::string line; std::getline(lines, line);) {
    // The last space splits the path from the element, so a path that contains spaces stays whole.
    // Lines that do not begin with the folder are other generator output and are skipped.
    const std::size_t blank = line.rfind(' ');
    if (blank != std::string::npos && line.compare(0, folder.size(), folder) == 0)
      set.Documents.push_back({line.substr(0, blank), line.substr(blank + 1)});
  }
  // Each non-empty line is one outcome that no document shows; an absent file leaves Missing
  // empty.
  std::istringstream missing(ReadWhole(folder + "/missing.txt"));
  for (std::string line; std::getline(missing, line);)
    if (!line.empty()) set.Missing.push_back(line);
  return set;
}

}  // namespace reference
