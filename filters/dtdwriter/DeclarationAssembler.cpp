/*
 * Builds declaration records from the parser's DTD events and hands each finished one to the
 * writer. Handle finds the event's row in a fixed table, reads its argument by the event's shape,
 * and calls the row's member with the row's constant. A declaration's start pushes a marker or
 * record onto the pending stack. The events inside either fill the record on top or push content
 * nodes that operators gather into a tree, and the end pops it, copies its comments and writes it.
 * Comment text goes to the first active of three collectors: definition, declaration, comment
 * declaration.
 */
#include "DeclarationAssembler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "EventCodes.h"

namespace vx::dtd {
namespace {

using Handler = Reply (DeclarationAssembler::*)(const EventArgument&, std::uint16_t);

// How an event is used: assembled (its argument read first, by its shape) or
// ignored outright.
enum class Use : std::uint8_t { kAssemble, kIgnore };

// One row of the event table: the code it answers, the member called, and the constant passed as
// that member's second argument.
struct EventRow {
  std::uint16_t code;
  Handler handler;
  // The row's constant, for example a ContentKind value, an entity form or a declared-value
  // number; 0 where the handler uses none.
  std::uint16_t param;
  // Rows default to assembled; only ignored rows name kIgnore, and Handle answers those before any
  // argument is read.
  Use use = Use::kAssemble;
};

// The numeric value of a content kind, so a row can carry it as its constant and ContentToken,
// Occurrence or Group can cast it back.
constexpr std::uint16_t Kind(ContentKind kind) { return static_cast<std::uint16_t>(kind); }

// Entity declaration forms, comment operations and identifier parts: the
// constants of their rows.
enum : std::uint16_t { kGeneralEntity, kParameterEntity, kDefaultEntity };
// Selects what Comment does with the active collector: Mark, Flush, Append or SetTitle.
enum : std::uint16_t { kCommentMark, kCommentFlush, kCommentAppend, kCommentTitle };
// Selects which identifier of an entity or notation record an identifier event fills.
enum : std::uint16_t { kPublicPart, kSystemPart };

using A = DeclarationAssembler;
namespace code = EventCode;

// Every DTD event the writer uses. A code not in the table gets the
// unknown-code reply.
constexpr EventRow kEventRows[] = {
    {code::DoctypeStart, &A::DoctypeStart, 0},
    {code::DoctypeName, &A::DoctypeName, 0},
    {code::DoctypeEnd, &A::DoctypeEnd, 0},
    {code::ParameterEntityRef, &A::ParameterEntityRef, 0},
    {code::ParameterEntityRefEnd, &A::Ignore, 0, Use::kIgnore},

    {code::ElementDeclStart, &A::ElementDeclStart, 0},
    {code::UnknownToken, &A::ContentToken, Kind(ContentKind::kUnknownToken)},
    {code::ContentCdata, &A::ContentToken, Kind(ContentKind::kCdata)},
    {code::ContentPcdata, &A::ContentToken, Kind(ContentKind::kPcdata)},
    {code::ContentEmpty, &A::ContentToken, Kind(ContentKind::kEmpty)},
    {code::ContentRcdata, &A::ContentToken, Kind(ContentKind::kRcdata)},
    {code::ContentAny, &A::ContentToken, Kind(ContentKind::kAny)},
    {code::ModelName, &A::ModelName, 0},
    {code::ExclusionName, &A::ExceptionName, 0},
    {code::InclusionName, &A::ExceptionName, 0},
    {code::OccurPlus, &A::Occurrence, Kind(ContentKind::kPlus)},
    {code::OccurStar, &A::Occurrence, Kind(ContentKind::kStar)},
    {code::OccurOpt, &A::Occurrence, Kind(ContentKind::kOpt)},
    {code::SeqGroup, &A::Group, Kind(ContentKind::kSeqGroup)},
    {code::OrGroup, &A::Group, Kind(ContentKind::kOrGroup)},
    {code::AndGroup, &A::Group, Kind(ContentKind::kAndGroup)},
    {code::GroupUntyped, &A::Group, Kind(ContentKind::kUntypedGroup)},
    {code::ExclusionGroup, &A::Group, Kind(ContentKind::kExclusionGroup)},
    {code::InclusionGroup, &A::Group, Kind(ContentKind::kInclusionGroup)},
    {code::Minimization, &A::Minimization, 0},
    {code::ElementTypeName, &A::ElementTypeName, 0},
    {code::ElementDeclEnd, &A::ElementDeclEnd, 0},

    {code::GeneralEntityDeclStart, &A::EntityDeclStart, kGeneralEntity},
    {code::ParameterEntityDeclStart, &A::EntityDeclStart, kParameterEntity},
    {code::DefaultEntityDeclStart, &A::EntityDeclStart, kDefaultEntity},
    {code::EntityText, &A::EntityText, kInternalText},
    {code::CdataEntityText, &A::EntityText, kInternalCdata},
    {code::SdataEntityText, &A::EntityText, kInternalSdata},
    {code::PiEntityText, &A::EntityText, kInternalPi},
    {code::EntityPublicId, &A::EntityIdentifier, kPublicPart},
    {code::EntitySystemId, &A::EntityIdentifier, kSystemPart},
    {code::CdataEntityType, &A::EntityType, kExternalCdata},
    {code::SdataEntityType, &A::EntityType, kExternalSdata},
    {code::NdataEntityType, &A::EntityType, kExternalNdata},
    {code::SubdocEntityType, &A::EntityType, kExternalSubdoc},
    {code::EntityNotationName, &A::EntityNotationName, 0},
    {code::DataAttributeName, &A::DataAttributeName, 0},
    {code::DataAttributeValue, &A::DataAttributeValue, 0},
    {code::DataAttributeValueCount, &A::Ignore, 0, Use::kIgnore},
    {code::DataAttributeCount, &A::Ignore, 0, Use::kIgnore},
    {code::EntityDeclEnd, &A::EntityDeclEnd, 0},

    {code::NotationDeclStart, &A::NotationDeclStart, 0},
    {code::NotationPublicId, &A::NotationIdentifier, kPublicPart},
    {code::NotationSystemId, &A::NotationIdentifier, kSystemPart},
    {code::NotationDeclEnd, &A::NotationDeclEnd, 0},

    {code::AttlistDeclStart, &A::AttlistDeclStart, 0},
    {code::AttributeDefStart, &A::AttributeDefStart, 0},
    {code::DeclaredCdata, &A::DeclaredValue, 1},
    {code::DeclaredName, &A::DeclaredValue, 2},
    {code::DeclaredNames, &A::DeclaredValue, 3},
    {code::DeclaredNumber, &A::DeclaredValue, 6},
    {code::DeclaredNumbers, &A::DeclaredValue, 7},
    {code::DeclaredNmtoken, &A::DeclaredValue, 4},
    {code::DeclaredNmtokens, &A::DeclaredValue, 5},
    {code::DeclaredNutoken, &A::DeclaredValue, 8},
    {code::DeclaredNutokens, &A::DeclaredValue, 9},
    {code::DeclaredEntity, &A::DeclaredValue, 10},
    {code::DeclaredEntities, &A::DeclaredValue, 11},
    {code::DeclaredId, &A::DeclaredValue, 12},
    {code::DeclaredIdref, &A::DeclaredValue, 13},
    {code::DeclaredIdrefs, &A::DeclaredValue, 14},
    {code::NotationGroup, &A::DeclaredValue, kDeclaredNotation},
    {code::NameTokenGroup, &A::DeclaredValue, kDeclaredNameTokenGroup},
    {code::NotationGroupName, &A::GroupToken, 0},
    {code::NameTokenGroupToken, &A::GroupToken, 0},
    {code::DefaultRequired, &A::DefaultKind, kDefaultRequired},
    {code::DefaultCurrent, &A::DefaultKind, kDefaultCurrent},
    {code::DefaultConref, &A::DefaultKind, kDefaultConref},
    {code::DefaultImplied, &A::DefaultKind, kDefaultImplied},
    {code::DefaultFixed, &A::DefaultKind, kDefaultFixed},
    {code::DefaultValueToken, &A::DefaultValueToken, 0},
    {code::DefaultValueCount, &A::Ignore, 0, Use::kIgnore},
    {code::AttributeDefEnd, &A::AttributeDefEnd, 0},
    {code::AttlistElementName, &A::AttlistName, 0},
    {code::AttlistNotationName, &A::AttlistName, 1},
    {code::AttlistDeclEnd, &A::AttlistDeclEnd, 0},

    {code::CommentDeclStart, &A::CommentDeclStart, 0},
    {code::CommentDeclEnd, &A::CommentDeclEnd, 0},
    {code::CommentStart, &A::Comment, kCommentMark},
    {code::CommentEnd, &A::Comment, kCommentFlush},
    {code::CommentText, &A::Comment, kCommentAppend},
    {code::TitleText, &A::Comment, kCommentTitle},
    {code::CommentDeclTitleText, &A::Comment, kCommentTitle},
};

// A linear scan of the table; the first row with the code wins.
const EventRow* FindRow(std::uint16_t eventCode) {
  for (const EventRow& row : kEventRows) {
    if (row.code == eventCode) return &row;
  }
  return nullptr;
}

// A copy of `text` into `into`; false when it was not made whole.
bool CopyText(OwnedString& into, const TextString& text) {
  // A short copy shows as a length below the source's; an empty text copies as empty and counts as
  // whole.
  into.Assign(text);
  return into.Length() == text.Length();
}

// The height of the tallest of the `count` operands on top.
std::uint32_t TallestOperand(PendingStack& pending, std::size_t count) {
  // Index i counts down from the top, which is 0; a count of 0 gives 0. Callers first check with
  // OperandRun that all count entries are operands.
  std::uint32_t tallest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    tallest = std::max(tallest, pending.At<ContentNode>(i)->Height());
  }
  return tallest;
}

// Whether an operator over operands `tallest` levels high stays within the
// depth a tree may have.
bool FitsOver(std::uint32_t tallest) { return tallest + 1 <= kMaxTreeDepth; }

}  // namespace

