#include "tests/converter/tables/table_conversion.h"

#include <cstdlib>
#include <filesystem>

#include "converter/driver/export.h"
#include "lgc_builder.h"
#include "mapping_builder.h"
#include "platform/message_sink.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_tables {

TableConversion ConvertTables(std::string_view document, std::string_view dtd) {
  testing_support::ScratchDirectory dir;
  const std::vector<std::uint8_t> lgc = lgcbuild::Build(lgcbuild::ParseDescription(std::string(dtd))).bytes;
  const mapping_builder::Bytes mapping =
      mapping_builder::Build("element doc body p t r c\nrule p\n start paragraph \"P\"\n").Data;
  const std::string lgcPath = dir.Write("dtd.lgc", std::string(lgc.begin(), lgc.end()));
  const std::string mappingPath = dir.Write("rules.map", std::string(mapping.begin(), mapping.end()));
  const std::string documentPath = dir.Write("doc.sgm", document);
  const std::string outputPath = dir / "out.txt";

  const std::filesystem::path temporary = dir.Path() / "tmp";
  std::filesystem::create_directory(temporary);
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string saved = savedTmp ? savedTmp : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);

  TableConversion result;
  platform::MessageCapture messages;
  result.Status = SGMLToPressling(documentPath.c_str(), lgcPath.c_str(), mappingPath.c_str(), outputPath.c_str());
  if (savedTmp)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temporary)) ++result.TemporaryFilesLeft;
  result.Bytes = testing_support::ReadWhole(outputPath);
  return result;
}

std::string Visible(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else shown += c;
  }
  return shown;
}

}  // namespace sg2prs::testing_tables
