// The engine's quicker ways against its plain ones. A model walk passes a
// run of choice tokens that cannot match in one step, restarts a group in
// place and places an inclusion unwalked; the journal leaves out what no
// rewind can reach. Each must leave exactly what the plain way leaves: on
// random DTDs (long choice groups among them) and random events, with
// rewinds to earlier event boundaries, both give the same engine state after
// every event and every rewind, and the walks the same trace.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "converter/engine/content_model.h"
#include "converter/engine/element_events.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_checkpoint.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/journal.h"
#include "converter/engine/start_tags.h"
#include "converter/lgc/lgc_views.h"
#include "converter/session/settings.h"
#include "tests/converter/engine/element_trace.h"
#include "tests/converter/engine/engine_snapshot.h"
#include "tests/support/case_counts.h"
#include "tests/support/test_seed.h"

namespace sg2prs {
namespace {

// Random element declarations over the names e0 ... e<n-1>; e0 is the
// document element.
class DtdMaker {
 public:
  explicit DtdMaker(std::mt19937& random) : random_(random), count_(4 + int(random_() % 7)) {}

  std::vector<std::string> Make() {
    std::vector<std::string> lines;
    for (int i = 0; i < count_; ++i) lines.push_back(Declaration(i));
    return lines;
  }

 private:
  int Pick(int n) { return int(random_() % std::uint32_t(n)); }
  std::string Name() { return "e" + std::to_string(Pick(count_)); }
  const char* Occurrence() {
    static const char* const kinds[] = {"", "", "?", "*", "+"};
    return kinds[Pick(5)];
  }

  // Choices are the common connector, and some are long, as in the
  // paragraph-level groups of large DTDs.
  std::string Group(int depth) {
    const int kind = Pick(10);
    const char connector = kind < 5 ? '|' : kind < 8 ? ',' : '&';
    const int members = connector == '|' && Pick(3) == 0 ? 8 + Pick(30) : 1 + Pick(5);
    std::string text = "(";
    for (int m = 0; m < members; ++m) {
      if (m) text += connector;
      text += depth < 2 && Pick(6) == 0 ? Group(depth + 1) : Name() + Occurrence();
    }
    return text + ")" + Occurrence();
  }

  std::string Mixed() {
    std::string text = "(#PCDATA";
    for (int m = Pick(3) == 0 ? 10 + Pick(30) : Pick(5); m > 0; --m) text += "|" + (Pick(8) == 0 ? Group(1) : Name());
    return text + ")*";
  }

  std::string Declaration(int i) {
    static const char* const omissions[] = {"- -", "- O", "O O"};
    std::string line = "e" + std::to_string(i) + " " + omissions[Pick(3)] + " ";
    const int kind = Pick(20);
    if (kind == 0) return line + "EMPTY";
    if (kind == 1) return line + (Pick(2) ? "CDATA" : "RCDATA");
    if (kind == 2)
      line += "ANY";
    else if (kind < 9)
      line += Mixed();
    else
      line += Group(0);
    if (Pick(6) == 0) line += " -(" + Name() + ")";
    if (Pick(5) == 0) line += " +(" + Name() + ")";
    return line;
  }

  std::mt19937& random_;
  const int count_;
};

// What a walk leaves in the stack slots just above the top, which a later
// rewind of a pop or of an open can bring back into view, and in the last
// closed entry.
struct Leftovers {
  std::vector<std::uint32_t> slots;  // per slot: element, flags, state, indexes, tag number
  ClosedEntry closed;