// Each comment collector keeps a reference to these services, so they must outlive the assembler.
DeclarationAssembler::DeclarationAssembler(const EnvironmentServices& services)
    : services_(services),
      writer_(services),
      declarationComments_(services),
      definitionComments_(services),
      commentDeclComments_(services) {}

Reply DeclarationAssembler::Handle(const EventRecord& record) {
  // Cleared first, so refusedText_ only ever holds what Written put there during this event.
  refusedText_.Clear();
  const EventRow* row = FindRow(record.Code);
  if (row == nullptr) return Reply::kUnknown;
  // Ignored rows return before the argument is read, so an argument of theirs that cannot be read
  // causes no error.
  if (row->use == Use::kIgnore) return Reply::kNext;
  const EventCodeInfo* info = FindEventCode(record.Code);
  EventArgument argument;
  // The argument is read by the shape the event code info lists for this code and in the standard
  // format; a failed read stops the event before any handler runs.
  if (!ReadEventArgument(record, info->shape, services_.standardFormat, argument)) {
    return Reply::kError;
  }
  // The row's param lets one member serve several codes, for example Group for every group kind.
  return (this->*(row->handler))(argument, row->param);
}

void DeclarationAssembler::Reset() {
  // Drops every pending declaration with its nodes and ends the three collectors, each flushing a
  // comment it is still collecting. It also sets the writer's lineStart back to 0.
  pending_.Clear();
  definitionComments_.End();
  declarationComments_.End();
  commentDeclComments_.End();
  writer_.lineStart = 0;
  lineText_.Clear();
  declarationText_.Clear();
}

