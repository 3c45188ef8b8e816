#pragma once
// Searches over a run of native units through the environment's matchers and
// metrics, for scans that start inside a text rather than at its beginning.
// Every result is clamped to the run, whatever a service reports.

#include <algorithm>
#include <cstdint>

#include "ServiceTables.h"

namespace vx::dtd {

struct UnitRun {
  const char16_t* units;
  std::uint16_t length;

  UnitRun From(std::uint16_t position) const {
    const std::uint16_t at = std::min(position, length);
    return {units + at, static_cast<std::uint16_t>(length - at)};
  }
};

// Units `matcher` accepts at the start of the run.
inline std::uint16_t MatchAt(const Matcher* matcher, UnitRun run) {
  if (run.length == 0) return 0;
  return std::min(matcher->Match(matcher, run.units, run.length), run.length);
}

// Units accepted by applying `matcher` again and again from the start.
inline std::uint16_t SpanAt(const Matcher* matcher, UnitRun run) {
  std::uint16_t position = 0;
  for (std::uint16_t accepted; (accepted = MatchAt(matcher, run.From(position))) != 0;) {
    position = static_cast<std::uint16_t>(position + accepted);
  }
  return position;
}

// The first atom's length; the whole rest when the metric reports none.
inline std::uint16_t AtomAt(const Metric* metric, UnitRun run) {
  const std::uint16_t atom =
      run.length == 0 ? 0 : std::min(metric->AtomLength(metric, run.units, run.length), run.length);
  return atom == 0 ? run.length : atom;
}

// Position of the first match of at least the matcher's minimum length,
// stepping atom by atom; the run's length when there is none.
inline std::uint16_t FindIn(const Matcher* matcher, const Metric* metric, UnitRun run) {
  std::uint16_t position = 0;
  while (position < run.length) {
    const UnitRun rest = run.From(position);
    const std::uint16_t matched = MatchAt(matcher, rest);
    if (matched != 0 && matched >= matcher->MinimumLength) break;
    position = static_cast<std::uint16_t>(position + AtomAt(metric, rest));
  }
  return position;
}

}  // namespace vx::dtd
