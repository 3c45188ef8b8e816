/*
 * Drives one DTD writing run through the shared EventRecord. Step first restores the texts
 * converted for the host in the previous step, then Dispatch answers the code now in the record.
 * Host control codes are handled here in this order: StartParse, StreamOpened for the input and
 * then the output, ReadRecord replies until EndOfData closes the input, then NoEvent steps that
 * close the output and report ParseDone. Every other code goes to the DeclarationAssembler, whose
 * Reply becomes a read request, a TextOut of one of its texts, or an error message.
 */
#include "DtdWriter.h"

#include <new>

#include "EventCodes.h"

namespace vx::dtd {

// Both error texts are encoded in isoFormat here; an empty result counts as a failure, like
// missing services or a failed allocation.
std::unique_ptr<DtdWriter> DtdWriter::Create(MessageObject* environment, EventRecord& record) {
  std::unique_ptr<EnvironmentServices> services = EnvironmentServices::Create(environment);
  if (services == nullptr) return nullptr;
  std::unique_ptr<DtdWriter> writer(new (std::nothrow) DtdWriter(record, std::move(services)));
  if (writer == nullptr) return nullptr;
  const Format* iso = writer->services_->isoFormat;
  writer->errorText_.AssignEncoded(iso, " Error - Invalid Structure ");
  writer->unknownText_.AssignEncoded(iso, " Error - Invalid Structure default");
  if (writer->errorText_.Length() == 0 || writer->unknownText_.Length() == 0) return nullptr;
  return writer;
}

DtdWriter::DtdWriter(EventRecord& record, std::unique_ptr<EnvironmentServices> services)
    : record_(record), services_(std::move(services)), assembler_(*services_) {}

// Any exception becomes an error reply, so the host always receives a code.
std::uint16_t DtdWriter::Step() noexcept {
  try {
    RestoreTexts();
    Dispatch();
  } catch (...) {
    // Memory ran out while a record or node was being made: the event is
    // refused like one that cannot be used, and the run goes on.
    ReplyError();
  }
  return record_.Code;
}

void DtdWriter::RestoreTexts() {
  assembler_.LineText().SetFormat(nullptr);
  assembler_.DeclarationText().SetFormat(nullptr);
  assembler_.RefusedText().SetFormat(nullptr);
  errorText_.SetFormat(nullptr);
  unknownText_.SetFormat(nullptr);
}

void DtdWriter::Dispatch() {
  const std::uint16_t code = record_.Code;
  // While a record is wanted the record holds the stream's reply. A host
  // command found there came from the file, not from the host: obeying it
  // would restart the run or take handles from stale slots.
  const bool wanted = recordWanted_;
  recordWanted_ = false;
  if (wanted && IsControlCode(code) && code != EventCode::NoEvent && code != EventCode::EndOfData) {
    return ReplyUnknown();
  }
  switch (code) {
    case EventCode::StartParse: return StartParse();
    case EventCode::StreamOpened: return StreamOpened();
    case EventCode::NoEvent: return NoEvent();
    case EventCode::EndOfData: return EndOfData();
    default: break;
  }
  // Control codes handled above never reach here; every other control code gets the unknown reply.
  if (IsControlCode(code)) return ReplyUnknown();
  // A write reply points the record at the assembler's own text, which must stay unchanged until
  // the next Step restores it.
  switch (assembler_.Handle(record_)) {
    case Reply::kNext: return ReplyNext();
    case Reply::kWriteLine: return ReplyWriteText(assembler_.LineText());
    case Reply::kWriteDeclaration: return ReplyWriteText(assembler_.DeclarationText());
    case Reply::kError: return ReplyError();
    case Reply::kUnknown: return ReplyUnknown();
  }
}

void DtdWriter::StartParse() {
  assembler_.Reset();
  readTag_ = 1;
  runDone_ = false;
  Request(EventCode::OpenMainInput, 1, StreamKindInput);
}

void DtdWriter::StreamOpened() {
  // The kind is compared as a whole slot: only 1 and 2 name the main streams.
  const std::uintptr_t kind = record_.Args[0];
  lastStreamKind_ = kind;
  if (kind == StreamKindInput) {
    inputHandle_ = record_.Args[1];
    inputOpen_ = true;
    // Opening the input chains the request to open the output.
    Request(EventCode::OpenMainOutput, 1, StreamKindOutput);
  } else if (kind == StreamKindOutput) {
    outputHandle_ = record_.Args[1];
    ReplyNext();
  } else {
    extraHandle_ = record_.Args[1];
    Request(EventCode::ReadRecord, 2, extraHandle_);
    // Request sets only Args[0], so the kind goes into Args[1] after it and is sent as the read's
    // tag.
    record_.Args[1] = kind;
    recordWanted_ = true;
  }
}

// The first NoEvent after the input closes requests the output's close; the next one ends the run
// with ParseDone.
void DtdWriter::NoEvent() {
  if (runDone_) {
    record_.Code = EventCode::ParseDone;
    record_.Tag = 0;
    record_.ArgCount = 0;
  } else if (!inputOpen_) {
    runDone_ = true;
    Request(EventCode::CloseOutput, 1, outputHandle_);
  } else {
    ReplyNext();
  }
}

void DtdWriter::EndOfData() {
  inputOpen_ = false;
  // Resets the read tag; StartParse sets it back to 1 for the next run.
  readTag_ = 0;
  Request(EventCode::CloseInput, 1, inputHandle_);
}

void DtdWriter::Request(std::uint16_t code, std::uint16_t argCount, std::uintptr_t first) {
  record_.Code = code;
  record_.Tag = 0;
  record_.ArgCount = argCount;
  record_.Args[0] = first;
}

void DtdWriter::ReplyNext() {
  Request(EventCode::ReadRecord, 2, inputHandle_);
  record_.Args[1] = readTag_;
  recordWanted_ = true;
}

// Args[0] holds a pointer to the text's units and Args[1] their count; the text is converted to
// outputFormat until RestoreTexts.
void DtdWriter::ReplyWriteText(OwnedString& text) {
  text.SetFormat(services_->outputFormat);
  record_.Code = EventCode::TextOut;
  record_.Tag = outputHandle_;
  record_.ArgCount = 2;
  record_.Args[0] = reinterpret_cast<std::uintptr_t>(text.Data());
  record_.Args[1] = text.Length();
}

void DtdWriter::ReplyError() {
  OwnedString& refused = assembler_.RefusedText();
  ReplyMessage(errorText_, refused.Length() != 0 ? &refused : nullptr);
}

// Without a detail, ArgCount stays 1 and Args[1] is cleared to 0.
void DtdWriter::ReplyMessage(OwnedString& text, OwnedString* detail) {
  text.SetFormat(nullptr);
  Request(EventCode::FatalErrorMessage, 1, 0);
  text.SetFormat(services_->errorFormat);
  record_.Args[0] = reinterpret_cast<std::uintptr_t>(text.Data());
  record_.Args[1] = 0;
  if (detail != nullptr) {
    detail->SetFormat(services_->errorFormat);
    record_.ArgCount = 2;
    record_.Args[1] = reinterpret_cast<std::uintptr_t>(detail->Data());
  }
}

}  // namespace vx::dtd
