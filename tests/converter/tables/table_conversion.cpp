#include "tests/converter/tables/table_conversion.h"

#include <string>

#include "tests/converter/output/conversion_fixture.h"

namespace sg2prs::testing_tables {

TableConversion ConvertTables(std::string_view document, std::string_view dtd, std::string_view rules) {
  const testing_output::Converted converted =
      testing_output::Convert(dtd, "element doc body p t r c\n" + std::string(rules), document);
  return {converted.Status, converted.Bytes, converted.TemporaryFilesLeft, converted.Violations,
          converted.MostJournalSpill};
}

std::string Visible(std::string_view bytes) { return testing_output::Visible(bytes); }

}  // namespace sg2prs::testing_tables
