// A sink that stands in for the output stage: it logs every call, writes a
// marker for it through the byte layer ({+p align=center}, {-p}, {#} for
// data, {o br}/{c br} for an EMPTY element's extra entry), and answers the
// scanner's queries from a trivial stack of its own. Markers land in the
// output where rule output would, so a rewind of the output hits them too.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "converter/instance/instance_sink.h"

namespace sg2prs::testing_instance {

class InstanceRecorder : public InstanceSink {
 public:
  // Elements (by name) whose entries carry a span flag.
  std::set<std::string> Spans;

  // Every marker written, in order, and every recovery (status, offset).
  std::vector<std::string> Log;
  std::vector<std::pair<Status, std::int64_t>> Recoveries;

  void ResetOutputStacks() override { stack_.clear(); }
  Status DispatchElementEvent(std::uint16_t element, ElementEvent event) override;
  Status OpenOutputElement(std::uint16_t element) override;
  Status CloseOutputElement() override;
  Status CloseAllOutputElements() override;
  std::uint16_t TopOutputElement() override;
  std::uint16_t TopMarkedOutputElement() override;
  bool IsOutputElementOpen(std::uint16_t element) override;
  std::uint16_t TopOutputFlags() override { return stack_.empty() ? 0 : stack_.back().Flags; }
  bool InElementContent() override;
  bool InDeclaredCharacterContent() override;
  std::uint64_t GetJournalPosition() override { return 0; }
  void MarkupRecovered(Status status, std::int64_t offset) override { Recoveries.emplace_back(status, offset); }

 protected:
  struct Entry {
    std::uint16_t Element;
    bool Marked;
    std::uint16_t Flags;
    std::uint16_t TagNumber = 0;
  };
  void Push(std::uint16_t element, bool marked, std::uint16_t tagNumber = 0);
  void PopPseudoEntries();
  Status Write(const std::string& marker);
  void SetTextContext();

  std::vector<Entry> stack_;
};

// The same markers and queries, but element events run the element engine,
// and the stack follows the engine's open elements (the document level left
// out) the way the output stack does: entries that no longer match are
// closed top down ({-p}; a pseudo element closes silently), missing ones
// opened bottom up ({+p}, or {#} for a pseudo element). Only the entry of
// the tag itself takes its attributes. Element content, declared character
// content and the journal position come from the engine.
class EngineRecorder : public InstanceRecorder {
 public:
  Status DispatchElementEvent(std::uint16_t element, ElementEvent event) override;
  bool InElementContent() override;
  bool InDeclaredCharacterContent() override { return InstanceSink::InDeclaredCharacterContent(); }
  std::uint64_t GetJournalPosition() override;
  void SetJournalFloor(std::uint64_t floor) override;
  void SetNextEventOuterReach(bool reached) override;

 private:
  Status FollowEngine();
};

}  // namespace sg2prs::testing_instance
