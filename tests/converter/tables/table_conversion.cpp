#include "tests/converter/tables/table_conversion.h"

#include "tests/converter/output/conversion_fixture.h"

namespace sg2prs::testing_tables {

TableConversion ConvertTables(std::string_view document, std::string_view dtd) {
  const testing_output::Converted converted =
      testing_output::Convert(dtd, "element doc body p t r c\nrule p\n start paragraph \"P\"\n", document);
  return {converted.Status, converted.Bytes, converted.TemporaryFilesLeft, converted.Violations};
}

std::string Visible(std::string_view bytes) { return testing_output::Visible(bytes); }

}  // namespace sg2prs::testing_tables
