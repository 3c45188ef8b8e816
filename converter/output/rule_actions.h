// Running an element's mapping rules at its start or end, and what each
// action writes: paragraph tags, "<$[" spans, "<R>", attribute values and
// literal texts. Rule texts and attribute values go out as they stand, only
// bytes of 128 and more escaped; character data alone is doubled elsewhere.
#pragma once

#include <cstdint>

#include "converter/mapping/mapping_status.h"
#include "converter/mapping/packet_group.h"

namespace sg2prs {

// For the top output entry. 0 when a rule was found and ran, 10 otherwise.
MappingStatus RunElementRules(bool start);

// 'Q' for the first element of its kind inside its enclosing element, else
// 'S': the flag the engine gave the top output entry.
std::uint8_t SelectRuleQualifier();

// Runs the packets of a decoded rule group for the top output entry.
void RunActionList(const PacketGroup* group, bool start);

}  // namespace sg2prs
