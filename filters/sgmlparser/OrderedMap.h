// A sorted map of pointer-sized keys and values: a B+ tree whose leaves hold
// the pairs, whose inner nodes hold (first key of a child's subtree, child),
// and whose nodes on each level are chained both ways, so ordered walks never
// go back to the root. How keys compare is fixed at construction: signed
// integers, zero-terminated byte strings, zero-terminated 16-bit strings, or
// unsigned integers. The map never copies or frees what keys point to.
//
// Insert is all-or-nothing: every node a split can need is allocated before
// the tree changes, so without memory the map stays as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Allocation.h"

namespace vx::sgml {

// Key kinds.
inline constexpr uint32_t kSignedKeys = 2;      // intptr_t
inline constexpr uint32_t kByteStringKeys = 3;  // const unsigned char*, as strcmp
inline constexpr uint32_t kUnitStringKeys = 4;  // const char16_t*, unit by unit
inline constexpr uint32_t kUnsignedKeys = 0;    // any other kind: uintptr_t

template <int Capacity>
class BasicOrderedMap {
  static_assert(Capacity >= 4 && Capacity % 2 == 0);

 public:
  struct Entry {
    uintptr_t key;
    uintptr_t value;  // the caller's value in a leaf, the child in an inner node
  };

  struct Node {
    std::array<Entry, Capacity> entries;
    Node* next;  // right neighbour on the same level
    Node* parent;
    Node* prev;  // left neighbour on the same level
    bool isLeaf;
    int count;
    int indexInParent;
  };

  // An entry of a leaf; a null node is no position.
  struct Position {
    Node* node = nullptr;
    int index = 0;

    explicit operator bool() const { return node != nullptr; }
    uintptr_t Key() const { return node->entries[index].key; }
    uintptr_t& Value() const { return node->entries[index].value; }
  };

  explicit BasicOrderedMap(uint32_t keyKind) : keyKind_(keyKind) {}
  ~BasicOrderedMap() { Clear(); }
  BasicOrderedMap(const BasicOrderedMap&) = delete;
  BasicOrderedMap& operator=(const BasicOrderedMap&) = delete;

  uint32_t KeyKind() const { return keyKind_; }
  bool Empty() const { return root_ == nullptr; }
  const Node* Root() const { return root_; }

  // 1 when a orders after b, 0 when equal, -1 when before.
  int Compare(uintptr_t a, uintptr_t b) const;

  // Frees every node; keys and values are the caller's.
  void Clear();

  Position First() const;
  Position Next(Position at) const;
  Position Previous(Position at) const;

  // The leaf position where key belongs: before equal keys when tie is
  // negative, after them otherwise. The index may be the leaf's count.
  Position Locate(uintptr_t key, int tie) const;

  // Locate with flags as the tie. Bit 0: step back to the entry before;
  // otherwise a position past a leaf's end moves to the next leaf. Bit 1:
  // none unless the key there equals key. Find(key, -2) is the first entry
  // equal to key.
  Position Find(uintptr_t key, int flags) const;

  // Inserts at Locate(key, tie); no position when memory runs out (the map
  // unchanged).
  Position Insert(uintptr_t key, uintptr_t value, int tie) { return InsertAt(Locate(key, tie), key, value); }
  // Inserts at a position that Locate gave for the key, the map unchanged
  // since: a lookup that found nothing then inserts without a second
  // descent.
  Position InsertAt(Position at, uintptr_t key, uintptr_t value);
  // The entry at a position that Locate gave, or at the start of the next
  // leaf for a position past a leaf's end, when its key equals key; none
  // otherwise.
  Position EntryEqualTo(Position at, uintptr_t key) const;

  // Removes the entry; returns the position of the one that followed it.
  // No position, or an index outside the leaf, does nothing.
  Position Remove(Position at);

  // For tests: keys ascending, counts 1 to Capacity, each separator the
  // first key of its child, parent and index links, every level's chain
  // both ways, all leaves at one depth.
  bool CheckInvariants() const;

 private:
  static constexpr int kMaxDepth = 64;