// A declaration is open while anything is pending or a comment declaration is collecting;
// ParameterEntityRef passes references through while this holds.
bool DeclarationAssembler::DeclarationOpen() const { return !pending_.Empty() || commentDeclComments_.Active(); }

void DeclarationAssembler::BeginDeclaration(CommentCollector& collector) {
  // ActiveCollector prefers the definition collector, so one left active would take the new
  // declaration's comments. Begin ends the chosen collector itself, dropping what an unfinished
  // declaration gathered.
  definitionComments_.End();
  commentDeclComments_.End();
  collector.Begin();
}

bool DeclarationAssembler::TakeComments(const CommentCollector& collector, DeclarationComments& into) {
  // The title comes from Title, so with no title it is the first non-empty line. The lines are not
  // copied when the title copy fails.
  return CopyText(into.title, collector.Title()) && collector.CopyLines(into.lines);
}

Reply DeclarationAssembler::Written(std::uint16_t units, Keyword opening, const TextString* name, bool parameter) {
  // units is what the writer reports for the declaration; any non-zero count means it was written.
  if (units != 0) return Reply::kWriteDeclaration;
  // On failure, refusedText_ gets the declaration's opening keyword, a percent and space for a
  // parameter entity, and the name when given; the line start the text tracks is discarded.
  std::uint16_t unusedLineStart = 0;
  class DeclarationText text(refusedText_, unusedLineStart);
  text.Put(opening);
  if (parameter) {
    text.Put(kPercent);
    text.Put(kSpace);
  }
  if (name != nullptr) text.Put(*name);
  text.Finish();
  return Reply::kError;
}

