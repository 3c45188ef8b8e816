// The tree of 16-bit strings that the declaration actions build: each node
// may hold a text and a type, and has an ordered list of children. The
// parser's root node collects the parts of the declaration being read; its
// last child is the "current" node that most actions look at. Declarations
// take their strings over from the tree when they are stored.
//
// Nodes are made and destroyed only through their parent (the root by its
// owner), and no operation recurses, so a tree of any depth is safe.
#pragma once

#include <cstdint>
#include <memory>

namespace vx::sgml {

class ValueList;

// Spare nodes for a tree to reuse. A declaration's parts are built into the
// tree and torn down again at every declaration, so its nodes change hands
// here rather than through the allocator. Every node below a root that uses
// a pool takes its memory from it and gives it back; the pool must outlive
// them.
class ValueListPool {
 public:
  ValueListPool() = default;
  ~ValueListPool();
  ValueListPool(const ValueListPool&) = delete;
  ValueListPool& operator=(const ValueListPool&) = delete;

  // Memory for one node: a spare one, or a new block; null without memory.
  void* Take();
  // Keeps the memory of a destroyed node for the next Take.
  void Give(void* block);

 private:
  struct Spare {
    Spare* next;
  };
  Spare* spares_ = nullptr;
};

class ValueList {
 public:
  ValueList() = default;
  // A root whose descendants take their memory from the pool.
  explicit ValueList(ValueListPool* pool) : pool_(pool) {}
  // Destroys every descendant and frees the text.
  ~ValueList();
  ValueList(const ValueList&) = delete;
  ValueList& operator=(const ValueList&) = delete;

  // Replaces the text by a copy of `length` units and a terminating 0 (no
  // text for null) and sets the type. False when memory runs out: the node
  // then has no text.
  bool SetText(const char16_t* text, uint16_t length, uint16_t type);
  // The text, which the caller now owns; the node keeps none.
  std::unique_ptr<char16_t[]> TakeText();

  // Appends a child with a copy of the text; null (nothing added) when
  // memory runs out.
  ValueList* AddChild(const char16_t* text, uint16_t length, uint16_t type);
  // Moves the last n children (all of them when there are fewer), in their
  // order, under a new child without text of that type, appended last.
  // False, nothing moved, when memory runs out.
  bool Group(uint32_t n, uint16_t type);
  // Moves the last child under the child before it, as its last child.
  // False, nothing changed, with fewer than two children.
  bool AttachLast();
  // Destroys the last child and all below it; false when there is none.
  bool RemoveLast();
  // Destroys that child (wherever it stands) and all below it; false when
  // it is not a child of this node.
  bool Remove(ValueList* child);
  // Destroys every descendant.
  void Clear();

  uint32_t Count() const { return count_; }
  ValueList* First() const { return first_; }
  ValueList* Last() const { return last_; }
  ValueList* Next() const { return next_; }
  ValueList* Prev() const { return prev_; }

  const char16_t* Text() const { return text_.get(); }
  uint16_t Length() const { return length_; }
  uint16_t Type() const { return type_; }
  void SetType(uint16_t type) { type_ = type; }

 private:
  // A new child of this node's pool (or of the allocator), without text;
  // null without memory.
  ValueList* NewChild() const;
  // Destroys a child and all below it, its memory back to where it came
  // from.
  static void Destroy(ValueList* node);
  void Append(ValueList* child);
  // Takes the last child out of the list and returns it.
  ValueList* Unlink();

  ValueListPool* pool_ = nullptr;
  ValueList* next_ = nullptr;
  ValueList* prev_ = nullptr;
  ValueList* first_ = nullptr;
  ValueList* last_ = nullptr;
  uint32_t count_ = 0;
  std::unique_ptr<char16_t[]> text_;
  uint16_t length_ = 0;
  uint16_t type_ = 0;
};

}  // namespace vx::sgml
