/*
 * Keeps the converter's texts in a compiled-in table looked up by id, and turns system error codes
 * into the reason that ends a message. LoadText and ReasonText scan their tables in order and
 * return the first match. FormatText fills the %s places of a loaded text with caller strings. In
 * formats ending in "%s%s", such as 401, the file's name is followed directly by its reason, so
 * each reason begins with its own blank line.
 */
#include "platform/string_resources.h"

#include <cstring>

#include "platform/error_codes.h"

namespace platform {

namespace {

// One text and its id. Text views a string literal, so the view stays valid for the whole run and
// the table needs no allocation.
struct TextEntry {
  std::uint32_t Id;
  std::string_view Text;
};

// Each id appears once, so a lookup finds the same text whatever the order. The reason texts that
// ReasonText returns are 600 to 609.
constexpr TextEntry kTexts[] = {
    {100, "UNKNOWN-"},
    {200, "SGML Input Error"},
    {201, "SGML Document is Empty!"},
    {202,
     "SGML Document is Empty!\n\nTo open a file containing only a Document\nType Definition (DTD), "
     "use Import Text."},
    {300, "Error Loading LGC file"},
    {301, "Cannot open LGC file\n\n%s"},
    {302, "%s\n\nis not an LGC file, or may be corrupted"},
    {303, "Error reading LGC file\n\n%s"},
    {304, "Not enough memory to load LGC file\n\n%s"},
    {305,
     "%s\n\nis an LGC file created for Orvane Scribwell.\nUse Quillmark to create an LGC file with "
     "the correct format."},
    {400, "Error Opening SGML File"},
    {401, "Cannot open SGML file %s%s"},
    {500, "Error Creating Temporary File"},
    {501, "Cannot create temporary file %s%s"},
    {502, "Cannot create a temporary file in %s%s"},
    {503, "Error Writing File"},
    {504, "Cannot write file %s%s"},
    {505, "Cannot write a temporary file in %s%s"},
    {600, "\n\nFile not found"},
    {601, "\n\nAccess denied; you don't have sufficient rights to access this file"},
    {602, "\n\nAccess denied; file may be in use by another process"},
    {603, "\n\nInvalid drive or path specified"},
    {604, "\n\nThe disk drive is full"},
    {605, "\n\nAccess denied; the file system is read-only"},
    {606, "\n\nThe name is that of a folder, not of a file"},
    {607, "\n\nThe file name, or the name of a folder in its path, is too long"},
    {608, "\n\nThe path passes too many symbolic links; they may form a loop"},
    {609, "\n\nThe program reading the file has stopped reading"},
    {700, "Error Loading Mapping File"},
    {701, "Cannot open mapping file %s%s"},
    {702, "%s\n\nis not a mapping file, or may be corrupted"},
    {703, "%s\n\nis a mapping file of a later version than this converter reads"},
    {704, "Not enough memory to load mapping file\n\n%s"},
};

// Several error codes may share one reason text: for example, the path and drive codes both map to
// 603.
struct ReasonEntry {
  ErrorCode Error;
  std::uint32_t TextId;
};

constexpr ReasonEntry kReasons[] = {
    {kFileNotFound, 600},  {kPathNotFound, 603},        {kInvalidDrive, 603},     {kAccessDenied, 601},
    {kLockViolation, 601}, {kNetworkAccessDenied, 601}, {kSharingViolation, 602}, {kDiskFull, 604},
    {kReadOnly, 605},      {kIsDirectory, 606},         {kNameTooLong, 607},      {kLinkLoop, 608},
    {kBrokenPipe, 609},
};

}  // namespace

// Listed codes are checked first, so a code in kReasons gets its own text before the errno path is
// tried.
std::string ReasonText(std::uint32_t error) {
  for (const ReasonEntry& reason : kReasons)
    if (reason.Error == error) return std::string(LoadText(reason.TextId));
  // Any other failure of the system is said in the system's own words.
  if (error & kSystemError) return "\n\n" + std::string(std::strerror(ErrnoOf(error)));
  // A code that is neither listed nor flagged gives an empty reason, and the message ends at the
  // file's name.
  return {};
}

// A linear scan. An unknown id gives an empty view rather than an error.
std::string_view LoadText(std::uint32_t id) {
  for (const TextEntry& entry : kTexts)
    if (entry.Id == id) return entry.Text;
  return {};
}

// For example, "Cannot open SGML file %s%s" with "a.sgm" and "\n\nFile not found" gives the name
// followed by the reason. With only "a.sgm", the second %s is dropped.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string result;
  const std::string_view* next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' not followed by 's', including a '%' at the very end, is copied as it stands.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      // Arguments are appended verbatim and never rescanned, so a "%s" inside a file name stays
      // literal.
      if (next != args.end()) result.append(*next++);
      ++i;
    } else {
      result.push_back(format[i]);
    }
  }
  return result;
}

}  // namespace platform
