#include "platform/string_resources.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(StringResources, TextsAreWholeAndUnknownIdsEmpty) {
  EXPECT_EQ(LoadText(100), "UNKNOWN-");
  EXPECT_EQ(LoadText(202),
            "SGML Document is Empty!\n\nTo open a file containing only a Document\n"
            "Type Definition (DTD), use Import Text.");
  EXPECT_EQ(LoadText(202).size(), 106u);  // longer than the old 100-character load
  EXPECT_EQ(LoadText(604), "\n\nThe disk drive is full");
  for (std::uint32_t id : {0u, 99u, 101u, 306u, 402u, 605u}) EXPECT_TRUE(LoadText(id).empty()) << id;
  for (std::uint32_t id :
       {200u, 201u, 300u, 301u, 302u, 303u, 304u, 305u, 400u, 401u, 500u, 501u, 600u, 601u, 602u, 603u})
    EXPECT_FALSE(LoadText(id).empty()) << id;
}

TEST(StringResources, ArgumentsAreTextNeverFormats) {
  EXPECT_EQ(FormatText(LoadText(401), {"/tmp/%s%n.sgm", "\n\nFile not found"}),
            "Cannot open SGML file /tmp/%s%n.sgm\n\nFile not found");
  EXPECT_EQ(FormatText(LoadText(501), {"out", ""}), "Cannot create temporary file out");
  EXPECT_EQ(FormatText("100% %s %d", {"x"}), "100% x %d");
  EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ");
  const std::string longPath(4000, 'p');
  EXPECT_EQ(FormatText(LoadText(301), {longPath}), "Cannot open LGC file\n\n" + longPath);
}

}  // namespace
}  // namespace platform
