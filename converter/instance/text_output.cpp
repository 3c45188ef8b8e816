// Content characters on their way to the output: the drop rules, record
// ends, the character-data event, and the doubling of "<" and ">".
#include <algorithm>
#include <cstring>
#include <span>

#include "converter/instance/instance_state.h"
#include "converter/instance/scanner.h"
#include "converter/instance/scanner_input.h"
#include "converter/io/char_classes.h"
#include "converter/io/document_input.h"
#include "converter/io/script_output.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/output/table_hooks.h"
#include "converter/session/settings.h"

namespace sg2prs {

namespace {

// Span flags of an output entry: inside any span a record end is a space.
constexpr std::uint16_t kSpanFlags = 2 | 4 | 8 | 16;

bool IsRecordEnd(std::uint8_t byte) { return byte == '\r' || byte == '\n'; }

// Takes the other half of a CR LF or LF CR pair when it comes next in the
// same source.
void TakePairedRecordEnd(std::uint8_t first) {
  std::uint8_t next;
  if (ReadSourceByte(next) != kOk) return;
  if (!IsRecordEnd(next) || next == first) UnreadInputByte();
}

// Inside a table, outside the text of a cell (always so in the measuring
// pass): record ends and element-content white space are not content.
bool OutsideCellText() { return TableReading.Pass != kNoTablePass && !TableReading.InCellText; }

// A byte that, as the first byte of a step in running data, goes to
// WriteTextChar and there meets no rule but the doubling of ">" and the
// escape: no markup or reference opens with it ("/" may close a tag), it
// is no record end, and it has a class (a control character is dropped).
bool IsPlainDataByte(std::uint8_t byte) {
  switch (byte) {
    case '&':
    case '<':
    case '/':
    case '\r':
    case '\n': return false;
    default: return byte == ' ' || (Lgc->CharClasses[byte] & kAnyClassMask) != 0;
  }
}

// What the byte-by-byte path of CopyDataRun does with a byte (see StoreKind).
StoreKind KindOf(std::uint8_t byte) {
  if (!IsPlainDataByte(byte) || byte == '>') return kOther;
  return IsWhiteSpace(byte) ? kWhiteAsIs : kAsIs;
}

// The kind of every byte, made at the first run of a scan, as the marked
// sections open make it.
const StoreKind* CurrentStoreKinds() {
  if (!Instance.StoreKindsMade) {
    for (int byte = 0; byte < 256; ++byte) {
      const StoreKind kind = byte < 128 ? KindOf(std::uint8_t(byte)) : kOther;
      Instance.StoreKinds[0][byte] = kind;
      Instance.StoreKinds[1][byte] = byte == ']' ? kOther : kind;
    }
    Instance.StoreKindsMade = true;
  }
  return Instance.StoreKinds[InMarkedSection() ? 1 : 0];
}

}  // namespace

Status PutMarkupChar(std::uint8_t byte) { return InMeasuringPass() ? kOk : PutOutputChar(byte); }

Status WriteTextChar(std::uint8_t byte, bool referenced) {
  if (IsRecordEnd(byte) && OutsideCellText()) return kOk;
  // Control characters have no class (the driver clears them).
  if (!IsRecordEnd(byte) && byte != ' ' && !(Lgc->CharClasses[byte] & kAnyClassMask)) return kOk;

  const bool white = IsWhiteSpace(byte);
  if (Instance.StartOfContent) {
    if (white) return kOk;
    Instance.StartOfContent = false;
  }
  if (white && Instance.Sink->InElementContent()) return OutsideCellText() ? kOk : PutMarkupChar(byte);

  if (IsRecordEnd(byte)) {
    if (!referenced) TakePairedRecordEnd(byte);
    if (Instance.Sink->TopOutputFlags() & kSpanFlags) {
      byte = ' ';
    } else {
      // The record end straddles the event: CR, what the event writes, LF.
      if (const Status status = PutMarkupChar('\r'); status != kOk) return status;
      byte = '\n';
    }
  }
  if (Instance.TextContext == kNoTextContext) {
    if (const Status status = SendElementEvent(kPcdataContext, ElementEvent::Data); status != kOk) return status;
  }
  if (byte == '<' || byte == '>') {
    if (const Status status = PutMarkupChar(byte); status != kOk) return status;
  }
  return PutMarkupChar(byte);
}

namespace {

// What a run asks of the stages behind the scanner only when a byte needs
// it, each at most once: no element event comes between the bytes of a run,
// so each answer holds for all of them.
class RunQuestions {
 public:
  // A record end is written as a space: the innermost entry is a span.
  bool RecordEndIsSpace() {
    return Ask(spans_, [] { return (Instance.Sink->TopOutputFlags() & kSpanFlags) != 0; });
  }
  // A "/" is data: there is no null end tag for it to be.
  bool SlashIsData() {
    return Ask(slash_,
               [] { return !Instance.ShortTag || Instance.Sink->TopMarkedOutputElement() == kNoMarkedElement; });
  }

