/*
 * Reads the catalog through a one-byte lookahead: Get hands out the held byte before reading on,
 * and Peek reads only when nothing is held, so the skip and token loops can stop at a byte without
 * taking it. lineStart_ lasts across calls to Next, so a "#" counts as first on its line only
 * after a line end or at the file's start.
 */
#include "CatalogTokenizer.h"

#include "CatalogText.h"

namespace vx {

int CatalogTokenizer::Get() {
  // -2 means nothing is held; the end of the file, being negative, is held and handed out like a
  // byte.
  if (lookahead_ != -2) {
    const int c = lookahead_;
    lookahead_ = -2;
    return c;
  }
  return file_.ReadByte();
}

int CatalogTokenizer::Peek() {
  if (lookahead_ == -2) lookahead_ = file_.ReadByte();
  return lookahead_;
}

void CatalogTokenizer::SkipComment() {
  // An unclosed comment runs to the end of the file.
  for (int c = Get(); c >= 0; c = Get()) {
    if (c == '-' && Peek() == '-') {
      Get();
      return;
    }
  }
}

void CatalogTokenizer::SkipLine() {
  while (Peek() >= 0 && !IsLineEnd(static_cast<unsigned char>(Peek()))) Get();
}

bool CatalogTokenizer::Next(bool keywordExpected, std::string& token, bool& quoted) {
  token.clear();
  quoted = false;
  for (;;) {
    const int c = Get();
    if (c < 0) return false;
    const auto byte = static_cast<unsigned char>(c);
    if (IsSeparator(byte)) {
      if (IsLineEnd(byte)) lineStart_ = true;
      continue;
    }
    // Only at a token's start: the loop that collects a bare token takes "--" as part of it, so
    // "a--b" is one token.
    if (byte == '-' && Peek() == '-') {
      Get();
      SkipComment();
      lineStart_ = false;
      continue;
    }
    if (byte == '#' && keywordExpected && lineStart_) {
      SkipLine();
      continue;
    }
    lineStart_ = false;
    if (byte == '"' || byte == '\'') {
      quoted = true;
      // The closing quote is taken but not kept; a line end is left unread, so the next call sees
      // it and marks a line start.
      for (int d = Peek(); d >= 0 && !IsLineEnd(static_cast<unsigned char>(d)); d = Peek()) {
        Get();
        if (d == byte) break;
        token.push_back(static_cast<char>(d));
      }
      return true;
    }
    token.push_back(static_cast<char>(byte));
    for (int d = Peek(); d >= 0 && !IsSeparator(static_cast<unsigned char>(d)); d = Peek()) {
      token.push_back(static_cast<char>(Get()));
    }
    return true;
  }
}

}  // namespace vx