CommentCollector* DeclarationAssembler::ActiveCollector() {
  // This order gives an attribute definition's collector precedence over its list's, which is
  // active at the same time. The result is null when nothing collects.
  for (CommentCollector* collector : {&definitionComments_, &declarationComments_, &commentDeclComments_}) {
    if (collector->Active()) return collector;
  }
  return nullptr;
}

Reply DeclarationAssembler::Ignore(const EventArgument&, std::uint16_t) { return Reply::kNext; }

// Document type declaration and parameter entity references.

Reply DeclarationAssembler::DoctypeStart(const EventArgument&, std::uint16_t) { return Reply::kNext; }

Reply DeclarationAssembler::DoctypeName(const EventArgument& argument, std::uint16_t) {
  // The doctype's open and close are written at once as lines of their own, not assembled; a
  // writer count of 0 is an error.
  lineText_.Clear();
  return writer_.WriteDoctypeOpen(argument.text, &lineText_) != 0 ? Reply::kWriteLine : Reply::kError;
}

Reply DeclarationAssembler::DoctypeEnd(const EventArgument&, std::uint16_t) {
  // lineText_ is cleared before each write, so it holds only this line when kWriteLine is
  // returned.
  lineText_.Clear();
  return writer_.WriteDoctypeClose(&lineText_) != 0 ? Reply::kWriteLine : Reply::kError;
}

Reply DeclarationAssembler::ParameterEntityRef(const EventArgument& argument, std::uint16_t) {
  // Inside a declaration the reference's text arrives as the declaration's
  // own events; between declarations it is kept as a comment, and the
  // declarations of its text are written after it.
  if (DeclarationOpen()) return Reply::kNext;
  lineText_.Clear();
  return writer_.WriteParameterEntityRef(argument.text, &lineText_) != 0 ? Reply::kWriteLine : Reply::kError;
}

// Element declarations.

Reply DeclarationAssembler::ElementDeclStart(const EventArgument&, std::uint16_t) {
  // The marker stays below the model's nodes until ElementDeclEnd; Minimization and
  // ElementTypeName look for it there.
  pending_.Push(ElementMarker{});
  // Declaration comments start fresh; those of an earlier declaration still held are dropped.
  BeginDeclaration(declarationComments_);
  return Reply::kNext;
}

Reply DeclarationAssembler::ContentToken(const EventArgument&, std::uint16_t kind) {
  // A token is accepted only when the marker or an operand is on top; a declaration node or
  // another record there makes it an error.
  if (pending_.MarkerAt() == nullptr && pending_.OperandAt() == nullptr) return Reply::kError;
  // A leaf of the row's kind, with height 1.
  pending_.Push(std::make_unique<ContentNode>(static_cast<ContentKind>(kind)));
  return Reply::kNext;
}

Reply DeclarationAssembler::ModelName(const EventArgument& argument, std::uint16_t) {
  // A name that starts with the percent match becomes a parameter entity reference; exception
  // group names never do.
  const bool reference = argument.text.MatchLength(services_.percentMatcher) != 0;
  return PushName(argument.text, reference ? ContentKind::kParameterRef : ContentKind::kName);
}

Reply DeclarationAssembler::ExceptionName(const EventArgument& argument, std::uint16_t) {
  return PushName(argument.text, ContentKind::kName);
}

Reply DeclarationAssembler::PushName(const TextString& name, ContentKind kind) {
  // The same rule as for ContentToken: a name must follow the marker or an operand.
  if (pending_.MarkerAt() == nullptr && pending_.OperandAt() == nullptr) return Reply::kError;
  auto node = std::make_unique<ContentNode>(kind);
  // A name copied short is an error, and the node is dropped without being pushed.
  if (!CopyText(node->name, name)) return Reply::kError;
  pending_.Push(std::move(node));
  return Reply::kNext;
}

