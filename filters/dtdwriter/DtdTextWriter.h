#pragma once
// Turns assembled declarations into SGML DTD text appended to an output
// string. Lines are kept within 72 units where a piece can move (long
// declarations continue on lines indented by 15 blanks); the comments of a
// declaration follow it as "--" comments; literals get the delimiter that
// needs no change to their content where one does.
//
// Every writer is all or nothing: it returns the units it appended, or 0 with
// the output unchanged when it was given nothing to write, a value it has no
// text for, an identifier it cannot delimit, or text past the string cap.

#include <cstdint>
#include <optional>

#include "ContentNode.h"
#include "DeclarationRecords.h"
#include "DeclarationText.h"
#include "EnvironmentServices.h"
#include "OwnedString.h"
#include "StringList.h"

namespace vx::dtd {

// What a comment text becomes when written: its width, and whether it holds
// "--" pairs (dropped) or ends with a single "-" (a blank follows it).
struct CommentWidth {
  std::uint16_t width = 0;
  bool hasDoubleHyphen = false;
  bool endsWithHyphen = false;
};

class DtdTextWriter {
 public:
  explicit DtdTextWriter(const EnvironmentServices& services) : services_(services) {}

  // Puts delimiters around `literal` in place: the double quote, or the
  // apostrophe when it holds a double quote and no apostrophe; with both, each
  // double quote inside becomes a character reference. Every "&", "%" and unit
  // above 255 becomes a character reference too, so that reading the literal
  // back gives exactly its units; with `references`, an attribute value's
  // "&" stays as it is, since the parser keeps the value's entity and "&"
  // references as written. False, the literal unchanged, past the cap.
  bool QuoteLiteral(OwnedString& literal, bool references = false) const;

  CommentWidth MeasureCommentText(const TextString& text) const;
  // Appends `text` as the inside of a comment, as measured.
  std::uint16_t WriteCommentText(TextString* output, const TextString& text, const CommentWidth& measured);
  // The title and lines as "--" comments from an assumed `column`: each on a
  // line of its own with oneLineEach, else run on, wrapping where one would
  // pass 72.
  std::uint16_t WriteCommentBlock(TextString* output, const TextString& title, const StringList& lines,
                                  std::int32_t column, bool oneLineEach);

  std::uint16_t WriteElementDecl(const ContentNode* node, TextString* output);
  std::uint16_t WriteAttlistDecl(const AttlistRecord* record, TextString* output);
  std::uint16_t WriteEntityDecl(const EntityRecord* record, TextString* output);
  std::uint16_t WriteNotationDecl(const ExternalIdRecord* record, TextString* output);
  std::uint16_t WriteCommentDecl(const CommentDeclRecord* record, TextString* output);
  std::uint16_t WriteDoctypeOpen(const TextString& name, TextString* output);
  std::uint16_t WriteDoctypeClose(TextString* output);
  // A parameter entity reference between declarations, as a comment: the
  // declarations of the entity's text are written after it in full.
  std::uint16_t WriteParameterEntityRef(const TextString& name, TextString* output);

  // Where the current line of the output begins.
  std::uint16_t lineStart = 0;

 private:
  void PutNode(DeclarationText& text, const ContentNode& node);
  void PutChildren(DeclarationText& text, const ContentNode& node, std::optional<Keyword> separator);
  void PutDeclarationNames(DeclarationText& text, const ContentNode& node);
  void PutNameGroup(DeclarationText& text, const StringList& names);
  void PutCommentText(DeclarationText& text, const TextString& body, const CommentWidth& measured);
  void PutCommentBlock(DeclarationText& text, const TextString& title, const StringList& lines, std::int32_t column,
                       bool oneLineEach);
  void PutComments(DeclarationText& text, const DeclarationComments& comments, std::int32_t column) {
    PutCommentBlock(text, comments.title, comments.lines, column, false);
  }
  void PutLiteral(DeclarationText& text, const TextString& literal, bool wrap, bool references);
  void PutIdentifier(DeclarationText& text, const TextString& identifier, bool wrap);
  void PutDeclarationEnd(DeclarationText& text);

  const EnvironmentServices& services_;
};

}  // namespace vx::dtd
