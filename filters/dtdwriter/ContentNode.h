#pragma once
// A node of a content model tree, as element declarations are assembled:
// operands first, then the operator that adopts them in order. The root of a
// finished tree is the declaration node, whose children are the model and
// the exception groups.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "DeclarationComments.h"
#include "OwnedString.h"
#include "StringList.h"

namespace vx::dtd {

enum class ContentKind : std::uint8_t {
  kUnknownToken = 0,
  kUntypedGroup = 1,
  kPlus = 2,
  kStar = 3,
  kOpt = 4,
  kSeqGroup = 5,
  kOrGroup = 6,
  kAndGroup = 7,
  kName = 8,
  kElementDecl = 9,
  kCdata = 11,
  kPcdata = 12,
  kEmpty = 13,
  kRcdata = 14,
  kAny = 15,
  kExclusionGroup = 16,
  kInclusionGroup = 17,
  // An element type name that begins with "%": written as a parameter entity.
  kParameterDecl = 20,
  // A name in a model that begins with "%": a parameter entity reference.
  kParameterRef = 21,
};

// The deepest tree a node accepts. Input may nest operators without bound;
// the writer and the destructor recurse over the tree.
inline constexpr std::uint32_t kMaxTreeDepth = 1024;

class ContentNode {
 public:
  explicit ContentNode(ContentKind kind) noexcept : kind_(kind) {}

  ContentNode(const ContentNode&) = delete;
  ContentNode& operator=(const ContentNode&) = delete;

  ContentKind Kind() const { return kind_; }
  // The node whose children hold this one; null for a root.
  const ContentNode* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<ContentNode>>& Children() const { return children_; }

  // Makes `child` the last child. Refused (false, the caller keeps the
  // child) for a null child or when the tree would grow deeper than
  // kMaxTreeDepth levels.
  bool Adopt(std::unique_ptr<ContentNode>& child);

  // Levels from this node down to its deepest leaf; a leaf counts 1. An
  // operator adopting this node as its child stands one level higher.
  std::uint32_t Height() const { return height_; }

  // The name of a name node or a parameter entity reference.
  OwnedString name;

  // Of a declaration node: the element types declared (one or more), the
  // minimization (0 to 3, none when the source gave none) and the comments.
  StringList names;
  std::optional<std::uint8_t> minimization;
  DeclarationComments comments;

 private:
  ContentKind kind_;
  ContentNode* parent_ = nullptr;
  std::vector<std::unique_ptr<ContentNode>> children_;
  std::uint32_t height_ = 1;
};

}  // namespace vx::dtd
