/*
 * Drives one prolog pass over a document. OpenPrologPass builds the Prolog context on the
 * conversion heap, pushes the document as the first entity and reads the SGML declaration.
 * ParseProlog then finds where the instance starts, and CloseEntityFiles followed by
 * ClosePrologPass releases files and memory. RunPrologPass does this for a conversion and keeps
 * the parameter entity table. InspectPrologPass runs the same steps but fills a report before the
 * context is freed.
 */
#include "converter/prolog/prolog_pass.h"

#include <algorithm>
#include <cstring>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/parameter_entities.h"
#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_parser.h"
#include "converter/prolog/sgml_declaration.h"
#include "converter/prolog/symbol_table.h"
#include "converter/session/conversion_heap.h"
#include "platform/file.h"

namespace sg2prs {

namespace {

std::string OrEmpty(const char* text) { return text ? text : ""; }

void Snapshot(PrologPassReport& report) {
  report.ModeDepth = Prolog->ModeDepth;
  report.EntityDepth = Prolog->Entities->Depth;
  // Walks the level-0 forward links of the parameter table, so entries come out in that list's
  // order.
  for (SymbolNode* node = Prolog->Parameters->Forward[0]; node; node = node->Forward[0]) {
    const PrologEntity& entity = *node->Entity;
    report.Parameters.push_back({node->Name, entity.Kind, entity.TextKind, OrEmpty(entity.Text),
                                 OrEmpty(entity.PublicId), OrEmpty(entity.SystemId), entity.Text != nullptr,
                                 entity.PublicId != nullptr, entity.SystemId != nullptr});
  }
}

// A conversion's pass (no report) keeps its parameter entities for the
// instance.
PrologStatus RunPass(const char* documentPath, InstanceStartRecord* start, PrologPassReport* report) {
  // OpenPrologPass leaves this as it is when it fails before the declaration.
  constexpr PrologStatus kNotRead = 0xFFFF;
  PrologStatus declared = kNotRead;
  const PrologStatus opened = OpenPrologPass(documentPath, &declared);
  if (report) {
    // The kNotRead sentinel becomes -1 when the declaration was never reached, for example when
    // the document file is missing.
    report->DeclarationStatus = declared == kNotRead ? -1 : declared;
    if (opened == kPrologOk) {
      report->DeclarationModeDepth = Prolog->ModeDepth;
      report->DeclarationTopMode = Prolog->Modes[Prolog->ModeDepth];
    }
  }
  // A failed open still closes files and frees the partly built context. The start offset is left
  // unwritten and the result is kAbsent.
  if (opened != kPrologOk) {
    CloseEntityFiles();
    ClosePrologPass();
    return kAbsent;
  }
  const PrologStatus status = ParseProlog();
  // Snapshot must run before CloseEntityFiles, which frees the entity stack whose depth it reads.
  if (report) Snapshot(*report);
  CloseEntityFiles();
  // PrologEnd stays 0 when ParseProlog failed before the closing MDC, so the offset is 0 then.
  start->Offset = Prolog->PrologEnd;
  // The table is kept only when there is no report, and before ClosePrologPass destroys the
  // context's table.
  if (!report) KeepParameterEntities();
  ClosePrologPass();
  return status;
}

}  // namespace

std::uint8_t CheckDocumentFile(const char* path) {
  switch (platform::CheckPath(path)) {
    case platform::PathKind::Readable: return 0;
    case platform::PathKind::Missing: return 1;
    case platform::PathKind::Directory: return 2;
    case platform::PathKind::Unreadable: return 3;
  }
  // Reached only for a PathKind outside the four handled above, which is treated as missing.
  return 1;
}

PrologStatus OpenPrologPass(const char* documentPath, PrologStatus* declarationStatus) {
  // Prolog is set before any check can fail, so every early return leaves a context that
  // ClosePrologPass must free.
  if (!(Prolog = ConversionHeap->New<PrologContext>())) return kPrologFailed;
  PrologContext& p = *Prolog;
  if (CheckDocumentFile(documentPath) != 0) return kPrologFailed;
  if (!(p.DocumentEntity.FileName = CopyText(documentPath, std::strlen(documentPath)))) return kPrologFailed;
  PROLOG_TRY(CreateEntityStack());
  p.DocumentEntity.Kind = kDocumentEntity;
  p.DocumentEntity.TextKind = kPlainText;
  PROLOG_TRY(PushEntity(&p.DocumentEntity));
  if (!(p.Literal = ConversionHeap->New<char>(kLiteralLimit + 1))) return kPrologFailed;
  const PrologStatus declared = ParseSgmlDeclaration();
  if (declarationStatus) *declarationStatus = declared;
  PROLOG_TRY(declared);
  // The parameter table is made only after the declaration, so Parameters is null while the
  // declaration is read.
  return SymbolTableCreate(&p.Parameters);
}

void CloseEntityFiles() {
  if (!Prolog) return;
  if (EntityStack* stack = Prolog->Entities) {
    if (stack->Entries) {
      // Runs from slot 0 through Capacity inclusive, since Entries holds Capacity + 1 entries.
      for (int slot = 0; slot <= stack->Capacity; ++slot) {
        if (FileBlock* file = stack->Entries[slot].File) {
          platform::CloseFile(file->Handle);
          ConversionHeap->Free(file);
        }
      }
    }
    ConversionHeap->Free(stack->Entries);
    ConversionHeap->Free(stack->Block);
    ConversionHeap->Free(stack);
    Prolog->Entities = nullptr;
  }
  ConversionHeap->Free(Prolog->Literal);
  // Nulled so that no freed buffer stays reachable through Prolog.
  Prolog->Literal = nullptr;
}

void ClosePrologPass() {
  if (!Prolog) return;
  SymbolTableDestroy(&Prolog->Parameters);
  ReleaseEntity(Prolog->DocumentEntity);
  ReleaseEntity(Prolog->ExternalSubset);
  ConversionHeap->Free(Prolog);
  Prolog = nullptr;
}

PrologStatus RunPrologPass(const char* documentPath, InstanceStartRecord* start) {
  // A null path is passed on as an empty string, because OpenPrologPass calls strlen on it.
  return RunPass(documentPath ? documentPath : "", start, nullptr);
}

PrologPassReport InspectPrologPass(const char* documentPath, const std::uint16_t* startClasses) {
  // The given 256 class words replace the table before the pass. Afterwards the report copies the
  // table back, so whatever the pass left there can be seen.
  if (startClasses) std::copy(startClasses, startClasses + 256, Lgc->CharClasses);
  PrologPassReport report{};
  InstanceStartRecord start{};
  report.Status = RunPass(documentPath, &start, &report);
  report.PrologEnd = start.Offset;
  std::copy(std::begin(Lgc->CharClasses), std::end(Lgc->CharClasses), report.Classes.begin());
  return report;
}

}  // namespace sg2prs
