#pragma once
// Rebuilds declarations from the DTD events of a binary event file, one event
// at a time, and writes each finished declaration as text. Content models are
// assembled postfix: every operand is pushed as a node, every operator adopts
// the operands it counts in push order, and the element type name adopts
// everything above its declaration's marker. Entity, notation and
// attribute-list declarations fill one record each. Comments go to the
// collector of the declaration they belong to.
//
// Every handler checks what it finds on top before it changes anything: an
// event out of order, a count beyond the operands or a value out of range is
// refused and leaves the stack as it was.

#include <cstdint>

#include "CommentCollector.h"
#include "DtdTextWriter.h"
#include "EnvironmentServices.h"
#include "EventArgument.h"
#include "EventRecord.h"
#include "OwnedString.h"
#include "PendingStack.h"

namespace vx::dtd {

// What the step answers after an event.
enum class Reply : std::uint8_t {
  kNext,              // nothing to write: the next record
  kWriteLine,         // LineText() holds a one-line text to write
  kWriteDeclaration,  // DeclarationText() holds a declaration to write
  kError,             // refused: the event or declaration could not be used
  kUnknown,           // a code the writer does not use
};

class DeclarationAssembler {
 public:
  explicit DeclarationAssembler(const EnvironmentServices& services);

  DeclarationAssembler(const DeclarationAssembler&) = delete;
  DeclarationAssembler& operator=(const DeclarationAssembler&) = delete;

  // One DTD event (or any code that is not a host command) from `record`.
  Reply Handle(const EventRecord& record);

  // A run starts: what an earlier run left open is dropped.
  void Reset();

  OwnedString& LineText() { return lineText_; }
  OwnedString& DeclarationText() { return declarationText_; }
  // After a kError for a declaration that could not be written: its opening
  // as it would have been written ("<!ELEMENT name", "<!ENTITY % name", ...);
  // empty after any other reply.
  OwnedString& RefusedText() { return refusedText_; }

  // The handlers, by event; `param` is the row's constant (a node kind, an
  // entity type, a declared value, ...). Public for the table of events.
  Reply Ignore(const EventArgument&, std::uint16_t);
  Reply DoctypeStart(const EventArgument&, std::uint16_t);
  Reply DoctypeName(const EventArgument& argument, std::uint16_t);
  Reply DoctypeEnd(const EventArgument&, std::uint16_t);
  Reply ParameterEntityRef(const EventArgument& argument, std::uint16_t);

  Reply ElementDeclStart(const EventArgument&, std::uint16_t);
  Reply ContentToken(const EventArgument&, std::uint16_t kind);
  Reply ModelName(const EventArgument& argument, std::uint16_t);
  Reply ExceptionName(const EventArgument& argument, std::uint16_t);
  Reply Occurrence(const EventArgument&, std::uint16_t kind);
  Reply Group(const EventArgument& argument, std::uint16_t kind);
  Reply Minimization(const EventArgument& argument, std::uint16_t);
  Reply ElementTypeName(const EventArgument& argument, std::uint16_t);
  Reply ElementDeclEnd(const EventArgument&, std::uint16_t);

  Reply EntityDeclStart(const EventArgument& argument, std::uint16_t form);
  Reply EntityText(const EventArgument& argument, std::uint16_t type);
  Reply EntityIdentifier(const EventArgument& argument, std::uint16_t isSystem);
  Reply EntityType(const EventArgument&, std::uint16_t type);
  Reply EntityNotationName(const EventArgument& argument, std::uint16_t);
  Reply DataAttributeName(const EventArgument& argument, std::uint16_t);
  Reply DataAttributeValue(const EventArgument& argument, std::uint16_t);
  Reply EntityDeclEnd(const EventArgument&, std::uint16_t);

  Reply NotationDeclStart(const EventArgument& argument, std::uint16_t);
  Reply NotationIdentifier(const EventArgument& argument, std::uint16_t isSystem);
  Reply NotationDeclEnd(const EventArgument&, std::uint16_t);

  Reply AttlistDeclStart(const EventArgument&, std::uint16_t);
  Reply AttributeDefStart(const EventArgument& argument, std::uint16_t);
  Reply DeclaredValue(const EventArgument&, std::uint16_t value);
  Reply GroupToken(const EventArgument& argument, std::uint16_t);
  Reply DefaultKind(const EventArgument&, std::uint16_t kind);
  Reply DefaultValueToken(const EventArgument& argument, std::uint16_t);
  Reply AttributeDefEnd(const EventArgument&, std::uint16_t);
  Reply AttlistName(const EventArgument& argument, std::uint16_t isNotation);
  Reply AttlistDeclEnd(const EventArgument&, std::uint16_t);

  Reply CommentDeclStart(const EventArgument&, std::uint16_t);
  Reply CommentDeclEnd(const EventArgument&, std::uint16_t);
  Reply Comment(const EventArgument& argument, std::uint16_t operation);

 private:
  // A name operand of an element declaration's model or exceptions.
  Reply PushName(const TextString& name, ContentKind kind);
  // A declaration is open while its item is on top or a comment declaration
  // is being collected.
  bool DeclarationOpen() const;
  // A declaration starts: its collector begins, and the collectors of an
  // attribute definition or a comment declaration left unended are ended.
  void BeginDeclaration(CommentCollector& collector);
  // Copies a collector's title and lines; false when a copy was not made.
  static bool TakeComments(const CommentCollector& collector, DeclarationComments& into);
  // The text written, or kError when the writer wrote nothing; the refused
  // declaration is then named by its opening keyword and name.
  Reply Written(std::uint16_t units, Keyword opening, const TextString* name, bool parameter = false);
  // The first active collector, in the order definition, declaration,
  // comment declaration; null when none is.
  CommentCollector* ActiveCollector();

  const EnvironmentServices& services_;
  DtdTextWriter writer_;
  PendingStack pending_;
  // Element, entity, notation and attribute-list declarations.
  CommentCollector declarationComments_;
  // One attribute definition.
  CommentCollector definitionComments_;
  // A comment declaration.
  CommentCollector commentDeclComments_;
  OwnedString lineText_;
  OwnedString declarationText_;
  OwnedString refusedText_;
};

}  // namespace vx::dtd
