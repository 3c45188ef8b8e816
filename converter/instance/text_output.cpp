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

// The kind of every byte, made at the first run of a scan.
const StoreKind* CurrentStoreKinds() {
  if (!Instance.StoreKindsMade) {
    for (int byte = 0; byte < 256; ++byte) Instance.StoreKinds[byte] = byte < 128 ? KindOf(std::uint8_t(byte)) : kOther;
    Instance.StoreKindsMade = true;
  }
  return Instance.StoreKinds;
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

// Each byte copied here would otherwise be a step of its own: the scanner
// would mark the input and the output, find no markup, and WriteTextChar
// would store the byte, nothing else. What WriteTextChar decides from the
// state and not from the byte (the text context, the start of content,
// element content, the pass) only an element event changes, and such a
// step sends none; the marks it takes are read only by a later event or a
// failure in the same step. So the copy stores the same bytes and leaves
// the same state. It stops before any byte that needs more than that, at
// the end of the input buffer (the next read refills it or leaves an
// entity text), and where the output buffer has no room for an escape (no
// store here flushes, so none can fail).
//
// Most bytes of a run are stored as they are: those are found first, with
// nothing stored, and then copied at once. The bytes between such stretches
// (a doubled ">", an escape, white space) take the byte-by-byte path.
void CopyDataRun() {
  if (Instance.TextContext == kNoTextContext || Instance.StartOfContent) return;
  const bool writes = !InMeasuringPass();
  enum { kUnknown, kWhiteIsData, kWhiteStops } white = kUnknown;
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
  // Up to here an escape still fits.
  const std::uint32_t lastFit = writes ? static_cast<std::uint32_t>(room.size()) - kOutputEscapeLength : 0;
  std::uint32_t next = 0;
  while (next < end) {
    // The stretch of bytes stored as they are, as far as the room check
    // below lets each of them be stored: one byte for each value of
    // `pending` up to lastFit.
    std::uint32_t limit = end;
    if (writes) limit = pending > lastFit ? next : std::min(end, next + (lastFit - pending + 1));
    const StoreKind mostKind = white == kWhiteIsData ? kWhiteAsIs : kAsIs;
    const auto storedAsIs = [&](std::uint32_t at) { return kinds[in[at]] <= mostKind; };
    std::uint32_t stop = next;
    // Four bytes to a bound check while four are left, then one by one.
    while (stop + 4 <= limit && storedAsIs(stop) && storedAsIs(stop + 1) && storedAsIs(stop + 2) &&
           storedAsIs(stop + 3))
      stop += 4;
    while (stop < limit && storedAsIs(stop)) ++stop;
    if (writes) {
      std::memcpy(out + pending, in + next, stop - next);
      pending += stop - next;
    }
    next = stop;
    if (next == end) break;
    // One byte the long way.
    const std::uint8_t byte = in[next];
    if (!IsPlainDataByte(byte)) break;
    if (IsWhiteSpace(byte)) {
      if (white == kUnknown) white = Instance.Sink->InElementContent() ? kWhiteStops : kWhiteIsData;
      if (white == kWhiteStops) break;
    }
    if (writes) {
      if (pending > lastFit) break;
      if (byte == '>') out[pending++] = byte;
      pending += StoreOutputChar(out + pending, byte);
    }
    ++next;
  }
  ConsumeInput(next);
  CommitOutput(pending);
}

}  // namespace sg2prs
