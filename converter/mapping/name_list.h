// Name lists: {u16 count, then count entries {u16 id, NUL-terminated name}}.
// The mapping file's element, attribute and value names have this form, and
// so has the converter's list of LGC element names. A list is only ever
// walked through NameListView, which stops at the first entry that does not
// lie wholly inside the list's bytes, so no walk leaves its block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "converter/mapping/mapping_status.h"

namespace sg2prs {

struct NameEntry {
  std::uint16_t Id = 0;
  std::string_view Name;  // without its NUL
};

class NameListView {
 public:
  NameListView() = default;
  NameListView(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // The count the list states (0 when it is too short to state one).
  std::uint16_t Count() const;
  // Every stated entry lies inside the list.
  bool WellFormed() const;

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = NameEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const NameEntry*;
    using reference = const NameEntry&;

    Iterator() = default;
    const NameEntry& operator*() const { return entry_; }
    const NameEntry* operator->() const { return &entry_; }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.done_ == b.done_; }

   private:
    friend class NameListView;
    Iterator(const NameListView* list);
    void Advance();

    const NameListView* list_ = nullptr;
    std::size_t next_ = 0;         // offset of the next entry
    std::uint32_t remaining_ = 0;  // stated entries not yet visited
    NameEntry entry_;
    bool done_ = true;
  };

  Iterator begin() const { return Iterator(this); }
  Iterator end() const { return Iterator(); }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// The id of the first entry whose name equals `name`, byte for byte
// (FindNameId) or after the converter's case fold (FindNameIdNoCase). `id` is
// 0xFFFF and the status kMappingNotFound when no entry matches.
MappingStatus FindNameId(NameListView list, std::string_view name, std::uint16_t& id);
MappingStatus FindNameIdNoCase(NameListView list, std::string_view name, std::uint16_t& id);

}  // namespace sg2prs
