// Every token that a parser state can shift or reduce on, and that the
// scanner makes from a fixed string (delimiters, MDO with a declaration name,
// title comments, reserved names and keywords), scans as that token in that
// state. This ties the generated mode and reserved-set tables, the mode rows
// and the automata together across all states.
#include <gtest/gtest.h>

#include <string>

#include "DefaultSyntax.h"
#include "InputSource.h"
#include "Scanner.h"
#include "ScannerSyntax.h"
#include "TokenTrace.h"
#include "grammar/GrammarTables.h"

namespace vx::sgml {
namespace {

bool InRow(int base, int token) {
  const int slot = base + token;
  return base != 0 && slot >= 0 && slot <= kGrammar.tableSize && kGrammar.check[slot] == token;
}

bool StateReads(int state, int token) {
  return InRow(kGrammar.shiftBase[state], token) || InRow(kGrammar.reduceBase[state], token);
}

bool ScannedFromText(int token) {
  return token == token::TitleComment || (token >= token::AND && token <= token::VI) ||
         (token >= token::MdoAttlist && token <= token::MdoUsemap) ||
         (token >= token::ANY && token <= token::YES && kTokenNames[token]);
}

// What follows the token so that its check passes.
std::u16string Follower(const ConcreteSyntax& syntax, int token, int mode) {
  const bool separatorMode = kScanModes[mode].textToken == token::Separator;
  switch (token) {
    case token::STAGO:
    case token::ETAGO: return u"a";
    case token::ERO:
    case token::PERO: return separatorMode ? u" " : u"a";
    case token::MDO: return separatorMode ? u" " : TokenText(syntax, token::COM);
    case token::MSC: return TokenText(syntax, token::MDC);
    default: return u" ";
  }
}

using ScannerStates = DefaultScannerTest;

TEST_F(ScannerStates, EveryStateScansTheTokensItReads) {
  const ConcreteSyntax* syntax = DefaultSyntax();
  int checked = 0;
  for (int state = 0; state < kStateCount; ++state) {
    if (kGrammar.defaultReduction[state] != 0) continue;
    const int mode = kStateMode[state];
    for (int token = 1; token <= kMaxTokenCode; ++token) {
      if (!ScannedFromText(token) || !StateReads(state, token)) continue;
      // In instance content MDO needs COM, DSO or MDC after it, so no
      // declaration name can follow it there.
      if (mode == 21 && (token == token::MdoUsemap || token == token::MdoUselink)) continue;
      const std::u16string text = TokenText(*syntax, token);
      std::u16string buffer = text + Follower(*syntax, token, mode);
      InputSource source;
      source.buffer = buffer.data();
      source.capacity = source.count = static_cast<uint32_t>(buffer.size());
      source.endSeen = 1;
      source.nesting = token == token::DSC ? 1 : token == token::MSC ? 2 : 0;
      const int scanned = scanner_.NextToken(state, source);
      EXPECT_EQ(TokenName(scanned) + " " + std::to_string(source.tokenLength),
                TokenName(token) + " " + std::to_string(text.size()))
          << "state " << state << ", mode " << mode << ", reserved set " << kStateReservedSet[state];
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace vx::sgml
