/*
 * Runs one whole conversion of a CALS instance. The fixture LGC description and mapping are built
 * to bytes once per process. Each call writes them and the document into a fresh scratch
 * directory, runs SGMLToPressling on the files, and returns its status with the output file's
 * text.
 */
#include "cals_conversion.h"

#include "converter/driver/export.h"
#include "lgc_builder.h"
#include "mapping_builder.h"
#include "platform/message_sink.h"
#include "tests/support/scratch_directory.h"

namespace cals_test {

namespace {

const std::string kFixtures = CALS_FIXTURES;

std::string FixtureText(const char* name) { return testing_support::ReadWhole(kFixtures + "/" + name); }

}  // namespace

CalsConversion ConvertCals(std::string_view document) {
  // Built on the first call and reused by every later call; only the files are written again each
  // time.
  static const std::vector<std::uint8_t> lgc =
      lgcbuild::Build(lgcbuild::ParseDescription(FixtureText("cals.lgc.txt"))).bytes;
  static const mapping_builder::Bytes mapping = mapping_builder::Build(FixtureText("cals.map.txt")).Data;
  testing_support::ScratchDirectory dir;
  const std::string lgcPath = dir.Write("cals.lgc", std::string(lgc.begin(), lgc.end()));
  const std::string mappingPath = dir.Write("cals.map", std::string(mapping.begin(), mapping.end()));
  const std::string documentPath = dir.Write("doc.sgm", document);
  const std::string outputPath = dir / "out.txt";
  platform::MessageCapture messages;
  CalsConversion result;
  result.status = SGMLToPressling(documentPath.c_str(), lgcPath.c_str(), mappingPath.c_str(), outputPath.c_str());
  result.output = testing_support::ReadWhole(outputPath);
  return result;
}

}  // namespace cals_test
