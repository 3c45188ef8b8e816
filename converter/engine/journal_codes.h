#pragma once
// The journal's record codes. A record is its code byte, its operands and,
// for records with operands, the code byte again, so that a rewind can read
// records from their end. Words are little-endian.

#include <cstdint>

namespace sg2prs {

enum JournalCode : std::uint8_t {
  kCodeTokenBitCleared = 96,     // 96, k, 96
  kCodeTokenBitSet = 128,        // 128, k, 128
  kCodeOccurrenceBit = 129,      // 129, p, 129 for p below 256
  kCodeOccurrenceBitHigh = 130,  // 130, p - 256 (word), 130
  kCodeOccurrenceSet = 131,      // 131, n (word), n bytes, n (word), 131
  kCodeOccurrenceSetSize = 132,  // 132, n (word), 132
  kCodeElementStart = 161,       // 161, element (word), flags, 161
  kCodeElementPopped = 162,      // 162, element (word), flags, tag number (u32), 162
  kCodeTokenIndexJump = 163,     // 163, old, new, 163
  kCodePoppedTokenIndex = 164,   // 164, index, 164
  kCodeTokenIndexUp = 165,
  kCodeTokenIndexDown = 166,
  kCodeTokenSet = 167,         // 167, n, n bytes, n, 167
  kCodeTokenSetCleared = 168,  // 168, n, n bytes, n, 168
  kCodeTagAfterTag = 169,
  kCodeDataAfterTag = 170,
  kCodeTagAfterData = 171,
  kCodeDataAfterData = 172,
  kCodeLevelUp = 176,
  kCodeLevelDown = 177,
  kCodeDepthUp = 178,
  kCodeDepthDown = 179,
  kCodePcdataStart = 180,
  kCodePcdataPopped = 181,
  kCodeContentAStart = 182,
  kCodeContentAPopped = 183,
  kCodeContentBStart = 184,
  kCodeContentBPopped = 185,
  kCodeSavedIndex = 186,  // 186, old, new, 186
  kCodeStateBase = 0xC0,  // 0xC0 + old * 8 + new
};

}  // namespace sg2prs
