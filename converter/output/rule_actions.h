// Running an element's mapping rules at its start or end, and what each
// action writes: paragraph tags, "<$[" spans, "<R>", attribute values and
// literal texts. Rule texts and attribute values go out as they stand, only
// bytes of 128 and more escaped; character data alone is doubled elsewhere.
#pragma once

#include <cstdint>

#include "converter/mapping/packet_group.h"

namespace sg2prs {

// Runs the actions of the rule that applies to the top output entry, if one
// does. Whether one did, and a failure of the matcher, which runs no
// action, change nothing for the caller: an element is converted with or
// without its rules, and a refused allocation fails the mapping session,
// whose failure ends the conversion (RefusalStatus of the output stack).
void RunElementRules(bool start);

// 'Q' for the first element of its kind inside its enclosing element, else
// 'S': the flag the engine gave the top output entry.
std::uint8_t SelectRuleQualifier();

// Runs the packets of a decoded rule group for the top output entry.
void RunActionList(const PacketGroup* group, bool start);

}  // namespace sg2prs
