// The entity actions: entity declarations and their events, the document
// type's external subset, parameter entity references with the sources they
// push, and character references.
#include <algorithm>
#include <cstring>

#include "AttributeList.h"
#include "Declarations.h"
#include "EventCodes.h"
#include "SgmlParser.h"
#include "StackWords.h"
#include "TextString.h"
#include "WideText.h"

namespace vx::sgml {
namespace {

// Node types of an entity's text and of an external entity's kind.
constexpr uint16_t kCdataText = 1;
constexpr uint16_t kSdataText = 2;
constexpr uint16_t kPiText = 3;
// External entity kinds 5 to 8 are compared with entityType once Fill has set it from the kind
// node; text types 1 to 3 choose the internal text event and the token forced on a pushed source.
constexpr uint16_t kCdataEntity = 5;
constexpr uint16_t kSdataEntity = 6;
constexpr uint16_t kNdataEntity = 7;
constexpr uint16_t kSubdocEntity = 8;

// Pointers travel on the action queue as words; the action that pops one casts it back.
template <typename T>
uintptr_t Word(T* pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}

// The notation-name node of an external entity's node, null when it names none.
ValueList* NotationNode(ValueList* entity) {
  // Follows the entity node to its first child (the external identifier), then to that child's
  // next sibling (the entity kind), then to the kind's first child; a notation child without text
  // counts as none.
  ValueList* external = entity ? entity->First() : nullptr;
  ValueList* kind = external ? external->Next() : nullptr;
  ValueList* notation = kind ? kind->First() : nullptr;
  return notation && notation->Text() ? notation : nullptr;
}

}  // namespace

// Dispatches one entity action. Queued actions run last queued first, and an action that needs a
// pointer pops the word queued just before it.
uint16_t SgmlParser::EntityAction(uint16_t code, uint16_t argument) {
  int32_t start = 0;
  int32_t length = 0;
  switch (code) {
    case action::StartGeneralEntityDecl:
    case action::StartParameterEntityDecl: {
      // The name run is cut off the item stack and copied into a new value node typed 3 or 2;
      // StoreEntity later uses that type as the declaration kind.
      if (!PopRunCut(start, length)) return InternalError();
      const uint16_t type = code == action::StartGeneralEntityDecl ? kGeneralEntity : kParameterEntity;
      ValueList* node = values_.AddChild(items_.get() + start, static_cast<uint16_t>(std::max(length, 0)), type);
      if (!node) return InternalError();
      // The event gets the node's copy of the name, because the run has been cut from the item
      // stack.
      return EmitEvent(code == action::StartGeneralEntityDecl ? EventCode::GeneralEntityDeclStart
                                                              : EventCode::ParameterEntityDeclStart,
                       node->Text(), node->Length());
    }
    case action::StartDefaultEntityDecl:
      // A default entity has no name: its node has null text and kind 1.
      if (!values_.AddChild(nullptr, 0, kDefaultEntity)) return InternalError();
      return EmitNone(EventCode::DefaultEntityDeclStart);
    case action::AddStarttagText:
    case action::AddEndtagText:
    case action::AddMsText:
    case action::AddMdText: {
      uint16_t result = 0;
      if (code == action::AddStarttagText)
        result = WrapTopRun(Delimiter(token::STAGO), Delimiter(token::TAGC));
      else if (code == action::AddEndtagText)
        result = WrapTopRun(Delimiter(token::ETAGO), Delimiter(token::TAGC));
      else if (code == action::AddMsText)
        result = WrapTopRun(Delimiter(token::DSO), Delimiter(token::MSC));
      // A marked section is wrapped twice, first in DSO and MSC and then in MDO and MDC around
      // that, giving MDO DSO text MSC MDC. A markup declaration gets only MDO and MDC. A nonzero
      // result is an error and skips the rest.
      if (!result && (code == action::AddMsText || code == action::AddMdText))
        result = WrapTopRun(Delimiter(token::MDO), Delimiter(token::MDC));
      // The wrapped run then joins the value list as text.
      return result ? result : AddRunToValues(0);
    }
    case action::EndEntityDecl: return EndEntityDeclaration();
    case action::StoreEntity: {
      // The last two nodes are the entity's value node and, just before it, the name node made by
      // the start action.
      if (values_.Count() < 2) return InternalError();
      ValueList* node = values_.Last();
      ValueList* nameNode = node->Prev();
      // Define returns null for a name that is already defined, so a repeated declaration keeps
      // the first one and only its nodes are dropped.
      NamedDecl* decl = declarations_.Define(nameNode->Type(), nameNode->Text(), entityFold_);
      if (decl && decl->kind != kNotation) static_cast<EntityDecl*>(decl)->Fill(*node);
      // Both nodes are removed whether or not the declaration was stored.
      values_.RemoveLast();
      values_.RemoveLast();
      return 0;
    }
    case action::EmitEntityDeclEvents: return EntityDeclarationEvents();
    // The node pointer was queued just before this action, by EntityDeclarationEvents or by
    // DataAttributeSpecs.
    case action::EmitDataAttributeSpecs: return DataAttributeSpecs(reinterpret_cast<ValueList*>(actions_.Pop()));
    case action::EmitDataAttributeValues: return DataAttributeValues(reinterpret_cast<ValueList*>(actions_.Pop()));
    case action::DoctypeExternalId: return DoctypeExternalId();
    case action::OpenExternalSubset: {
      NamedDecl* subset = declarations_.Find(kExternalSubset, nullptr, nullptr);
      // Only a document type with an external identifier defines the subset; otherwise nothing
      // opens.
      if (!subset || !subset->defined) return 0;
      Queue(Word(subset));
      // OpenExternalEntity pops the subset word queued just above, and it runs after the start
      // event returned here.
      QueueAction(action::OpenExternalEntity, EntityClassExternalSubset);
      return EmitNone(EventCode::ExternalSubsetStart);
    }
    case action::ReferenceParameterEntity: return ParameterEntityReference();
    case action::EndEntityText: return EndOfEntityText();
    case action::OpenExternalEntity: return OpenExternalEntity(argument);
    case action::PushRecordEnd:
    case action::PushRecordStart:
    case action::PushSpace: {
      // Record end, record start and space are each pushed as a one-unit run, built from 13, 10
      // and 32 through CodeChar.
      const char16_t unit = CodeChar(code == action::PushRecordEnd ? 13 : code == action::PushRecordStart ? 10 : 32);
      return PushUnits(&unit, 1) ? 0 : InternalError();
    }
    case action::ReplaceFunctionName: return FunctionCharacter();
    case action::ReplaceCharacterNumber: return CharacterNumber();
    case action::KeepEntityReference: return EntityReferenceText();
    case action::JoinCharacterReference: return CharacterInAttributeValue();
    default: return 0;
  }
}

// Puts before ahead of the top run's text and after behind it, then widens the run to cover both.
// Example: "abc" with "<" and ">" becomes the 5-unit run "<abc>". An empty delimiter is skipped.
uint16_t SgmlParser::WrapTopRun(const char16_t* before, const char16_t* after) {
  int32_t start = 0;
  int32_t length = 0;
  if (!TopRun(start, length) || length < 0) return InternalError();
  const int32_t beforeLength = WideLength(before);
  const int32_t afterLength = WideLength(after);
  if (beforeLength > 0) {
    char16_t* room = ReserveItems(start, beforeLength);
    if (!room) return InternalError();
    std::memcpy(room, before, static_cast<size_t>(beforeLength) * sizeof(char16_t));
  }
  if (afterLength > 0) {
    // The second room is taken at start + beforeLength + length, which is the end of the text once
    // the before units are in front of it.
    char16_t* room = ReserveItems(start + beforeLength + length, afterLength);
    if (!room) return InternalError();
    std::memcpy(room, after, static_cast<size_t>(afterLength) * sizeof(char16_t));
  }
  return SetTopRun(start, beforeLength + length + afterLength) ? 0 : InternalError();
}

// Turns the top run of decimal digits into one character unit pushed as a run; otherwise an empty
// run takes its place and error 4 is reported.
uint16_t SgmlParser::CharacterNumber() {
  int32_t start = 0;
  int32_t length = 0;
  if (!PopRunCut(start, length)) return InternalError();
  // Counted in 32 bits and held at the first value past the range, so that
  // no reference wraps around to a valid character.
  uint32_t value = 0;
  for (int32_t i = start; i < start + length; ++i) {
    // Each digit's value comes from digitTable_; "65" gives 6, then 65.
    value = value * 10 + LookupExact(digitTable_.get(), items_[i]);
    value = std::min<uint32_t>(value, 0x10000);
  }
  // Zero and anything past 0xFFFF are refused: "70000" is held at 0x10000 and fails.
  if (value == 0 || value > 0xFFFF) {
    if (!PushRun(itemsUsed_, 0)) return InternalError();
    return ReportError(4, 0);
  }
  const char16_t unit = static_cast<char16_t>(value);
  return PushUnits(&unit, 1) ? 0 : InternalError();
}

// Replaces a named function character reference with its character. Only TAB is listed here, and
// it is matched unit by unit through generalFold_, so case follows the general fold table.
uint16_t SgmlParser::FunctionCharacter() {
  int32_t start = 0;
  int32_t length = 0;
  if (!PopRunCut(start, length)) return InternalError();
  // The function characters of the reference concrete syntax that are not
  // reserved names (RE, RS and SPACE have rules of their own).
  struct Function {
    const char* name;
    int reference;
  };
  static constexpr Function kFunctions[] = {{"TAB", 9}};
  for (const Function& function : kFunctions) {
    // A name of a different length fails before any unit is compared.
    const int32_t n = static_cast<int32_t>(std::strlen(function.name));
    bool same = n == length;
    for (int32_t i = 0; same && i < n; ++i) {
      const char16_t wanted = CodeChar(function.name[i]);
      same = FoldChar(generalFold_, items_[start + i]) == FoldChar(generalFold_, wanted);
    }
    if (same) {
      const char16_t unit = CodeChar(function.reference);
      return PushUnits(&unit, 1) ? 0 : InternalError();
    }
  }
  // No such function: the reference stands for nothing.
  if (!PushRun(itemsUsed_, 0)) return InternalError();
  // As in CharacterNumber, the empty run stands in for the reference before error 2 is reported.
  return ReportError(2, 0);
}

// Rebuilds an entity reference as text. The name and group runs are replaced by one run, ERO name
// REFC, which starts where the lower of the two began.
uint16_t SgmlParser::EntityReferenceText() {
  int32_t nameStart = 0;
  int32_t nameLength = 0;
  int32_t groupStart = 0;
  int32_t groupLength = 0;
  if (!PopRun(nameStart, nameLength) || !PopRun(groupStart, groupLength) || nameLength < 0) return InternalError();
  // The reference as written, ERO name REFC, in place of the name group
  // (which only a concurrent document type would need) and the name.
  const char16_t* open = Delimiter(token::ERO);
  const char16_t* close = Delimiter(token::REFC);
  const int32_t openLength = WideLength(open);
  const int32_t closeLength = WideLength(close);
  const int32_t start = std::min(groupStart, nameStart);
  const int32_t total = openLength + nameLength + closeLength;
  // The rebuilt run must end within kItemCapacity; otherwise itemsFull_ is set and an internal
  // error is returned.
  if (start + total > kItemCapacity || nameStart + nameLength > kItemCapacity) {
    itemsFull_ = true;
    return InternalError();
  }
  char16_t* units = items_.get();
  // The name is moved before the delimiters are written, because its new place can overlap its old
  // one, and ERO is written over the start of the old region.
  std::memmove(units + start + openLength, units + nameStart, static_cast<size_t>(nameLength) * sizeof(char16_t));
  std::memcpy(units + start, open, static_cast<size_t>(openLength) * sizeof(char16_t));
  std::memcpy(units + start + openLength + nameLength, close, static_cast<size_t>(closeLength) * sizeof(char16_t));
  // Everything past the rebuilt reference is freed from the item stack.
  itemsUsed_ = start + total;
  return PushRun(start, total) ? 0 : InternalError();
}

// Joins the top run, one piece of an attribute value, to the run below it. A lone ERO unit is
// first rewritten as a numeric character reference.
uint16_t SgmlParser::CharacterInAttributeValue() {
  int32_t start = 0;
  int32_t length = 0;
  if (!TopRun(start, length)) return InternalError();
  // The value keeps its entity references as written, so a character that
  // would read as the start of one stays a reference too: every ERO in the
  // value then begins a reference, and a writer can give it back unchanged.
  const char16_t* open = Delimiter(token::ERO);
  if (length == 1 && WideLength(open) == 1 && items_[start] == open[0]) {
    char16_t digits[8];
    int32_t count = 0;
    // Digits come out lowest first: a unit of 123 fills 3, 2, 1, and the copy below writes them
    // reversed as 1, 2, 3. Eight slots hold the at most five digits of a 16-bit unit.
    for (uint32_t value = items_[start]; value != 0 || count == 0; value /= 10)
      digits[count++] = CodeChar('0' + static_cast<int>(value % 10));
    // The lone unit is dropped, so the reference is written from the same start.
    itemsUsed_ = start;
    const char16_t* cro = Delimiter(token::CRO);
    const char16_t* refc = Delimiter(token::REFC);
    const int32_t croLength = WideLength(cro);
    const int32_t refcLength = WideLength(refc);
    char16_t* room = ReserveItems(start, croLength + count + refcLength);
    if (!room) return InternalError();
    std::memcpy(room, cro, static_cast<size_t>(croLength) * sizeof(char16_t));
    for (int32_t i = 0; i < count; ++i) room[croLength + i] = digits[count - 1 - i];
    std::memcpy(room + croLength + count, refc, static_cast<size_t>(refcLength) * sizeof(char16_t));
    length = croLength + count + refcLength;
  }
  // Joined to the value's text below it, as action 27 does.
  int32_t ignored = 0;
  int32_t belowStart = 0;
  int32_t belowLength = 0;
  // The join assumes the two runs lie next to each other: the run below just grows by the top
  // run's length, and an empty top run adds nothing.
  if (!PopRun(start, ignored) || !TopRun(belowStart, belowLength)) return InternalError();
  return SetTopRun(belowStart, belowLength + std::max(length, 0)) ? 0 : InternalError();
}

// Closes an entity declaration by queueing its steps. Since the last queued runs first, they run
// as data attribute check, events, StoreEntity, then the end event, so the events read the nodes
// before StoreEntity takes their texts and removes them.
uint16_t SgmlParser::EndEntityDeclaration() {
  ValueList* node = values_.Last();
  if (!node) return InternalError();
  QueueAction(action::EmitQueuedEvent, EventCode::EntityDeclEnd);
  QueueAction(action::StoreEntity);
  QueueAction(action::EmitEntityDeclEvents);
  // An internal entity has no notation and no data attributes to check.
  if (node->Text()) return 0;
  ValueList* notationNode = NotationNode(node);
  if (!notationNode) return 0;
  // FindOrCreate makes a NotationDecl for kind 5, which the cast below relies on; an undeclared
  // notation is created undefined, and running out of memory is an internal error.
  NamedDecl* notation = declarations_.FindOrCreate(kNotation, notationNode->Text(), generalFold_);
  if (!notation) return InternalError();
  // The data attributes are checked against the notation's list (none
  // when no attribute list declaration named the notation yet).
  ValueList* specs = notationNode->Next();
  if (specs && specs->First()) {
    // Three words go with the check: the notation's list (null when none), the specs node and its
    // first spec.
    Queue(Word(static_cast<NotationDecl*>(notation)->attributes));
    Queue(Word(specs));
    Queue(Word(specs->First()));
    QueueAction(action::CheckDataAttribute, 0);
  }
  return 0;
}

// Emits an internal entity's text event at once. For an external entity it only queues the events
// for its identifiers, type, notation name and data attributes, and returns 0.
uint16_t SgmlParser::EntityDeclarationEvents() {
  ValueList* node = values_.Last();
  if (!node) return InternalError();
  if (node->Text()) {
    const uint16_t type = node->Type();
    const uint16_t event = type == kCdataText   ? EventCode::CdataEntityText
                           : type == kSdataText ? EventCode::SdataEntityText
                           : type == kPiText    ? EventCode::PiEntityText
                                                : EventCode::EntityText;
    // Text types 1 to 3 get their own events; any other type is reported as plain EntityText.
    return EmitEvent(event, node->Text(), node->Length(), "d");
  }
  ValueList* external = node->First();
  ValueList* kind = external ? external->Next() : nullptr;
  // Queued last to first: they run public identifier, system identifier,
  // type, notation name, data attributes, count.
  if (ValueList* notation = NotationNode(node)) {
    ValueList* specs = notation->Next();
    // The attribute count is packed into the queued word, and EmitQueuedValue reads it when it
    // runs.
    Queue(PackHalves(static_cast<uint16_t>(specs ? specs->Count() : 0), 0));
    QueueAction(action::EmitQueuedValue, EventCode::DataAttributeCount);
    Queue(Word(specs ? specs->First() : nullptr));
    QueueAction(action::EmitDataAttributeSpecs);
    Queue(Word(notation->Text()));
    QueueAction(action::EmitQueuedString, EventCode::EntityNotationName);
  }
  if (kind) {
    const uint16_t type = kind->Type();
    const uint16_t event = type == kCdataEntity    ? EventCode::CdataEntityType
                           : type == kSdataEntity  ? EventCode::SdataEntityType
                           : type == kNdataEntity  ? EventCode::NdataEntityType
                           : type == kSubdocEntity ? EventCode::SubdocEntityType
                                                   : 0;
    // A kind outside 5 to 8 queues no type event.
    if (event) QueueAction(action::EmitQueuedEvent, event);
  }
  ValueList* publicNode = external ? external->First() : nullptr;
  ValueList* systemNode = external ? external->Last() : nullptr;
  // A single identifier child is both first and last, and it is reported only as the public
  // identifier, as in EntityDecl::Fill.
  if (systemNode && systemNode != publicNode && systemNode->Text()) {
    Queue(Word(systemNode->Text()));
    QueueAction(action::EmitQueuedString, EventCode::EntitySystemId);
  }
  if (publicNode && publicNode->Text()) {
    Queue(Word(publicNode->Text()));
    QueueAction(action::EmitQueuedString, EventCode::EntityPublicId);
  }
  return 0;
}

// Emits one data attribute spec's name now. It then queues, in run order, the spec's values, their
// count and the next spec, so the list is walked one action at a time; a null spec ends the walk.
uint16_t SgmlParser::DataAttributeSpecs(ValueList* spec) {
  if (!spec) return 0;
  ValueList* name = spec->First();
  ValueList* value = name ? name->Next() : nullptr;
  Queue(Word(spec->Next()));
  QueueAction(action::EmitDataAttributeSpecs);
  Queue(PackHalves(static_cast<uint16_t>(value ? value->Count() : 0), 0));
  QueueAction(action::EmitQueuedValue, EventCode::DataAttributeValueCount);
  Queue(Word(value ? value->First() : nullptr));
  QueueAction(action::EmitDataAttributeValues);
  // A name node without text is emitted as an empty name.
  const char16_t* text = name && name->Text() ? name->Text() : u"";
  return EmitEvent(EventCode::DataAttributeName, text, WideLength(text));
}

// Emits one value and queues its next sibling; a null value ends the values.
uint16_t SgmlParser::DataAttributeValues(ValueList* value) {
  if (!value) return 0;
  Queue(Word(value->Next()));
  QueueAction(action::EmitDataAttributeValues);
  return EmitEvent(EventCode::DataAttributeValue, value->Text() ? value->Text() : u"", value->Length(), "d");
}

// Records the document type's external identifier as the kind-4 declaration and emits
// DoctypeExternalId. The queue then gives the public identifier and after it the system
// identifier.
uint16_t SgmlParser::DoctypeExternalId() {
  ValueList* node = values_.Last();
  if (!node) return InternalError();
  NamedDecl* decl = declarations_.Define(kExternalSubset, nullptr, nullptr);
  // A second external identifier is ignored without any events.
  if (!decl) return 0;
  auto* subset = static_cast<EntityDecl*>(decl);
  subset->entityType = kExternalTextEntity;
  ValueList* publicNode = node->First();
  ValueList* systemNode = node->Last();
  // TakeText moves the texts into the declaration, so the words queued below point at the
  // declaration's own strings.
  if (systemNode && systemNode != publicNode) subset->systemId = systemNode->TakeText();
  if (publicNode) subset->publicId = publicNode->TakeText();
  if (subset->systemId) {
    Queue(Word(subset->systemId.get()));
    QueueAction(action::EmitQueuedString, EventCode::DoctypeSystemId);
  }
  if (subset->publicId) {
    Queue(Word(subset->publicId.get()));
    QueueAction(action::EmitQueuedString, EventCode::DoctypePublicId);
  }
  return EmitNone(EventCode::DoctypeExternalId);
}

// Emits the reference event, then does one of three things: queues an error for an undefined
// entity, queues the opening of an external one, or pushes a source over the entity's text.
uint16_t SgmlParser::ParameterEntityReference() {
  int32_t nameStart = 0;
  int32_t nameLength = 0;
  int32_t groupStart = 0;
  int32_t groupLength = 0;
  if (!PopRun(nameStart, nameLength) || !PopRun(groupStart, groupLength)) return InternalError();
  // Item space is given back down to the start of the name group.
  itemsUsed_ = std::min(itemsUsed_, groupStart);
  const uint16_t result = EmitEvent(EventCode::ParameterEntityRef, items_.get() + nameStart, std::max(nameLength, 0));
  if (result != EventCode::ParameterEntityRef) return result;
  // The lookup uses the event's copy of the name, since the item units were just given back.
  const auto* name = reinterpret_cast<const char16_t*>(record.Args[0]);
  NamedDecl* decl = declarations_.Find(kParameterEntity, name, entityFold_);
  if (!decl || !decl->defined) {
    // Error 2 is queued to follow the reference event, which is still returned.
    QueueAction(action::ReportQueuedError, 2);
    return result;
  }
  auto* entity = static_cast<EntityDecl*>(decl);
  // Without text the entity is external, so its declaration word is queued for OpenExternalEntity.
  if (!entity->text) {
    Queue(Word(entity));
    QueueAction(action::OpenExternalEntity, EntityClassParameter);
    return result;
  }
  // kMaxSources caps how deeply sources nest, which also stops an entity that refers to itself
  // from pushing sources without end.
  if (Depth() >= kMaxSources) return EntitiesTooDeep();
  std::unique_ptr<InputSource> source = entity->OpenText();
  // openEntities_ receives the declaration so that EndOfEntityText can tell which reference ended;
  // on failure the unique_ptr frees the source.
  if (!source || !PushWord(openEntities_, Word(entity))) return InternalError();
  // In-memory text starts at column 1, as a stream's lines do after their
  // record start.
  source->column = 1;
  PushSource(source.release());
  // The first token from the new source is forced according to the entity's text type.
  forcedToken_ = entity->entityType == kCdataText   ? token::CdataEntityStart
                 : entity->entityType == kSdataText ? token::SdataEntityStart
                 : entity->entityType == kPiText    ? token::PiEntityStart
                                                    : token::TextEntityStart;
  return result;
}

// Pops the entity whose text ended and emits its end event; a zero top word is taken as no open
// entity, and nothing is emitted.
uint16_t SgmlParser::EndOfEntityText() {
  const uintptr_t top = PeekWord(openEntities_);
  if (top == 0) return 0;
  openEntities_.Pop();
  const auto* entity = reinterpret_cast<const EntityDecl*>(top);
  if (entity->kind == kExternalSubset) return EmitNone(EventCode::ExternalSubsetEnd);
  return EmitString(EventCode::ParameterEntityRefEnd, entity->name);
}

// Pops the declaration queued before this action and asks the caller to open its stream with an
// OpenEntity request. NDATA and SUBDOC entities are not read: they return 0 with no request.
uint16_t SgmlParser::OpenExternalEntity(uint16_t entityClass) {
  auto* entity = reinterpret_cast<EntityDecl*>(actions_.Pop());
  if (!entity) return InternalError();
  int16_t start = token::TextEntityStart;
  if (entity->kind == kExternalSubset) {
    start = token::SubsetEntityStart;
  } else if (entity->entityType == kCdataEntity) {
    start = token::CdataEntityStart;
  } else if (entity->entityType == kSdataEntity) {
    start = token::SdataEntityStart;
  } else if (entity->entityType == kNdataEntity || entity->entityType == kSubdocEntity) {
    return 0;
  }
  // The depth check comes before the push, so a refused open leaves openEntities_ unchanged.
  if (Depth() >= kMaxSources) return EntitiesTooDeep();
  if (!PushWord(openEntities_, Word(entity))) return InternalError();
  forcedToken_ = start;
  openAsked_ = OpenAsked::kEntity;
  // The subset and an entity without a name are both requested under the empty name.
  const char16_t* name = entity->kind == kExternalSubset || !entity->name ? u"" : entity->name;
  openName_ = name;
  Request(EventCode::OpenEntity, 5);
  // The request's five arguments are the stream kind, the entity class, the name, and the public
  // and system identifiers; the last two are null when absent.
  record.Args[0] = StreamKindInput;
  record.Args[1] = entityClass;
  record.Args[2] = Word(name);
  record.Args[3] = Word(entity->publicId.get());
  record.Args[4] = Word(entity->systemId.get());
  return EventCode::OpenEntity;
}

}  // namespace vx::sgml
