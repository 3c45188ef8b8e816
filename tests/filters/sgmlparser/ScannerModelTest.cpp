// The scanner's automata against a plain model: on seeded random texts made
// of each mode's delimiter strings, letters, digits and separators, Scan must
// give what a longest match over the mode's strings, with the same checks
// and the same rules for other text, gives. And every table the builder made
// is laid out as its format says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DefaultSyntax.h"
#include "InputSource.h"
#include "Scanner.h"
#include "ScannerSyntax.h"
#include "TokenTrace.h"
#include "WideText.h"
#include "grammar/GrammarTables.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

// One scan's outcome: the token, its length in units, and the mark, which the model sets to 1 for
// MDO DSO, -1 for MSC MDC, and 0 otherwise.
struct Result {
  int token = 0;
  uint32_t length = 0;
  int mark = 0;
  bool operator==(const Result&) const = default;
};

// Results are compared as strings so that a failure names the tokens.
std::string Show(const Result& r) {
  return TokenName(r.token) + " " + std::to_string(r.length) + " mark " + std::to_string(r.mark);
}

// The model, written from the rules rather than from the automata.
class Model {
 public:
  // Builds each mode's list of fixed strings. Each delimiter gives its text with mark 0, except
  // TitleComment, which gives 64 entries (32 case mixes in two forms). Modes whose text token is
  // IgnoredChars also get MDO DSO with mark 1 and MSC MDC with mark -1.
  explicit Model(const ConcreteSyntax& syntax) : syntax_(syntax) {
    for (int mode = 0; mode < kScanModeCount; ++mode) {
      auto& strings = strings_[mode];
      const ScanMode& m = kScanModes[mode];
      for (int i = 0; i < m.delimiterCount; ++i) {
        const int t = m.delimiters[i];
        if (t != token::TitleComment) {
          strings.push_back({Text(t), t, 0});
          continue;
        }
        // Every mix of cases, in both forms.
        for (int cases = 0; cases < 32; ++cases) {
          std::u16string word = u"TITLE";
          for (int k = 0; k < 5; ++k) {
            // Bit k lowercases letter k by adding 32; cases 5 sets bits 0 and 2 and gives "tItLE".
            if (cases & (1 << k)) word[k] = static_cast<char16_t>(word[k] + 32);
          }
          strings.push_back({Text(token::COM) + word + u":", t, 0});
          strings.push_back({Text(token::COM) + Text(token::STAGO) + word + Text(token::TAGC), t, 0});
        }
      }
      if (m.textToken == token::IgnoredChars) {
        strings.push_back({Text(token::MDO) + Text(token::DSO), token::IgnoredChars, 1});
        strings.push_back({Text(token::MSC) + Text(token::MDC), token::IgnoredChars, -1});
      }
    }
  }

  const std::vector<std::u16string> Pieces(int mode) const {
    std::vector<std::u16string> pieces;
    for (const auto& s : strings_[mode]) pieces.push_back(s.text);
    // Every MDO-plus-declaration-name text is added in every mode, so declaration names show up in
    // each mode's random texts.
    for (int t = token::MdoAttlist; t <= token::MdoUsemap; ++t) pieces.push_back(Text(t));
    return pieces;
  }

