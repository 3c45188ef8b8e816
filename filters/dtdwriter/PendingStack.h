#pragma once
// The declarations under construction, innermost on top. Every item owns what
// it holds and says what it is, so a handler that finds the wrong kind on top
// refuses the event instead of reading one record as another.
//
// An element declaration is its marker with the operands of its model pushed
// above it; every other declaration is one record (an attribute definition
// stands on its list).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "ContentNode.h"
#include "DeclarationRecords.h"

namespace vx::dtd {

// Where an element declaration starts; it keeps the declaration's
// minimization until the declaration node takes it over at the end.
struct ElementMarker {
  std::optional<std::uint8_t> minimization;
};

using PendingItem = std::variant<ElementMarker, std::unique_ptr<ContentNode>, std::unique_ptr<EntityRecord>,
                                 std::unique_ptr<ExternalIdRecord>, std::unique_ptr<AttlistRecord>,
                                 std::unique_ptr<AttributeDefRecord>>;

// A content node a model operator may adopt: anything but a declaration node.
inline bool IsOperand(const ContentNode& node) {
  return node.Kind() != ContentKind::kElementDecl && node.Kind() != ContentKind::kParameterDecl;
}

class PendingStack {
 public:
  bool Empty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }
  void Clear() { items_.clear(); }

  // The item `depth` places below the top (0: the top) when it is a T, else
  // null.
  template <typename T>
  T* At(std::size_t depth = 0) {
    if (depth >= items_.size()) return nullptr;
    auto* held = std::get_if<std::unique_ptr<T>>(&items_[items_.size() - 1 - depth]);
    return held != nullptr ? held->get() : nullptr;
  }
  ElementMarker* MarkerAt(std::size_t depth = 0) {
    if (depth >= items_.size()) return nullptr;
    return std::get_if<ElementMarker>(&items_[items_.size() - 1 - depth]);
  }
  // The operand `depth` places below the top, else null.
  ContentNode* OperandAt(std::size_t depth = 0) {
    ContentNode* node = At<ContentNode>(depth);
    return node != nullptr && IsOperand(*node) ? node : nullptr;
  }

  // Operands on top, down to the first item that is none.
  std::size_t OperandRun() {
    std::size_t run = 0;
    while (OperandAt(run) != nullptr) ++run;
    return run;
  }

  // The open element declaration's marker: directly on top, or below the
  // operands or the declaration node on top; null when none is open.
  ElementMarker* OpenMarker() {
    std::size_t depth = OperandRun();
    if (depth == 0 && At<ContentNode>() != nullptr) depth = 1;  // the declaration node
    return MarkerAt(depth);
  }

  template <typename T>
  void Push(std::unique_ptr<T> item) {
    items_.emplace_back(std::move(item));
  }
  void Push(ElementMarker marker) { items_.emplace_back(marker); }

  // Takes the top, which the caller has checked is a T.
  template <typename T>
  std::unique_ptr<T> Pop() {
    std::unique_ptr<T> item = std::move(std::get<std::unique_ptr<T>>(items_.back()));
    items_.pop_back();
    return item;
  }
  void Drop(std::size_t count) { items_.resize(items_.size() - count); }

  // Moves the `count` items on top, which the caller has checked are content
  // nodes, into `into` in push order, and takes them off the stack.
  void PopNodes(std::size_t count, std::vector<std::unique_ptr<ContentNode>>& into) {
    into.reserve(into.size() + count);
    for (std::size_t i = items_.size() - count; i < items_.size(); ++i) {
      into.push_back(std::move(std::get<std::unique_ptr<ContentNode>>(items_[i])));
    }
    Drop(count);
  }

  // Room for one more item, so that a push after a pop cannot fail.
  void Reserve() { items_.reserve(items_.size() + 1); }

 private:
  std::vector<PendingItem> items_;
};

}  // namespace vx::dtd
