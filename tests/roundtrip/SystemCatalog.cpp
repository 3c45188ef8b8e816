/*
 * Reads an SGML Open catalog and, recursively, every catalog its CATALOG entries name. It
 * tokenises each file and keeps the DTD entries: PUBLIC entries whose identifier contains "//DTD
 * ", DOCTYPE entries, and DTDDECL declaration files by public identifier. ReadCatalogDtds then
 * canonicalises each DTD path, drops missing files and repeats of a path, and attaches the DTDDECL
 * file for the entry's public identifier.
 */
#include "SystemCatalog.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace roundtrip {

namespace {

// The tokens of a catalog file: words, quoted literals (without their
// quotes) and nothing of the "--" comments.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else if (text.compare(at, 2, "--") == 0) {
      // A comment runs to the next "--"; one left open swallows the rest of the file.
      const std::size_t end = text.find("--", at + 2);
      at = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      // An unterminated literal takes the rest of the text; at then passes the end and the loop
      // stops.
      std::size_t end = text.find(c, at + 1);
      if (end == std::string::npos) end = text.size();
      tokens.push_back(text.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      std::size_t end = at;
      // A word ends at whitespace or at "--", but not at a quote.
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
             text.compare(end, 2, "--") != 0)
        ++end;
      tokens.push_back(text.substr(at, end - at));
      at = end;
    }
  }
  return tokens;
}

std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// Arguments of each keyword; a word not listed stands alone.
int Arity(const std::string& keyword) {
  // Unknown words get arity 0 and are skipped as single tokens; for example, "OVERRIDE YES"
  // consumes two tokens.
  static const std::map<std::string, int> arity = {{"PUBLIC", 2},   {"SYSTEM", 2},   {"DOCTYPE", 2},  {"ENTITY", 2},
                                                   {"DTDDECL", 2},  {"LINKTYPE", 2}, {"NOTATION", 2}, {"DELEGATE", 2},
                                                   {"SGMLDECL", 1}, {"DOCUMENT", 1}, {"BASE", 1},     {"CATALOG", 1},
                                                   {"OVERRIDE", 1}};
  const auto found = arity.find(keyword);
  return found == arity.end() ? 0 : found->second;
}

struct Reader {
  std::set<std::string> read;
  std::map<std::string, std::string> publicFiles;  // the first entry of each identifier
  std::map<std::string, std::string> declarations;
  std::vector<CatalogDtd> dtds;

  void Read(const std::string& path) {
    // The set of paths already read stops include cycles and repeat reads, keyed by the path
    // string as written.
    if (!read.insert(path).second) return;
    std::ifstream in(path, std::ios::binary);
    // A catalog that cannot be opened is passed over in silence.
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string directory = std::filesystem::path(path).parent_path().string();
    // Relative system identifiers are taken relative to the directory of the catalog that names
    // them.
    auto place = [&](const std::string& file) { return file.starts_with("/") ? file : directory + "/" + file; };
    const std::vector<std::string> tokens = Tokens(text.str());
    for (std::size_t i = 0; i < tokens.size();) {
      const std::string keyword = Upper(tokens[i]);
      const std::size_t n = static_cast<std::size_t>(Arity(keyword));
      // An entry cut short by the end of the file ends the reading of that file.
      if (i + n >= tokens.size()) break;
      // first is the entry's identifier or name, last its file; for a one-argument keyword they
      // are the same token.
      const std::string first = n > 0 ? tokens[i + 1] : "";
      const std::string last = n > 0 ? tokens[i + n] : "";
      i += n + 1;
      if (keyword == "CATALOG") {
        Read(place(last));
      } else if (keyword == "DTDDECL") {
        // emplace keeps the first DTDDECL for each identifier, across all catalogs in reading
        // order.
        declarations.emplace(first, place(last));
      } else if (keyword == "PUBLIC" && first.find("//DTD ") != std::string::npos) {
        // Only the first PUBLIC entry of an identifier adds a row; later ones for it are ignored.
        if (publicFiles.emplace(first, place(last)).second) dtds.push_back({place(last), first, "", ""});
      } else if (keyword == "DOCTYPE") {
        dtds.push_back({place(last), "", first, ""});
      }
    }
  }
};

}  // namespace

std::vector<CatalogDtd> ReadCatalogDtds(const std::string& catalog) {
  Reader reader;
  reader.Read(catalog);
  std::vector<CatalogDtd> dtds;
  std::set<std::string> paths;
  for (CatalogDtd& dtd : reader.dtds) {
    std::error_code error;
    const std::string path = std::filesystem::weakly_canonical(dtd.path, error).string();
    // Deduplication is by canonical path in reading order, so a DTD named by both a PUBLIC and a
    // DOCTYPE entry keeps whichever came first.
    if (error || !std::filesystem::is_regular_file(path) || !paths.insert(path).second) continue;
    dtd.path = path;
    const auto declaration = reader.declarations.find(dtd.publicId);
    if (declaration != reader.declarations.end()) dtd.declaration = declaration->second;
    dtds.push_back(std::move(dtd));
  }
  return dtds;
}

}  // namespace roundtrip
