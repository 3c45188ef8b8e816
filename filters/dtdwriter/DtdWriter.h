#pragma once
// One DTD writer: the run a host drives step by step through the record at
// the head of its instance. Each step reads what the host or a stream left in
// the record and leaves exactly one code there: a request to open, read or
// close a stream, a text to write, an error reply, or ParseDone.
//
// The state of a run lives here, so instances run side by side without
// touching each other.

#include <cstdint>
#include <memory>

#include "DeclarationAssembler.h"
#include "EnvironmentServices.h"
#include "EventRecord.h"
#include "MessageObject.h"
#include "OwnedString.h"

namespace vx::dtd {

class DtdWriter {
 public:
  // A writer answering through `record`, with the services of
  // `environment`; null when a service is missing or memory ran out, every
  // reference taken given back.
  static std::unique_ptr<DtdWriter> Create(MessageObject* environment, EventRecord& record);

  DtdWriter(const DtdWriter&) = delete;
  DtdWriter& operator=(const DtdWriter&) = delete;

  // Runs one step and returns the code it left in the record.
  std::uint16_t Step() noexcept;

 private:
  DtdWriter(EventRecord& record, std::unique_ptr<EnvironmentServices> services);

  void Dispatch();
  void StartParse();
  void StreamOpened();
  void NoEvent();
  void EndOfData();

  // The replies; each sets the fields it names and no other.
  void Request(std::uint16_t code, std::uint16_t argCount, std::uintptr_t first);
  void ReplyNext();
  void ReplyWriteText(OwnedString& text);
  // A message reply; `detail`, when not null, goes in Args[1] (ArgCount 2).
  void ReplyMessage(OwnedString& text, OwnedString* detail = nullptr);
  // A refused declaration is named in Args[1] by its opening ("<!ELEMENT
  // name"), so that a host can say which was lost.
  void ReplyError();
  void ReplyUnknown() { ReplyMessage(unknownText_); }

  // Texts handed to the host are converted into the formats it reads; the
  // next step takes them back to native text first.
  void RestoreTexts();

  EventRecord& record_;
  // Declared first: everything below reads through the services.
  std::unique_ptr<EnvironmentServices> services_;
  DeclarationAssembler assembler_;
  // " Error - Invalid Structure ": a record or declaration that cannot be used.
  OwnedString errorText_;
  // " Error - Invalid Structure default": a code the writer does not use.
  OwnedString unknownText_;

  std::uintptr_t inputHandle_ = 0;
  std::uintptr_t outputHandle_ = 0;
  // A stream opened with a kind other than input or output.
  std::uintptr_t extraHandle_ = 0;
  std::uintptr_t lastStreamKind_ = 0;
  // From the input's opening until its EndOfData.
  bool inputOpen_ = false;
  // Once the output's close was requested.
  bool runDone_ = false;
  // Sent with every ReadRecord: 1 from StartParse until EndOfData.
  std::uintptr_t readTag_ = 0;
  // A ReadRecord is outstanding: the record holds the stream's reply.
  bool recordWanted_ = false;
};

}  // namespace vx::dtd