  static Node* Child(const Entry& e) { return reinterpret_cast<Node*>(e.value); }
  static Node* NewNode(bool isLeaf);
  static void FreeNode(Node* node);

  // Makes the children of node from entry `from` on point back at it.
  static void Adopt(Node* node, int from);
  // The first key of node is now key: so is its separator in each ancestor
  // for as long as the node is its parent's first child.
  static void UpdateSeparators(Node* node, uintptr_t key);

  int Place(const Node* node, uintptr_t key, int tie) const;
  template <typename Order>
  static int PlaceBy(const Node* node, uintptr_t key, int tie, Order order);
  static int CompareUnits(const char16_t* x, const char16_t* y) {
    for (;; ++x, ++y) {
      if (*x != *y) return *x > *y ? 1 : -1;
      if (*x == 0) return 0;
    }
  }
  // Puts entry at index, splitting full nodes upwards with the nodes in
  // spare; returns where the entry went.
  Position InsertEntry(Node* node, int index, Entry entry, Node**& spare);
  Position RemoveEntry(Node* node, int index);
  void MergeIntoLeft(Node* left, Node* right);
  bool CheckNode(const Node* node, int depth, int& leafDepth) const;

  uint32_t keyKind_;
  Node* root_ = nullptr;
};

using OrderedMap = BasicOrderedMap<200>;

template <int C>
int BasicOrderedMap<C>::Compare(uintptr_t a, uintptr_t b) const {
  switch (keyKind_) {
    case kSignedKeys: {
      const auto x = static_cast<intptr_t>(a), y = static_cast<intptr_t>(b);
      return x > y ? 1 : x < y ? -1 : 0;
    }
    case kByteStringKeys: {
      auto* x = reinterpret_cast<const unsigned char*>(a);
      auto* y = reinterpret_cast<const unsigned char*>(b);
      for (;; ++x, ++y) {
        if (*x != *y) return *x > *y ? 1 : -1;
        if (*x == 0) return 0;
      }
    }
    case kUnitStringKeys:
      return CompareUnits(reinterpret_cast<const char16_t*>(a), reinterpret_cast<const char16_t*>(b));
    default: return a > b ? 1 : a < b ? -1 : 0;
  }
}

template <int C>
typename BasicOrderedMap<C>::Node* BasicOrderedMap<C>::NewNode(bool isLeaf) {
  void* block = AllocateBlock(sizeof(Node));
  if (!block) return nullptr;
  Node* node = new (block) Node{};
  node->isLeaf = isLeaf;
  return node;
}

template <int C>
void BasicOrderedMap<C>::FreeNode(Node* node) {
  node->~Node();
  FreeBlock(node);
}

template <int C>
void BasicOrderedMap<C>::Clear() {
  // Level by level along the chains: no recursion, whatever the depth.
  for (Node* level = root_; level;) {
    Node* below = level->isLeaf ? nullptr : Child(level->entries[0]);
    while (level) {
      Node* next = level->next;
      FreeNode(level);
      level = next;
    }
    level = below;
  }
  root_ = nullptr;
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::First() const {
  Node* node = root_;
  if (!node) return {};
  while (!node->isLeaf) node = Child(node->entries[0]);
  return {node, 0};
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::Next(Position at) const {
  if (!at) return {};
  if (at.index + 1 < at.node->count) return {at.node, at.index + 1};
  return at.node->next ? Position{at.node->next, 0} : Position{};
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::Previous(Position at) const {
  if (!at) return {};
  if (at.index > 0) return {at.node, at.index - 1};
  Node* prev = at.node->prev;
  return prev ? Position{prev, prev->count - 1} : Position{};
}

template <int C>
template <typename Order>
int BasicOrderedMap<C>::PlaceBy(const Node* node, uintptr_t key, int tie, Order order) {
  // The number of entries that go before key.
  int low = 0, high = node->count;
  while (low < high) {
    const int middle = (low + high) / 2;
    const int o = order(key, node->entries[middle].key);
    if (o > 0 || (o == 0 && tie >= 0))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

template <int C>
int BasicOrderedMap<C>::Place(const Node* node, uintptr_t key, int tie) const {
  // String keys, the declaration table's, are compared inline.
  if (keyKind_ == kUnitStringKeys) {
    return PlaceBy(node, key, tie, [](uintptr_t a, uintptr_t b) {
      return CompareUnits(reinterpret_cast<const char16_t*>(a), reinterpret_cast<const char16_t*>(b));
    });
  }
  return PlaceBy(node, key, tie, [this](uintptr_t a, uintptr_t b) { return Compare(a, b); });
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::Locate(uintptr_t key, int tie) const {
  Node* node = root_;
  if (!node) return {};
  for (;;) {
    const int place = Place(node, key, tie);
    if (node->isLeaf) return {node, place};
    node = Child(node->entries[place > 0 ? place - 1 : 0]);
  }
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::Find(uintptr_t key, int flags) const {
  Position at = Locate(key, flags);
  if (!at) return {};
  if (flags & 1) {
    at = Previous(at);
  } else if (at.index >= at.node->count) {
    at = at.node->next ? Position{at.node->next, 0} : Position{};
  }
  if ((flags & 2) && at && Compare(at.Key(), key) != 0) return {};
  return at;
}

template <int C>
void BasicOrderedMap<C>::Adopt(Node* node, int from) {
  if (node->isLeaf) return;
  for (int i = from; i < node->count; ++i) {
    Node* child = Child(node->entries[i]);
    child->parent = node;
    child->indexInParent = i;
  }
}

template <int C>
void BasicOrderedMap<C>::UpdateSeparators(Node* node, uintptr_t key) {
  while (Node* parent = node->parent) {
    parent->entries[node->indexInParent].key = key;
    if (node->indexInParent != 0) break;
    node = parent;
  }
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::EntryEqualTo(Position at, uintptr_t key) const {
  if (at && at.index >= at.node->count) at = at.node->next ? Position{at.node->next, 0} : Position{};
  return at && Compare(at.Key(), key) == 0 ? at : Position{};
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::InsertAt(Position at, uintptr_t key, uintptr_t value) {
  if (!root_) {
    root_ = NewNode(true);
    if (!root_) return {};
    root_->entries[0] = {key, value};
    root_->count = 1;
    return {root_, 0};
  }
  if (!at) return {};
  // A split goes up while the nodes are full; a full root needs a new root.
  int needed = 0;
  Node* node = at.node;
  for (; node && node->count == C; node = node->parent) ++needed;
  if (needed > 0 && !node) ++needed;
  if (needed > kMaxDepth) return {};
  std::array<Node*, kMaxDepth> spare{};
  for (int i = 0; i < needed; ++i) {
    spare[i] = NewNode(false);
    if (!spare[i]) {
      while (i > 0) FreeNode(spare[--i]);
      return {};
    }
  }
  Node** next = spare.data();
  return InsertEntry(at.node, at.index, {key, value}, next);
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::InsertEntry(Node* node, int index, Entry entry,
                                                                      Node**& spare) {
  if (node->count == C) {
    Node* sibling = *spare++;
    sibling->isLeaf = node->isLeaf;
    const int keep = C - C / 2;
    sibling->count = C / 2;
    for (int i = 0; i < sibling->count; ++i) sibling->entries[i] = node->entries[keep + i];
    node->count = keep;
    Adopt(sibling, 0);
    sibling->prev = node;
    sibling->next = node->next;
    if (node->next) node->next->prev = sibling;
    node->next = sibling;
    if (node->parent) {
      sibling->parent = node->parent;
      InsertEntry(node->parent, node->indexInParent + 1,
                  {sibling->entries[0].key, reinterpret_cast<uintptr_t>(sibling)}, spare);
    } else {
      Node* root = *spare++;
      root->entries[0] = {node->entries[0].key, reinterpret_cast<uintptr_t>(node)};
      root->entries[1] = {sibling->entries[0].key, reinterpret_cast<uintptr_t>(sibling)};
      root->count = 2;
      Adopt(root, 0);
      root_ = root;
    }
    if (index > node->count) {
      index -= node->count;
      node = sibling;
    }
  }
  for (int i = node->count; i > index; --i) node->entries[i] = node->entries[i - 1];
  node->entries[index] = entry;
  ++node->count;
  Adopt(node, index);
  if (index == 0) UpdateSeparators(node, entry.key);
  return {node, index};
}

template <int C>
void BasicOrderedMap<C>::MergeIntoLeft(Node* left, Node* right) {
  const int at = left->count;
  for (int i = 0; i < right->count; ++i) left->entries[at + i] = right->entries[i];
  left->count += right->count;
  Adopt(left, at);
  left->next = right->next;
  if (right->next) right->next->prev = left;
  // The parent loses right's entry, which may merge or free nodes above.
  Node* parent = right->parent;
  const int entry = right->indexInParent;
  FreeNode(right);
  RemoveEntry(parent, entry);
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::RemoveEntry(Node* node, int index) {
  for (int i = index; i + 1 < node->count; ++i) node->entries[i] = node->entries[i + 1];
  --node->count;
  Adopt(node, index);
  Position at{node, index};
  while (node->parent && node->next && node->next->parent == node->parent && node->count + node->next->count <= C)
    MergeIntoLeft(node, node->next);
  if (index == 0 && node->count > 0) UpdateSeparators(node, node->entries[0].key);
  while (node->parent && node->prev && node->prev->parent == node->parent && node->prev->count + node->count <= C) {
    Node* left = node->prev;
    at = {left, left->count + at.index};
    MergeIntoLeft(left, node);
    node = left;
  }
  if (node->count == 0) {
    if (node == root_) {
      FreeNode(node);
      root_ = nullptr;
      return {};
    }
    Node* left = node->prev;
    Node* right = node->next;
    if (left) left->next = right;
    if (right) right->prev = left;
    Node* parent = node->parent;
    const int entry = node->indexInParent;
    FreeNode(node);
    RemoveEntry(parent, entry);
    at = right ? Position{right, 0} : left ? Position{left, left->count} : Position{};
  }
  return at;
}

template <int C>
typename BasicOrderedMap<C>::Position BasicOrderedMap<C>::Remove(Position at) {
  if (!at || !at.node->isLeaf || at.index < 0 || at.index >= at.node->count) return {};
  Position next = RemoveEntry(at.node, at.index);
  if (next && next.index >= next.node->count) next = next.node->next ? Position{next.node->next, 0} : Position{};
  return next;
}

template <int C>
bool BasicOrderedMap<C>::CheckNode(const Node* node, int depth, int& leafDepth) const {
  if (node->count < 1 || node->count > C) return false;
  for (int i = 1; i < node->count; ++i) {
    if (Compare(node->entries[i - 1].key, node->entries[i].key) > 0) return false;
  }
  if (node->isLeaf) {
    if (leafDepth < 0) leafDepth = depth;
    return leafDepth == depth;
  }
  for (int i = 0; i < node->count; ++i) {
    const Node* child = Child(node->entries[i]);
    if (!child || child->parent != node || child->indexInParent != i || child->entries[0].key != node->entries[i].key)
      return false;
    if (i > 0 && child->prev != Child(node->entries[i - 1])) return false;
    if (!CheckNode(child, depth + 1, leafDepth)) return false;
  }
  return true;
}

template <int C>
bool BasicOrderedMap<C>::CheckInvariants() const {
  if (!root_) return true;
  if (root_->parent || root_->next || root_->prev) return false;
  int leafDepth = -1;
  if (!CheckNode(root_, 0, leafDepth)) return false;
  // Each level's chain runs both ways, in key order across nodes.
  for (const Node* level = root_; level;) {
    const Node* below = level->isLeaf ? nullptr : Child(level->entries[0]);
    if (level->prev) return false;
    for (const Node* node = level; node->next; node = node->next) {
      if (node->next->prev != node || node->next->isLeaf != node->isLeaf ||
          Compare(node->entries[node->count - 1].key, node->next->entries[0].key) > 0)
        return false;
    }
    level = below;
  }
  return true;
}

}  // namespace vx::sgml
