/*
 * Runs one whole conversion through SGMLToPressling over files written into a scratch directory,
 * and gathers its status, output bytes, messages and leftover temporary files into a Converted.
 * For the run, the global InstanceOutput is swapped for a CheckingSink. It forwards each call to
 * the real sink and, after each element-stack call, reads the output stack, the engine session,
 * the table state and the mapping session. From these it records violations and the largest depths
 * and spills seen. TMPDIR points at a fresh subdirectory during the run and is put back
 * afterwards.
 */
#include "tests/converter/output/conversion_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "converter/driver/export.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/stream_buffer.h"
#include "converter/instance/convert_instance.h"
#include "converter/lgc/lgc_views.h"
#include "converter/mapping/mapping_session.h"
#include "converter/output/output_stack.h"
#include "converter/output/output_state.h"
#include "converter/tables/table_state.h"
#include "lgc_builder.h"
#include "mapping_builder.h"
#include "platform/message_sink.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_output {

namespace {

// The real output stage, with the stack's invariants checked after every
// element event it handles.
class CheckingSink : public InstanceSink {
 public:
  // Both members are references, so the real sink and the result must outlive the checking sink.
  explicit CheckingSink(InstanceSink& real, Converted& result) : real_(real), result_(result) {}

  void ResetOutputStacks() override { real_.ResetOutputStacks(); }
  // Checked after the real sink has acted. The full comparison with the engine's stack runs only
  // when the event succeeded.
  Status DispatchElementEvent(std::uint16_t element, ElementEvent event) override {
    const Status status = real_.DispatchElementEvent(element, event);
    Check("event " + std::to_string(element) + "/" + std::to_string(static_cast<int>(event)), status == kOk);
    return status;
  }
  // Direct opens and closes change the output stack outside an element event, so only the checks
  // that hold at any moment run after them.
  Status OpenOutputElement(std::uint16_t element) override {
    const Status status = real_.OpenOutputElement(element);
    Check("empty entry " + std::to_string(element), false);
    return status;
  }
  Status CloseOutputElement() override {
    const Status status = real_.CloseOutputElement();
    Check("close", false);
    return status;
  }
  Status CloseAllOutputElements() override {
    const Status status = real_.CloseAllOutputElements();
    Check("close all", false);
    return status;
  }
  std::uint16_t TopOutputElement() override { return real_.TopOutputElement(); }
  std::uint16_t TopMarkedOutputElement() override { return real_.TopMarkedOutputElement(); }
  bool IsOutputElementOpen(std::uint16_t element) override { return real_.IsOutputElementOpen(element); }
  std::uint16_t TopOutputFlags() override { return real_.TopOutputFlags(); }
  bool InElementContent() override { return real_.InElementContent(); }
  bool InDeclaredCharacterContent() override { return real_.InDeclaredCharacterContent(); }
  std::uint64_t GetJournalPosition() override { return real_.GetJournalPosition(); }
  void SetJournalFloor(std::uint64_t floor) override { real_.SetJournalFloor(floor); }
  void SetNextEventOuterReach(bool reached) override { real_.SetNextEventOuterReach(reached); }
  void MarkupRecovered(Status status, std::int64_t offset) override { real_.MarkupRecovered(status, offset); }

 private:
  void Fail(const std::string& where, const std::string& what) { result_.Violations.push_back(where + ": " + what); }

  // Lists are complete once the entry's open is done.
  void RecordLists() {
    for (int i = 0; i <= Output.OutputTop; ++i) {
      const OutputEntry& entry = Output.OutputStack[i];
      // recorded_ keeps the highest sequence already listed, so each entry is listed once, at the
      // first check after it opens. Entries past the LGC's element count have no name and are left
      // out.
      if (entry.Sequence <= recorded_ || entry.Element >= LgcElementCount()) continue;
      recorded_ = entry.Sequence;
      std::string line(ElementName(entry.Element));
      line += ":";
      std::size_t at = 0;
      // Attributes are NUL-terminated name and value strings back to back: a, 1, b, 2 give "name:
      // a=1 b=2". The walk stops when fewer than two bytes are left.
      while (entry.Attributes && at + 1 < entry.AttributesLength) {
        const std::string name(entry.Attributes + at);
        at += name.size() + 1;
        const std::string value(entry.Attributes + at);
        at += value.size() + 1;
        line += " " + name + "=" + value;
      }
      result_.Lists.push_back(line);
    }
  }

