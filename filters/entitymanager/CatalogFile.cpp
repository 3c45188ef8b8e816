#include "CatalogFile.h"

#include <cerrno>

#include "CatalogText.h"
#include "CatalogTokenizer.h"
#include "platform/buffered_file.h"

namespace vx {
namespace {

// What a keyword makes of its arguments: an entry of its kind, or nothing.
struct CatalogKeyword {
  const char* name;
  uint8_t arguments;
  bool kept;
  CatalogEntryKind kind;
};

constexpr CatalogKeyword kCatalogKeywords[] = {
    {"PUBLIC", 2, true, CatalogEntryKind::Public},
    {"SYSTEM", 2, true, CatalogEntryKind::System},
    {"FILE", 2, true, CatalogEntryKind::File},
    {"CALL", 1, true, CatalogEntryKind::Catalog},
    {"CATALOG", 1, true, CatalogEntryKind::Catalog},
    {"ENTITY", 2, false, {}},
    {"DOCTYPE", 2, false, {}},
    {"LINKTYPE", 2, false, {}},
    {"NOTATION", 2, false, {}},
    {"DELEGATE", 2, true, CatalogEntryKind::Delegate},
    {"DTDDECL", 2, false, {}},
    {"OVERRIDE", 1, false, {}},
    {"SGMLDECL", 1, false, {}},
    {"DOCUMENT", 1, false, {}},
    {"BASE", 1, false, {}},
};

bool EqualIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (AsciiUpper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) {
      return false;
    }
  }
  return i == a.size() && b[i] == 0;
}

const CatalogKeyword* FindKeyword(const std::string& word) {
  for (const CatalogKeyword& keyword : kCatalogKeywords) {
    if (EqualIgnoringAsciiCase(word, keyword.name)) return &keyword;
  }
  return nullptr;
}

// The directory part of a catalog's path, with its final "/"; empty when the
// path has none.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Place(const std::string& directory, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : directory + name;
}

CatalogEntry MakeEntry(CatalogEntryKind kind, const std::string* arguments, const std::string& directory) {
  switch (kind) {
    case CatalogEntryKind::Public:
      return {kind, NormalizePublicIdentifier(arguments[0]), Place(directory, arguments[1])};
    case CatalogEntryKind::System:
    case CatalogEntryKind::File:
    case CatalogEntryKind::Delegate: return {kind, arguments[0], Place(directory, arguments[1])};
    case CatalogEntryKind::Catalog: break;
  }
  return {kind, Place(directory, arguments[0]), {}};
}

}  // namespace

std::string NormalizePublicIdentifier(const std::string& text) {
  std::string normal;
  bool blank = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsSeparator(byte)) {
      blank = !normal.empty();
      continue;
    }
    if (blank) normal.push_back(' ');
    blank = false;
    normal.push_back(static_cast<char>(AsciiUpper(byte)));
  }
  return normal;
}

std::shared_ptr<const CatalogFile> ReadCatalogFile(const std::string& path, int& error) {
  // The file buffer is large: on the heap, not the stack.
  auto file = std::make_unique_for_overwrite<platform::BufferedFile>();
  errno = 0;
  if (!file->OpenForReading(path.c_str())) {
    error = errno != 0 ? errno : EIO;
    return nullptr;
  }
  auto catalog = std::make_shared<CatalogFile>();
  const std::string directory = DirectoryOf(path);
  CatalogTokenizer tokens(*file);
  std::string word;
  std::string arguments[2];
  bool quoted = false;
  while (tokens.Next(true, word, quoted)) {
    const CatalogKeyword* keyword = quoted ? nullptr : FindKeyword(word);
    if (keyword == nullptr) continue;  // skipped alone
    uint8_t got = 0;
    while (got < keyword->arguments && tokens.Next(false, arguments[got], quoted)) ++got;
    if (got < keyword->arguments) break;  // cut off by the end of the file
    if (keyword->kept) catalog->entries.push_back(MakeEntry(keyword->kind, arguments, directory));
  }
  // A read that failed looks like the end of the file: what came before it
  // is not the whole catalog.
  if (file->HasError()) {
    error = errno != 0 ? errno : EIO;
    return nullptr;
  }
  error = 0;
  return catalog;
}

}  // namespace vx
