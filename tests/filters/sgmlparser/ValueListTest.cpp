// The value list's tree operations, on small trees drawn as text, and on a
// chain too deep for any recursion.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "ValueList.h"

namespace vx::sgml {
namespace {

// A tree as text: each child's text ("-" for none), ":type" when the type is
// not 0, and its children in braces.
std::string Draw(const ValueList& node) {
  std::string out;
  for (const ValueList* child = node.First(); child; child = child->Next()) {
    if (!out.empty()) out += ' ';
    if (child->Text()) {
      for (const char16_t* c = child->Text(); *c; ++c) out += static_cast<char>(*c);
    } else {
      out += '-';
    }
    if (child->Type() != 0) out += ":" + std::to_string(child->Type());
    if (child->First()) out += "{" + Draw(*child) + "}";
  }
  return out;
}

// Children a, b, c, ... as texts of one unit.
void AddLetters(ValueList& node, const char* letters) {
  for (const char* c = letters; *c; ++c) {
    const char16_t unit = static_cast<char16_t>(*c);
    ASSERT_NE(node.AddChild(&unit, 1, 0), nullptr);
  }
}

TEST(ValueList, GroupMovesTheLastChildrenUnderANewNode) {
  struct Row {
    const char* children;
    uint32_t n;
    const char* expected;
  };
  for (const Row& row : {
           Row{"abcd", 2, "a b -:7{c d}"},
           Row{"abcd", 4, "-:7{a b c d}"},
           Row{"ab", 5, "-:7{a b}"},  // more than there are: all of them
           Row{"ab", 0, "a b -:7"},
           Row{"", 3, "-:7"},
       }) {
    SCOPED_TRACE(row.children);
    ValueList root;
    AddLetters(root, row.children);
    ASSERT_TRUE(root.Group(row.n, 7));
    EXPECT_EQ(Draw(root), row.expected);
    EXPECT_EQ(root.Last()->Count(), std::min<uint32_t>(row.n, static_cast<uint32_t>(std::strlen(row.children))));
  }
}

// A tree over a pool builds what a tree without one does, and a tree torn
// down lends its nodes to the next one, grandchildren included.
TEST(ValueList, APoolLendsTheNodesOfATreeTornDownToTheNext) {
  ValueListPool pool;
  ValueList root(&pool);
  AddLetters(root, "abcd");
  ASSERT_TRUE(root.Group(2, 7));
  ASSERT_TRUE(root.AttachLast());
  EXPECT_EQ(Draw(root), "a b{-:7{c d}}");
  const ValueList* group = root.Last()->First();
  const std::set<const ValueList*> first = {root.First(), root.Last(), group, group->First(), group->Last()};
  root.Clear();
  AddLetters(root, "vwxyz");
  EXPECT_EQ(Draw(root), "v w x y z");
  for (const ValueList* child = root.First(); child; child = child->Next()) EXPECT_TRUE(first.count(child));
  ASSERT_TRUE(root.RemoveLast());
  EXPECT_EQ(Draw(root), "v w x y");
}

TEST(ValueList, AttachAndRemoveTheLastChild) {
  ValueList root;
  AddLetters(root, "abc");
  ASSERT_TRUE(root.AttachLast());
  EXPECT_EQ(Draw(root), "a b{c}");
  ASSERT_TRUE(root.AttachLast());
  EXPECT_EQ(Draw(root), "a{b{c}}");
  EXPECT_FALSE(root.AttachLast());  // one child: nothing to attach it to
  EXPECT_EQ(Draw(root), "a{b{c}}");
  EXPECT_EQ(root.Count(), 1u);
  ASSERT_TRUE(root.RemoveLast());
  EXPECT_EQ(Draw(root), "");
  EXPECT_FALSE(root.RemoveLast());
  EXPECT_FALSE(root.AttachLast());
  EXPECT_EQ(root.Count(), 0u);
  // The list still works after running empty.
  AddLetters(root, "xy");
  EXPECT_EQ(Draw(root), "x y");
  EXPECT_EQ(root.First()->Next(), root.Last());
  EXPECT_EQ(root.Last()->Prev(), root.First());
}

TEST(ValueList, TextsAreCopiedAndTakenOver) {
  ValueList root;
  char16_t text[] = u"abc";
  ValueList* child = root.AddChild(text, 2, 3);
  ASSERT_NE(child, nullptr);
  text[0] = u'z';
  EXPECT_EQ(std::u16string(child->Text()), u"ab");
  EXPECT_EQ(child->Length(), 2);
  std::unique_ptr<char16_t[]> taken = child->TakeText();
  EXPECT_EQ(std::u16string(taken.get()), u"ab");
  EXPECT_EQ(child->Text(), nullptr);
  EXPECT_EQ(child->Length(), 0);
  // An empty text is a text; null is none.
  ASSERT_TRUE(child->SetText(text, 0, 1));
  EXPECT_NE(child->Text(), nullptr);
  ASSERT_TRUE(child->SetText(nullptr, 5, 1));
  EXPECT_EQ(child->Text(), nullptr);
  EXPECT_EQ(child->Length(), 0);
}

TEST(ValueList, ClearAndDestroyADeepChainWithoutRecursion) {
  auto root = std::make_unique<ValueList>();
  auto chain = [&](int depth) {
    ValueList* node = root.get();
    for (int i = 0; i < depth; ++i) {
      const char16_t unit = u'a';
      node = node->AddChild(&unit, 1, 0);
      ASSERT_NE(node, nullptr);
    }
  };
  chain(1000000);
  root->Clear();
  EXPECT_EQ(root->Count(), 0u);
  EXPECT_EQ(root->First(), nullptr);
  // Destroying a node clears it the same way.
  chain(1000000);
  root.reset();
}

}  // namespace
}  // namespace vx::sgml
