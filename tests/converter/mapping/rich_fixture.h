// A mapping description that uses every table: three rule tables, context
// steps with conditions, condition values, three name lists, a class table
// of a header and three entries, a packet directory with a root group, the
// kind-10, -11 and -13 tables, and groups holding fixed and variable packets.
// Its file ends with its last group, so no byte of it goes unchecked.
#pragma once

namespace rich {

inline constexpr const char* kDescription = R"(
element doc para list item
rule para
  start paragraph "Body"
  end text "."
rule list > para qualifier Q
  start paragraph "List Body"
  start attr id up 1
rule list[type=a] > item[n=1,exact]
  start span "B"
  end span "B" inherit
rule list[type=b,or-empty] > item table second
  start break
  start raw 295 A1A2B1B2C1C2D1D2E1E2
  start raw 258 FFFF
rule doc
  start raw 312 0100A1B1B2C1C2C3C4D1D2E1E2F1
  start raw 281 A102B1C1C2B2C3C4
  start raw 271 0400A1A2B1B2
  end raw 297 0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F4041424344454647
root
  start paragraph "Root"
  start text "x" inherit
class 5 W
class 6 Y 1
class 7 ^
kind10 01000000AABB
kind11 DEADBEEF
kind13 0102030405
)";

}  // namespace rich
