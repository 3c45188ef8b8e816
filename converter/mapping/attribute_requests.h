// The attribute values a rule needs before it can be matched. Attribute
// values live on the output side, so the matcher hands out the list of
// values its conditions read; the output stage fills them in and hands the
// list back. Each value is kept whole, however long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converter/mapping/mapping_status.h"

namespace sg2prs {

struct AttributeRequest {
  std::uint16_t Level;       // index of the context entry whose attribute is wanted, minus 1
  std::uint16_t RequestTop;  // index of the top context entry when the request was made
  std::uint16_t Element;     // mapping element id of the rule's step
  std::uint16_t Attribute;   // id in the attribute name list
  std::uint16_t ValueRef;    // the condition's value
  std::uint32_t Instance;    // sequence number of the element whose value is wanted
  std::string_view Name;     // the attribute's name; empty when the list lacks it
  char* Value;               // NUL-terminated once answered; null before, or when it has none
};

// From the conversion heap, with its values.
struct RequestList {
  std::uint32_t Count;
  std::uint32_t Capacity;
  AttributeRequest* Items;
};

// Makes the list when it is null and makes room for `more` requests: 0, or
// 5 when memory runs out (the list is then as it was).
MappingStatus GrowRequestList(RequestList*& list, std::size_t more);
// Appends within the room made.
void AppendRequest(RequestList& list, const AttributeRequest& request);
// A copy without values: 0, or 5 when memory runs out (copy null).
MappingStatus CopyRequestList(const RequestList& list, RequestList*& copy);
// Sets a request's value to a copy of `value`: false when memory runs out
// (the request then has no value).
bool AnswerRequest(AttributeRequest& request, std::string_view value);
// Frees the list and its values; null does nothing.
void FreeRequestList(RequestList*& list);

}  // namespace sg2prs
