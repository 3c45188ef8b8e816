/*
 * Runs whole table conversions through the output tests' fixture and returns the status, bytes,
 * leftover scratch files, invariant violations and journal spill. ExpectTableCases places each
 * case's table between two paragraphs and checks the whole output.
 */
#include "tests/converter/tables/table_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/converter/output/conversion_fixture.h"

namespace sg2prs::testing_tables {

TableConversion ConvertTables(std::string_view document, std::string_view dtd, std::string_view rules) {
  // The element line names the six table-model elements ahead of the caller's rules; Convert takes
  // the description, the rules, then the document.
  const testing_output::Converted converted =
      testing_output::Convert(dtd, "element doc body p t r c\n" + std::string(rules), document);
  return {converted.Status, converted.Bytes, converted.TemporaryFilesLeft, converted.Violations,
          converted.MostJournalSpill};
}

std::string Visible(std::string_view bytes) { return testing_output::Visible(bytes); }

void ExpectTableCases(const std::vector<TableCase>& cases) {
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TableConversion result = ConvertTables("<doc><p>x" + c.Table + "<p>y</doc>", c.Dtd);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(Visible(result.Bytes), Visible("@P = x" + c.Expected + "\r\n\r\n@P = y"));
    EXPECT_EQ(result.TemporaryFilesLeft, 0);
    // The streamed message is built only when the check fails, so front() is reached only when a
    // violation is present.
    EXPECT_TRUE(result.Violations.empty()) << result.Violations.front();
  }
}

}  // namespace sg2prs::testing_tables
