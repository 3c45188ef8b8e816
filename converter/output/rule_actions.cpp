#include "converter/output/rule_actions.h"

#include <cstring>
#include <span>

#include "converter/engine/engine_state.h"
#include "converter/io/script_output.h"
#include "converter/mapping/little_endian.h"
#include "converter/mapping/mapping_session.h"
#include "converter/mapping/packet_walk.h"
#include "converter/mapping/rule_matching.h"
#include "converter/output/attribute_lists.h"
#include "converter/output/output_stack.h"
#include "converter/output/output_state.h"

namespace sg2prs {

namespace {

constexpr std::uint16_t kBreakCode = 269;
constexpr std::uint16_t kAttributeValueCode = 277;
constexpr std::uint16_t kTaggedTextCode = 346;
constexpr std::uint16_t kLiteralCode = 347;
constexpr std::uint8_t kBracketSpan = 1;
constexpr std::uint8_t kParagraphTag = 2;
// Decoded fields.
constexpr std::uint32_t kTextKind = 6;     // u8 of 346
constexpr std::uint32_t kTextLength = 8;   // u16 of 346 and 347
constexpr std::uint32_t kText = 10;        // the text, a zero byte after it
constexpr std::uint32_t kContextRef = 10;  // u16 of 277: context index + 1, 0 none
constexpr std::uint32_t kAttributeName = 12;
constexpr std::size_t kAttributeNameField = 101;
constexpr std::uint16_t kAnySpan = kInBracketSpan | kInNSpan | kInFSpan | kInBangSpan;

OutputEntry& TopEntry() { return Output.OutputStack[Output.OutputTop]; }

// A packet's text, up to its stated length or its first zero byte.
std::string_view PacketText(const std::uint8_t* packet) {
  const char* text = reinterpret_cast<const char*>(packet + kText);
  return std::string_view(text, strnlen(text, LoadU16(packet + kTextLength)));
}

// Every write of the actions goes through here. A failed write is not the
// actions' to report: the byte layer keeps its error, and the conversion
// ends with it, whether or not the writes after it go out.
void PutText(std::string_view text) {
  const std::span<std::uint8_t> room = OutputRoom();
  if (text.size() > room.size() / kOutputEscapeLength) {
    IgnoreStatus(PutOutputText(text));
    return;
  }
  // With room for every byte escaped no PutOutputChar would flush, so the
  // bytes are stored as it stores them.
  std::uint8_t* at = room.data();
  for (const char c : text) at += StoreOutputChar(at, static_cast<std::uint8_t>(c));
  CommitOutput(static_cast<std::uint32_t>(at - room.data()));
}

// Copies the bytes of `text` from `i` to `at` a word of type W at a time
// while a whole word lies before `length` and none of its bytes ends the
// text (a zero) or is escaped (128 or more).
template <class W>
void CopyPlainWords(const std::uint8_t* text, std::uint32_t length, std::uint32_t& i, std::uint8_t*& at) {
  constexpr W kOnes = static_cast<W>(0x0101010101010101u);
  constexpr W kHighBits = static_cast<W>(0x8080808080808080u);
  for (; i + sizeof(W) <= length; i += sizeof(W)) {
    W word = 0;
    std::memcpy(&word, text + i, sizeof word);
    // A zero byte or one with its high bit set sets its high bit here (a
    // borrow reaches only the bytes after a zero).
    if (((word - kOnes) | word) & kHighBits) return;
    std::memcpy(at, &word, sizeof word);
    at += sizeof word;
  }
}

// PutText of a 347's text, in one pass over it where the buffer has room
// for its stated length: the plain words first, then byte by byte.
void PutPacketText(const std::uint8_t* packet) {
  const std::span<std::uint8_t> room = OutputRoom();
  const std::uint16_t length = LoadU16(packet + kTextLength);
  if (length > room.size() / kOutputEscapeLength) {
    PutText(PacketText(packet));
    return;
  }
  const std::uint8_t* text = packet + kText;
  std::uint8_t* at = room.data();
  std::uint32_t i = 0;
  CopyPlainWords<std::uint64_t>(text, length, i, at);
  CopyPlainWords<std::uint32_t>(text, length, i, at);
  for (; i < length && text[i]; ++i) at += StoreOutputChar(at, text[i]);
  CommitOutput(static_cast<std::uint32_t>(at - room.data()));
}

void WriteParagraphTag(std::string_view tag, bool start) {
  if (Output.FirstParagraph && OutputPosition() != 0) Output.FirstParagraph = false;
  if (!start || (TopEntry().SpanFlags & kAnySpan)) return;
  if (!Output.FirstParagraph) PutText("\r\n\r\n");
  Output.FirstParagraph = false;
  PutText("@");
  PutText(tag);
  PutText(" = ");
}

void WriteBracketSpan(std::string_view text, bool start) {
  if (TopEntry().SpanFlags & kInBangSpan) return;
  PutText(start ? "<$[" : "<$]");
  PutText(text);
  PutText(">");
  if (start) TopEntry().SpanFlags |= kInBracketSpan;
}

// The value of a 277's attribute in the context entry it names.
void WriteAttributeValue(const std::uint8_t* packet) {
  const std::uint16_t ref = LoadU16(packet + kContextRef);
  MappingSession* session = FindSession(SessionMappingHandle());
  if (ref == 0 || !session || !session->Context || ref - 1u >= session->Context->Depth) return;
  const char* name = reinterpret_cast<const char*>(packet + kAttributeName);
  const char* value = FindAttributeValue(session->Context->Entries[ref - 1].Instance,
                                         std::string_view(name, strnlen(name, kAttributeNameField)));
  if (value) PutText(value);
}

// Each request gets the value of its attribute in the element it names,
// empty when that element has none.
void AnswerRequests(RequestList& requests) {
  for (std::uint32_t i = 0; i < requests.Count; ++i) {
    AttributeRequest& request = requests.Items[i];
    const char* value = request.Instance ? FindAttributeValue(request.Instance, request.Name) : nullptr;
    if (!AnswerRequest(request, value ? value : "")) Output.OutputMemoryRefused = true;
  }
}

}  // namespace

std::uint8_t SelectRuleQualifier() { return Output.OutputTop >= 0 && (TopEntry().Flags & kFirstOfItsKind) ? 'Q' : 'S'; }

void RunActionList(const PacketGroup* group, bool start) {
  if (!group || Output.OutputTop < 0) return;
  ForEachPacket(group, false, [&](std::uint32_t offset) {
    const std::uint8_t* packet = group + offset;
    switch (PacketCodeAt(group, offset)) {
      case kBreakCode: PutText("<R>"); break;
      case kAttributeValueCode: WriteAttributeValue(packet); break;
      case kTaggedTextCode:
        if (packet[kTextKind] == kBracketSpan)
          WriteBracketSpan(PacketText(packet), start);
        else if (packet[kTextKind] == kParagraphTag)
          WriteParagraphTag(PacketText(packet), start);
        break;
      case kLiteralCode: PutPacketText(packet); break;
      default: break;  // for the rule matcher, or carried and not acted on
    }
  });
}

void RunElementRules(bool start) {
  if (!EngineSessionOpen() || Output.OutputTop < 0) return;
  const std::uint16_t handle = SessionMappingHandle();
  const std::uint16_t event = start ? kStartEvent : kEndEvent;
  const std::uint8_t qualifier = SelectRuleQualifier();
  std::uint16_t actionId = 0;
  MatchOutput out;
  MappingStatus status = MatchElementEvent(handle, event, qualifier, actionId, nullptr, out);
  if (status == kMappingOk && out.Handed == MatchOutput::kRequestList) {
    RequestList* answers = out.Requests;
    out.Requests = nullptr;
    AnswerRequests(*answers);
    // Matched again with the values, the rules decide: a failure here runs
    // no action, as it would have at the first matching.
    status = MatchElementEvent(handle, event, qualifier, actionId, answers, out);
    FreeRequestList(answers);
  }
  if (status == kMappingOk && out.Handed == MatchOutput::kRuleGroup) RunActionList(out.Group, start);
  FreeMatchOutput(out);
}

}  // namespace sg2prs
