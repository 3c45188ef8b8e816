// The parse step's loop without its actions: consume the last token, run the
// default reductions, scan in the engine's state, process, and after the end
// of the source the end of input. It shows what the scanner and the grammar
// make of a text together: the token trace, the action codes the reductions
// recorded, and the verdict.
#pragma once

#include <string>
#include <vector>

#include "Scanner.h"

namespace vx::sgml {

struct ScannedToken {
  int token;
  std::u16string text;
};

struct ScanParseResult {
  enum Verdict { kAccepted, kNotAccepted, kNoToken, kSyntaxError, kStackFull };
  Verdict verdict = kNotAccepted;
  std::vector<ScannedToken> tokens;
  std::vector<int> actions;
  int line = 0;  // where the run stopped
  uint32_t column = 0;
};

// A file's bytes as a text stream delivers them: each line (ended by CR LF,
// LF CR, CR or LF) as RS, its units widened from bytes, RE.
std::u16string FrameAsTextStream(const std::string& bytes);

ScanParseResult ScanParse(const Scanner& scanner, std::u16string text);

// One line per token: its name, its length and its text, quoted, with RS,
// RE and TAB written \n, \r and \t.
std::string DrawTrace(const ScanParseResult& result);

}  // namespace vx::sgml
