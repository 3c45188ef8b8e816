// The converter's speed switches, each by its name, for the tests that run
// a conversion with every switch on and again with each one off in turn:
// each switch promises the bytes of the plain way, so all the runs must
// give the same bytes.
#pragma once

#include "converter/session/settings.h"

namespace sg2prs::testing_switches {

struct SpeedSwitch {
  const char* Name;
  bool ConverterSettings::*Member;
};

inline constexpr SpeedSwitch kSpeedSwitches[] = {
    {"OpenElementsAtOnce", &ConverterSettings::OpenElementsAtOnce},
    {"PassChoiceRunsAtOnce", &ConverterSettings::PassChoiceRunsAtOnce},
    {"RestartGroupsInPlace", &ConverterSettings::RestartGroupsInPlace},
    {"InclusionsPassUnwalked", &ConverterSettings::InclusionsPassUnwalked},
    {"WriteOnlyReachableRecords", &ConverterSettings::WriteOnlyReachableRecords},
    {"PcdataOpensAtOnce", &ConverterSettings::PcdataOpensAtOnce},
    {"KeepTableStarts", &ConverterSettings::KeepTableStarts},
    {"FollowEngineChanges", &ConverterSettings::FollowEngineChanges},
    {"CopyDataRuns", &ConverterSettings::CopyDataRuns},
    {"RememberRuleChoices", &ConverterSettings::RememberRuleChoices},
};

// Turns one switch off for its scope (none for a null switch); the
// settings are all on again afterwards.
class SwitchOffScope {
 public:
  explicit SwitchOffScope(const SpeedSwitch* off) : off_(off) {
    if (off_) Settings.*(off_->Member) = false;
  }
  ~SwitchOffScope() {
    if (off_) Settings.*(off_->Member) = true;
  }
  SwitchOffScope(const SwitchOffScope&) = delete;
  SwitchOffScope& operator=(const SwitchOffScope&) = delete;

 private:
  const SpeedSwitch* off_;
};

// Calls `run` with every switch on (its argument null), then once with each
// switch off in turn (its argument that switch, off for the call).
template <class Run>
void ForEachSwitchOff(Run run) {
  run(static_cast<const SpeedSwitch*>(nullptr));
  for (const SpeedSwitch& off : kSpeedSwitches) {
    const SwitchOffScope scope(&off);
    run(&off);
  }
}

}  // namespace sg2prs::testing_switches