Reply DeclarationAssembler::Occurrence(const EventArgument&, std::uint16_t kind) {
  ContentNode* operand = pending_.OperandAt();
  // Height plus one must stay within kMaxTreeDepth. This is the same test Adopt makes for a
  // parentless node, so Adopt below cannot refuse and its result is not needed.
  if (operand == nullptr || !FitsOver(operand->Height())) return Reply::kError;
  auto node = std::make_unique<ContentNode>(static_cast<ContentKind>(kind));
  // For example, a name of height 1 popped here becomes the only child of a kPlus node of height
  // 2.
  std::unique_ptr<ContentNode> child = pending_.Pop<ContentNode>();
  node->Adopt(child);
  pending_.Push(std::move(node));
  return Reply::kNext;
}

Reply DeclarationAssembler::Group(const EventArgument& argument, std::uint16_t kind) {
  // value is the number of operands the group gathers from the top of the stack.
  const std::size_t count = argument.value;
  if (count == 0) {
    // An empty group is placed like a token: it must follow the marker or an operand.
    if (pending_.MarkerAt() == nullptr && pending_.OperandAt() == nullptr) return Reply::kError;
  } else if (pending_.OperandRun() < count || !FitsOver(TallestOperand(pending_, count))) {
    // Too few operands on top, or an operand so tall the group would pass kMaxTreeDepth, refuses
    // the group and leaves the stack unchanged.
    return Reply::kError;
  }
  auto node = std::make_unique<ContentNode>(static_cast<ContentKind>(kind));
  pending_.Reserve();
  std::vector<std::unique_ptr<ContentNode>> children;
  // For example, two names with value 2 give a kSeqGroup node of height 2 with both names as
  // children, pushed where they stood.
  pending_.PopNodes(count, children);
  // The checks above match Adopt's limit for a parentless node, so no child is refused here.
  for (auto& child : children) node->Adopt(child);
  pending_.Push(std::move(node));
  return Reply::kNext;
}

Reply DeclarationAssembler::Minimization(const EventArgument& argument, std::uint16_t) {
  ElementMarker* marker = pending_.OpenMarker();
  // Only 0 to 3 are valid; the value waits on the marker until ElementDeclEnd moves it to the
  // declaration node.
  if (marker == nullptr || argument.value > 3) return Reply::kError;
  marker->minimization = static_cast<std::uint8_t>(argument.value);
  return Reply::kNext;
}

Reply DeclarationAssembler::ElementTypeName(const EventArgument& argument, std::uint16_t) {
  ContentNode* top = pending_.At<ContentNode>();
  // A content node on top that is no operand is the declaration node that an earlier name of the
  // same declaration made.
  if (top != nullptr && !IsOperand(*top)) {
    // A further name of a name group.
    if (pending_.MarkerAt(1) == nullptr) return Reply::kError;
    return AppendCopy(top->names, argument.text) ? Reply::kNext : Reply::kError;
  }
  // Otherwise this is the first name: every operand on top becomes a child, so the model and
  // exception groups arrive before it.
  const std::size_t operands = pending_.OperandRun();
  // The operands must sit right on the marker; anything else between them is an error.
  if (pending_.MarkerAt(operands) == nullptr) return Reply::kError;
  if (operands != 0 && !FitsOver(TallestOperand(pending_, operands))) return Reply::kError;
  // A name beginning with the percent match makes a kParameterDecl node, which ElementDeclEnd
  // writes with the entity keyword.
  const bool parameter = argument.text.MatchLength(services_.percentMatcher) != 0;
  auto node = std::make_unique<ContentNode>(parameter ? ContentKind::kParameterDecl : ContentKind::kElementDecl);
  if (!AppendCopy(node->names, argument.text)) return Reply::kError;
  pending_.Reserve();
  std::vector<std::unique_ptr<ContentNode>> children;
  // The operands become the node's children; with none, the node stays a leaf and ElementDeclEnd
  // writes nothing.
  pending_.PopNodes(operands, children);
  for (auto& child : children) node->Adopt(child);
  pending_.Push(std::move(node));
  return Reply::kNext;
}

