// What the instance scanner asks of the stages behind it: the element engine
// (through the output element stack, which runs it on every element event)
// and the output element stack itself. The conversion's output stage
// implements it; tests put a recorder in its place.
#pragma once

#include <cstdint>

#include "converter/engine/element_stack.h"
#include "converter/output/output_stack.h"
#include "converter/session/status.h"

namespace sg2prs {

enum class ElementEvent : std::uint8_t { Start = 0, End = 1, Data = 2 };

class InstanceSink {
 public:
  virtual ~InstanceSink() = default;

  // Empties the output stacks when a scan begins.
  virtual void ResetOutputStacks() = 0;
  // Runs the element engine on the event and brings the output stack into
  // line; sets TextContext afterwards. 0, 43, or a table model's status.
  virtual Status DispatchElementEvent(std::uint16_t element, ElementEvent event) = 0;
  // The extra entry of an EMPTY element, opened and closed directly after
  // its start event, with the event's tag number.
  virtual Status OpenOutputElement(std::uint16_t element) = 0;
  virtual Status CloseOutputElement() = 0;
  // At the end of the input: closes every entry, top first.
  virtual Status CloseAllOutputElements() = 0;

  // The innermost entry whose element is an LGC element; kNoOutputElement
  // when none (the answers are the output stack's, output_stack.h).
  virtual std::uint16_t TopOutputElement() = 0;
  // The innermost entry opened by a start tag closed with "/";
  // kNoMarkedElement when none.
  virtual std::uint16_t TopMarkedOutputElement() = 0;
  virtual bool IsOutputElementOpen(std::uint16_t element) = 0;
  // The span flags of the innermost entry; 0 when the stack is empty.
  virtual std::uint16_t TopOutputFlags() = 0;

  // The element engine: white space here is element-content white space.
  virtual bool InElementContent() = 0;
  // The current element's content is CDATA or RCDATA, whether or not data
  // has opened its pseudo element yet. The engine knows this from its own
  // stack, so an output stage that runs the engine need not answer it.
  virtual bool InDeclaredCharacterContent() { return ::sg2prs::InDeclaredCharacterContent(); }
  virtual std::uint64_t GetJournalPosition() = 0;
  // No rewind will go below `floor`, a journal position: the engine may drop
  // its records beneath. A sink without a journal to trim ignores it.
  virtual void SetJournalFloor(std::uint64_t) {}
  // Whether a rewind from outside the engine (the table engine's) may reach
  // back into the next element event: when none may, the engine leaves out
  // the records that only such a rewind would read. A sink without a
  // journal ignores it.
  virtual void SetNextEventOuterReach(bool) {}

  // A piece of markup at `offset` (of its first byte, in its source) failed
  // with `status` and goes out as text. Nothing is expected of the sink.
  virtual void MarkupRecovered(Status status, std::int64_t offset) = 0;
};

}  // namespace sg2prs
