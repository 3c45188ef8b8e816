// The table conversion state of a conversion. The driver makes it zeroed
// before the mapping file is bound and releases it in the teardown.
#pragma once

#include <cstdint>

#include "converter/io/document_input.h"

namespace sg2prs {

// An attribute whose value carries over from one element to the next: one
// per attribute definition with default kind 2.
struct CurrentAttributeEntry {
  std::uint16_t Attribute;
  const char* Name;
  std::uint32_t NameLength;  // with the NUL
  char* Value;               // null until the document specifies one
  std::uint32_t ValueLength;
};

inline constexpr std::uint32_t kElementNameSize = 102;  // 101 characters and the NUL
inline constexpr std::uint32_t kAttributeBufferSize = 2049;

// Pass: how the input is being read.
enum TablePass : std::uint8_t { kNoTablePass = 0, kMeasuringPass = 1, kWritingPass = 2 };
// Flags.
inline constexpr std::uint16_t kInCellText = 0x0001;  // record ends are kept inside a cell's text

struct TableState {
  InputMark StepInput;  // just past the first byte of the current step, in its source
  char ElementName[kElementNameSize];  // the element of the tag being handled
  std::uint16_t TagId;
  // The attributes of the tag being read: name NUL value NUL ..., one more NUL.
  std::uint8_t* AttributeBuffer;
  std::uint16_t AttributeLength;
  std::uint16_t AttributeCount;
  std::uint8_t* NextAttribute;  // where the table models read the list
  std::uint8_t Pass;
  std::uint16_t Flags;
  std::uint64_t TableJournalMark;  // where a table read again rewinds the engine to
  std::int32_t TableOutputDepth;   // the output stack's top before the table's tag
  std::uint16_t CurrentAttributeCount;
  CurrentAttributeEntry* CurrentAttributeList;
};

extern TableState* Tables;

}  // namespace sg2prs
