// What the converter's tests may change, kept apart from the conversion's
// state: no conversion resets it, so a test sets a value around the
// conversions it runs and puts it back afterwards. A host cannot reach it.
#pragma once

#include <cstdint>

namespace sg2prs {

struct ConverterSettings {
  // The speed switches. Each turns on a quicker way of its stage that
  // leaves exactly what the plain way leaves; all are on, and only the
  // differential test named beside each turns it off, to compare the two,
  // and the tests that turn each off in turn on whole conversions
  // (tests/converter/speed_switches.h lists them all for those).

  // The element engine opens an element above the document level in one
  // go, with its records in one write (OpenElement).
  // tests/converter/engine/journal_rewind_test.cpp:
  //   JournalRewindProperty.OpeningAtOnceLeavesWhatTheStepwiseOpenLeaves
  bool OpenElementsAtOnce = true;
  // A model walk passes a run of choice tokens that cannot match in one
  // step rather than one token at a time.
  // tests/converter/engine/walk_runs_test.cpp:
  //   WalkRuns.PassingARunAtOnceLeavesWhatTheSingleStepsLeave
  bool PassChoiceRunsAtOnce = true;
  // A walk that completes a repeating nested group and would open it again
  // restarts it in place.
  // tests/converter/engine/walk_runs_test.cpp:
  //   WalkRuns.RestartingAGroupInPlaceLeavesWhatItsPopAndOpenLeave
  bool RestartGroupsInPlace = true;
  // An included element that the top's flat model cannot place is placed
  // as an inclusion without the walk that would find that out.
  // tests/converter/engine/walk_runs_test.cpp:
  //   WalkRuns.AnInclusionPlacedUnwalkedLeavesWhatTheUndoneWalkLeaves
  bool InclusionsPassUnwalked = true;
  // The element engine writes only the journal records that a rewind can
  // reach: outside a table, and in a table whose start is kept aside, what
  // only its own rewinds within an event can undo.
  // tests/converter/engine/walk_runs_test.cpp:
  //   WalkRuns.LeavingOutUnreachableRecordsLeavesWhatWritingThemLeaves
  // tests/converter/tables/table_passes_test.cpp:
  //   TablePasses.LeavingOutUnreachableRecordsConvertsAsWritingThem
  bool WriteOnlyReachableRecords = true;
  // Data opens the #PCDATA pseudo element in one go where the start-tag
  // loop would decide so at its walk's first step.
  // tests/converter/engine/walk_runs_test.cpp:
  //   WalkRuns.OpeningPcdataAtOnceLeavesWhatTheStartTagLoopLeaves
  bool PcdataOpensAtOnce = true;
  // The start of a long table is kept as an engine checkpoint, so that the
  // journal drops the records of the table's reading as it goes.
  // tests/converter/tables/table_passes_test.cpp:
  //   TablePasses.ALongTableIsReadTwiceAcrossManyJournalBlocks
  bool KeepTableStarts = true;
  // After an element event the output stack compares with the engine's
  // stack only the entries from the lowest depth the engine changed, rather
  // than the whole stack.
  // tests/converter/tables/table_passes_test.cpp:
  //   TablePasses.FollowingTheEngineByItsChangesLeavesWhatComparingTheWholeStackLeaves
  bool FollowEngineChanges = true;
  // The scanner copies a run of data characters from the input buffer to
  // the output buffer at once rather than one main-loop step per byte.
  // tests/converter/instance/data_run_test.cpp:
  //   DataRuns.CopyingRunsLeavesWhatAStepPerByteLeaves
  bool CopyDataRuns = true;
  // The rule matcher keeps what it found for a rule index entry and a
  // qualifier where the entry's rules read nothing but the element, and
  // finds it there for the entry's later elements.
  // tests/converter/output/conversion_rows_test.cpp:
  //   RuleChoices.KeptChoicesLeaveWhatMatchingEveryElementLeaves
  bool RememberRuleChoices = true;

  // Rounds of the element engine's start-tag loop that one event may take
  // before the conversion ends. Each round opens, closes or decides once,
  // and an event opens at most the depth limit's 500 elements and closes
  // what is open, so a real DTD stays far below this (a few thousand at the
  // depth limit); only a file whose models lead the engine round in a
  // circle reaches it. A test lowers it to reach it with a small document.
  std::uint32_t StartTagRoundLimit = 1u << 16;
};

extern ConverterSettings Settings;

}  // namespace sg2prs
