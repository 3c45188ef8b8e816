/* The codes of the DTD parser's messages, as SgmlMessageLocation's code
 * gives them (vx/SgmlMessageLocation.h). Codes 0 to 9 are the parser's
 * general texts (1 a syntax error, 2 an unrecognized word or character, 9 an
 * internal error); the others each name one limit or one kind of input. */
#ifndef VX_SGMLMESSAGECODES_H
#define VX_SGMLMESSAGECODES_H

enum SgmlMessageCode {
  SgmlMessageUnknown = 0,
  SgmlMessageSyntax = 1,
  SgmlMessageUnrecognized = 2,
  SgmlMessageInternal = 9,
  /* The engine's stack of states is full: markup nested too deeply. */
  SgmlMessageNestedTooDeeply = 10,
  /* The item buffer is full: a literal, a declaration or other markup, with
   * the text of the entities it refers to, is longer than the buffer holds. */
  SgmlMessageMarkupTooLong = 11,
  /* Entity references nested past the number of sources the parser reads at
   * once. */
  SgmlMessageEntitiesTooDeep = 12,
  /* A fatal syntax error while the parser still recovers from the error it
   * reported last: that error is not repeated. */
  SgmlMessageCannotGetPast = 13,
  /* Characters that are not SGML characters (NUL, and those the syntax's
   * class table marks), one or a run of the same one, skipped. */
  SgmlMessageNonSgmlCharacter = 14,
  SgmlMessageNonSgmlCharacters = 15
};

#endif
