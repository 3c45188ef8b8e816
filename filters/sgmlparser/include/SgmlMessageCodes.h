#pragma once
// The codes of the DTD parser's messages, as SgmlMessageLocation::code gives
// them. Codes 0 to 9 are the parser's general texts (1 a syntax error, 2 an
// unrecognized word or character, 9 an internal error); the others each name
// one limit or one kind of input.

namespace vx::sgml::message {

inline constexpr int kUnknown = 0;
inline constexpr int kSyntax = 1;
inline constexpr int kUnrecognized = 2;
inline constexpr int kInternal = 9;
// The engine's stack of states is full: markup nested too deeply.
inline constexpr int kNestedTooDeeply = 10;
// The item buffer is full: a literal, a declaration or other markup, with
// the text of the entities it refers to, is longer than the buffer holds.
inline constexpr int kMarkupTooLong = 11;
// Entity references nested past the number of sources the parser reads at
// once.
inline constexpr int kEntitiesTooDeep = 12;
// A fatal syntax error while the parser still recovers from the error it
// reported last: that error is not repeated.
inline constexpr int kCannotGetPast = 13;
// Characters that are not SGML characters (NUL, and those the syntax's class
// table marks), one or a run of the same one, skipped.
inline constexpr int kNonSgmlCharacter = 14;
inline constexpr int kNonSgmlCharacters = 15;

}  // namespace vx::sgml::message
