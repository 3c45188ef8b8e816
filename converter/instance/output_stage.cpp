// The scanner's default sink: the output element stack, which runs the
// element engine on every event. A start tag's attributes go with its
// event; the text context the stack leaves is the scanner's, so it is
// handed over after every event.
#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "converter/instance/convert_instance.h"
#include "converter/instance/instance_state.h"
#include "converter/instance/table_hooks.h"
#include "converter/output/output_stack.h"

namespace sg2prs {

namespace {

class OutputStage final : public InstanceSink {
 public:
  void ResetOutputStacks() override { ::sg2prs::ResetOutputStacks(); }
  Status DispatchElementEvent(std::uint16_t element, ElementEvent event) override {
    TagAttributeList attributes = {};
    if (event == ElementEvent::Start) attributes = {CurrentScan.AttributeBuffer, CurrentScan.AttributeLength};
    const Status status = ::sg2prs::DispatchElementEvent(element, static_cast<OutputEvent>(event), attributes);
    Instance.TextContext = OutputTextContext();
    return status;
  }
  Status OpenOutputElement(std::uint16_t element) override { return OpenEmptyElementEntry(element); }
  Status CloseOutputElement() override { return ::sg2prs::CloseOutputElement(); }
  Status CloseAllOutputElements() override { return ::sg2prs::CloseAllOutputElements(); }
  std::uint16_t TopOutputElement() override { return ::sg2prs::TopOutputElement(); }
  std::uint16_t TopMarkedOutputElement() override { return ::sg2prs::TopMarkedOutputElement(); }
  bool IsOutputElementOpen(std::uint16_t element) override { return ::sg2prs::IsOutputElementOpen(element); }
  std::uint16_t TopOutputFlags() override { return ::sg2prs::TopOutputFlags(); }
  bool InElementContent() override { return ::sg2prs::InElementContent(); }
  std::uint64_t GetJournalPosition() override { return ::sg2prs::GetJournalPosition(); }
  void SetJournalFloor(std::uint64_t floor) override { ::sg2prs::SetJournalFloor(floor); }
  void SetNextEventOuterReach(bool reached) override { ::sg2prs::SetNextEventOuterReach(reached); }
  void MarkupRecovered(Status, std::int64_t) override {}
};

OutputStage TheOutputStage;

}  // namespace

InstanceSink* InstanceOutput = &TheOutputStage;

}  // namespace sg2prs
