/*
 * Walks name lists in place: the iterator yields each entry as an id and a view into the list's
 * own bytes, WellFormed checks that the walk reaches the stated count, and both lookups share one
 * linear search.
 */
#include "converter/mapping/name_list.h"

#include <cstring>

#include "converter/io/case_fold.h"
#include "converter/mapping/little_endian.h"

namespace sg2prs {

std::uint16_t NameListView::Count() const { return size_ >= 2 ? LoadU16(data_) : 0; }

bool NameListView::WellFormed() const {
  if (size_ < 2) return false;
  std::uint32_t visited = 0;
  for (auto it = begin(); it != end(); ++it) ++visited;
  // The walk stops early at a truncated or unterminated entry, so fewer visits than the stated
  // count means a malformed list.
  return visited == Count();
}

NameListView::Iterator::Iterator(const NameListView* list)
    : list_(list), next_(2), remaining_(list->Count()), done_(false) {
  Advance();
}

void NameListView::Iterator::Advance() {
  // Setting done_ makes this iterator compare equal to end(), since equality looks only at done_.
  if (remaining_ == 0 || list_->size_ - next_ < 3) {  // an id and at least the NUL
    done_ = true;
    return;
  }
  const std::uint8_t* at = list_->data_ + next_;
  std::size_t room = list_->size_ - next_ - 2;
  const void* nul = std::memchr(at + 2, 0, room);
  if (!nul) {
    done_ = true;
    return;
  }
  std::size_t length = static_cast<const std::uint8_t*>(nul) - (at + 2);
  entry_.Id = LoadU16(at);
  entry_.Name = std::string_view(reinterpret_cast<const char*>(at + 2), length);
  // An entry with id 7 and name "ab" takes 2 + 2 + 1 = 5 bytes, so the next one starts 5 bytes
  // further on.
  next_ += 2 + length + 1;
  --remaining_;
}

namespace {

template <class Equal>
MappingStatus FindName(NameListView list, std::string_view name, std::uint16_t& id, Equal equal) {
  // Preset so that a miss leaves 0xFFFF; the first match returns, so a later entry with the same
  // name is never found.
  id = 0xFFFF;
  for (const NameEntry& entry : list)
    if (equal(entry.Name, name)) {
      id = entry.Id;
      return kMappingOk;
    }
  return kMappingNotFound;
}

}  // namespace

MappingStatus FindNameId(NameListView list, std::string_view name, std::uint16_t& id) {
  return FindName(list, name, id, [](std::string_view a, std::string_view b) { return a == b; });
}

MappingStatus FindNameIdNoCase(NameListView list, std::string_view name, std::uint16_t& id) {
  return FindName(list, name, id, EqualNoCase);
}

}  // namespace sg2prs
