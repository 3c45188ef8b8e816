/*
 * Builds the default class word of every byte at compile time: each entry of kBuiltinMembers ORs
 * its bits into the slot of every byte in its list, so a byte named twice gets both sets of bits.
 */
#include "converter/io/char_classes.h"

#include <array>
#include <string_view>

namespace sg2prs {

namespace {

struct ClassMembers {
  std::uint16_t Bits;
  std::string_view Members;
};

// The built-in members of each class. Bytes that no list names have no class.
constexpr ClassMembers kBuiltinMembers[] = {
    {kDataChar, "$@\\^_`{}~"},
    {kDataChar | kSpecialChar, ".:"},
    {kDelimiterChar, "!\"#%&*;<>[]|"},
    {kDelimiterChar | kSpecialChar, "'()+,-/=?"},
    {kDigit, "0123456789"},
    {kFunctionChar, "\n\r\x1a "},
    {kFunctionChar | kSeparatorChar, "\t"},
    {kLowerLetter, "abcdefghijklmnopqrstuvwxyz"},
    {kUpperLetter, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
};

constexpr std::array<std::uint16_t, 256> BuildTable() {
  std::array<std::uint16_t, 256> table{};
  for (const ClassMembers& entry : kBuiltinMembers)
    for (char member : entry.Members) table[static_cast<unsigned char>(member)] |= entry.Bits;
  return table;
}

}  // namespace

// Because it is constinit, the table is filled during constant initialisation, so static
// initialisers in other files already see it complete.
constinit const std::array<std::uint16_t, 256> BuiltinCharClasses = BuildTable();

}  // namespace sg2prs
