/*
 * Plays a small tag language through the installed table model in the way the conversion engine
 * does. Parse turns the text into text, start and end events, with each tag's attributes packed as
 * NUL-separated pairs. Play walks those events and closes omitted ends by element level. It hands
 * each model element to Element, which matches it, starts the measuring pass at a table start,
 * steps the state machine and runs the handler. When the table's end finishes measuring, Play
 * rewinds to the table's start for the writing pass. Install must come before any play, and
 * Pieces, Head and ColWidths read back what was written.
 */
#include "tests/converter/tables/keyword_model_player.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "converter/io/script_output.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"

namespace sg2prs::testing_tables {

void KeywordModelTest::Install(std::uint16_t modelFlags) {
  state_.CreateOutput(dir_ / "out.txt");
  state_.MakeLgc(modelFlags);
  state_.MakeTables();
  // Every block a table made is released by the table's end or its hook.
  state_.ExpectEmptyHeap("a table's block was not released");
  SelectTableModel();
  ASSERT_NE(Tables->Model, nullptr);
  // The abandonment count and the open-element stacks start empty for each installed model.
  Abandoned = 0;
  openLevels_.clear();
  openNames_.clear();
}

void KeywordModelTest::Uninstall() { state_.Release(); }

std::vector<KeywordModelTest::Event> KeywordModelTest::Parse(const std::string& text) {
  std::vector<Event> events;
  std::size_t i = 0;
  // A word ends at a blank, '>' or '=', so an unquoted value stops at the same marks.
  auto word = [&] {
    const std::size_t from = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '>' && text[i] != '=')
      ++i;
    return text.substr(from, i - from);
  };
  auto blanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  // For example, <td width="5" x> gives a start event td whose attributes are width, NUL, 5, NUL,
  // x, NUL, NUL, NUL. Text between tags becomes a text event that carries the text in Name.
  while (i < text.size()) {
    if (text[i] != '<') {
      // find gives npos when no tag follows, and min cuts it to the text's end.
      const std::size_t end = std::min(text.find('<', i), text.size());
      events.push_back({Event::Text, text.substr(i, end - i), {}});
      i = end;
      continue;
    }
    ++i;
    const bool end = i < text.size() && text[i] == '/';
    if (end) ++i;
    Event event{end ? Event::End : Event::Start, word(), {}};
    for (blanks(); i < text.size() && text[i] != '>'; blanks()) {
      std::string name = word();
      std::string value;
      if (i < text.size() && text[i] == '=') {
        ++i;
        if (i < text.size() && text[i] == '"') {
          const std::size_t close = text.find('"', i + 1);
          value = text.substr(i + 1, close - i - 1);
          i = close + 1;
        } else {
          value = word();
        }
      }
      // A name given without '=' still gets an empty value, so every pair has two NULs.
      event.Attributes += name + '\0' + value + '\0';
    }
    // The extra NUL closes the list, so a tag without attributes has just one NUL.
    event.Attributes += '\0';
    ++i;  // the '>'
    events.push_back(std::move(event));
  }
  return events;
}

// Abandon leaves the table the way the engine does: no pass, state 0, scratch file closed and the
// model's hook releasing its block.
void KeywordModelTest::Abandon() {
  TableReading.Pass = kNoTablePass;
  Tables->State = 0;
  CloseTableScratchFile();
  Tables->Model->TableEndHook();
  openLevels_.clear();
  openNames_.clear();
  ++Abandoned;
}

Status KeywordModelTest::Element(const Event& event, bool end) {
  // snprintf cuts a long name to the fixed buffer and keeps it terminated.
  std::snprintf(Tables->ElementName, sizeof Tables->ElementName, "%s", event.Name.c_str());
  MatchTableElement(end);
  // Outside a table only a table start matters; it clears the table's counters, widths and grid
  // before measuring begins.
  if (TableReading.Pass == kNoTablePass) {
    if (end || Tables->Event != Tables->TableEvent) return kOk;
    Tables->OpenLevels = 0;
    Tables->State = 0;
    Tables->HeaderRows = 0;
    std::fill(std::begin(Tables->Widths), std::end(Tables->Widths), 0);
    std::memset(Tables->Grid, 0, sizeof Tables->Grid);
    Tables->Failure = kOk;
    TableReading.Pass = kMeasuringPass;
  }
  if (Tables->Event == kNoTableEvent) return kOk;
  // The state machine may refuse the event before any handler runs.
  if (const Status status = StepTableStateMachine(); status != kOk) return status;
  const std::uint16_t level = Tables->Element->Level;
  if (end) {
    // An end at level 2 keeps the mask 3, so only the bits of levels 0 and 1 stay set.
    Tables->OpenLevels &= static_cast<std::uint16_t>((1u << level) - 1);
  } else {
    // A start keeps the levels below it and sets its own. For example, 1011 with a start at level
    // 2 becomes 0011 | 0100 = 0111.
    Tables->OpenLevels = static_cast<std::uint16_t>((Tables->OpenLevels & ((1u << level) - 1)) | 1u << level);
    // The attributes are copied into the member so the pointer the handler scans stays valid after
    // the event goes.
    attributes_ = event.Attributes;
    CurrentScan.NextAttribute = reinterpret_cast<std::uint8_t*>(attributes_.data());
  }
  const TableModelElement* element = Tables->Element;
  Status status = element->Handler();
  // A failure that the handler recorded in Tables overrides its returned status.
  if (Tables->Failure != kOk) status = Tables->Failure;
  // The end of the table element moves measuring on to writing, and writing on to no pass.
  if (status == kOk && end && element->StartEvent == Tables->TableEvent)
    TableReading.Pass = TableReading.Pass == kMeasuringPass ? kWritingPass : kNoTablePass;
  return status;
}

