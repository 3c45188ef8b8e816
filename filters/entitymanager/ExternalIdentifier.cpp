#include "ExternalIdentifier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CatalogText.h"
#include "CatalogTokenizer.h"
#include "platform/buffered_file.h"
#include "platform/file_identity.h"

namespace vx {
namespace {

enum class EntryKind : uint8_t { Public, System, File, Catalog, Skipped };

struct CatalogKeyword {
  const char* name;
  uint8_t arguments;
  EntryKind kind;
};

constexpr CatalogKeyword kCatalogKeywords[] = {
    {"PUBLIC", 2, EntryKind::Public},    {"SYSTEM", 2, EntryKind::System},    {"FILE", 2, EntryKind::File},
    {"CALL", 1, EntryKind::Catalog},     {"CATALOG", 1, EntryKind::Catalog},  {"ENTITY", 2, EntryKind::Skipped},
    {"DOCTYPE", 2, EntryKind::Skipped},  {"LINKTYPE", 2, EntryKind::Skipped}, {"NOTATION", 2, EntryKind::Skipped},
    {"DELEGATE", 2, EntryKind::Skipped}, {"DTDDECL", 2, EntryKind::Skipped},  {"OVERRIDE", 1, EntryKind::Skipped},
    {"SGMLDECL", 1, EntryKind::Skipped}, {"DOCUMENT", 1, EntryKind::Skipped}, {"BASE", 1, EntryKind::Skipped},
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

// The identifier as 8-bit text; nullopt when a unit above 255 comes before
// its end, since such a name is no 8-bit file name.
std::optional<std::string> Narrow(const char16_t* text) {
  std::string narrow;
  if (text == nullptr) return narrow;
  for (; *text != 0; ++text) {
    if (*text > 0xFF) return std::nullopt;
    narrow.push_back(static_cast<char>(*text));
  }
  return narrow;
}

// A public identifier as SGML compares them: runs of white space one blank,
// none at either end, letters in upper case.
std::string NormalizePublic(const std::string& text) {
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

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The directory part of a catalog's path, with its final "/"; empty when the
// path has none.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

class CatalogResolution {
 public:
  CatalogResolution(std::optional<std::string> publicId, std::optional<std::string> systemId)
      : publicKey_(publicId ? NormalizePublic(*publicId) : std::string()),
        systemId_(systemId ? *systemId : std::string()),
        result_(systemId_) {}

  void Read(const std::string& path, int depth) {
    platform::FileIdentity identity;
    if (depth > kMaxCatalogNesting || !platform::IdentifyFile(path.c_str(), &identity)) return;
    for (const platform::FileIdentity& seen : seen_) {
      if (seen == identity) return;
    }
    // Each open catalog holds a file buffer: on the heap, not the stack.
    auto file = std::make_unique<platform::BufferedFile>();
    if (!file->OpenForReading(path.c_str())) return;
    seen_.push_back(identity);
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
      if (got < keyword->arguments) return;  // cut off by the end of the file
      Apply(keyword->kind, arguments, directory, depth);
    }
  }

  const std::string& Result() const { return result_; }

 private:
  void Apply(EntryKind kind, const std::string* arguments, const std::string& directory, int depth) {
    const std::string& key = arguments[0];
    switch (kind) {
      case EntryKind::Public:
        if (!publicKey_.empty() && NormalizePublic(key) == publicKey_) {
          Offer(publicKey_.size(), directory, arguments[1], {});
        }
        break;
      case EntryKind::System:
        if (!systemId_.empty() && key == systemId_) {
          Offer(key.size(), directory, arguments[1], {});
        }
        break;
      case EntryKind::File:
        if (!key.empty() && systemId_.compare(0, key.size(), key) == 0 &&
            !(systemId_.size() > key.size() && IsAsciiAlnum(key.back()) && IsAsciiAlnum(systemId_[key.size()]))) {
          Offer(key.size(), directory, arguments[1], systemId_.substr(key.size()));
        }
        break;
      case EntryKind::Catalog: Read(Place(directory, key), depth + 1); break;
      case EntryKind::Skipped: break;
    }
  }

  static std::string Place(const std::string& directory, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : directory + name;
  }

  // The first entry of a key length wins; only a longer key replaces it.
  void Offer(size_t keyLength, const std::string& directory, const std::string& file, const std::string& rest) {
    if (keyLength <= bestKey_) return;
    bestKey_ = keyLength;
    result_ = Place(directory, file) + rest;
  }

  std::string publicKey_;
  std::string systemId_;
  std::string result_;
  size_t bestKey_ = 0;
  std::vector<platform::FileIdentity> seen_;
};

}  // namespace

std::string ResolveExternalIdentifier(const EntityManagerOptions& options, const char16_t* publicId,
                                      const char16_t* systemId) {
  CatalogResolution resolution(Narrow(publicId), Narrow(systemId));
  if (!options.catalog.empty()) resolution.Read(options.catalog, 1);
  return resolution.Result();
}

}  // namespace vx