  static Leftovers Take() {
    Leftovers l{};
    for (int i = Session->Depth + 1; i <= Session->Depth + 3 && i < kStackEntries; ++i) {
      const OpenElementEntry& entry = Session->Stack[i];
      l.slots.insert(l.slots.end(),
                     {entry.Element, entry.Flags, entry.State, entry.TokenIndex, entry.SavedIndex, entry.TagNumber});
    }
    l.closed = LastClosedEntry();
    return l;
  }
  bool operator==(const Leftovers& o) const {
    return slots == o.slots && closed.Element == o.closed.Element && closed.TagNumber == o.closed.TagNumber &&
           closed.Flags == o.closed.Flags;
  }
};

// The engine after one event or rewind: the journaled state and the
// per-tag values the walk also writes.
struct Moment {
  EngineSnapshot state;
  std::uint32_t stateBits;
  std::int16_t impliedCount;
  std::uint16_t pendingToken;
  std::uint32_t restarts;  // since the run began
  std::uint32_t rounds;    // of the start-tag loop in the event; 0 for a rewind
  Leftovers leftovers;
};

std::string Differences(const Moment& a, const Moment& b) {
  std::ostringstream out;
  out << DescribeDifferences(a.state, b.state);
  if (!(a.state == b.state) && out.str().empty()) out << "snapshots differ\n";
  if (a.stateBits != b.stateBits) out << "StateBits " << a.stateBits << " vs " << b.stateBits << "\n";
  if (a.impliedCount != b.impliedCount) out << "ImpliedCount differs\n";
  if (a.pendingToken != b.pendingToken) out << "PendingToken differs\n";
  if (a.restarts != b.restarts) out << "restarts " << a.restarts << " vs " << b.restarts << "\n";
  if (a.rounds != b.rounds) out << "rounds " << a.rounds << " vs " << b.rounds << "\n";
  if (!(a.leftovers == b.leftovers)) out << "leftovers above the top differ\n";
  return out.str();
}

struct Outcome {
  bool opened = false;
  std::vector<Moment> moments;
  std::string trace;
  JournalPosition journalEnd = 0;
  std::vector<std::uint8_t> journal;
  int pcdataTokens = 0;  // data events where the top's current token was #PCDATA or a nested group
};

// The engine's switches between a walk's plain and quicker ways; all on by
// default.
struct Walks {
  bool RunsAtOnce = true;
  bool RestartsInPlace = true;
  bool InclusionsUnwalked = true;
  bool ReachableRecordsOnly = true;
  bool PcdataAtOnce = true;
};

void SetWalks(const Walks& walks) {
  Settings.PassChoiceRunsAtOnce = walks.RunsAtOnce;
  Settings.RestartGroupsInPlace = walks.RestartsInPlace;
  Settings.InclusionsPassUnwalked = walks.InclusionsUnwalked;
  Settings.WriteOnlyReachableRecords = walks.ReachableRecordsOnly;
  Settings.PcdataOpensAtOnce = walks.PcdataAtOnce;
}

// Where the rewinds between events go: back to any earlier event boundary,
// or as the table engine's go. Then the events come in phases: outside a
// table, where none may be rewound to; in a table, rewound to a boundary
// since its start; and in a table whose start is kept aside as a
// checkpoint, which a rewind restores.
enum class Rewinds { Anywhere, AsTables };
enum class Phase { Outside, Table, Kept };

// Runs the events that `seed` chooses on `dtd`; the choices depend only on
// the seed, so both walks see the same events.
Outcome RunEvents(const std::vector<std::string>& dtd, std::uint32_t seed, const Walks& walks,
                  Rewinds rewinds = Rewinds::Anywhere) {
  SetWalks(walks);
  Engine.LastClosedEntry = {};  // not the session's: the last run left it
  Outcome outcome;
  EngineRun run(dtd);
  outcome.opened = run.Opened();
  if (!outcome.opened) return outcome;
  std::mt19937 random(seed);
  const std::uint32_t restartsBefore = ElementRestarts();
  std::vector<JournalPosition> boundaries;
  std::vector<std::uint16_t> ids;
  for (std::uint32_t id = Lgc->FirstRealElement; id < LgcElementCount(); ++id) ids.push_back(std::uint16_t(id));
  Phase phase = rewinds == Rewinds::Anywhere ? Phase::Table : Phase::Outside;
  // What the output stage relies on after every event: the entries below
  // the depth that TakeChangedDepth answers are, element and tag number,
  // the ones the stack had after the event before.
  TakeChangedDepth();
  StackIdentities read = TakeStackIdentities();
  for (int i = 0; i < 80; ++i) {
    if (rewinds == Rewinds::AsTables) {
      const std::uint32_t turn = std::uint32_t(random() % 10);
      if (phase == Phase::Outside && turn == 0) {
        phase = Phase::Table;
        boundaries.clear();
      } else if (phase != Phase::Outside && turn == 0) {
        DropEngineCheckpoint();
        phase = Phase::Outside;
      } else if (phase == Phase::Table && turn == 1 && !boundaries.empty()) {
        if (!TakeEngineCheckpoint(boundaries.front())) ADD_FAILURE() << "no checkpoint";
        phase = Phase::Kept;
      }
      SetNextEventOuterReach(phase == Phase::Table);
    }
    boundaries.push_back(GetJournalPosition());
    const int kind = int(random() % 20);
    const std::uint16_t id = ids[random() % ids.size()];
    std::uint32_t rounds = 0;
    if (kind < 11) {
      run.Start(id);
    } else if (kind < 15) {
      run.End(kind == 14 && random() % 4 == 0 ? 0 : id);
    } else if (kind < 18 || phase == Phase::Outside) {
      outcome.pcdataTokens +=
          Session->CurrentToken.Element == kPcdataElement || IsInternalElement(Session->CurrentToken.Element);
      run.Data();
    } else if (phase == Phase::Kept) {
      if (!RestoreEngineCheckpoint()) ADD_FAILURE() << "restore failed";
      boundaries.resize(1);
    } else {
      const std::size_t back = random() % boundaries.size();
      if (!RewindJournal(boundaries[back])) ADD_FAILURE() << "rewind failed";
      DiscardJournalRedo();
      boundaries.resize(back);
    }
    if (kind < 18) rounds = StartTagRoundsOfLastEvent();
    const int changed = TakeChangedDepth();
    for (int d = 0; d < changed && d < int(read.size()); ++d)
      if (Session->Stack[d].Element != read[d].first || Session->Stack[d].TagNumber != read[d].second)
        ADD_FAILURE() << "entry " << d << " changed below the changed depth " << changed << " after event " << i;
    read = TakeStackIdentities();
    Session->JournalMark = 0;  // a value the next tag sets; not part of the comparison
    outcome.moments.push_back(Moment{EngineSnapshot::Take(), Session->StateBits, Session->ImpliedCount,
                                     Session->PendingToken, ElementRestarts() - restartsBefore, rounds,
                                     Leftovers::Take()});
  }
  outcome.trace = run.Trace();
  outcome.journalEnd = GetJournalPosition();
  outcome.journal = JournalBytesFrom(0);
  return outcome;
}

void ExpectSameMoments(const Outcome& slow, const Outcome& fast) {
  ASSERT_EQ(slow.opened, fast.opened);
  ASSERT_EQ(slow.moments.size(), fast.moments.size());
  for (std::size_t m = 0; m < slow.moments.size(); ++m)
    ASSERT_EQ(Differences(slow.moments[m], fast.moments[m]), "") << "after event " << m;
}

void ExpectSameOutcome(const Outcome& slow, const Outcome& fast) {
  ExpectSameMoments(slow, fast);
  ASSERT_EQ(slow.trace, fast.trace);
}

// What reshapes a random DTD's declarations.
using Shape = std::vector<std::string> (*)(std::vector<std::string>);

// Random DTD number `d` of a seed, the seed of its events, and the text
// that names it in a failure.
struct RandomCase {
  std::vector<std::string> dtd;
  std::uint32_t events;
  std::string label;
};

RandomCase MakeCase(std::uint32_t seed, std::uint32_t d, Shape shape = nullptr) {
  std::mt19937 random(seed * 65537 + d);
  RandomCase c;
  c.dtd = DtdMaker(random).Make();
  if (shape) c.dtd = shape(std::move(c.dtd));
  c.events = static_cast<std::uint32_t>(random());
  c.label = "seed " + std::to_string(seed) + " dtd " + std::to_string(d) + ":\n";
  for (const std::string& line : c.dtd) c.label += line + "\n";
  return c;
}

// The random cases of each comparison: 300, and in the sanitizer build the
// first 100, or 250 where the rewinds go as the table engine's do (its rare
// cases that restore a checkpoint over spilled journal blocks begin after
// case 200). So the comparisons together still reach every line and branch of
// the converter that they reach with 300 each.
int WalkCases(Rewinds rewinds) { return testing_support::CaseCount(300, rewinds == Rewinds::AsTables ? 250 : 100); }

// `per300` of every 300 cases: what the counts below expect at the least.
int OfTheCases(int per300, Rewinds rewinds = Rewinds::Anywhere) { return per300 * WalkCases(rewinds) / 300; }

// Runs the events of the random cases of `seed`, their DTDs reshaped by
// `shape`, with the walks `slow` and then `fast`, and hands each pair of
// outcomes where either opened to `compare`; how many it handed.
template <class Compare>
int CompareWalks(std::uint32_t seed, Shape shape, Walks slow, Walks fast, Compare compare,
                 Rewinds rewinds = Rewinds::Anywhere) {
  int compared = 0;
  for (int d = 0; d < WalkCases(rewinds) && !::testing::Test::HasFatalFailure(); ++d) {
    const RandomCase c = MakeCase(seed, std::uint32_t(d), shape);
    SCOPED_TRACE(c.label);
    Outcome a, b;
    try {
      a = RunEvents(c.dtd, c.events, slow, rewinds);
      b = RunEvents(c.dtd, c.events, fast, rewinds);
    } catch (const std::exception&) {
      continue;  // a model the builder does not take
    }
    if (!a.opened && !b.opened) continue;
    ++compared;
    compare(a, b);
  }
  SetWalks(Walks{});
  return compared;
}

TEST(WalkRuns, PassingARunAtOnceLeavesWhatTheSingleStepsLeave) {
  Walks slow;
  slow.RunsAtOnce = false;
  const testing_support::TestSeed seed(17);
  const int compared = CompareWalks(seed, nullptr, slow, Walks{}, ExpectSameOutcome);
  // Most random DTDs build and open.
  EXPECT_GT(compared, OfTheCases(200));
}

// Mixed content as large DTDs write it, "((#PCDATA|...)*)": a nested
// repeating choice group inside the element, which a walk completes and
// opens again whenever a tag follows character data.
std::vector<std::string> WithNestedMixedContent(std::vector<std::string> dtd) {
  for (std::string& line : dtd) {
    const std::size_t at = line.find(" (#PCDATA");
    if (at == std::string::npos) continue;
    const std::size_t end = line.find(")*", at);
    if (end == std::string::npos) continue;
    line.insert(end + 2, ")");
    line.insert(at + 1, "(");
  }
  return dtd;
}

TEST(WalkRuns, RestartingAGroupInPlaceLeavesWhatItsPopAndOpenLeave) {
  Walks slow;
  slow.RestartsInPlace = false;
  int restarted = 0;
  const testing_support::TestSeed seed(23);
  const int compared =
      CompareWalks(seed, WithNestedMixedContent, slow, Walks{}, [&](const Outcome& a, const Outcome& b) {
        ExpectSameOutcome(a, b);
        // The restart writes fewer records than the pop and the open.
        if (b.journalEnd != a.journalEnd) ++restarted;
      });
  EXPECT_GT(compared, OfTheCases(200));
  EXPECT_GT(restarted, OfTheCases(50));
}

// Inclusions nearly everywhere: two of every three elements include two
// others, beside the inclusions the maker gives.
std::vector<std::string> WithInclusions(std::vector<std::string> dtd) {
  const std::size_t n = dtd.size();
  for (std::size_t i = 0; i < n; ++i)
    if (i % 3 != 2 && dtd[i].find(" +(") == std::string::npos)
      dtd[i] += " +(e" + std::to_string((i * 7 + 3) % n) + "|e" + std::to_string((i * 5 + 1) % n) + ")";
  return dtd;
}

// The walk left out would have been undone whole, but a restart it made is
// counted all the same: the counts are compared apart, and a run where they
// differ is one where a walk was left out.
TEST(WalkRuns, AnInclusionPlacedUnwalkedLeavesWhatTheUndoneWalkLeaves) {
  Walks slow;
  slow.InclusionsUnwalked = false;
  int unwalked = 0;
  const testing_support::TestSeed seed(29);
  const int compared = CompareWalks(seed, WithInclusions, slow, Walks{}, [&](const Outcome& a, Outcome b) {
    if (!b.moments.empty() && b.moments.back().restarts != a.moments.back().restarts) ++unwalked;
    for (std::size_t m = 0; m < b.moments.size() && m < a.moments.size(); ++m)
      b.moments[m].restarts = a.moments[m].restarts;
    ExpectSameOutcome(a, b);
  });
  EXPECT_GT(compared, OfTheCases(200));
  EXPECT_GT(unwalked, OfTheCases(20));
}

// CompareWalks on the DTDs as the maker makes them and as `shape` reshapes
// them. For each, most cases compare, and the pairs that `compare` counts
// (it answers how many it found in a pair) pass `least` of every 300 cases.
template <class Compare>
void CompareAsMadeAndShaped(std::uint32_t seed, Shape shape, Walks slow, int least, Compare compare,
                            Rewinds rewinds = Rewinds::Anywhere) {
  for (const Shape made : {Shape(nullptr), shape}) {
    int counted = 0;
    const int compared = CompareWalks(
        seed, made, slow, Walks{}, [&](const Outcome& a, const Outcome& b) { counted += compare(a, b); }, rewinds);
    EXPECT_GT(compared, OfTheCases(200, rewinds));
    EXPECT_GT(counted, OfTheCases(least, rewinds));
  }
}

// Data opens #PCDATA at once where the start-tag loop decides so at its
// walk's first step: the same states, trace and journal, byte for byte,
// also where #PCDATA begins a nested group that the walk enters first.
TEST(WalkRuns, OpeningPcdataAtOnceLeavesWhatTheStartTagLoopLeaves) {
  Walks slow;
  slow.PcdataAtOnce = false;
  const testing_support::TestSeed seed(37);
  CompareAsMadeAndShaped(seed, WithNestedMixedContent, slow, 500, [](const Outcome& a, const Outcome& b) {
    ExpectSameOutcome(a, b);
    EXPECT_EQ(a.journal, b.journal);
    return b.pcdataTokens;
  });
}

// The engine told before each event whether a table's rewind may reach it,
// as the scanner tells it, leaves out the records that no rewind can reach:
// outside a table, and in a table whose start is kept, all but those of an
// included or excluded element's walk. Inclusions nearly everywhere make
// those walks common, and exclusions undo them.
TEST(WalkRuns, LeavingOutUnreachableRecordsLeavesWhatWritingThemLeaves) {
  Walks slow;
  slow.ReachableRecordsOnly = false;
  const testing_support::TestSeed seed(31);
  CompareAsMadeAndShaped(
      seed, WithInclusions, slow, 150,
      [](const Outcome& a, const Outcome& b) {
        ExpectSameMoments(a, b);
        return int(b.journalEnd < a.journalEnd);
      },
      Rewinds::AsTables);
}

}  // namespace
}  // namespace sg2prs
