/*
 * Tests the text table. LoadText returns each text whole and an empty string for unknown ids.
 * ReasonText gives every error code a reason after a blank line, or the system's strerror text, or
 * nothing. FormatText puts each argument in place as plain text and never reads it as a format.
 */
#include "platform/string_resources.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error_codes.h"

namespace platform {
namespace {

TEST(StringResources, TextsAreWholeAndUnknownIdsEmpty) {
  EXPECT_EQ(LoadText(100), "UNKNOWN-");
  EXPECT_EQ(LoadText(202),
            "SGML Document is Empty!\n\nTo open a file containing only a Document\n"
            "Type Definition (DTD), use Import Text.");
  // The length of 106 shows the text is not cut at 100 characters.
  EXPECT_EQ(LoadText(202).size(), 106u);  // longer than the old 100-character load
  EXPECT_EQ(LoadText(604), "\n\nThe disk drive is full");
  // The ids checked here lie just outside, between or beyond the numbered ranges that hold texts.
  for (std::uint32_t id : {0u, 99u, 101u, 306u, 402u, 610u}) EXPECT_TRUE(LoadText(id).empty()) << id;
  for (std::uint32_t id : {200u, 201u, 300u, 301u, 302u, 303u, 304u, 305u, 400u, 401u, 500u, 501u, 502u,
                           503u, 504u, 505u, 600u, 601u, 602u, 603u, 605u, 606u, 607u, 608u, 609u})
    EXPECT_FALSE(LoadText(id).empty()) << id;
}

// Every failure says why: a reason text of its own, or the system's text
// after the same blank line; a code without either says nothing.
TEST(StringResources, EveryFailureHasAReason) {
  const struct {
    ErrorCode Error;
    std::string Reason;
  } rows[] = {
      {kFileNotFound, "\n\nFile not found"},
      {kInvalidDrive, "\n\nInvalid drive or path specified"},
      {kDiskFull, "\n\nThe disk drive is full"},
      {MapErrno(EROFS), "\n\nAccess denied; the file system is read-only"},
      {MapErrno(EISDIR), "\n\nThe name is that of a folder, not of a file"},
      {MapErrno(ENAMETOOLONG), "\n\nThe file name, or the name of a folder in its path, is too long"},
      {MapErrno(ELOOP), "\n\nThe path passes too many symbolic links; they may form a loop"},
      {MapErrno(EPIPE), "\n\nThe program reading the file has stopped reading"},
      {MapErrno(EIO), "\n\n" + std::string(std::strerror(EIO))},
      {MapErrno(ENXIO), "\n\n" + std::string(std::strerror(ENXIO))},
      {kNoError, ""},
      {4711, ""},
  };
  // The code is streamed so that a failing row names its error.
  for (const auto& row : rows) EXPECT_EQ(ReasonText(row.Error), row.Reason) << row.Error;
}

TEST(StringResources, ArgumentsAreTextNeverFormats) {
  // The path's "%s" and "%n" appear unchanged in the result, so an argument is never scanned for
  // format marks.
  EXPECT_EQ(FormatText(LoadText(401), {"/tmp/%s%n.sgm", "\n\nFile not found"}),
            "Cannot open SGML file /tmp/%s%n.sgm\n\nFile not found");
  // An empty reason adds nothing to the text.
  EXPECT_EQ(FormatText(LoadText(501), {"out", ""}), "Cannot create temporary file out");
  // A "%" that does not start "%s" stays as it is, and a "%d" is left unfilled.
  EXPECT_EQ(FormatText("100% %s %d", {"x"}), "100% x %d");
  // A "%s" with no argument left becomes empty.
  EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ");
  const std::string longPath(4000, 'p');
  // A 4000-character argument is copied in full.
  EXPECT_EQ(FormatText(LoadText(301), {longPath}), "Cannot open LGC file\n\n" + longPath);
}

}  // namespace
}  // namespace platform
