// Upper- and lower-case mapping in place through the 256-entry tables.

#include <cstdint>

#include "CharacterTables.h"
#include "Counts.h"
#include "ServiceProcedures.h"

namespace vx::env {
namespace {

// Units below 256 are replaced through the table in place; higher units stay, and the length comes
// back unchanged since the mapping is one unit for one.
uint16_t MapThrough(const ByteTable& table, char16_t* text, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i) {
    if (text[i] < 256) text[i] = table[text[i]];
  }
  return length;
}

// The byte size reported is the units plus a terminator, two bytes each, saturated at 65,535; for
// example 10 units give 22.
uint16_t MappedSize(uint16_t* bytes, uint16_t length) {
  if (bytes != nullptr) *bytes = WideByteSize(length);
  return length;
}

}  // namespace

uint16_t MapUpperCase(const Mutator*, char16_t* text, uint16_t length) {
  return MapThrough(UpperCaseTable, text, length);
}

uint16_t MapUpperCaseSize(const Mutator*, uint16_t* bytes, const char16_t*, uint16_t length) {
  return MappedSize(bytes, length);
}

uint16_t MapLowerCase(const Mutator*, char16_t* text, uint16_t length) {
  return MapThrough(LowerCaseTable, text, length);
}

uint16_t MapLowerCaseSize(const Mutator*, uint16_t* bytes, const char16_t*, uint16_t length) {
  return MappedSize(bytes, length);
}

}  // namespace vx::env
