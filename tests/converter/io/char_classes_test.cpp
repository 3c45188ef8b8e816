/*
 * Checks the built-in class word of each of the 256 byte values against the reference concrete
 * syntax: which bytes start or continue names, which are delimiter or special characters, which
 * are function or data characters, and which have no class at all. Each test gathers bytes by a
 * mask or by an exact word through BytesWhere and compares them in byte order.
 */
#include "converter/io/char_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace sg2prs {
namespace {

// The bytes whose built-in class word passes `test`, in byte order.
template <class Test>
std::string BytesWhere(Test test) {
  std::string bytes;
  // Every value from 0 to 255 is tried, so a byte that is missing from a class or wrongly added to
  // it changes the string compared.
  for (int byte = 0; byte < 256; ++byte)
    if (test(BuiltinCharClasses[byte])) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

TEST(CharClasses, NamesAreLettersAndDigitsOnly) {
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = "abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return (w & kNameStartMask) != 0; }), upper + lower);
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return (w & kNameCharMask) != 0; }), "0123456789" + upper + lower);
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return (w & kLetterOrDigitMask) != 0; }), "0123456789" + upper + lower);
}

TEST(CharClasses, DelimitersAreTheReferenceDelimiterCharacters) {
  // The characters of the reference concrete syntax's delimiter strings.
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return w == kDelimiterChar || w == (kDelimiterChar | kSpecialChar); }),
            "!\"#%&'()*+,-/;<=>?[]|");
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return (w & kSpecialChar) != 0; }), "'()+,-./:=?");
}

TEST(CharClasses, OtherWordsAsBuiltIn) {
  EXPECT_EQ(BuiltinCharClasses['\t'], 0x0408);
  // '.' and ':' are special but not delimiter characters, so their whole words are checked here.
  EXPECT_EQ(BuiltinCharClasses['.'], 0x4001);
  EXPECT_EQ(BuiltinCharClasses[':'], 0x4001);
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return w == kFunctionChar; }), "\n\r\x1a ");
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return w == kDataChar; }), "$@\\^_`{}~");
  // Control characters, DEL and the upper half have no class.
  EXPECT_EQ(BytesWhere([](std::uint16_t w) { return w == 0; }).size(), 256u - 52 - 10 - 21 - 2 - 9 - 5);
  for (int byte = 127; byte < 256; ++byte) EXPECT_EQ(BuiltinCharClasses[byte], 0) << byte;
}

}  // namespace
}  // namespace sg2prs
