/*
 * Maps the name of a built-in character entity to its single byte. The names sit in a constant
 * table kept in ascending order, so a binary search can find them, and a compile-time check stops
 * the build if that order is broken. The lookup matches case exactly and always writes its byte
 * result, even on failure.
 */
#include "converter/instance/char_entities.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace sg2prs {

namespace {

// One table entry: the entity's name and the byte it stands for. The name views a string literal,
// so it lives as long as the program.
struct CharEntity {
  std::string_view Name;
  std::uint8_t Byte;
};

// Stored in unsigned byte order of the names (upper case before lower case),
// so that a binary search finds them.
constexpr std::array<CharEntity, 130> kCharEntities = {{
    {"AElig", 198},  {"Aacute", 193}, {"Acirc", 194},  {"Agrave", 192}, {"Aring", 197},  {"Atilde", 195},
    {"Auml", 196},   {"Ccedil", 199}, {"ETH", 208},    {"Eacute", 201}, {"Ecirc", 202},  {"Egrave", 200},
    {"Euml", 203},   {"Iacute", 205}, {"Icirc", 206},  {"Igrave", 204}, {"Iuml", 207},   {"Ntilde", 209},
    {"Oacute", 211}, {"Ocirc", 212},  {"Ograve", 210}, {"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214},
    {"THORN", 222},  {"Uacute", 218}, {"Ucirc", 219},  {"Ugrave", 217}, {"Uuml", 220},   {"Yacute", 221},
    {"aacute", 225}, {"acirc", 226},  {"acute", 180},  {"aelig", 230},  {"agrave", 224}, {"amp", 38},
    {"apos", 146},   {"aring", 229},  {"ast", 42},     {"atilde", 227}, {"auml", 228},   {"brvbar", 166},
    {"bsol", 92},    {"ccedil", 231}, {"cedil", 184},  {"cent", 162},   {"circ", 94},    {"colon", 58},
    {"comma", 44},   {"commat", 64},  {"copy", 169},   {"curren", 164}, {"deg", 176},    {"die", 168},
    {"divide", 247}, {"dollar", 36},  {"eacute", 233}, {"ecirc", 234},  {"egrave", 232}, {"equals", 61},
    {"eth", 240},    {"euml", 235},   {"excl", 33},    {"frac12", 189}, {"frac14", 188}, {"frac34", 190},
    {"grave", 96},   {"gt", 62},      {"hyphen", 45},  {"iacute", 237}, {"icirc", 238},  {"iexcl", 161},
    {"igrave", 236}, {"iquest", 191}, {"iuml", 239},   {"laquo", 171},  {"lcub", 123},   {"ldquo", 34},
    {"lowbar", 95},  {"lpar", 40},    {"lsqb", 91},    {"lsquo", 145},  {"lt", 60},      {"macr", 175},
    {"micro", 181},  {"middot", 183}, {"nbsp", 160},   {"not", 172},    {"ntilde", 241}, {"num", 35},
    {"oacute", 243}, {"ocirc", 244},  {"ograve", 242}, {"ordf", 170},   {"ordm", 186},   {"oslash", 248},
    {"otilde", 245}, {"ouml", 246},   {"para", 182},   {"percnt", 37},  {"period", 46},  {"plus", 43},
    {"plusmn", 177}, {"pound", 163},  {"quest", 63},   {"quot", 34},    {"raquo", 187},  {"rcub", 125},
    {"rdquo", 34},   {"reg", 174},    {"rpar", 41},    {"rsqb", 93},    {"rsquo", 146},  {"sect", 167},
    {"semi", 59},    {"shy", 173},    {"sol", 47},     {"sup1", 185},   {"sup2", 178},   {"sup3", 179},
    {"szlig", 223},  {"thorn", 254},  {"times", 215},  {"uacute", 250}, {"ucirc", 251},  {"ugrave", 249},
    {"uuml", 252},   {"verbar", 124}, {"yacute", 253}, {"yen", 165},
}};

// Requires each name to be strictly greater than the one before it, so a duplicate name fails the
// check just as a misplaced one does. Being constexpr, it runs inside the static_assert below at
// compile time.
constexpr bool NamesAscend() {
  for (std::size_t i = 1; i < kCharEntities.size(); ++i)
    if (!(kCharEntities[i - 1].Name < kCharEntities[i].Name)) return false;
  return true;
}
static_assert(NamesAscend(), "the character entities must stay sorted by name");

}  // namespace

bool LookupCharEntity(std::string_view name, std::uint8_t& byte) {
  // lower_bound returns the first entry whose name is not less than the key, using the same
  // ordering the check above enforces. For "ampx" that is "apos", because "amp" sorts before
  // "ampx".
  const auto found = std::lower_bound(kCharEntities.begin(), kCharEntities.end(), name,
                                      [](const CharEntity& entity, std::string_view key) { return entity.Name < key; });
  // Only an exact match counts. "ampx" stops at "apos" and "AMP" stops at "Aacute", so both return
  // false.
  if (found == kCharEntities.end() || found->Name != name) {
    // A failed lookup still sets the byte, so callers never read an unset value.
    byte = 0;
    return false;
  }
  byte = found->Byte;
  return true;
}

}  // namespace sg2prs
