/*
 * Implements the pool-backed tree of 16-bit strings. Nodes come from the pool's spare list or from
 * the allocator through NewChild, and go back through Destroy, which reads each node's own pool
 * pointer to know where its memory returns. Children form a doubly linked list from first_ to
 * last_, and Append, Unlink, Group, Remove and Clear keep count_ in step with it. Clear lifts
 * grandchildren into its own list instead of recursing, so the destructor can tear down a tree of
 * any depth.
 */
#include "ValueList.h"

#include <new>

#include "WideText.h"

namespace vx::sgml {

ValueListPool::~ValueListPool() {
  while (Spare* spare = spares_) {
    spares_ = spare->next;
    ::operator delete(spare);
  }
}

void* ValueListPool::Take() {
  Spare* spare = spares_;
  // No spare is left, so a fresh block sized for one node is taken; it is null without memory.
  if (!spare) return ::operator new(sizeof(ValueList), std::nothrow);
  spares_ = spare->next;
  return spare;
}

void ValueListPool::Give(void* block) {
  // A given-back node's memory is reused as its spare-list link, so a node must be at least as
  // large as that link.
  static_assert(sizeof(ValueList) >= sizeof(Spare));
  Spare* spare = static_cast<Spare*>(block);
  spare->next = spares_;
  spares_ = spare;
}

ValueList::~ValueList() { Clear(); }

ValueList* ValueList::NewChild() const {
  void* block = pool_ ? pool_->Take() : ::operator new(sizeof(ValueList), std::nothrow);
  // A child shares its parent's pool, so a whole tree draws from the pool its root was given.
  return block ? new (block) ValueList(pool_) : nullptr;
}

void ValueList::Destroy(ValueList* node) {
  // The pool is read before the destructor ends the node's lifetime, because its members can't be
  // read afterwards.
  ValueListPool* pool = node->pool_;
  node->~ValueList();
  if (pool)
    pool->Give(node);
  else
    ::operator delete(node);
}

bool ValueList::SetText(const char16_t* text, uint16_t length, uint16_t type) {
  type_ = type;
  // The old text is dropped first, so when the copy fails the node is left with no text and length
  // 0.
  text_.reset();
  length_ = 0;
  if (!text) return true;
  // One unit more than length holds the terminator; the size_t sum means a length of 65,535 asks
  // for 65,536 units without wrapping.
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[size_t{length} + 1]);
  if (!copy) return false;
  WideCopyUnits(copy.get(), text, length);
  copy[length] = 0;
  text_ = std::move(copy);
  length_ = length;
  return true;
}

std::unique_ptr<char16_t[]> ValueList::TakeText() {
  length_ = 0;
  return std::move(text_);
}

void ValueList::Append(ValueList* child) {
  child->next_ = nullptr;
  child->prev_ = last_;
  if (last_)
    last_->next_ = child;
  else
    first_ = child;
  last_ = child;
  ++count_;
}

ValueList* ValueList::Unlink() {
  // Expects at least one child; RemoveLast and AttachLast check the count before calling.
  ValueList* child = last_;
  last_ = child->prev_;
  if (last_)
    last_->next_ = nullptr;
  else
    first_ = nullptr;
  child->prev_ = nullptr;
  --count_;
  return child;
}

ValueList* ValueList::AddChild(const char16_t* text, uint16_t length, uint16_t type) {
  ValueList* child = NewChild();
  if (!child) return nullptr;
  if (!child->SetText(text, length, type)) {
    Destroy(child);
    return nullptr;
  }
  Append(child);
  return child;
}

bool ValueList::Group(uint32_t n, uint16_t type) {
  ValueList* group = NewChild();
  if (!group) return false;
  group->type_ = type;
  if (n > count_) n = count_;
  if (n > 0) {
    ValueList* from = last_;
    // With children A B C D and n of 2, the walk steps back once from D to C; C and D become the
    // group's list, and B becomes this list's last.
    for (uint32_t i = 1; i < n; ++i) from = from->prev_;
    // Cut the run [from, last] off this list and hand it over whole.
    ValueList* before = from->prev_;
    group->first_ = from;
    group->last_ = last_;
    group->count_ = n;
    from->prev_ = nullptr;
    last_ = before;
    if (before)
      before->next_ = nullptr;
    else
      first_ = nullptr;
    count_ -= n;
  }
  Append(group);
  return true;
}

bool ValueList::AttachLast() {
  if (count_ < 2) return false;
  ValueList* child = Unlink();
  // After Unlink, last_ is the child that stood before the moved one.
  last_->Append(child);
  return true;
}

bool ValueList::Remove(ValueList* child) {
  ValueList* at = first_;
  while (at && at != child) at = at->next_;
  // The linear search means that a node which is not a child leaves the list untouched.
  if (!at) return false;
  if (at->prev_)
    at->prev_->next_ = at->next_;
  else
    first_ = at->next_;
  if (at->next_)
    at->next_->prev_ = at->prev_;
  else
    last_ = at->prev_;
  at->next_ = nullptr;
  at->prev_ = nullptr;
  --count_;
  Destroy(at);
  return true;
}

bool ValueList::RemoveLast() {
  if (count_ == 0) return false;
  Destroy(Unlink());
  return true;
}

void ValueList::Clear() {
  // Each first child's own children move up in its place before it goes,
  // so every node is deleted childless and nothing recurses.
  while (ValueList* child = first_) {
    // With children A(x, y) and B, x and y are spliced in between A and B, giving A x y B with
    // count_ going from 2 to 4; A is then destroyed childless and x comes next.
    if (child->first_) {
      child->last_->next_ = child->next_;
      if (child->next_)
        child->next_->prev_ = child->last_;
      else
        last_ = child->last_;
      child->next_ = child->first_;
      child->first_->prev_ = child;
      count_ += child->count_;
      child->first_ = child->last_ = nullptr;
      child->count_ = 0;
    }
    first_ = child->next_;
    if (first_)
      first_->prev_ = nullptr;
    else
      last_ = nullptr;
    --count_;
    Destroy(child);
  }
}

}  // namespace vx::sgml