Status KeywordModelTest::Play(const std::string& text, int stopAfter) {
  const std::vector<Event> events = Parse(text);
  auto levelOf = [&](const std::string& name) -> int {
    for (const TableModelElement& element : Tables->Model->Elements)
      if (CompareTableNames(element.Name, name) == 0) return element.Level;
    return -1;
  };
  Status first = kOk;
  std::size_t tableStart = 0;
  int measured = 0;
  // A failure of a step: a refusal in the measuring pass abandons the table;
  // any other keeps the pass, as the engine does.
  auto failed = [&](Status status) {
    if (status == kOk) return false;
    if (first == kOk) first = status;
    if (TableReading.Pass == kMeasuringPass && status == kTableEventRefused) {
      Abandon();
      return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& event = events[i];
    // With stopAfter 2, the third event met while measuring is not played and Play returns.
    if (TableReading.Pass == kMeasuringPass && stopAfter > 0 && measured++ == stopAfter) return first;
    if (event.What == Event::Text) {
      // A failed write is kept as a failure of a step.
      if (TableReading.Pass == kWritingPass && TableReading.InCellText) failed(PutOutputString(event.Name.c_str()));
      continue;
    }
    const int level = levelOf(event.Name);
    // Names that are not in the model's element list are skipped like text.
    if (level < 0) continue;
    const std::uint8_t passBefore = TableReading.Pass;
    bool abandoned = false;
    if (event.What == Event::Start) {
      // Omitted ends: the open elements of this level and below it close.
      while (!abandoned && !openLevels_.empty() && openLevels_.back() >= level) {
        const Event close{Event::End, openNames_.back(), {}};
        openLevels_.pop_back();
        openNames_.pop_back();
        abandoned = failed(Element(close, true));
      }
      if (abandoned) return first;
      // The table's first event is remembered so the writing pass can start from it again.
      if (TableReading.Pass == kNoTablePass) tableStart = i;
      abandoned = failed(Element(event, false));
      // Only elements opened inside a table are tracked, so those outside one never get closed
      // later.
      if (!abandoned && TableReading.Pass != kNoTablePass) {
        openLevels_.push_back(static_cast<std::uint16_t>(level));
        openNames_.push_back(event.Name);
      }
    } else {
      // An end closes the first open element of its name and every element opened after it; an end
      // matching nothing is ignored.
      const auto open = std::find_if(openNames_.begin(), openNames_.end(),
                                     [&](const std::string& name) { return CompareTableNames(name, event.Name) == 0; });
      if (open == openNames_.end()) continue;
      const std::size_t depth = static_cast<std::size_t>(open - openNames_.begin());
      while (!abandoned && openNames_.size() > depth) {
        const Event close{Event::End, openNames_.back(), {}};
        openLevels_.pop_back();
        openNames_.pop_back();
        abandoned = failed(Element(close, true));
      }
    }
    if (abandoned) return first;
    if (passBefore == kMeasuringPass && TableReading.Pass == kWritingPass) {
      // When the table started at event 0 the index wraps below zero, and the loop's ++i brings it
      // back to 0.
      i = tableStart - 1;  // the writing pass reads the table again
      openLevels_.clear();
      openNames_.clear();
    }
  }
  if (TableReading.Pass == kMeasuringPass && stopAfter == 0) {
    // The input ended inside the table.
    Abandon();
    if (first == kOk) first = kTableEventRefused;
  }
  return first;
}

// The count equals the number of events, so the stop never fires. The nonzero count only keeps
// Play from abandoning a table still being measured at the end.
Status KeywordModelTest::Measure(const std::string& text) { return Play(text, static_cast<int>(Parse(text).size())); }

// Pieces split on blank lines: "\r\n\r\nA\r\n\r\nB" gives A and B. Text before the first mark is
// kept as a piece when there is some, and output with no mark is one piece.
std::vector<std::string> KeywordModelTest::Pieces() {
  const std::string text = state_.Output();
  std::vector<std::string> pieces;
  const std::string mark = "\r\n\r\n";
  std::size_t at = text.find(mark);
  if (at != 0 && !text.empty()) pieces.push_back(text.substr(0, at));
  while (at != std::string::npos) {
    const std::size_t next = text.find(mark, at + mark.size());
    pieces.push_back(text.substr(at + mark.size(), next == std::string::npos ? next : next - at - mark.size()));
    at = next;
  }
  return pieces;
}

// Head returns the first piece that starts the table, or an empty string when there is none.
std::string KeywordModelTest::Head() {
  for (const std::string& piece : Pieces())
    if (piece.rfind("@Z_TBL_BEG = ", 0) == 0) return piece;
  return "";
}

std::string KeywordModelTest::ColWidths() {
  const std::string head = Head();
  const std::size_t from = head.find("COLWIDTHS(");
  if (from == std::string::npos) return "";
  // 10 is the length of COLWIDTHS( and the widths run up to the next ')'.
  return head.substr(from + 10, head.find(')', from) - from - 10);
}

}  // namespace sg2prs::testing_tables
