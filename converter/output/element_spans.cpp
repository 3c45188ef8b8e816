#include "converter/output/element_spans.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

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

// For every letter, its place in kSpanKinds plus 1; 0 for a letter that
// writes no span. Every element looks its letter up at its start and end.
constexpr std::array<std::uint8_t, 256> kSpanKindOfLetter = [] {
  std::array<std::uint8_t, 256> places{};
  for (std::size_t i = 0; i < std::size(kSpanKinds); ++i)
    places[kSpanKinds[i].Letter] = static_cast<std::uint8_t>(i + 1);
  return places;
}();

// Whether some real element's letter writes a span; unknown (and asked
// again) while there are no letters to read.
bool AnySpanLetters() {
  if (Output.SpanLetters == OutputState::kSpanLettersUnknown) {
    if (!Props || !Props->KindLetters || !Lgc) return true;
    const std::uint8_t* letters = Props->KindLetters;
    const std::size_t count = LgcElementCount() > Lgc->FirstRealElement ? LgcElementCount() - Lgc->FirstRealElement : 0;
    const bool any =
        std::any_of(letters, letters + count, [](std::uint8_t letter) { return kSpanKindOfLetter[letter]; });
    Output.SpanLetters = any ? OutputState::kSomeSpanLetters : OutputState::kNoSpanLetters;
  }
  return Output.SpanLetters == OutputState::kSomeSpanLetters;
}

const SpanKind* KindOf(std::uint16_t element) {
  if (!Props || !Props->KindLetters || !Lgc || element < Lgc->FirstRealElement || element >= LgcElementCount())
    return nullptr;
  const std::uint8_t place = kSpanKindOfLetter[Props->KindLetters[element - Lgc->FirstRealElement]];
  return place ? &kSpanKinds[place - 1] : nullptr;
}

}  // namespace

void WriteElementSpan(std::uint16_t element, bool start) {
  if (!AnySpanLetters()) return;
  const SpanKind* kind = KindOf(element);
  if (!kind || Output.OutputTop < 0) return;
  if (start) {
    // The new entry still carries its parent's flags.
    OutputEntry& entry = Output.OutputStack[Output.OutputTop];
    if (entry.SpanFlags & kind->Blocking) return;
    // A failed write is left to the byte layer, which keeps its error for
    // the conversion's end.
    IgnoreStatus(PutOutputString(kind->Open));
    entry.SpanFlags |= kind->Flag;
  } else {
    const std::uint16_t parent = Output.OutputTop > 0 ? Output.OutputStack[Output.OutputTop - 1].SpanFlags : 0;
    if (parent & kind->Blocking) return;
    IgnoreStatus(PutOutputString(">"));  // as above
  }
}

}  // namespace sg2prs