  Result Scan(int mode, int set, const InputSource& source) const {
    // Like the scanner, the model looks at no more than 256 units and never past count.
    const uint32_t limit = std::min<uint32_t>(source.count, 256);
    if (limit == 0) {
      // The instance's mode ends the main input with InstanceEnd.
      const bool instance = (kScanModes[mode].flags & 16) && source.next == nullptr;
      return {instance ? token::InstanceEnd : token::EndOfSource, 0, 0};
    }
    const char16_t* text = source.buffer + source.start;
    Result best;
    for (const auto& s : strings_[mode]) {
      const auto length = static_cast<uint32_t>(s.text.size());
      // The candidates are strings that fit within the limit and match the text at source.start.
      if (length == 0 || length > limit || std::u16string(text, length) != s.text) continue;
      if (!Passes(s, mode, source, length)) continue;
      // The longest candidate wins, and a tie goes to the lower token code.
      if (length > best.length || (length == best.length && s.token < best.token)) best = {s.token, length, s.mark};
    }
    // A winning MDO is extended by the longest declaration name that matches the folded text after
    // it. For example, MDO followed by "element" becomes MdoElement and takes the name's length
    // too.
    if (best.token == token::MDO) {
      uint32_t longest = 0;
      for (int t = token::MdoAttlist; t <= token::MdoUsemap; ++t) {
        const std::u16string name = Text(DeclarationNameOf(t));
        if (best.length + name.size() > limit || name.size() <= longest) continue;
        std::u16string folded(text + best.length, name.size());
        for (char16_t& c : folded) c = Fold(c);
        if (folded == name) {
          longest = static_cast<uint32_t>(name.size());
          best.token = t;
        }
      }
      best.length += longest;
    }
    // A fixed string that matches takes precedence over every rule for other text below.
    if (best.token != 0) return best;

    const ScanMode& m = kScanModes[mode];
    const char16_t first = text[0];
    // A mode with flag 1 set gives RefEnd at once, one unit long when the text starts with RE and
    // zero units long otherwise.
    if (m.flags & 1) return {token::RefEnd, first == u'\r' ? 1u : 0u, 0};
    auto run = [&](uint32_t from, uint16_t bits) {
      while (from < limit && (Class(text[from]) & bits)) ++from;
      return from;
    };
    // A name-class run that fills the limit stands only when the next
    // unit is there and ends it, or the source has ended.
    auto stands = [&](uint32_t n, uint16_t bits) {
      // Any run shorter than 256 units stands. A run of 256 units stands only when a following
      // unit within count falls outside the class, or when the end has been seen; otherwise the
      // result is token 0.
      if (n < 256) return true;
      if (source.count > n) return (Class(text[n]) & bits) == 0;
      return source.endSeen != 0;
    };
    // Modes whose text token is not Separator give nothing when that token is 0. Otherwise the
    // text runs at least one unit, up to the first unit that starts any of the mode's strings;
    // with '<' starting a string, "ab<" gives length 2.
    if (m.textToken != token::Separator) {
      if (m.textToken == 0) return {};
      uint32_t n = 1;
      while (n < limit && !StartsAny(mode, text[n])) ++n;
      return {m.textToken, n, 0};
    }
    const uint16_t bits = Class(first);
    // A first unit in class 0x08 starts a run over 0x18, which Reserved turns into a reserved
    // token or Name.
    if (bits & 0x08) {
      const uint32_t n = run(1, 0x18);
      if (!stands(n, 0x18)) return {};
      return {Reserved(set, std::u16string(text, n)), n, 0};
    }
    if (bits & 0x01) {
      uint32_t n = run(1, 0x01);
      // Without flag 8 a digit run stays Digits. With it, a run that goes on into class 0x18
      // becomes NameTokenText over the whole run, so "42ab " gives NameTokenText 4.
      if (!(m.flags & 8)) return stands(n, 0x01) ? Result{token::Digits, n, 0} : Result{};
      int t = token::Digits;
      if (n < limit && (Class(text[n]) & 0x18)) {
        t = token::NameTokenText;
        n = run(n, 0x18);
      }
      return stands(n, 0x18) ? Result{t, n, 0} : Result{};
    }
    if (bits & 0x10) {
      const uint32_t n = run(1, 0x18);
      return stands(n, 0x18) ? Result{token::NameTokenText, n, 0} : Result{};
    }
    // Separator runs are cut at the limit, and the stands rule does not apply to them.
    if (bits & 0x40) return {token::Separator, run(1, 0x40), 0};
    // With flag 2, any other unit gives a zero-length InstanceChar; otherwise the result is token
    // 0.
    if (m.flags & 2) return {token::InstanceChar, 0, 0};
    return {};
  }

 private:
  struct Entry {
    std::u16string text;
    int token;
    int mark;
  };

  std::u16string Text(int t) const { return TokenText(syntax_, t); }
  uint16_t Class(char16_t c) const { return LookupFloor(syntax_.CharClasses, c); }
  char16_t Fold(char16_t c) const { return syntax_.NameCaseGeneral ? FoldChar(syntax_.CaseFold, c) : c; }

  bool StartsAny(int mode, char16_t c) const {
    for (const auto& s : strings_[mode]) {
      // Only the first unit of each string is compared.
      if (!s.text.empty() && s.text[0] == c) return true;
    }
    return false;
  }

