// The inputs of the reference tier: real DTDs read in place from their Debian
// packages, imported through dtdparse and the importer of tests/builders/dtd
// into LGC files, documents generated from them, and the reference parser's
// verdict and ESIS for each document.
#pragma once

#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace reference {

struct ReferenceDtd {
  std::string Name;
  std::string Package;  // the Debian package that holds the DTD
  std::string DtdFile;
  std::string Declaration;            // its SGML declaration; empty for the default
  std::vector<std::string> Catalogs;  // the catalogs dtdparse needs (PUBLIC entries only)
  std::string PublicId;               // of its document type declaration
  std::string DocumentElement;        // of the generated documents
  std::string CoverFrom;              // the element whose reach the covering documents cover
};

// A document and its document element.
struct Document {
  std::string Path;
  std::string Element;
};

// HTML 4.01 strict and transitional, DocBook 4.1.
const std::vector<ReferenceDtd>& ReferenceDtds();
// LinuxDoc, which is left out of the comparison: see the README.
const ReferenceDtd& LinuxDocDtd();

// True when the DTD file, dtdparse and onsgmls are all there.
bool Installed(const ReferenceDtd& dtd, std::string& missing);

struct ImportedDtd {
  bool Ok = false;
  std::string Message;      // what dtdparse or the importer printed
  std::string XmlPath;      // dtdparse's output
  std::string Description;  // the LGC builder's description
};

// dtdparse, then the importer. Both results are kept in the build tree,
// keyed by the DTD and the importer's sources, so that the tests of one DTD
// import it once. With an internal subset the LGC file is compiled from the
// subset followed by the DTD, as for a document that declares entities of
// its own.
ImportedDtd Import(const ReferenceDtd& dtd, const std::string& internalSubset = "");

// The declarations between "[" and "]>" of a document's document type
// declaration; empty when it has none.
std::string InternalSubset(const std::string& document);

// The LGC file of the imported DTD with `documentElement` as its document
// element, written into `dir`.
std::string WriteLgc(const ImportedDtd& imported, const std::string& documentElement,
                     const testing_support::ScratchDirectory& dir);

struct ParsedDocument {
  bool Accepted = false;  // exit 0 and no error message
  std::string Esis;
  std::string Messages;
};

// onsgmls with the system catalog; its output goes into `dir`.
ParsedDocument ParseWithOnsgmls(const std::string& document, const testing_support::ScratchDirectory& dir);

// The document type declaration of a document of `element` under `dtd`.
std::string Prolog(const ReferenceDtd& dtd, const std::string& element);

// Up to `count` generated documents, each accepted by onsgmls, from the seeds
// counting up from `firstSeed` (a seed whose document onsgmls rejects is
// passed over). The first seed, the count and the size come from the
// environment when set: VX_TEST_SEED, REFERENCE_DOCUMENTS, REFERENCE_ELEMENTS.
std::vector<std::string> GenerateDocuments(const ReferenceDtd& dtd, const ImportedDtd& imported,
                                           const testing_support::ScratchDirectory& dir, int count);

// Documents that together show every outcome of the content models that
// the DTD's CoverFrom element can reach (generate_document.py --cover: each
// element generated, each optional token left out and taken, each
// repeatable one repeated, each group of a choice taken, each omissible tag
// given and left out), at most `most` of them, each accepted by onsgmls;
// and the outcomes that none of them shows.
struct CoveringSet {
  std::vector<Document> Documents;
  std::vector<std::string> Missing;
  std::string Message;  // what the generator printed
};
// The outcomes of `aims` ("KEY" or "KEY | KEY ...", one of which is to be
// shown) come first, after every element has been generated.
CoveringSet CoverModels(const ReferenceDtd& dtd, const ImportedDtd& imported,
                        const testing_support::ScratchDirectory& dir, int most, const std::vector<std::string>& aims);

// The seed and size parameters as the environment sets them.
int FirstSeed();
int DocumentCount(int fallback);
int ElementBudget();

}  // namespace reference
