// Plays a small table text through a keyword table model (grid or sw) the way
// the engine's element steps do, without the element engine and the rules:
// start tags, end tags and text; an element's start closes the open model
// elements of its level and below it (as omitted end tags would), and the end
// of the table element switches to the writing pass, which plays the table
// again. Text goes out only inside a cell of the writing pass.
//
//   <table numcols=3 frame=fthick><row header=yes><cell>a<cell>b</row></table>
//
// Attribute values are unquoted words or "quoted" (no escapes).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/session/status.h"
#include "converter/tables/table_state.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_tables {

class KeywordModelTest : public ::testing::Test {
 protected:
  // A conversion heap, output buffers over a file, a zeroed TableState and
  // an LGC descriptor with the built-in classes and `modelFlags`, with the
  // model selected.
  void Install(std::uint16_t modelFlags);
  // Ends an open table and releases everything; no block of the heap may be
  // left.
  void Uninstall();
  void TearDown() override { Uninstall(); }

  // Plays `text` from its start; returns the first failure (41 when a
  // refusal abandoned the table: the model's end hook has then run and Pass
  // is 0). `stopAfter` > 0 stops after that many events of the measuring
  // pass, leaving the table open for inspection.
  Status Play(const std::string& text, int stopAfter = 0);
  // Plays the measuring pass of `text` up to its last event.
  Status Measure(const std::string& text);

  // The output so far, cut into its pieces (each begins with CR LF CR LF).
  std::vector<std::string> Pieces();
  // The table head, or "" when none was written.
  std::string Head();
  // The COLWIDTHS(...) list of the head.
  std::string ColWidths();

  int Abandoned = 0;

 private:
  struct Event {
    enum Kind { Start, End, Text } What;
    std::string Name;        // element, or the text
    std::string Attributes;  // name NUL value NUL ... NUL
  };
  static std::vector<Event> Parse(const std::string& text);
  Status Element(const Event& event, bool end);
  void Abandon();

  std::vector<std::uint16_t> openLevels_;  // levels of the open model elements
  std::vector<std::string> openNames_;
  std::string attributes_;
  testing_support::ScratchDirectory dir_;
  ConversionScope state_;
};

}  // namespace sg2prs::testing_tables