Reply DeclarationAssembler::ElementDeclEnd(const EventArgument&, std::uint16_t) {
  // Without an open marker the end belongs to no element declaration.
  if (pending_.OpenMarker() == nullptr) return Reply::kError;
  ContentNode* top = pending_.At<ContentNode>();
  if (top == nullptr || IsOperand(*top)) {
    // No declaration node: the operands and the marker go, unwritten.
    pending_.Drop(pending_.OperandRun() + 1);
    // The dropped declaration's comments are discarded with it.
    declarationComments_.End();
    return Reply::kError;
  }
  std::unique_ptr<ContentNode> node = pending_.Pop<ContentNode>();
  // With the node popped the marker is on top again; its minimization moves to the node before the
  // marker is dropped.
  node->minimization = pending_.MarkerAt()->minimization;
  pending_.Drop(1);
  // Comments are copied before the collector ends, since End drops its title and lines.
  const bool commented = TakeComments(declarationComments_, node->comments);
  declarationComments_.End();
  // A comment that could not be copied fails the declaration, which stays unwritten.
  if (!commented) return Reply::kError;
  // A declaration without model or exceptions has nothing to write.
  if (node->Children().empty()) return Reply::kNext;
  declarationText_.Clear();
  // The first name of a name group stands for the whole declaration in the refused text.
  return Written(writer_.WriteElementDecl(node.get(), &declarationText_),
                 node->Kind() == ContentKind::kParameterDecl ? kEntityOpen : kElementOpen,
                 node->names.empty() ? nullptr : node->names.front().get());
}

// Entity declarations.

Reply DeclarationAssembler::EntityDeclStart(const EventArgument& argument, std::uint16_t form) {
  auto record = std::make_unique<EntityRecord>();
  // The default entity carries no name in its event; it is given the fixed text #DEFAULT in the
  // ISO format, and an empty result fails the declaration.
  if (form == kDefaultEntity) {
    record->name.AssignEncoded(services_.isoFormat, "#DEFAULT");
    if (record->name.Length() == 0) return Reply::kError;
  } else if (!CopyText(record->name, argument.text)) {
    return Reply::kError;
  }
  // Only parameter entity declarations get the flag, and Written then puts a percent before the
  // name.
  record->isParameter = form == kParameterEntity;
  pending_.Push(std::move(record));
  BeginDeclaration(declarationComments_);
  return Reply::kNext;
}

Reply DeclarationAssembler::EntityText(const EventArgument& argument, std::uint16_t type) {
  EntityRecord* record = pending_.At<EntityRecord>();
  // The text event fills the record on top; its row's constant is the internal entity type.
  if (record == nullptr || !CopyText(record->text, argument.text)) return Reply::kError;
  record->type = type;
  record->hasText = true;
  return Reply::kNext;
}

Reply DeclarationAssembler::EntityIdentifier(const EventArgument& argument, std::uint16_t part) {
  EntityRecord* record = pending_.At<EntityRecord>();
  if (record == nullptr) return Reply::kError;
  // The row's part picks the identifier; a public and a system identifier may both be given.
  OwnedString& identifier = part == kSystemPart ? record->systemId : record->publicId;
  if (!CopyText(identifier, argument.text)) return Reply::kError;
  (part == kSystemPart ? record->hasSystemId : record->hasPublicId) = true;
  // An external identifier resets the type; an entity type event that follows sets it again.
  record->type = kEntityTypeNone;
  return Reply::kNext;
}

Reply DeclarationAssembler::EntityType(const EventArgument&, std::uint16_t type) {
  EntityRecord* record = pending_.At<EntityRecord>();
  if (record == nullptr) return Reply::kError;
  record->type = type;
  return Reply::kNext;
}

Reply DeclarationAssembler::EntityNotationName(const EventArgument& argument, std::uint16_t) {
  EntityRecord* record = pending_.At<EntityRecord>();
  if (record == nullptr) return Reply::kError;
  auto notation = std::make_unique<ExternalIdRecord>();
  if (!CopyText(notation->name, argument.text)) return Reply::kError;
  // A later notation name replaces the earlier record.
  record->notation = std::move(notation);
  return Reply::kNext;
}

Reply DeclarationAssembler::DataAttributeName(const EventArgument& argument, std::uint16_t) {
  EntityRecord* record = pending_.At<EntityRecord>();
  if (record == nullptr) return Reply::kError;
  auto attribute = std::make_unique<DataAttributeRecord>();
  if (!CopyText(attribute->name, argument.text)) return Reply::kError;
  // Values that follow attach to this attribute, the last one named.
  record->dataAttributes.push_back(std::move(attribute));
  return Reply::kNext;
}

