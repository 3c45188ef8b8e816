#include "converter/instance/tag_elements.h"

#include <cstring>

#include "converter/instance/instance_state.h"
#include "converter/lgc/lgc_queries.h"

namespace sg2prs {

bool FindTagElement(std::uint16_t& element, const char* name) {
  // FNV-1a over the hint and the name's bytes, up to one past the longest
  // remembered length.
  std::uint32_t hash = (2166136261u ^ element) * 16777619u;
  std::size_t length = 0;
  for (; length <= kLongestTagAnswer && name[length]; ++length)
    hash = (hash ^ static_cast<std::uint8_t>(name[length])) * 16777619u;
  if (length > kLongestTagAnswer) return FindElementIndex(element, name);

  // The slot is chosen by a hash of the name and the hint; a new pair takes
  // the slot over.
  TagAnswer& answer = Instance.TagAnswers[(hash ^ hash >> 16) % kTagAnswerSlots];
  if (answer.Used && answer.Hint == element && answer.Length == length && std::memcmp(answer.Name, name, length) == 0) {
    element = answer.Element;
    return answer.Found;
  }
  const std::uint16_t hint = element;
  const bool found = FindElementIndex(element, name);
  answer.Used = true;
  answer.Found = found;
  answer.Hint = hint;
  answer.Element = element;
  answer.Length = static_cast<std::uint8_t>(length);
  std::memcpy(answer.Name, name, length);
  return found;
}

}  // namespace sg2prs
