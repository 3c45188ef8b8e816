#include "ContentNode.h"

#include <algorithm>

namespace vx::dtd {

bool ContentNode::Adopt(std::unique_ptr<ContentNode>& child) {
  if (child == nullptr) return false;
  std::uint32_t depth = 1;  // levels from the root down to this node
  for (const ContentNode* node = parent_; node != nullptr; node = node->parent_) ++depth;
  if (depth + child->Height() > kMaxTreeDepth) return false;
  child->parent_ = this;
  children_.push_back(std::move(child));
  // The new leaves lie deeper below every ancestor that reaches them.
  std::uint32_t below = children_.back()->Height();
  for (ContentNode* node = this; node != nullptr && node->height_ < below + 1; node = node->parent_) {
    node->height_ = below + 1;
    below = node->height_;
  }
  return true;
}

}  // namespace vx::dtd