 private:
  enum Answer : std::uint8_t { kUnasked, kTrue, kFalse };
  template <typename Question>
  static bool Ask(Answer& answer, Question question) {
    if (answer == kUnasked) answer = question() ? kTrue : kFalse;
    return answer == kTrue;
  }
  Answer spans_ = kUnasked, slash_ = kUnasked;
};

// The first of [at, limit) whose kind is above `most`: four bytes to a
// bound check while four are left, then one by one. (The stretches are a
// few words long: a test of eight bytes at once, by their kinds or by their
// values, costs more than it saves.)
std::uint32_t EndOfStretch(const StoreKind* kinds, const std::uint8_t* in, std::uint32_t at, std::uint32_t limit,
                           StoreKind most) {
  while (at + 4 <= limit && kinds[in[at]] <= most && kinds[in[at + 1]] <= most && kinds[in[at + 2]] <= most &&
         kinds[in[at + 3]] <= most)
    at += 4;
  while (at < limit && kinds[in[at]] <= most) ++at;
  return at;
}

constexpr std::uint32_t kShortCopy = 16;

}  // namespace

// Each byte copied here would otherwise be a step of its own: the scanner
// would mark the input and the output, find no markup, and WriteTextChar
// would store the byte, nothing else. What WriteTextChar decides from the
// state and not from the byte (the text context, the start of content,
// element content, the span flags, the pass) only an element event changes,
// and such a step sends none; the marks it takes are read only by a later
// event or a failure in the same step. So the copy stores the same bytes and
// leaves the same state. It stops before any byte that needs more than that,
// at the end of the input buffer (the next read refills it or leaves an
// entity text), and where the output buffer has no room for an escape (no
// store here flushes, so none can fail).
//
// Most bytes of a run are stored as they are: those are found first, with
// nothing stored, and then copied at once. The bytes between such stretches
// (a doubled ">", an escape, white space, a record end, a "/") take the
// byte-by-byte path. Inside a marked section a "]" ends the run.
void CopyDataRun() {
  if (Instance.TextContext == kNoTextContext || Instance.StartOfContent || !Settings.CopyDataRuns) return;
  const bool writes = !InMeasuringPass();
  // Whether white space is data (not element-content white space) is asked
  // first: most runs hold a space, and a stretch may then go past it.
  const bool whiteIsData = !Instance.Sink->InElementContent();
  const StoreKind mostAsIs = whiteIsData ? kWhiteAsIs : kAsIs;
  RunQuestions asked;
  // The run reads the input window and stores into the output room, and
  // hands both back at its end: counters kept in the buffers' record would
  // be reloaded after every store into the output, which might alias them.
  const std::span<std::uint8_t> room = OutputRoom();
  if (writes && room.size() < kOutputEscapeLength) return;
  const StoreKind* const kinds = CurrentStoreKinds();
  const std::span<const std::uint8_t> window = InputWindow();
  const std::uint8_t* const in = window.data();
  const auto end = static_cast<std::uint32_t>(window.size());
  std::uint8_t* const out = room.data();
  std::uint32_t pending = 0;  // bytes stored into the room
  std::uint32_t peeks = 0;    // bytes after a lone record end, read and stepped back over
  // Up to here an escape still fits.
  const std::uint32_t lastFit = writes ? static_cast<std::uint32_t>(room.size()) - kOutputEscapeLength : 0;
  std::uint32_t next = 0;
  while (next < end) {
    // The stretch of bytes stored as they are, as far as the room check
    // below lets each of them be stored: one byte for each value of
    // `pending` up to lastFit.
    std::uint32_t limit = end;
    if (writes) limit = pending > lastFit ? next : std::min(end, next + (lastFit - pending + 1));
    const std::uint32_t stop = EndOfStretch(kinds, in, next, limit, mostAsIs);
    if (writes) {
      // A short stretch is copied as 16 bytes where both buffers have them:
      // one fixed move, not a call. What lands past the stretch is room
      // still free, which the next stores write over or leave uncounted.
      if (stop - next <= kShortCopy && next + kShortCopy <= end && pending + kShortCopy <= room.size())
        std::memcpy(out + pending, in + next, kShortCopy);
      else
        std::memcpy(out + pending, in + next, stop - next);
      pending += stop - next;
    }
    next = stop;
    if (next == end) break;
    // One byte the long way.
    const std::uint8_t byte = in[next];
    if (IsRecordEnd(byte)) {
      // Dropped inside a table outside a cell's text; else a record end of
      // mixed content, taken with the other half of a CR LF or LF CR pair.
      if (OutsideCellText()) {
        ++next;
        continue;
      }
      // The other half may lie past the buffer: the byte's own step reads on.
      if (!whiteIsData || next + 1 == end) break;
      if (writes) {
        if (pending > lastFit) break;
        if (asked.RecordEndIsSpace()) {
          out[pending++] = ' ';
        } else {
          out[pending++] = '\r';
          out[pending++] = '\n';
        }
      }
      const std::uint8_t after = in[next + 1];
      const bool paired = IsRecordEnd(after) && after != byte;
      if (!paired) ++peeks;
      next += paired ? 2 : 1;
      continue;
    }
    if (byte == '/') {
      // Data, as its own step would find, when it can close no element.
      if (!asked.SlashIsData() || !(Lgc->CharClasses[byte] & kAnyClassMask)) break;
    } else if (byte == ']' || !IsPlainDataByte(byte) || (IsWhiteSpace(byte) && !whiteIsData)) {
      // A "]" comes here only inside a marked section, which it may end:
      // its own step looks.
      break;
    }
    if (writes) {
      if (pending > lastFit) break;
      if (byte == '>') out[pending++] = byte;
      pending += StoreOutputChar(out + pending, byte);
    }
    ++next;
  }
  ConsumeInput(next, peeks);
  CommitOutput(pending);
}

}  // namespace sg2prs