  void Check(const std::string& where, bool dispatched) {
    RecordLists();
    if (const StreamBuffer* journal = CurrentStreamBuffer())
      result_.MostJournalSpill = std::max(result_.MostJournalSpill, journal->LowSpill.Count);
    if (Tables && Tables->StartKept == TableStart::Kept) result_.TableStartKept = true;
    int pushed = 0;
    // pushed counts the output entries that pushed a mapping context, and the session's context
    // depth must be exactly one more than that.
    for (int i = 0; i <= Output.OutputTop; ++i) {
      pushed += Output.OutputStack[i].PushedContext;
      if (i > 0 && Output.OutputStack[i].Sequence <= Output.OutputStack[i - 1].Sequence)
        Fail(where, "sequence not ascending");
    }
    if (const MappingSession* session = FindSession(Session->MappingHandle); session && session->Context) {
      if (session->Context->Depth - 1 != pushed) Fail(where, "context depth does not follow the output stack");
      result_.DeepestContext = std::max<int>(result_.DeepestContext, session->Context->Depth);
    }
    if (!dispatched) return;
    // The output stack, brought into line from what changed since the last
    // event, is what a read of the engine's whole stack gives, and each entry
    // knows the engine entry it mirrors.
    std::vector<int> read;
    // Engine entries below the LGC's first real element have no output entry. read keeps the
    // engine depth of each entry that should have one.
    for (int i = 1; i <= Session->Depth; ++i)
      if (Session->Stack[i].Element >= Lgc->FirstRealElement) read.push_back(i);
    // The counts must match first; then each pair must agree on element, tag number and the engine
    // depth the output entry records.
    bool same = int(read.size()) == Output.OutputTop + 1;
    for (int i = 0; same && i <= Output.OutputTop; ++i) {
      const OpenElementEntry& open = Session->Stack[read[i]];
      const OutputEntry& entry = Output.OutputStack[i];
      same = open.Element == entry.Element && open.TagNumber == entry.TagNumber && entry.EngineDepth == read[i];
    }
    if (!same) Fail(where, "output stack differs from the engine's stack");
  }

  InstanceSink& real_;
  Converted& result_;
  std::uint32_t recorded_ = 0;
};

}  // namespace

std::string BuildMapping(std::string_view mappingDescription) {
  const mapping_builder::Bytes mapping = mapping_builder::Build(mappingDescription).Data;
  return std::string(mapping.begin(), mapping.end());
}

Converted Convert(std::string_view lgcDescription, std::string_view mappingDescription, std::string_view document) {
  return ConvertWithMappingBytes(lgcDescription, BuildMapping(mappingDescription), document);
}

// The mapping bytes are written as given, so hand-made or damaged mapping files can be converted
// too.
Converted ConvertWithMappingBytes(std::string_view lgcDescription, std::string_view mappingFile,
                                  std::string_view document) {
  testing_support::ScratchDirectory dir;
  const std::vector<std::uint8_t> lgc = lgcbuild::Build(lgcbuild::ParseDescription(std::string(lgcDescription))).bytes;
  const std::string lgcPath = dir.Write("dtd.lgc", std::string(lgc.begin(), lgc.end()));
  const std::string mappingPath = dir.Write("rules.map", mappingFile);
  const std::string documentPath = dir.Write("doc.sgm", document);
  // Not created here, so OutputExists tells whether the conversion wrote it.
  const std::string outputPath = dir / "out.txt";

  // The conversion gets its own temporary directory, so any file it leaves there can be counted
  // below. TMPDIR's old value is copied before setenv, which may invalidate the pointer getenv
  // returned; afterwards savedTmp is only tested for null.
  const std::filesystem::path temporary = dir.Path() / "tmp";
  std::filesystem::create_directory(temporary);
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string saved = savedTmp ? savedTmp : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);

  Converted result;
  platform::MessageCapture messages;
  // The global sink is put back right after the call, before checking goes out of scope, so the
  // global never points at a destroyed sink.
  InstanceSink* real = InstanceOutput;
  CheckingSink checking(*real, result);
  InstanceOutput = &checking;
  result.Status = SGMLToPressling(documentPath.c_str(), lgcPath.c_str(), mappingPath.c_str(), outputPath.c_str());
  InstanceOutput = real;
  if (savedTmp)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temporary)) ++result.TemporaryFilesLeft;
  result.MessagesShown = messages.Messages().size();
  for (const platform::Message& message : messages.Messages())
    result.Messages.push_back(message.Caption + ": " + message.Text);
  result.OutputExists = std::filesystem::exists(outputPath);
  result.Bytes = testing_support::ReadWhole(outputPath);
  return result;
}

// CR becomes a backslash and r, and LF a backslash and n, so output with line breaks prints on one
// line of a failure message.
std::string Visible(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else
      shown += c;
  }
  return shown;
}

}  // namespace sg2prs::testing_output