Reply DeclarationAssembler::DataAttributeValue(const EventArgument& argument, std::uint16_t) {
  EntityRecord* record = pending_.At<EntityRecord>();
  // A value with no attribute named before it is an error.
  if (record == nullptr || record->dataAttributes.empty()) return Reply::kError;
  return AppendCopy(record->dataAttributes.back()->values, argument.text) ? Reply::kNext : Reply::kError;
}

Reply DeclarationAssembler::EntityDeclEnd(const EventArgument&, std::uint16_t) {
  if (pending_.At<EntityRecord>() == nullptr) return Reply::kError;
  // The record leaves the stack before its comments are taken, so a copy failure drops it
  // unwritten.
  const std::unique_ptr<EntityRecord> record = pending_.Pop<EntityRecord>();
  const bool commented = TakeComments(declarationComments_, record->comments);
  declarationComments_.End();
  if (!commented) return Reply::kError;
  declarationText_.Clear();
  return Written(writer_.WriteEntityDecl(record.get(), &declarationText_), kEntityOpen, &record->name,
                 record->isParameter);
}

// Notation declarations.

Reply DeclarationAssembler::NotationDeclStart(const EventArgument& argument, std::uint16_t) {
  auto record = std::make_unique<ExternalIdRecord>();
  // A name copied short fails the declaration before anything is pushed.
  if (!CopyText(record->name, argument.text)) return Reply::kError;
  pending_.Push(std::move(record));
  BeginDeclaration(declarationComments_);
  return Reply::kNext;
}

Reply DeclarationAssembler::NotationIdentifier(const EventArgument& argument, std::uint16_t part) {
  ExternalIdRecord* record = pending_.At<ExternalIdRecord>();
  if (record == nullptr) return Reply::kError;
  // Unlike an entity, a notation keeps no type, so nothing is reset here.
  OwnedString& identifier = part == kSystemPart ? record->systemId : record->publicId;
  if (!CopyText(identifier, argument.text)) return Reply::kError;
  (part == kSystemPart ? record->hasSystemId : record->hasPublicId) = true;
  return Reply::kNext;
}

Reply DeclarationAssembler::NotationDeclEnd(const EventArgument&, std::uint16_t) {
  if (pending_.At<ExternalIdRecord>() == nullptr) return Reply::kError;
  const std::unique_ptr<ExternalIdRecord> record = pending_.Pop<ExternalIdRecord>();
  const bool commented = TakeComments(declarationComments_, record->comments);
  declarationComments_.End();
  if (!commented) return Reply::kError;
  declarationText_.Clear();
  return Written(writer_.WriteNotationDecl(record.get(), &declarationText_), kNotationOpen, &record->name);
}

// Attribute definition list declarations.

Reply DeclarationAssembler::AttlistDeclStart(const EventArgument&, std::uint16_t) {
  // The list is pushed empty; its element or notation names and its definitions arrive as later
  // events.
  pending_.Push(std::make_unique<AttlistRecord>());
  BeginDeclaration(declarationComments_);
  return Reply::kNext;
}

Reply DeclarationAssembler::AttributeDefStart(const EventArgument& argument, std::uint16_t) {
  // A definition must sit directly on its list, so a definition opened inside another is an error.
  if (pending_.At<AttlistRecord>() == nullptr) return Reply::kError;
  auto definition = std::make_unique<AttributeDefRecord>();
  if (!CopyText(definition->name, argument.text)) return Reply::kError;
  pending_.Push(std::move(definition));
  // The definition's own collector starts while the list's stays active; ActiveCollector prefers
  // it, so comments inside the definition stay with it.
  definitionComments_.Begin();
  return Reply::kNext;
}

Reply DeclarationAssembler::DeclaredValue(const EventArgument&, std::uint16_t value) {
  AttributeDefRecord* definition = pending_.At<AttributeDefRecord>();
  if (definition == nullptr) return Reply::kError;
  // The row's constant numbers the declared value; notation and name-token groups use named
  // constants, and their tokens follow as GroupToken events.
  definition->declaredValue = value;
  return Reply::kNext;
}

Reply DeclarationAssembler::GroupToken(const EventArgument& argument, std::uint16_t) {
  AttributeDefRecord* definition = pending_.At<AttributeDefRecord>();
  if (definition == nullptr) return Reply::kError;
  return AppendCopy(definition->groupTokens, argument.text) ? Reply::kNext : Reply::kError;
}

