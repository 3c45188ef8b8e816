/*
 * Builds an engine session from element declarations, feeds it start, end and data events, and
 * turns the journal records each event wrote into a trace of element starts and ends. The
 * constructor collects declared and used names and declares each missing one as "- O (#PCDATA)".
 * It then writes the built file into a scratch directory and opens a session on it, closing any
 * earlier session first. After each event, the journal bytes since the event began are walked
 * record by record, keeping start and pop records of real elements and the any element.
 */
#include "tests/converter/engine/element_trace.h"

#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

#include "converter/driver/session_lifecycle.h"
#include "converter/engine/element_events.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/journal.h"
#include "converter/engine/journal_codes.h"
#include "converter/engine/segmented_array.h"
#include "converter/engine/stream_buffer.h"
#include "converter/lgc/lgc_views.h"
#include "lgc_builder.h"

namespace sg2prs {

namespace {

// These words after a declaration's head are never counted as used names.
const std::set<std::string> kKeywords = {"EMPTY", "CDATA", "RCDATA", "ANY"};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

// A '#' only stops the letter right after it, so "(#PCDATA|idx)*" yields "CDATA" and "idx";
// kKeywords then drops "CDATA".
std::vector<std::string> NamesIn(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < text.size();) {
    if (std::isalpha(static_cast<unsigned char>(text[i])) && (i == 0 || text[i - 1] != '#')) {
      std::size_t j = i;
      while (j < text.size() && IsNameChar(text[j])) ++j;
      names.push_back(text.substr(i, j - i));
      i = j;
    } else {
      ++i;
    }
  }
  return names;
}

// Operand bytes of a record after its code, read forward.
std::size_t RecordLength(const std::vector<std::uint8_t>& j, std::size_t at) {
  // Gives the whole record length, including the code byte at each end. A start record A1 05 00 00
  // A1 is 5 bytes, and a token set of size 1 is 4 + 1 = 5. byteAt reads 0 past the end, so a
  // truncated record never reads out of range, and an unknown code advances one byte.
  const std::uint8_t code = j[at];
  auto byteAt = [&](std::size_t k) { return k < j.size() ? j[k] : 0; };
  switch (code) {
    case kCodeTokenBitCleared:
    case kCodeTokenBitSet:
    case kCodeOccurrenceBit:
    case kCodePoppedTokenIndex: return 3;
    case kCodeOccurrenceBitHigh:
    case kCodeOccurrenceSetSize:
    case kCodeTokenIndexJump:
    case kCodeSavedIndex: return 4;
    case kCodeOccurrenceSet: return 6 + (byteAt(at + 1) | byteAt(at + 2) << 8);
    case kCodeTokenSet:
    case kCodeTokenSetCleared: return 4 + byteAt(at + 1);
    case kCodeElementStart: return 5;
    case kCodeElementPopped: return 9;
    default: return 1;
  }
}

}  // namespace

// Earlier journal bytes sit in LowSpill blocks and the rest in memory up to LowTop. With a block
// size of 4096 and from = 5000, copying starts at block 1 and skips 904 bytes of it.
std::vector<std::uint8_t> JournalBytesFrom(std::uint64_t from) {
  StreamBuffer& journal = *Session->Journal;
  std::vector<std::uint8_t> bytes;
  const std::uint64_t block = journal.BlockSize;
  for (std::uint32_t i = std::uint32_t(from / block); i < journal.LowSpill.Count; ++i) {
    const std::uint8_t* data = SegmentedArrayAt(journal.LowSpill, i);
    const std::uint64_t skip = i * block < from ? from - i * block : 0;
    bytes.insert(bytes.end(), data + skip, data + block);
  }
  const std::uint64_t spilled = journal.LowSpill.Count * block;
  // When from lies inside the spilled blocks, the whole in-memory part is copied.
  const std::uint64_t skip = from > spilled ? from - spilled : 0;
  if (skip < journal.LowTop) bytes.insert(bytes.end(), journal.Data() + skip, journal.Data() + journal.LowTop);
  return bytes;
}

