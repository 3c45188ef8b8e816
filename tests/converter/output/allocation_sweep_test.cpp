// Every allocation of a real conversion refused in turn: the conversion ends
// with a status other than 0, or it gives the very bytes of the conversion
// that nothing refused. A refusal must never cost an element, a rule or a
// table quietly.
#include <gtest/gtest.h>

#include <string>

#include "platform/heap.h"
#include "tests/converter/output/conversion_fixture.h"

namespace sg2prs::testing_output {
namespace {

struct SweepCase {
  const char* Name;
  std::string Lgc;
  std::string Mapping;
  std::string Document;
};

std::string Nested(int depth) {
  std::string document;
  for (int i = 0; i < depth; ++i) document += "<x>";
  return document + "t";
}

const SweepCase kCases[] = {
    // Seventy open elements: their token and occurrence sets, the engine's
    // model indexes, a mapping context per element.
    {"nested",
     "element x - O (x|#PCDATA)*\n",
     "rule x\n start text \"(\"\n end text \")\"\n"
     "rule x > x\n start text \"[\"\n end text \"]\"\n",
     Nested(70)},
    // An HTML table, read twice, whose tbody is implied after a column group
    // that can match nothing; a rule with a condition reads an attribute.
    {"table",
     "models html\n"
     "doctype html\n"
     "element html O O (head, body)\n"
     "element head O O (title)\n"
     "element title - - (#PCDATA)\n"
     "element body O O (p|table)*\n"
     "element table - - (caption?, (col*|colgroup*), thead?, tfoot?, tbody+)\n"
     "element caption - - (#PCDATA)\n"
     "element col - O EMPTY\n"
     "element colgroup - O (col)*\n"
     "element (thead|tfoot) - O (tr)+\n"
     "element tbody O O (tr)+\n"
     "element tr - O (th|td)+\n"
     "element (th|td) - O (#PCDATA|p)*\n"
     "element p - O (#PCDATA)\n"
     "attlist table border CDATA #IMPLIED\n"
     "attlist td colspan NUMBER 1\n"
     "attlist p class CDATA #IMPLIED\n",
     "rule p\n start paragraph \"P\"\n"
     "rule p[class=n]\n start paragraph \"N\"\n start attr class up 0\n"
     "rule title\n start paragraph \"Title\"\n",
     "<title>t</title><p class=n>before<table border=1><caption>c</caption><tr><td>a<td>b"
     "<tr><td colspan=2>c</table><p>after"},
};

TEST(AllocationSweep, ARefusedAllocationFailsTheConversionOrChangesNothing) {
  for (const SweepCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    platform::FailAllocations(0);
    const Converted clean = Convert(c.Lgc, c.Mapping, c.Document);
    const std::uint64_t attempts = platform::AttemptsSinceArmed();
    ASSERT_EQ(clean.Status, 0);
    ASSERT_FALSE(clean.Bytes.empty());
    for (std::uint64_t nth = 1; nth <= attempts; ++nth) {
      SCOPED_TRACE(nth);
      const platform::HeapStats before = platform::GetHeapStats();
      platform::FailAllocations(nth);
      const Converted result = Convert(c.Lgc, c.Mapping, c.Document);
      platform::FailAllocations(0);
      if (result.Status == 0) {
        EXPECT_EQ(Visible(result.Bytes), Visible(clean.Bytes));
      } else {
        EXPECT_TRUE(result.Status == 2 || result.Status == 36) << result.Status;
      }
      EXPECT_EQ(result.TemporaryFilesLeft, 0);
      const platform::HeapStats after = platform::GetHeapStats();
      EXPECT_EQ(after.LiveHeaps, before.LiveHeaps);
      EXPECT_EQ(after.LiveBlocks, before.LiveBlocks);
    }
  }
}

}  // namespace
}  // namespace sg2prs::testing_output
