// The DTD parser's scanner: cuts the head source's text into tokens. Which
// delimiters it looks for, and what other text means, depends on the parser
// state: each state names a scanner mode and a set of reserved names. The
// delimiter strings, names and character classes come from the concrete
// syntax, so the automata are built once per parser instance and only read
// afterwards; scanning allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "ConcreteSyntax.h"
#include "InputSource.h"
#include "ScanTable.h"
#include "grammar/GrammarTables.h"

namespace vx::sgml {

class NfaBuilder;

class Scanner {
 public:
  // No token runs past this many units, and no text past it is scanned
  // except by the checks that look behind a delimiter.
  static constexpr uint32_t kLookahead = 256;
  static constexpr int kSmallSetCount = 8;

  // Builds every automaton from the syntax (kept, not owned). False when a
  // table would not fit its format or memory runs out; the scanner then
  // recognises nothing.
  bool Build(const ConcreteSyntax* syntax);

  // Scans the source's unread text in a mode with a reserved-name set (-1
  // none, 0 all, 1 to 8 a small set): stores the token, its length and its
  // mark in the source and returns the token, 0 when nothing is recognised.
  int16_t Scan(int mode, int reservedSet, InputSource& source) const;
  // Scan in the mode and reserved-name set of a parser state; 0 for a state
  // the grammar does not have.
  int16_t NextToken(int state, InputSource& source) const;

  // Whether a unit is no SGML character: NUL, which no text may hold, or one
  // that the syntax's class table marks. No token holds one.
  bool IsNonSgml(char16_t c) const { return c < nonSgmlLow_.size() ? nonSgmlLow_[c] : (Class(c) & ClassNonSgml) != 0; }
  // The units at the source's head that repeat one non-SGML character, all
  // of those buffered; 0 when the head unit is an SGML character (or none is
  // buffered).
  uint32_t NonSgmlRun(const InputSource& source) const;

  // The automata, for tests.
  const ScanTable& ModeTable(int mode) const { return modes_[mode]; }
  const ScanTable& NamesTable() const { return names_; }
  const ScanTable& SmallSetTable(int set) const { return smallSets_[set - 1]; }
  const ScanTable& DeclarationNamesTable() const { return declarationNames_; }

 private:
  // What the automaton of the ignored-section mode recognises besides MSC:
  // a marked-section start and end inside the ignored text, which count
  // nesting (ISO 8879 ignores nested marked sections whole).
  static constexpr uint16_t kIgnoredStart = kMaxTokenCode + 1;
  static constexpr uint16_t kIgnoredEnd = kMaxTokenCode + 2;

  bool BuildAll(NfaBuilder& builder);
  void PushDelimiter(NfaBuilder& builder, int token) const;
  void PushReservedName(NfaBuilder& builder, int token) const;
  void PushTitleComment(NfaBuilder& builder) const;
  char16_t DocumentChar(char reference) const;

  // A class or a name fold is asked for at nearly every unit scanned: those
  // of the units below 256 are looked up once, at build.
  static constexpr uint16_t kLatinUnits = 256;
  uint16_t Class(char16_t c) const { return c < kLatinUnits ? latinClasses_[c] : LookupFloor(syntax_->CharClasses, c); }
  char16_t FoldName(char16_t c) const { return c < kLatinUnits ? latinFolds_[c] : FoldChar(nameFold_, c); }

  bool Passes(int token, int mode, const InputSource& source, uint32_t end) const;
  bool NameStartOrGroup(const ScanTable& group, const InputSource& source, uint32_t at) const;
  bool LooksAhead(const ScanTable& table, const InputSource& source, uint32_t at) const;
  // The token of the whole (folded) run in a names automaton, 0 when none.
  uint16_t MatchWhole(const ScanTable& table, const char16_t* text, uint32_t length) const;
  // Whether a name-class run of `length` units may stand: only a run short
  // of the look-ahead limit, or one whose next unit is known to end it.
  bool RunEnds(const InputSource& source, uint32_t length, uint16_t continues) const;
  int16_t Store(InputSource& source, int16_t token, uint32_t length, int16_t mark = 0) const;

  const ConcreteSyntax* syntax_ = nullptr;
  const uint16_t* nameFold_ = nullptr;  // CaseFold when general names fold
  bool built_ = false;
  std::array<uint16_t, kLatinUnits> latinClasses_{};
  std::array<char16_t, kLatinUnits> latinFolds_{};
  std::array<ScanTable, kScanModeCount> modes_;
  ScanTable names_;
  std::array<ScanTable, kSmallSetCount> smallSets_;
  ScanTable declarationNames_;
  ScanTable afterMdo_;      // COM, DSO or MDC
  ScanTable afterTagOpen_;  // GRPO after STAGO or ETAGO
  ScanTable afterMsc_;      // MDC
  ScanTable afterRefOpen_;  // GRPO after ERO or PERO
  // IsNonSgml of the codes below 256, looked up once: text scanning asks it
  // of every unit.
  std::array<bool, kLatinUnits> nonSgmlLow_{};
};

}  // namespace vx::sgml
