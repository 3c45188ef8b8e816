// Whole conversions for the output stage's tests: a document, its LGC and
// mapping descriptions (built by the test builders) go through
// SGMLToPressling, and the output's bytes come back. While it runs, every
// element event is checked against the output stack's invariants.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sg2prs::testing_output {

struct Converted {
  int Status = -1;
  std::string Bytes;
  // Broken invariants, one line each, with the event that broke them.
  std::vector<std::string> Violations;
  // The attribute list of every element as it opened: "name: a=1 b=2".
  std::vector<std::string> Lists;
  // The largest mapping context depth seen.
  int DeepestContext = 0;
  // The most blocks the element engine's journal had spilled at an event.
  std::uint32_t MostJournalSpill = 0;
  // Whether the start of a table was kept aside as the engine's checkpoint
  // at an event: a long table's.
  bool TableStartKept = false;
  // Files left in the temporary directory, which is the conversion's own.
  int TemporaryFilesLeft = 0;
  bool OutputExists = false;
  std::size_t MessagesShown = 0;
  std::vector<std::string> Messages;  // "caption: text" of each
};

// Runs one conversion in a scratch directory; the files are removed after.
Converted Convert(std::string_view lgcDescription, std::string_view mappingDescription, std::string_view document);
// The same over a mapping file's bytes as they are.
Converted ConvertWithMappingBytes(std::string_view lgcDescription, std::string_view mappingFile,
                                  std::string_view document);
std::string BuildMapping(std::string_view mappingDescription);

// CR and LF made visible, for failure messages.
std::string Visible(std::string_view bytes);

}  // namespace sg2prs::testing_output
