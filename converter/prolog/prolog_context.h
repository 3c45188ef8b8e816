// The state of the prolog pass: one PrologContext reached through `Prolog`
// while the pass runs, the entity records it keeps, and the entity stack that
// reads the document in blocks and parameter entity texts from memory.
// Everything here comes from the conversion heap and lives only during the
// pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file.h"

namespace sg2prs {

inline constexpr std::size_t kTokenSize = 247;  // 246 characters and a NUL
inline constexpr std::size_t kTokenLimit = kTokenSize - 1;
inline constexpr std::size_t kLiteralLimit = 2048;  // characters kept of a literal
inline constexpr std::size_t kBlockSize = 2048;     // bytes per block of the document
inline constexpr int kModeSlots = 25;
inline constexpr std::uint8_t kEntityCapacity = 18;

// Kinds of entity. 0 is read from its text in memory; every other kind names
// an entity outside the document, which the pass never reads, apart from the
// document itself.
inline constexpr std::uint32_t kMemoryEntity = 0;
inline constexpr std::uint32_t kDocumentEntity = 5;
inline constexpr std::uint32_t kExternalEntity = 15;

// The keyword before an entity's literal.
enum EntityTextKind : std::uint8_t {
  kPlainText = 0,
  kCdataText = 1,
  kSdataText = 2,
  kPiText = 3,
  kStartTagText = 4,
  kEndTagText = 5,
  kMarkedSectionText = 6,
  kMarkupDeclarationText = 7,
};

// One data attribute of an external general entity.
struct DataAttribute {
  char* Name;
  char* Value;
  std::uint32_t Quote;  // the delimiter that opened the value's literal
  DataAttribute* Next;
};

// An entity as the pass knows it, and the template that PushEntity takes.
// Every pointer is owned by the record.
struct PrologEntity {
  std::uint32_t Kind;
  std::uint8_t TextKind;
  char* Text;
  std::uint16_t Length;
  char* PublicId;
  char* SystemId;
  char* FileName;
  char* Notation;
  DataAttribute* Attributes;
  std::uint8_t AttributeCount;
};

// A file read in blocks.
struct FileBlock {
  platform::FileHandle Handle;
  const char* Name;
  std::uint8_t* Buffer;
  std::int64_t Offset;  // file position of the next block; just past the last block read
  std::uint16_t Size;
  std::uint16_t Count;  // bytes the last read brought
};

struct EntityStackEntry {
  std::uint32_t Kind;
  const std::uint8_t* Next;  // into the shared block, or into the entity's text
  FileBlock* File;           // made on the first file push into this slot
  std::uint16_t Consumed;    // characters taken from the block or the text
  // Where this entry went on after entities above it ended, and the depth
  // of the innermost of them whose character was read last before that:
  // stepping back from that place re-enters the entities up to it. Ended
  // is 0 when no read character lies above the place.
  std::uint8_t Ended;
  std::int64_t ResumedAt;
};

struct EntityStack {
  EntityStackEntry* Entries;  // Capacity + 1; entry 0 is an empty bottom, entry 1 the document
  std::uint8_t Capacity;
  std::uint8_t Depth;
  std::uint8_t* Block;  // the one block buffer of the document
};

struct SymbolNode;

struct PrologContext {
  PrologEntity DocumentEntity;
  PrologEntity ExternalSubset;  // only the identifiers of the document type declaration
  std::uint8_t HasInternalSubset;
  std::uint32_t PrologEnd;  // just after the ">" that closes the DOCTYPE; 0 until then
  std::uint32_t Modes[kModeSlots];
  std::int16_t ModeDepth;
  std::uint32_t SeparatorClass;
  std::uint16_t NoPeReferences;  // 1 while "%" is a plain delimiter
  std::uint32_t LastKind;        // what Token holds: 0 nothing, 1 separators, 2 a delimiter, 3 a name or number
  std::uint8_t LastCode;         // the last delimiter, or the separator class after SkipSeparators
  char Token[kTokenSize];
  std::uint8_t LastRow;
  EntityStack* Entities;
  char* Literal;           // kLiteralLimit characters and a NUL
  SymbolNode* Parameters;  // null while the SGML declaration is read
};

inline constexpr std::uint32_t kNothingRead = 0;
inline constexpr std::uint32_t kSeparatorsRead = 1;
inline constexpr std::uint32_t kDelimiterRead = 2;
inline constexpr std::uint32_t kNameRead = 3;

// The prolog parser's state, the prolog stage's process-wide record: made
// when the prolog pass opens, released when it closes; null outside it.
extern PrologContext* Prolog;
// The parameter entity table that the pass leaves for the instance
// (parameter_entities.h); null when none is kept.
extern SymbolNode* KeptParameters;
// Both null: the prolog stage's start state (they go with the heap). The
// symbol table's level generator keeps its seed, as its sequence runs on
// over every conversion of the process.
void ResetPrologState();

// A NUL-terminated copy of `length` characters on the conversion heap; null
// when memory runs out.
char* CopyText(const char* text, std::size_t length);
// Frees what the record owns and empties it.
void ReleaseEntity(PrologEntity& entity);

}  // namespace sg2prs
