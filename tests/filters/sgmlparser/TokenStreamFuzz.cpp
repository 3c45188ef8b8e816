/*
 * Turns arbitrary bytes into a token stream and drives an LrEngine with it. Each token gets
 * default reductions, then Process, and FindRecovery with the kRecovery list on a syntax error.
 * Check inspects the engine after every call, and the first broken invariant becomes the returned
 * fault. A full stack, more than kMaxErrors errors or a zero recovery ends the run with "".
 * EncodeTokens maps tokens back onto TokenSource's one-byte path so that grammar sentences can be
 * fed in.
 */
#include "TokenStreamFuzz.h"

#include <array>
#include <set>
#include <sstream>
#include <vector>

#include "LrEngine.h"
#include "grammar/GrammarTables.h"

namespace vx::sgml {
namespace {

// Handed unchanged to FindRecovery on each syntax error; the list ends with 0.
constexpr std::array<int16_t, 9> kRecovery = {263, -263, 293, 301, 289, 290, -289, -290, 0};
constexpr int kMaxErrors = 6;

// The nonzero action codes of all rules, built once; Check accepts a pending entry only if it is
// one of these.
const std::set<int>& RuleCodes() {
  static const std::set<int> codes = [] {
    std::set<int> all;
    for (uint16_t code : kGrammar.actionCode) {
      if (code != 0) all.insert(code);
    }
    return all;
  }();
  return codes;
}

// Most bytes pick a token of the grammar (0 and the codes with a name); a
// byte of 0xF0 or more takes the next two bytes as a raw code, which may be
// negative or above the last token.
struct KnownTokens {
  // Codes are stored in ascending order, so codes[0] is always 0 and count is how many known codes
  // there are.
  KnownTokens() {
    for (int code = 0; code <= kMaxTokenCode; ++code) {
      if (code == 0 || kTokenNames[code]) codes[count++] = static_cast<int16_t>(code);
    }
  }
  std::array<int16_t, kMaxTokenCode + 1> codes{};
  int count = 0;
};

const KnownTokens& Known() {
  static const KnownTokens known;
  return known;
}

class TokenSource {
 public:
  explicit TokenSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Next(int& token) {
    if (at_ >= bytes_.size()) return false;
    const uint8_t b = bytes_[at_++];
    // at_ has already moved past b, so this tests whether fewer than two bytes remain; a trailing
    // byte of 0xF0 or more is then read as an ordinary index.
    if (b < 0xF0 || at_ + 2 > bytes_.size()) {
      token = Known().codes[b % Known().count];
      return true;
    }
    // Little-endian and sign-extended: the bytes 0x01 0x80 give 0x8001, which is -32767.
    token = static_cast<int16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The checks run in order and stop at the first failure, so the later ones can index entries
// knowing top and terminator are in range.
std::string Check(const LrEngine& engine, int result, const char* call) {
  std::ostringstream fault;
  const LrEngine::View v = engine.Inspect();
  if (result < LrEngine::kStackFull || result > LrEngine::kShifted)
    fault << call << " returned " << result;
  else if (engine.CurrentState() < 0 || engine.CurrentState() >= kStateCount)
    fault << "state " << engine.CurrentState();
  else if (v.entries.empty() || v.entries[0] != 0)
    fault << "state 0 is not at the base";
  else if (v.top < 0 || v.top >= v.terminator || v.terminator >= static_cast<int>(v.entries.size()))
    fault << "top " << v.top << ", terminator " << v.terminator;
  else if (v.entries[v.terminator] != -1)
    fault << "no terminator at " << v.terminator;
  else {
    for (size_t i = v.terminator + 1; i < v.entries.size(); ++i) {
      if (!RuleCodes().count(v.entries[i])) {
        fault << "pending entry " << i << " = " << v.entries[i] << " is no rule's code";
        break;
      }
    }
  }
  if (!fault.str().empty()) fault << " after " << call;
  return fault.str();
}

}  // namespace

std::vector<uint8_t> EncodeTokens(const std::vector<int>& tokens) {
  std::vector<uint8_t> bytes;
  for (int t : tokens) {
    // A linear search; a token with no entry in the known codes adds no byte, so the encoded
    // stream is shorter.
    for (int i = 0; i < Known().count; ++i) {
      if (Known().codes[i] == t) {
        bytes.push_back(static_cast<uint8_t>(i));
        break;
      }
    }
  }
  return bytes;
}

std::string RunTokenStream(std::span<const uint8_t> bytes, int stackSize) {
  LrEngine engine;
  if (!engine.Init(&kGrammar, stackSize)) return "no stack";
  TokenSource source(bytes);
  int errors = 0;
  int token = 0;
  bool more = true;
  while (more) {
    more = source.Next(token);
    // Once the bytes run out, token 0 goes through one last pass and the loop stops.
    if (!more) token = 0;
    int result = engine.DefaultReductions();
    if (std::string fault = Check(engine, result, "DefaultReductions"); !fault.empty()) return fault;
    // A full stack is no fault: the run just ends.
    if (result == LrEngine::kStackFull) return "";
    result = engine.Process(token);
    if (std::string fault = Check(engine, result, "Process"); !fault.empty()) return fault;
    if (result == LrEngine::kSyntaxError) {
      if (++errors > kMaxErrors) return "";
      const int recovery = engine.FindRecovery(token, kRecovery);
      if (recovery == 0) return "";
      // A negative recovery goes straight to the next token, without Process and without reading
      // pending actions.
      if (recovery < 0) continue;
      result = engine.Process(recovery);
      if (std::string fault = Check(engine, result, "Process (recovery)"); !fault.empty()) return fault;
    }
    if (result == LrEngine::kStackFull) return "";
    // What action 1 does: read the codes of this token's reductions.
    while (engine.NextPendingAction() >= 0) {
    }
  }
  return "";
}

}  // namespace vx::sgml
