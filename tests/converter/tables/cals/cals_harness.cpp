/*
 * Turns CALS tgroups, or simple markup, into lists of element start, element end and text events,
 * then plays them through the engine's table match, state machine and model handlers. Each
 * CalsHarness owns its own conversion heap and output file. Run follows the engine's two passes: a
 * table is read once while measuring, then its events are replayed from the table's start in the
 * writing pass, the only pass in which texts are written. SetTag stands in for the instance
 * scanner and fills the element name and attribute buffer before each match. A failing step
 * abandons the table, which closes its scratch file and calls the model's end hook, and the rest
 * of the tgroup is skipped.
 */
#include "cals_harness.h"

#include <algorithm>
#include <cstring>

#include "converter/io/script_output.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_state.h"

namespace cals_test {

using namespace sg2prs;

namespace {

// Attributes default to none, because end and text events carry none.
void Add(Events& events, Event::Kind kind, const std::string& name, const Attributes& attributes = {}) {
  events.push_back({kind, name, attributes});
}

// Colspec and spanspec have no content, so each becomes a start followed at once by its end.
void AddEmpty(Events& events, const std::string& name, const Attributes& attributes) {
  Add(events, Event::kStart, name, attributes);
  Add(events, Event::kEnd, name);
}

// Emits the section start, then the section's own colspecs as empty elements, then each row with
// its entries, then the section end. An entry with empty text gets no text event, so the model
// sees only its start and its end.
void AddSection(Events& events, const std::string& name, const CalsSection& section) {
  Add(events, Event::kStart, name);
  for (const Attributes& colspec : section.colspecs) AddEmpty(events, "colspec", colspec);
  for (const CalsRow& row : section.rows) {
    Add(events, Event::kStart, "row", row.attributes);
    for (const CalsEntry& entry : row.entries) {
      Add(events, Event::kStart, "entry", entry.attributes);
      if (!entry.text.empty()) Add(events, Event::kText, entry.text);
      Add(events, Event::kEnd, "entry");
    }
    Add(events, Event::kEnd, "row");
  }
  Add(events, Event::kEnd, name);
}

// The tag list as the instance scanner leaves it: name NUL value NUL ...,
// an empty name at the end.
void SetTag(const std::string& name, const Attributes& attributes) {
  // The match reads the name from Tables->ElementName, so the name is copied there before the
  // attribute list is built.
  std::strncpy(Tables->ElementName, name.c_str(), kElementNameSize - 1);
  std::uint8_t* at = CurrentScan.AttributeBuffer;
  // For {cols, 2} the buffer holds "cols" NUL "2" NUL, then the closing NUL: 8 bytes in all, with
  // AttributeLength 8 and AttributeCount 1.
  for (const auto& [key, value] : attributes) {
    for (const std::string* text : {&key, &value}) {
      std::memcpy(at, text->c_str(), text->size() + 1);
      at += text->size() + 1;
    }
  }
  *at++ = 0;
  // The length counts the final NUL. NextAttribute is rewound so that the handlers read the list
  // from its first pair.
  CurrentScan.AttributeLength = static_cast<std::uint16_t>(at - CurrentScan.AttributeBuffer);
  CurrentScan.AttributeCount = static_cast<std::uint16_t>(attributes.size());
  CurrentScan.NextAttribute = CurrentScan.AttributeBuffer;
}

// Uses the engine's own name comparison, so the match follows CompareTableNames rather than exact
// bytes.
bool IsFrameElement(const std::string& name) {
  for (const char* frame : Tables->Model->FrameElements)
    if (CompareTableNames(frame, name) == 0) return true;
  return false;
}

// Clears what an earlier table left in the shared table state before the measuring pass of a new
// table: open levels, state, header count, every width and every grid cell.
void BeginMeasuring() {
  Tables->OpenLevels = 0;
  Tables->State = 0;
  Tables->HeaderRows = 0;
  std::fill(std::begin(Tables->Widths), std::end(Tables->Widths), 0);
  std::fill(std::begin(Tables->Grid), std::end(Tables->Grid), TableCell{});
  TableReading.Pass = kMeasuringPass;
}

// The engine's steps for a model element inside a table.
Status ModelStart() {
  // The state machine runs first. If it refuses the step, the handler is never called and its
  // status goes back to Run.
  if (const Status status = StepTableStateMachine(); status != kOk) return status;
  const std::uint16_t level = Tables->Element->Level;
  // Sets this level's bit and clears every higher bit, so that only the open levels stay marked.
  // For example, level 2 on 0b1011 gives (0b1011 & 0b011) | 0b100 = 0b111.
  Tables->OpenLevels = static_cast<std::uint16_t>((Tables->OpenLevels & ((1u << level) - 1)) | (1u << level));
  return Tables->Element->Handler();
}

Status ModelEnd() {
  if (const Status status = StepTableStateMachine(); status != kOk) return status;
  // Clears this level's bit and every bit above it, so level 2 turns 0b111 into 0b011.
  Tables->OpenLevels &= static_cast<std::uint16_t>((1u << Tables->Element->Level) - 1);
  return Tables->Element->Handler();
}

// Puts the pass back to no table and the state to zero, so the events that follow are read as
// outside any table.
void Abandon() {
  TableReading.Pass = kNoTablePass;
  Tables->State = 0;
  CloseTableScratchFile();
  Tables->Model->TableEndHook();
}

}  // namespace

// The optional sections go in markup order: thead, then a tfoot placed before tbody, then tbody,
// then a tfoot placed after it.
Events TgroupEvents(const CalsTgroup& tgroup, const std::string& table, const Attributes& tableAttributes) {
  Events events;
  if (!table.empty()) Add(events, Event::kStart, table, tableAttributes);
  Add(events, Event::kStart, "tgroup", tgroup.attributes);
  for (const Attributes& colspec : tgroup.colspecs) AddEmpty(events, "colspec", colspec);
  for (const Attributes& spanspec : tgroup.spanspecs) AddEmpty(events, "spanspec", spanspec);
  if (tgroup.thead) AddSection(events, "thead", *tgroup.thead);
  if (tgroup.tfoot) AddSection(events, "tfoot", *tgroup.tfoot);
  AddSection(events, "tbody", tgroup.tbody);
  if (tgroup.tfootAfter) AddSection(events, "tfoot", *tgroup.tfootAfter);
  Add(events, Event::kEnd, "tgroup");
  if (!table.empty()) Add(events, Event::kEnd, table);
  return events;
}

Events EventsFromMarkup(std::string_view markup) {
  Events events;
  std::size_t at = 0;
  auto isBlank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (at < markup.size()) {
    if (markup[at] != '<') {
      // Text runs to the next '<' or to the end of the markup, and a run made only of blanks is
      // dropped.
      const std::size_t end = std::min(markup.find('<', at), markup.size());
      const std::string_view text = markup.substr(at, end - at);
      if (!std::all_of(text.begin(), text.end(), isBlank)) Add(events, Event::kText, std::string(text));
      at = end;
      continue;
    }
    const std::size_t close = markup.find('>', at);
    // The tag is everything between '<' and the next '>'. A leading '/' makes it an end tag, and
    // the rest of the tag is its name.
    std::string_view tag = markup.substr(at + 1, close - at - 1);
    at = close + 1;
    if (tag.front() == '/') {
      Add(events, Event::kEnd, std::string(tag.substr(1)));
      continue;
    }
    std::size_t i = 0;
    while (i < tag.size() && !isBlank(tag[i])) ++i;
    // The name ends at the first blank. Attributes follow as key=value pairs separated by blanks.
    const std::string name(tag.substr(0, i));
    Attributes attributes;
    while (i < tag.size()) {
      while (i < tag.size() && isBlank(tag[i])) ++i;
      if (i == tag.size()) break;
      const std::size_t equals = tag.find('=', i);
      std::string key(tag.substr(i, equals - i));
      i = equals + 1;
      std::string value;
      // A quoted value may hold blanks, as in colwidth=" 2* + 72pt ". An unquoted value ends at
      // the next blank.
      if (tag[i] == '"') {
        const std::size_t quote = tag.find('"', i + 1);
        value = std::string(tag.substr(i + 1, quote - i - 1));
        i = quote + 1;
      } else {
        const std::size_t start = i;
        while (i < tag.size() && !isBlank(tag[i])) ++i;
        value = std::string(tag.substr(start, i - start));
      }
      attributes.emplace_back(std::move(key), std::move(value));
    }
    Add(events, Event::kStart, name, attributes);
    // Only colspec and spanspec get their end here. Every other element needs its own end tag in
    // the markup.
    if (name == "colspec" || name == "spanspec") Add(events, Event::kEnd, name);
  }
  return events;
}

CalsHarness::CalsHarness() {
  // The output file in the scratch directory and the table state are created before the table
  // model is selected.
  state_.MakeLgc(0x02);
  state_.CreateOutput(dir_ / "out.txt");
  state_.MakeTables();
  SelectTableModel();
}

std::size_t CalsHarness::LiveModelBlocks() const { return state_.BlocksBeyondOwn(); }

RunResult CalsHarness::Run(const Events& events) {
  RunResult result;
  // Holds the index of the event that opened the current table, so the writing pass can replay the
  // table from that event.
  std::size_t tableStart = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& event = events[i];
    Status status = kOk;
    if (event.kind == Event::kText) {
      // Texts are dropped outside a table and while measuring. This is why the golden test's title
      // text never appears in the output.
      if (TableReading.Pass == kWritingPass) status = PutOutputString(event.name.c_str());
    } else if (event.kind == Event::kStart) {
      SetTag(event.name, event.attributes);
      MatchTableElement(false);
      // Outside a table, only the table event opens one. Any other start is skipped, but a frame
      // element first calls the model's frame hook when the model has one.
      if (TableReading.Pass == kNoTablePass) {
        if (Tables->Event != Tables->TableEvent) {
          if (IsFrameElement(event.name) && Tables->Model->TableFrameHook) Tables->Model->TableFrameHook();
          continue;
        }
        BeginMeasuring();
        tableStart = i;
      }
      // Starts that match no table element, such as a title inside a table, reach no handler.
      if (Tables->Event != kNoTableEvent) status = ModelStart();
    } else {
      // An end outside a table is ignored. Inside a table, the name is matched as an end before
      // the handler runs.
      if (TableReading.Pass == kNoTablePass) continue;
      std::strncpy(Tables->ElementName, event.name.c_str(), kElementNameSize - 1);
      MatchTableElement(true);
      if (Tables->Event == kNoTableEvent) continue;
      status = ModelEnd();
      // TableEvent + 1 is the end of the table. After measuring, i is set to tableStart - 1 so
      // that the loop's ++i lands on the table's start. At tableStart 0 the size_t wraps around
      // and the increment brings it back to 0. After writing, the table is finished.
      if (status == kOk && Tables->Event == Tables->TableEvent + 1) {
        if (TableReading.Pass == kMeasuringPass) {
          TableReading.Pass = kWritingPass;
          i = tableStart - 1;  // read the table again from its start
        } else {
          TableReading.Pass = kNoTablePass;
        }
      }
    }
    // A handler may report failure through Tables->Failure while still returning kOk, and that
    // failure counts as the step's status.
    if (status == kOk && Tables->Failure != kOk) status = Tables->Failure;
    if (status == kOk) continue;
    // Only the first failing status is kept. Later failures still abandon their tables but leave
    // the status unchanged.
    if (!result.status) result.status = static_cast<std::uint32_t>(status);
    if (TableReading.Pass != kNoTablePass) {
      // The skip loop stops on the tgroup's end event, and the for loop's ++i then resumes after
      // it. If the end never comes, the loop stops at the last event.
      Abandon();
      ++result.abandoned;
      // The rest of the table goes to the rules: skip to its end.
      auto tableEnd = [](const Event& e) { return e.kind == Event::kEnd && e.name == "tgroup"; };
      while (!tableEnd(events[i]) && i + 1 < events.size()) ++i;
    }
  }
  // Input that ends inside a table leaves a pass open. That table is abandoned and counted here,
  // but no status is recorded for it.
  if (TableReading.Pass != kNoTablePass) {
    Abandon();
    ++result.abandoned;
  }
  result.output = state_.Output();
  return result;
}

}  // namespace cals_test