Reply DeclarationAssembler::DefaultKind(const EventArgument&, std::uint16_t kind) {
  AttributeDefRecord* definition = pending_.At<AttributeDefRecord>();
  if (definition == nullptr) return Reply::kError;
  // The row's constant is the default kind; any value tokens arrive separately as
  // DefaultValueToken events.
  definition->defaultKind = kind;
  return Reply::kNext;
}

Reply DeclarationAssembler::DefaultValueToken(const EventArgument& argument, std::uint16_t) {
  AttributeDefRecord* definition = pending_.At<AttributeDefRecord>();
  if (definition == nullptr) return Reply::kError;
  return AppendCopy(definition->defaultTokens, argument.text) ? Reply::kNext : Reply::kError;
}

Reply DeclarationAssembler::AttributeDefEnd(const EventArgument&, std::uint16_t) {
  // The list must lie right under the definition on top.
  AttlistRecord* list = pending_.At<AttlistRecord>(1);
  if (pending_.At<AttributeDefRecord>() == nullptr || list == nullptr) return Reply::kError;
  // Reserving before the pop means the push_back below needs no new storage once the definition is
  // off the stack.
  list->definitions.reserve(list->definitions.size() + 1);
  std::unique_ptr<AttributeDefRecord> definition = pending_.Pop<AttributeDefRecord>();
  const bool commented = TakeComments(definitionComments_, definition->comments);
  definitionComments_.End();
  if (!commented) return Reply::kError;
  // Definitions keep the order in which their end events came.
  list->definitions.push_back(std::move(definition));
  return Reply::kNext;
}

Reply DeclarationAssembler::AttlistName(const EventArgument& argument, std::uint16_t isNotation) {
  AttlistRecord* list = pending_.At<AttlistRecord>();
  if (list == nullptr || !AppendCopy(list->names, argument.text)) return Reply::kError;
  // A notation name marks the whole list as a notation association; element names leave the flag
  // as it was.
  if (isNotation != 0) list->notationAssociation = true;
  return Reply::kNext;
}

Reply DeclarationAssembler::AttlistDeclEnd(const EventArgument&, std::uint16_t) {
  if (pending_.At<AttlistRecord>() == nullptr) return Reply::kError;
  // The list's comments are those outside any definition, since each definition took its own.
  const std::unique_ptr<AttlistRecord> list = pending_.Pop<AttlistRecord>();
  const bool commented = TakeComments(declarationComments_, list->comments);
  declarationComments_.End();
  if (!commented) return Reply::kError;
  // A list without definitions declares nothing.
  if (list->definitions.empty()) return Reply::kNext;
  declarationText_.Clear();
  return Written(writer_.WriteAttlistDecl(list.get(), &declarationText_), kAttlistOpen,
                 list->names.empty() ? nullptr : list->names.front().get());
}

// Comment declarations and comments.

Reply DeclarationAssembler::CommentDeclStart(const EventArgument&, std::uint16_t) {
  // A comment declaration pushes nothing; only its active collector shows that one is open.
  BeginDeclaration(commentDeclComments_);
  return Reply::kNext;
}

Reply DeclarationAssembler::CommentDeclEnd(const EventArgument&, std::uint16_t) {
  // Without an active collector no comment declaration started, so its end is an error.
  if (!commentDeclComments_.Active()) return Reply::kError;
  // The record only carries the comments and lives for this call.
  CommentDeclRecord record;
  const bool commented = TakeComments(commentDeclComments_, record.comments);
  commentDeclComments_.End();
  if (!commented) return Reply::kError;
  declarationText_.Clear();
  // No name stands for a comment declaration in the refused text.
  return Written(writer_.WriteCommentDecl(&record, &declarationText_), kMarkupOpen, nullptr);
}

Reply DeclarationAssembler::Comment(const EventArgument& argument, std::uint16_t operation) {
  CommentCollector* collector = ActiveCollector();
  if (collector == nullptr) return Reply::kNext;  // a comment of nothing written
  // Both title events set the title, and the first one within the collector's declaration wins.
  switch (operation) {
    case kCommentMark: collector->Mark(); break;
    case kCommentFlush: collector->Flush(); break;
    case kCommentAppend: collector->Append(argument.text); break;
    default: collector->SetTitle(argument.text); break;
  }
  return Reply::kNext;
}

}  // namespace vx::dtd