  // Passes when the text after `at` begins one of the strings, or ends
  // inside one.
  bool LooksAhead(const InputSource& source, uint32_t at, std::initializer_list<int> tokens) const {
    // At or past the end of the available text the check passes, and a remainder cut short by
    // count passes if it is a prefix of a string; with only "-" left, COM "--" passes.
    if (at >= source.count) return true;
    const char16_t* text = source.buffer + source.start;
    for (int t : tokens) {
      const std::u16string s = Text(t);
      const size_t n = std::min<size_t>(s.size(), source.count - at);
      if (std::u16string(text + at, n) == s.substr(0, n)) return true;
    }
    return false;
  }

  bool Passes(const Entry& s, int mode, const InputSource& source, uint32_t end) const {
    const bool separators = kScanModes[mode].textToken == token::Separator;
    // nameStart is also true when the match ends exactly at count.
    const bool nameStart = end >= source.count || (Class(source.buffer[source.start + end]) & 0x08);
    // The MSC MDC entry carries mark -1 and the token IgnoredChars, so this check, not the MSC
    // case, governs it: it needs an ignored section to be open.
    if (s.mark < 0) return source.ignoreDepth > 0;
    switch (s.token) {
      case token::DSC: return source.nesting > 0;
      // MSC needs at least two levels of nesting and MDC after it, or the end of the available
      // text.
      case token::MSC: return source.nesting >= 2 && LooksAhead(source, end, {token::MDC});
      case token::ERO:
      case token::PERO: return separators || nameStart || LooksAhead(source, end, {token::GRPO});
      case token::STAGO:
      case token::ETAGO: return nameStart || LooksAhead(source, end, {token::GRPO});
      // In modes that are not separator modes, MDO passes only before COM, DSO or MDC.
      case token::MDO: return separators || LooksAhead(source, end, {token::COM, token::DSO, token::MDC});
      default: return true;
    }
  }

  int Reserved(int set, std::u16string name) const {
    // A negative set accepts no reserved name. Set 0 accepts any named token from ANY to YES, and
    // set k accepts only the tokens in kReservedSets[k - 1].
    if (set < 0) return token::Name;
    for (char16_t& c : name) c = Fold(c);
    for (int t = token::ANY; t <= token::YES; ++t) {
      if (!kTokenNames[t] || Text(t) != name) continue;
      if (set == 0) return t;
      const ReservedSet& small = kReservedSets[set - 1];
      if (std::find(small.tokens.begin(), small.tokens.begin() + small.count, t) != small.tokens.begin() + small.count)
        return t;
    }
    return token::Name;
  }

  const ConcreteSyntax& syntax_;
  std::vector<Entry> strings_[kScanModeCount];
};

using ScannerModel = DefaultScannerTest;

TEST_F(ScannerModel, AutomataAgreeWithALongestMatchModel) {
  const ConcreteSyntax* syntax = DefaultSyntax();
  Model model(*syntax);
  const testing_support::TestSeed seed(20261215);
  std::mt19937_64 random(seed);
  const std::vector<std::u16string> common = {u"a",       u"Z",     u"\u00e9", u"x1",    u"0",      u"42", u" ",
                                              u"\t",      u"\r",    u"\n",     u"@",     u"!",      u".",  u"-",
                                              u"element", u"cdata", u"RE",     u"SCOPE", u"sgmlref"};
  int scans = 0;
  for (int round = 0; round < 3000; ++round) {
    const int mode = static_cast<int>(random() % kScanModeCount);
    // The set is drawn from -1 to 8, so the no-reserved-names case, the full set, and reserved
    // sets 1 to 8 are all chosen.
    const int set = static_cast<int>(random() % 10) - 1;
    std::vector<std::u16string> pieces = model.Pieces(mode);
    pieces.insert(pieces.end(), common.begin(), common.end());
    std::u16string text;
    // One text in eight has 240 to 319 units, so runs can cross the 256-unit limit; the others
    // have fewer than 24.
    const size_t target = random() % 8 == 0 ? 240 + random() % 80 : random() % 24;
    while (text.size() < target) {
      if (random() % 16 == 0)
        text += std::u16string(random() % 300, u"n7 ."[random() % 4]);
      else
        text += pieces[random() % pieces.size()];
    }
    // Units past the source's count that a scan must never look at.
    const std::u16string guard = u"]]>--<!ELEMENT";
    // The guard lies inside capacity but past count, so a scanner that reads beyond count would
    // see delimiters the model never sees.
    std::u16string buffer = text + guard;
    InputSource source;
    source.buffer = buffer.data();
    source.capacity = static_cast<uint32_t>(buffer.size());
    source.count = static_cast<uint32_t>(text.size());
    // Random endSeen, nesting and ignore depth drive the stands rule and the checks in Passes both
    // ways.
    source.endSeen = random() % 2;
    source.nesting = static_cast<uint32_t>(random() % 4);
    source.ignoreDepth = static_cast<uint32_t>(random() % 3);
    for (int step = 0; step < 400; ++step) {
      const Result expected = model.Scan(mode, set, source);
      const int token = scanner_.Scan(mode, set, source);
      const Result got{token, static_cast<uint32_t>(source.tokenLength), source.tokenMark};
      ++scans;
      ASSERT_EQ(Show(got), Show(expected)) << "mode " << mode << ", set " << set << ", at " << source.start
                                           << ", nesting " << source.nesting << ", ignore depth " << source.ignoreDepth;
      // The walk stops at token 0, at the end, or at a zero-length token, because the next scan
      // would begin at the same place.
      if (token == 0 || token == token::EndOfSource || got.length == 0) break;
      source.Consume();
    }
  }
  EXPECT_GT(scans, 0);
}

