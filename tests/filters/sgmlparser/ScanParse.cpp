/*
 * Turns a file's bytes into framed text and runs the scanner and the LR engine over it as the
 * parse loop would, but with no semantic actions. FrameAsTextStream builds the text that ScanParse
 * consumes. ScanParse records each shifted token with its text, every pending action code, the
 * position where it stopped, and a verdict. DrawTrace renders the recorded tokens as a golden-file
 * trace. The InputSource points into ScanParse's by-value text argument, so the buffer lives as
 * long as the loop.
 */
#include "ScanParse.h"

#include <cstdio>

#include "InputSource.h"
#include "LrEngine.h"
#include "TokenTrace.h"
#include "grammar/GrammarTables.h"

namespace vx::sgml {

std::u16string FrameAsTextStream(const std::string& bytes) {
  std::u16string text;
  size_t at = 0;
  // An empty input gives an empty string, and a final line end opens no further record, because a
  // record starts only while bytes remain; "a\n" gives RS a RE and nothing more.
  while (at < bytes.size()) {
    text += u'\n';
    for (; at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n'; ++at)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]));
    text += u'\r';
    if (at < bytes.size()) {
      const char end = bytes[at++];
      // A second line-end byte is swallowed only when it differs from the first, so CR LF and LF
      // CR end one line while CR CR ends two; "a\r\nb" gives \n a \r \n b \r.
      if (at < bytes.size() && bytes[at] != end && (bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    }
  }
  return text;
}

ScanParseResult ScanParse(const Scanner& scanner, std::u16string text) {
  ScanParseResult result;
  LrEngine engine;
  // A failed Init is reported with the same verdict as a later stack overflow.
  if (!engine.Init(&kGrammar, 300)) {
    result.verdict = ScanParseResult::kStackFull;
    return result;
  }
  InputSource source;
  source.buffer = text.data();
  source.capacity = source.count = static_cast<uint32_t>(text.size());
  // The whole text is in the buffer from the start, so the source is marked as having seen its
  // end.
  source.endSeen = 1;
  auto readActions = [&] {
    for (int code; (code = engine.NextPendingAction()) >= 0;) result.actions.push_back(code);
  };
  for (;;) {
    // Each pass first consumes the token that the previous pass shifted and counts it with RE, the
    // unit each framed line ends with. Line and column are copied out on every pass, so an early
    // return reports where scanning stood.
    source.Consume();
    source.Count(u'\r');
    result.line = source.line;
    result.column = source.column;
    // Default reductions run before the scan so that CurrentState is the state whose scan mode the
    // scanner must use; a negative result counts as stack overflow.
    if (engine.DefaultReductions() < 0) {
      result.verdict = ScanParseResult::kStackFull;
      return result;
    }
    const int token = scanner.NextToken(engine.CurrentState(), source);
    if (token == 0) {
      result.verdict = ScanParseResult::kNoToken;
      return result;
    }
    // Any result other than kShifted ends the run; only kSyntaxError is told apart from overflow.
    const int processed = engine.Process(token);
    if (processed != LrEngine::kShifted) {
      result.verdict =
          processed == LrEngine::kSyntaxError ? ScanParseResult::kSyntaxError : ScanParseResult::kStackFull;
      return result;
    }
    readActions();
    // The token's text is taken from source.start before the next pass's Consume moves it on.
    result.tokens.push_back({token, std::u16string(source.buffer + source.start, source.tokenLength)});
    if (token == token::EndOfSource) {
      // After EndOfSource is shifted, end of input is fed as token 0, and only a shift of it
      // counts as acceptance.
      const int accepted = engine.Process(0);
      readActions();
      result.verdict = accepted == LrEngine::kShifted ? ScanParseResult::kAccepted : ScanParseResult::kNotAccepted;
      return result;
    }
  }
}

std::string DrawTrace(const ScanParseResult& result) {
  std::string out;
  for (const ScannedToken& t : result.tokens) {
    out += TokenName(t.token) + " " + std::to_string(t.text.size()) + " \"";
    for (char16_t c : t.text) {
      switch (c) {
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\\': out += "\\\\"; break;
        case u'"': out += "\\\""; break;
        default:
          if (c < 0x80) {
            out += static_cast<char>(c);
          } else {
            char escape[12];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
          }
      }
    }
    out += "\"\n";
  }
  return out;
}

}  // namespace vx::sgml
