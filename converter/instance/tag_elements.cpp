#include "converter/instance/tag_elements.h"

#include <cstring>

#include "converter/lgc/lgc_queries.h"

namespace sg2prs {

namespace {

// Longer names (rare) are looked up each time.
constexpr std::size_t kLongestRemembered = 31;
constexpr std::size_t kAnswerSlots = 256;

struct TagAnswer {
  bool Used;
  bool Found;
  std::uint16_t Hint;
  std::uint16_t Element;  // what the lookup left in its `element`
  std::uint8_t Length;
  char Name[kLongestRemembered];
};

// One answer per slot, the slot chosen by a hash of the name and the hint;
// a new pair takes the slot over.
TagAnswer Answers[kAnswerSlots];

}  // namespace

void ForgetTagElements() {
  for (TagAnswer& answer : Answers) answer.Used = false;
}

bool FindTagElement(std::uint16_t& element, const char* name) {
  // FNV-1a over the hint and the name's bytes, up to one past the longest
  // remembered length.
  std::uint32_t hash = (2166136261u ^ element) * 16777619u;
  std::size_t length = 0;
  for (; length <= kLongestRemembered && name[length]; ++length)
    hash = (hash ^ static_cast<std::uint8_t>(name[length])) * 16777619u;
  if (length > kLongestRemembered) return FindElementIndex(element, name);

  TagAnswer& answer = Answers[(hash ^ hash >> 16) % kAnswerSlots];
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
