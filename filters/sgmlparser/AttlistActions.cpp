// Attribute definition lists: the definitions and their events, default
// values normalised and checked by their declared value, the associated
// element types or notations, and the check of an entity's data attributes
// against its notation's list.
#include <algorithm>
#include <cstring>
#include <string>

#include "AttributeList.h"
#include "Declarations.h"
#include "EventCodes.h"
#include "SgmlParser.h"
#include "StackWords.h"
#include "TextString.h"

namespace vx::sgml {
namespace {

// Kind 1 is CDATA: its separators all become spaces and its value is never token-checked.
constexpr uint16_t kCdataValue = 1;
constexpr uint16_t kNotationGroup = 15;
constexpr uint16_t kNameTokenGroup = 16;

// Indexed by kind - 1, so DeclaredCdata is kind 1 and DeclaredIdrefs kind 14.
constexpr uint16_t kDeclaredEvents[] = {
    EventCode::DeclaredCdata,    EventCode::DeclaredName,    EventCode::DeclaredNames,    EventCode::DeclaredNumber,
    EventCode::DeclaredNumbers,  EventCode::DeclaredNmtoken, EventCode::DeclaredNmtokens, EventCode::DeclaredNutoken,
    EventCode::DeclaredNutokens, EventCode::DeclaredEntity,  EventCode::DeclaredEntities, EventCode::DeclaredId,
    EventCode::DeclaredIdref,    EventCode::DeclaredIdrefs,
};

// Indexed by kind - 2, because default kinds start at 2; type 1 is the one MarkDefaultFixed gives
// the default node.
constexpr uint16_t kDefaultEvents[] = {EventCode::DefaultRequired, EventCode::DefaultCurrent, EventCode::DefaultConref,
                                       EventCode::DefaultImplied};

// What a declared value asks of its tokens: exactly one or any number, and
// the classes of the first and the other units.
struct ValueRule {
  bool single;
  uint16_t first;
  uint16_t rest;
};

constexpr uint16_t kNameStart = ClassNameStart;
constexpr uint16_t kNameCharacter = ClassNameStart | ClassNameChar;

// Kinds 2, 10, 12, 13 and 15 take one token starting with a name-start unit. Kind 4 takes one
// all-digit token and 5 any number of them. Kind 6 takes one token of name units and 7 and 16 any
// number. Kinds 8 and 9 take a leading digit, then name units, one token or many. Every other kind
// takes any number of names.
ValueRule RuleFor(int kind) {
  switch (kind) {
    case 2:
    case 10:
    case 12:
    case 13:
    case 15: return {true, kNameStart, kNameCharacter};
    case 4: return {true, ClassDigit, ClassDigit};
    case 5: return {false, ClassDigit, ClassDigit};
    case 6: return {true, kNameCharacter, kNameCharacter};
    case 7:
    case 16: return {false, kNameCharacter, kNameCharacter};
    case 8: return {true, ClassDigit, kNameCharacter};
    case 9: return {false, ClassDigit, kNameCharacter};
    default: return {false, kNameStart, kNameCharacter};
  }
}

template <typename T>
uintptr_t Word(T* pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}

}  // namespace

// Dispatches one grammar action. Declared-value and default actions add a typed child with no text
// to values_ and emit their event; the other actions build the list and emit its structure. An
// action it does not know returns 0.
uint16_t SgmlParser::AttlistAction(uint16_t code, uint16_t argument) {
  int32_t start = 0;
  int32_t length = 0;
  // The declared values and the default kinds have their actions in the
  // order of their kinds.
  static_assert(action::DeclaredIdrefs - action::DeclaredCdata == 13);
  static_assert(action::DefaultImplied - action::DefaultRequired == 3);
  if (code >= action::DeclaredCdata && code <= action::DeclaredIdrefs) {
    // Example: DeclaredNumber gives kind 4, which is kept in declaredValue_ so that DefaultValue
    // normalises and checks against it, and emits kDeclaredEvents[3].
    const uint16_t kind = static_cast<uint16_t>(code - action::DeclaredCdata + 1);
    declaredValue_ = static_cast<int16_t>(kind);
    if (!values_.AddChild(nullptr, 0, kind)) return InternalError();
    return EmitNone(kDeclaredEvents[kind - 1]);
  }
  if (code >= action::DefaultRequired && code <= action::DefaultImplied) {
    // Example: DefaultConref gives kind 4 and emits kDefaultEvents[2].
    const uint16_t kind = static_cast<uint16_t>(code - action::DefaultRequired + 2);
    if (!values_.AddChild(nullptr, 0, kind)) return InternalError();
    return EmitNone(kDefaultEvents[kind - 2]);
  }
  switch (code) {
    case action::StartNotationAttlist:
    case action::StartElementAttlist: {
      const char16_t nameCode =
          code == action::StartNotationAttlist ? EventCode::AttlistNotationName : EventCode::AttlistElementName;
      // Two one-unit runs: the event code that AttlistNames later emits each associated name with,
      // then the definition counter. EndAttributeDef must find the counter as the top run.
      const char16_t counter = 0;
      if (!PushUnits(&nameCode, 1) || !PushUnits(&counter, 1)) return InternalError();
      return EmitNone(EventCode::AttlistDeclStart);
    }
    case action::EndAttlist: {
      // Pops the counter run; the last `definitions` nodes of values_ are then grouped into one
      // node for Build.
      if (!PopRunCut(start, length) || length < 1) return InternalError();
      const uint16_t definitions = items_[start];
      if (values_.Count() < definitions || !values_.Group(definitions, 0)) return InternalError();
      auto* list = new (std::nothrow) AttributeList;
      if (!list) return InternalError();
      if (!list->Build(*values_.Last())) {
        delete list;
        return InternalError();
      }
      // The previous list is released only after the new one is built, so a failed build leaves it
      // in place.
      ReleaseAttributeList();
      attributeList_ = list;
      // The grouped node's texts now belong to the list, so the node itself is dropped.
      values_.RemoveLast();
      return AttlistNames();
    }
    case action::EmitAttlistNames: return AttlistNames();
    case action::StartAttributeDef: {
      if (!PopRunCut(start, length)) return InternalError();
      // Pops the attribute name run into a new child of type 0; a negative length counts as empty.
      ValueList* node = values_.AddChild(items_.get() + start, static_cast<uint16_t>(std::max(length, 0)), 0);
      if (!node) return InternalError();
      return EmitEvent(EventCode::AttributeDefStart, node->Text(), node->Length());
    }
    case action::EndAttributeDef:
      // Groups the name, declared-value and default nodes into one definition node, then counts it
      // in the counter run on top.
      if (values_.Count() < 3 || !values_.Group(3, 0) || !TopRun(start, length) || length < 1) return InternalError();
      ++items_[start];
      return EmitNone(EventCode::AttributeDefEnd);
    case action::EmitNotationGroup:
      return NameListEvents(EventCode::NotationGroupName, EventCode::NotationGroup, argument, code, true,
                            kNotationGroup);
    case action::EmitNameTokenGroup:
      return NameListEvents(EventCode::NameTokenGroupToken, EventCode::NameTokenGroup, argument, code, true,
                            kNameTokenGroup);
    case action::CheckDefaultValue: return DefaultValue();
    case action::MarkDefaultFixed: {
      // The default node added last becomes type 1.
      ValueList* node = values_.Last();
      if (!node) return InternalError();
      node->SetType(1);
      return EmitNone(EventCode::DefaultFixed);
    }
    case action::EmitDefaultValueTokens:
      return NameListEvents(EventCode::DefaultValueToken, EventCode::DefaultValueCount, argument, code, true, 0);
    case action::CheckDataAttribute: return CheckDataAttribute(argument);
    case action::CheckDuplicateDataAttributes: return CheckDuplicateDataAttributes();
    default: return 0;
  }
}

// Emits one associated name per call and requeues itself until the names run under the name-code
// run is empty. It then drops that run, ends the declaration and forgets the list, deleting it
// only when no reference to it was counted.
uint16_t SgmlParser::AttlistNames() {
  int32_t start = 0;
  int32_t length = 0;
  if (!PopRunCut(start, length) || length < 1) return InternalError();
  // The run holds only the event code; it is pushed back at the end of each round that goes on.
  const uint16_t nameCode = items_[start];
  if (!TopRun(start, length)) return InternalError();
  if (length <= 0) {
    PopRunCut(start, length);
    if (attributeList_ && attributeList_->references == 0) delete attributeList_;
    attributeList_ = nullptr;
    return EmitNone(EventCode::AttlistDeclEnd);
  }
  // Any result other than nameCode is returned without the notation step or the requeue.
  const uint16_t result = EmitListEvent(nameCode, EventCode::AttlistDeclEnd);
  if (result != nameCode) return result;
  if (nameCode == EventCode::AttlistNotationName) {
    // Every notation named takes the same list; the name is read from Args[0] of the record just
    // filled.
    NamedDecl* notation =
        declarations_.FindOrCreate(kNotation, reinterpret_cast<const char16_t*>(record.Args[0]), generalFold_);
    if (!notation) return InternalError();
    static_cast<NotationDecl*>(notation)->TakeAttributes(attributeList_);
  }
  const char16_t unit = static_cast<char16_t>(nameCode);
  if (!PushUnits(&unit, 1)) return InternalError();
  QueueAction(action::EmitAttlistNames);
  return result;
}

// Normalises the top run in place, then checks it. On a message the token events are queued to
// follow the report, so the default is emitted either way.
uint16_t SgmlParser::DefaultValue() {
  if (!NormalizeAttributeValue(declaredValue_)) return InternalError();
  const int message = CheckAttributeValue(declaredValue_);
  if (message) {
    QueueAction(action::EmitDefaultValueTokens, 0);
    return ReportError(message, 0);
  }
  return NameListEvents(EventCode::DefaultValueToken, EventCode::DefaultValueCount, 0, 0xA1D, true, 0);
}

// Rewrites the top run in place and closes the gap before later items. Record starts go,
// separators become spaces, and non-CDATA values lose repeated, leading and trailing spaces. A
// length lead unit is then put in. Example: tokens "ab cd" become the run 2,a,b,2,c,d of length 6,
// and CDATA "ab cd" becomes 5,a,b,space,c,d.
bool SgmlParser::NormalizeAttributeValue(int kind) {
  int32_t start = 0;
  int32_t length = 0;
  if (!PopRun(start, length)) return false;
  length = std::max(length, 0);
  const char16_t recordStart = CodeChar(10);
  const char16_t space = CodeChar(32);
  char16_t* units = items_.get();
  int32_t kept = start;
  for (int32_t i = start; i < start + length; ++i) {
    const char16_t c = units[i];
    if (c == recordStart) continue;
    if (Class(c) & ClassSeparator) {
      // The kept > start test keeps a leading separator from becoming a space.
      if (kind == kCdataValue || (kept > start && units[kept - 1] != space)) units[kept++] = space;
      continue;
    }
    units[kept++] = c;
  }
  if (kind != kCdataValue && kept > start && units[kept - 1] == space) --kept;
  const int32_t end = start + length;
  // Later units shift down by the removed count, so itemsUsed_ stays the end of the stack.
  if (end < itemsUsed_)
    std::memmove(units + kept, units + end, static_cast<size_t>(itemsUsed_ - end) * sizeof(char16_t));
  itemsUsed_ -= end - kept;
  const int32_t textLength = kept - start;
  // An empty token value gets no lead unit, so CheckAttributeValue counts zero tokens for it.
  if (kind != kCdataValue && textLength == 0) return PushRun(start, 0);
  char16_t* lead = ReserveItems(start, 1);
  if (!lead) return false;
  if (kind == kCdataValue) {
    *lead = static_cast<char16_t>(textLength);
  } else {
    // Each space becomes the length unit of the token after it.
    int32_t unitAt = start;
    // The step at start + textLength + 1 closes the last token without reading past the text.
    for (int32_t i = start + 1; i <= start + textLength + 1; ++i) {
      if (i == start + textLength + 1 || units[i] == space) {
        units[unitAt] = static_cast<char16_t>(i - unitAt - 1);
        unitAt = i;
      }
    }
  }
  return PushRun(start, textLength + 1);
}

// Reads, without popping, the length-prefixed run left on top. It returns 0 when the value passes
// or holds a reference, 6 when some unit lacks its rule's class, and 7 when a single-token kind
// has several tokens.
int SgmlParser::CheckAttributeValue(int kind) const {
  if (kind == kCdataValue) return 0;
  int32_t start = 0;
  int32_t length = 0;
  if (!TopRun(start, length)) return 0;
  // A value that holds an entity reference is known only where the entity
  // is read; the parser reads no general entity, so it cannot be checked.
  const char16_t* open = Delimiter(token::ERO);
  for (int32_t at = start; at < start + length; ++at) {
    // An empty delimiter would match nothing, hence the test on its first unit.
    if (open[0] != 0 && items_[at] == open[0]) return 0;
  }
  const ValueRule rule = RuleFor(kind);
  int tokens = 0;
  bool invalid = false;
  for (int32_t at = start; at < start + length;) {
    // The length unit is capped by the units left, so the walk never passes the run's end.
    const int32_t tokenLength = std::min<int32_t>(items_[at], start + length - at - 1);
    for (int32_t i = 0; i < tokenLength; ++i) {
      const uint16_t wanted = i == 0 ? rule.first : rule.rest;
      if (!(Class(items_[at + 1 + i]) & wanted)) invalid = true;
    }
    ++tokens;
    at += tokenLength + 1;
  }
  if (invalid) return 6;
  if (rule.single && tokens > 1) return 7;
  return 0;
}

// Checks one data attribute spec of an entity per call against its notation's list, then requeues
// itself for the next spec; a null spec ends the walk.
uint16_t SgmlParser::CheckDataAttribute(uint16_t argument) {
  // The three words come off in the reverse of the order they are queued below.
  auto* spec = reinterpret_cast<ValueList*>(actions_.Pop());
  auto* specs = reinterpret_cast<ValueList*>(actions_.Pop());
  auto* list = reinterpret_cast<AttributeList*>(actions_.Pop());
  if (!spec || !specs) return 0;
  // Argument 0 marks the first call, the only one that queues the duplicate check.
  if (argument == 0 && list) {
    Queue(Word(list));
    Queue(Word(specs));
    QueueAction(action::CheckDuplicateDataAttributes);
  }
  Queue(Word(list));
  Queue(Word(specs));
  // The next spec is taken before this one may be removed from specs.
  Queue(Word(spec->Next()));
  QueueAction(action::CheckDataAttribute, 1);
  // With no attribute list every spec is dropped, and only the first call reports a message.
  if (!list) {
    specs->Remove(spec);
    return argument == 0 ? ReportError(5, 0) : 0;
  }

  int index = -1;
  if (ValueList* nameNode = spec->First()) {
    index = list->FindByName(nameNode->Text() ? nameNode->Text() : u"", generalFold_);
  } else {
    // A value without a name names the attribute whose group holds it.
    const char16_t* value = spec->Text() ? spec->Text() : u"";
    index = list->FindByToken(value, entityFold_, generalFold_);
    // On a match the name and value are added as children, so the spec takes the same shape as a
    // named one.
    if (index >= 0) {
      const char16_t* name = list->defs[index].name.get();
      if (!spec->AddChild(name ? name : u"", WideLength(name), 0) || !spec->AddChild(value, spec->Length(), 0))
        return InternalError();
    }
  }
  if (index < 0) {
    specs->Remove(spec);
    return ReportError(8, 0);
  }
  // The definition index becomes the spec's type, which CheckDuplicateDataAttributes compares.
  spec->SetType(static_cast<uint16_t>(index));

  // The value becomes one child per token (the whole value for CDATA).
  ValueList* value = spec->First()->Next();
  if (!value || !value->Text()) return 0;
  const bool cdata = list->defs[index].declaredValue == kCdataValue;
  std::u16string text(value->Text(), value->Length());
  const char16_t space = CodeChar(32);
  // Record starts are marked 0 and then erased; separators become spaces.
  for (char16_t& c : text) {
    if (c == CodeChar(10))
      c = 0;
    else if (Class(c) & ClassSeparator)
      c = space;
  }
  text.erase(std::remove(text.begin(), text.end(), u'\0'), text.end());
  if (cdata) {
    return value->AddChild(text.data(), static_cast<uint16_t>(text.size()), 0) ? 0 : InternalError();
  }
  // Splits on spaces and skips runs of them, so "a  b" gives the children "a" and "b".
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == space) {
      ++at;
      continue;
    }
    size_t end = text.find(space, at);
    if (end == std::u16string::npos) end = text.size();
    if (!value->AddChild(text.data() + at, static_cast<uint16_t>(end - at), 0)) return InternalError();
    at = end;
  }
  return 0;
}

uint16_t SgmlParser::CheckDuplicateDataAttributes() {
  // Any two specs for the same definition report message 6, once.
  auto* specs = reinterpret_cast<ValueList*>(actions_.Pop());
  // Discards the list word that was queued under specs.
  actions_.Pop();
  if (!specs) return 0;
  for (ValueList* a = specs->First(); a; a = a->Next()) {
    for (ValueList* b = a->Next(); b; b = b->Next()) {
      if (a->Type() == b->Type()) return ReportError(6, 0);
    }
  }
  return 0;
}

}  // namespace vx::sgml
