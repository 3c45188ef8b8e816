/*
 * Gives the text that a concrete syntax spells a token code with, chosen by code range:
 * delimiters, MDO followed by a declaration name, title comments, reserved names, and keywords
 * spelled from their token names through the syntax's code table.
 */
#include "ScannerSyntax.h"

#include "grammar/GrammarTables.h"

namespace vx::sgml {

int DeclarationNameOf(int mdoToken) {
  static constexpr int16_t kNames[] = {
      token::ATTLIST,  token::DOCTYPE,  token::ELEMENT, token::ENTITY,  token::LINK,   token::LINKTYPE,
      token::NOTATION, token::SHORTREF, token::SGML,    token::USELINK, token::USEMAP,
  };
  // The index is the token's offset from MdoAttlist, so kNames follows the order of the Mdo
  // tokens.
  return kNames[mdoToken - token::MdoAttlist];
}

std::u16string TokenText(const ConcreteSyntax& syntax, int token) {
  if (token == token::TitleComment) return TokenText(syntax, token::COM) + u"TITLE:";
  if (token >= token::AND && token <= token::VI) return syntax.Delimiters[token - token::AND];
  if (token >= token::MdoAttlist && token <= token::MdoUsemap)
    return TokenText(syntax, token::MDO) + TokenText(syntax, DeclarationNameOf(token));
  if (token >= token::ANY && token <= token::USEMAP) return syntax.ReservedNames[token - token::ANY];
  if (token >= token::APPINFO && token <= token::YES) {
    std::u16string word;
    for (const char* c = kTokenNames[token]; *c; ++c)
      word += static_cast<char16_t>(syntax.CodeTable[static_cast<unsigned char>(*c)]);
    return word;
  }
  return {};
}

}  // namespace vx::sgml