// Walks a table's layout: the states lie back to back from the start state
// to the table's length, every next state is one of them, and each row's
// units ascend in the in-order walk of the implicit tree.
void CheckLayout(const ScanTable& table, const std::string& what) {
  SCOPED_TRACE(what);
  const std::span<const uint16_t> units = table.View();
  ASSERT_GE(units.size(), 3u);
  // The first unit must equal kStart, and states are walked from offset kStart.
  ASSERT_EQ(units[0], ScanTable::kStart);
  std::set<uint32_t> states;
  std::vector<uint32_t> nexts;
  uint32_t at = ScanTable::kStart;
  while (at < units.size()) {
    states.insert(at);
    // A state is its count n followed by three blocks of n units: the units to match in heap order
    // (children of i at 2i and 2i+1), the next states, and the recognised tokens.
    const uint32_t n = units[at];
    ASSERT_LE(at + 1 + 3 * n, units.size());
    std::vector<uint16_t> inOrder;
    std::vector<uint32_t> stack;
    // An iterative in-order walk of the heap-indexed row; for n = 3 it visits 2, 1, 3, so the root
    // must be the middle unit.
    for (uint32_t i = 1; i <= n || !stack.empty();) {
      if (i <= n) {
        stack.push_back(i);
        i = 2 * i;
      } else {
        i = stack.back();
        stack.pop_back();
        inOrder.push_back(units[at + i]);
        i = 2 * i + 1;
      }
    }
    EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end()) &&
                std::adjacent_find(inOrder.begin(), inOrder.end()) == inOrder.end());
    for (uint32_t i = 1; i <= n; ++i) {
      // A next state of 0 means the transition leads nowhere.
      if (units[at + n + i] != 0) nexts.push_back(units[at + n + i]);
      // A transition leads on or recognises something.
      EXPECT_TRUE(units[at + n + i] != 0 || units[at + 2 * n + i] != 0);
    }
    // The next state begins right after this state's 3n + 1 units.
    at += 1 + 3 * n;
  }
  // The states must fill the table exactly, with nothing left over at the end.
  EXPECT_EQ(at, units.size());
  for (uint32_t next : nexts) EXPECT_TRUE(states.count(next)) << next;
}

TEST_F(ScannerModel, EveryTableHasItsLayout) {
  for (int mode = 0; mode < kScanModeCount; ++mode)
    CheckLayout(scanner_.ModeTable(mode), "mode " + std::to_string(mode));
  CheckLayout(scanner_.NamesTable(), "names");
  // Small sets are numbered from 1 to kSmallSetCount, matching the reserved-set numbers the
  // scanner takes.
  for (int set = 1; set <= Scanner::kSmallSetCount; ++set)
    CheckLayout(scanner_.SmallSetTable(set), "set " + std::to_string(set));
  CheckLayout(scanner_.DeclarationNamesTable(), "declaration names");
}

}  // namespace
}  // namespace vx::sgml
