#include "converter/output/element_spans.h"

#include "converter/io/script_output.h"
#include "converter/lgc/lgc_views.h"
#include "converter/output/element_properties.h"
#include "converter/output/output_stack.h"
#include "converter/output/output_state.h"

namespace sg2prs {

namespace {

struct SpanKind {
  std::uint8_t Letter;
  const char* Open;
  std::uint16_t Flag;
  std::uint16_t Blocking;  // flags under which the element writes no span
};

constexpr SpanKind kSpanKinds[] = {
    {'W', "<$!", kInBangSpan, kInBangSpan},
    {'Y', "<$N", kInNSpan, kInBangSpan | kInNSpan | kInFSpan},
    {'^', "<$F", kInFSpan, kInBangSpan | kInNSpan | kInFSpan},
};

const SpanKind* KindOf(std::uint16_t element) {
  if (!Props || !Props->KindLetters || !Lgc || element < Lgc->FirstRealElement || element >= LgcElementCount())
    return nullptr;
  const std::uint8_t letter = Props->KindLetters[element - Lgc->FirstRealElement];
  for (const SpanKind& kind : kSpanKinds)
    if (kind.Letter == letter) return &kind;
  return nullptr;
}

}  // namespace

void WriteElementSpan(std::uint16_t element, bool start) {
  const SpanKind* kind = KindOf(element);
  if (!kind || Output.OutputTop < 0) return;
  if (start) {
    // The new entry still carries its parent's flags.
    OutputEntry& entry = Output.OutputStack[Output.OutputTop];
    if (entry.SpanFlags & kind->Blocking) return;
    PutOutputString(kind->Open);
    entry.SpanFlags |= kind->Flag;
  } else {
    const std::uint16_t parent = Output.OutputTop > 0 ? Output.OutputStack[Output.OutputTop - 1].SpanFlags : 0;
    if (parent & kind->Blocking) return;
    PutOutputString(">");
  }
}

}  // namespace sg2prs