EngineRun::EngineRun(const std::vector<std::string>& declarations, const std::string& instance) {
  lgcbuild::LgcDescription description;
  std::set<std::string> declared, used;
  for (const std::string& line : declarations) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    // Only the head declares names, so "(a|b) - - ..." declares both a and b.
    for (const std::string& name : NamesIn(head)) declared.insert(name);
    std::string o1, o2, rest;
    // The two minimisation fields are read past so that they are not scanned for names.
    words >> o1 >> o2;
    std::getline(words, rest);
    for (const std::string& name : NamesIn(rest))
      if (!kKeywords.count(name)) used.insert(name);
  }
  // Every tag name in the instance counts as used, with an end tag's '/' removed.
  for (std::size_t i = 0; i < instance.size(); ++i) {
    if (instance[i] != '<') continue;
    std::size_t j = instance.find('>', i);
    std::string name = instance.substr(i + 1, j - i - 1);
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    used.insert(name);
  }
  // Declarations are added in the given order, which makes the first of them the document element;
  // the undeclared names follow.
  for (const std::string& line : declarations) description.Element(line);
  for (const std::string& name : used)
    if (!declared.count(name)) description.Element(name + " - O (#PCDATA)");
  lgcbuild::LgcImage image = lgcbuild::Build(description);
  for (const auto& [name, id] : image.layout.elementIds) {
    if (names_.size() <= id) names_.resize(id + 1);
    names_[id] = name;
  }
  const std::string path = dir_.Write("trace.lgc", std::string(image.bytes.begin(), image.bytes.end()));
  // Closing and clearing first drops any session left by an earlier run, because the session is
  // global.
  CloseSession();
  ClearConversionState();
  opened_ = OpenSession(path.c_str());
  if (opened_ && !instance.empty()) Feed(instance);
}

EngineRun::~EngineRun() { CloseSession(); }

// The search starts at id 2, and only real element ids match, so special ids are never returned
// for a name.
std::uint16_t EngineRun::Id(const std::string& name) const {
  for (std::size_t id = 2; id < names_.size(); ++id)
    if (names_[id] == name && IsRealElementId(std::uint16_t(id))) return std::uint16_t(id);
  return kUndeclaredElement;
}

void EngineRun::Start(std::uint16_t id) { Event(Kind::Start, id); }
void EngineRun::End(std::uint16_t id) { Event(Kind::End, id); }
void EngineRun::Data() { Event(Kind::Data, 0); }

// Characters outside tags and quoted data are skipped; an unclosed tag or quote throws before any
// event for it is sent.
void EngineRun::Feed(const std::string& instance) {
  for (std::size_t i = 0; i < instance.size();) {
    if (instance[i] == '<') {
      std::size_t j = instance.find('>', i);
      if (j == std::string::npos) throw std::invalid_argument("unclosed tag in " + instance);
      std::string name = instance.substr(i + 1, j - i - 1);
      if (!name.empty() && name[0] == '/')
        End(Id(name.substr(1)));
      else
        Start(Id(name));
      i = j + 1;
    } else if (instance[i] == '"') {
      std::size_t j = instance.find('"', i + 1);
      if (j == std::string::npos) throw std::invalid_argument("unclosed data in " + instance);
      Data();
      i = j + 1;
    } else {
      ++i;
    }
  }
}

void EngineRun::Event(Kind kind, std::uint16_t id) {
  const JournalPosition from = GetJournalPosition();
  if (kind == Kind::Data)
    HandleCharacterDataEvent();
  else
    HandleTagEvent(id, kind == Kind::End ? 1 : 0);
  const std::vector<std::uint8_t> j = JournalBytesFrom(from);
  const std::size_t first = items_.size();
  for (std::size_t at = 0; at < j.size(); at += RecordLength(j, at)) {
    const std::uint8_t code = j[at];
    // Keeps only start and pop records that are long enough to hold the element id and the flags
    // byte.
    if ((code != kCodeElementStart && code != kCodeElementPopped) || at + 4 >= j.size()) continue;
    const std::uint16_t element = std::uint16_t(j[at + 1] | j[at + 2] << 8);
    if (j[at + 3] & kEntryNoOpRecord) continue;
    if (element != kAnyElement && !IsRealElementId(element)) continue;
    const bool start = code == kCodeElementStart;
    // A start is implied unless this is a Start event for exactly that element.
    items_.push_back(Item{start, element, !(start && kind == Kind::Start && element == id)});
  }
  // In an end event, the latest pop of the named element is the tag's own end, so only that one
  // loses the implied mark; earlier pops are inferred ends of elements inside it.
  if (kind == Kind::End) {
    for (std::size_t k = items_.size(); k > first; --k)
      if (!items_[k - 1].start && items_[k - 1].element == id) {
        items_[k - 1].implied = false;
        break;
      }
  }
}

// Without marks, any-element items are left out and no '*' is written.
std::string EngineRun::Trace(bool marks) const {
  std::string out;
  for (const Item& item : items_) {
    if (!marks && item.element == kAnyElement) continue;
    if (!out.empty()) out += ' ';
    out += item.start ? '(' : ')';
    out += item.element == kAnyElement ? "#any" : names_.at(item.element);
    if (marks && item.implied) out += '*';
  }
  return out;
}

std::string TraceInstance(const std::vector<std::string>& declarations, const std::string& instance, bool marks) {
  EngineRun run(declarations, instance);
  if (!run.Opened()) return "<no session>";
  // The id-0 end closes whatever is still open, so those closings appear in the trace.
  run.End(0);
  return run.Trace(marks);
}

}  // namespace sg2prs
