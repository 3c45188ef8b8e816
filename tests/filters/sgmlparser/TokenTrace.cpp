/*
 * Builds readable token traces by scanning and consuming a source token by token.
 */
#include "TokenTrace.h"

#include "grammar/GrammarTables.h"

namespace vx::sgml {

std::string TokenName(int token) {
  if (token > 0 && token <= kMaxTokenCode && kTokenNames[token]) return kTokenNames[token];
  return std::to_string(token);
}

std::string ScanTrace(const Scanner& scanner, int mode, int reservedSet, InputSource& source) {
  std::string trace;
  // The guard caps a trace at 10000 tokens even if no stop condition is met.
  for (int guard = 0; guard < 10000; ++guard) {
    const int token = scanner.Scan(mode, reservedSet, source);
    if (!trace.empty()) trace += ", ";
    trace += TokenName(token) + " " + std::to_string(source.tokenLength);
    // A zero-length token is not consumed, since consuming it would not move the source and the
    // same token would come back.
    if (token == 0 || token == token::EndOfSource || source.tokenLength == 0) break;
    source.Consume();
  }
  return trace;
}

}  // namespace vx::sgml
