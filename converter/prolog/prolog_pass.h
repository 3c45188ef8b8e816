// The prolog pass of a conversion: reads the document's SGML declaration and
// prolog once to find the offset at which its instance begins.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/prolog/prolog_status.h"
namespace sg2prs {

// Where the document instance starts, and the spool name handed to the
// prolog pass (always empty).
struct InstanceStartRecord {
  std::uint32_t Offset;
  char SpoolName[1];
};

// 0 when the prolog was parsed, the parser's status otherwise, 1 when the
// pass could not be opened. The offset in `start` is written only when the
// pass was opened: just after the ">" that closes the document type
// declaration, or 0. The parameter entities that the prolog declared stay
// for the instance (parameter_entities.h).
PrologStatus RunPrologPass(const char* documentPath, InstanceStartRecord* start);

// The document, the context, the entity stack, the literal buffer, the SGML
// declaration and the parameter entity table. The declaration's own status
// goes to `declarationStatus` when it was read.
PrologStatus OpenPrologPass(const char* documentPath, PrologStatus* declarationStatus = nullptr);
void CloseEntityFiles();
void ClosePrologPass();
// 0 a readable file, 1 missing, 2 a directory, 3 not readable.
std::uint8_t CheckDocumentFile(const char* path);

// What a pass over a document leaves, for tests: the same pass as
// RunPrologPass, over the conversion heap and the class table in place, or
// over `startClasses` (256 words) copied into it first.
struct PrologPassReport {
  struct Parameter {
    std::string Name;
    std::uint32_t Kind;
    std::uint8_t TextKind;
    std::string Text;
    std::string PublicId, SystemId;  // "" when not given
    bool HasText, HasPublicId, HasSystemId;
  };
  std::uint32_t Status;
  std::uint32_t PrologEnd;
  std::vector<Parameter> Parameters;  // in name order
  int ModeDepth;                      // 0 when the pass was not opened
  int EntityDepth;
  int DeclarationStatus;     // the SGML declaration's; -1 when the pass failed before it
  int DeclarationModeDepth;  // the mode stack after a declaration that gave 0
  std::uint32_t DeclarationTopMode;
  std::array<std::uint16_t, 256> Classes;  // the class words after the pass
};
PrologPassReport InspectPrologPass(const char* documentPath, const std::uint16_t* startClasses = nullptr);

}  // namespace sg2prs
