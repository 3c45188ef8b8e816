// The ordered map against std::multimap, the shapes its splits and merges
// must give, and the order of each key kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "Allocation.h"
#include "OrderedMap.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

// C is the node capacity the tests pick: 4 gives deep trees with many node boundaries, and 200
// gives wide leaves, where 201 keys are the first count that forces a split.
template <int C>
using Map = BasicOrderedMap<C>;
using Model = std::multimap<uintptr_t, uintptr_t>;

// The map's walk forwards and backwards equals the model's order.
template <int C>
::testing::AssertionResult SameAs(const Map<C>& map, const Model& model) {
  // The invariants are checked before either walk, so a walk never runs over a structure already
  // known to be broken.
  if (!map.CheckInvariants()) return ::testing::AssertionFailure() << "invariants broken";
  auto m = model.begin();
  size_t n = 0;
  // A false position ends the walk. The model iterator m and the index n advance with it, so n
  // names the first entry that differs.
  for (auto at = map.First(); at; at = map.Next(at), ++m, ++n) {
    if (m == model.end() || at.Key() != m->first || at.Value() != m->second)
      return ::testing::AssertionFailure() << "forward walk differs at " << n;
  }
  // The map ran out before the model did.
  if (m != model.end()) return ::testing::AssertionFailure() << "forward walk ends at " << n << " of " << model.size();
  // An empty model needs only Empty() from the map, because First() then gives no position and
  // there is nothing to walk backwards from.
  if (model.empty())
    return map.Empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "empty model, nodes left";
  // The last position is reached by a full forward walk. The backward walk from it must then match
  // the model read in reverse, which checks the Previous links across every node boundary.
  auto last = map.First();
  for (auto at = last; at; at = map.Next(at)) last = at;
  auto r = model.rbegin();
  for (auto at = last; at; at = map.Previous(at), ++r) {
    if (r == model.rend() || at.Key() != r->first || at.Value() != r->second)
      return ::testing::AssertionFailure() << "backward walk differs";
  }
  if (r != model.rend()) return ::testing::AssertionFailure() << "backward walk ends early";
  return ::testing::AssertionSuccess();
}

template <int C>
void RandomOperations(uint64_t seed) {
  std::mt19937_64 random(seed);
  // below(n) draws uniformly from 0 to n - 1, so n must be at least 1. The remove branch is
  // reached only when the model is not empty.
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  Map<C> map(kUnsignedKeys);
  Model model;
  uintptr_t nextValue = 1;
  for (int step = 0; step < 6000; ++step) {
    // Choices 0 to 4 insert (half the steps), 5 and 6 look up, and 7 to 9 remove. An empty model
    // always inserts.
    const size_t choice = below(10);
    // Few distinct keys, so runs of equal keys cross node boundaries.
    const uintptr_t key = below(model.size() < 300 ? 400 : 150);
    if (choice < 5 || model.empty()) {
      const uintptr_t value = nextValue++;
      // The new entry's position is returned and must hold exactly the key and value given.
      const auto at = map.Insert(key, value, 1);
      ASSERT_TRUE(at);
      ASSERT_EQ(at.Key(), key);
      ASSERT_EQ(at.Value(), value);
      model.insert({key, value});  // after equal keys, as tie 1
    } else if (choice < 7) {
      // A lookup with -2 finds only a key that is present. It must give the first of a run of
      // equal keys. The multimap places each insert after its equals, so lower_bound gives the
      // oldest value with that key.
      const auto found = map.Find(key, -2);
      const auto expected = model.find(key) == model.end() ? model.end() : model.lower_bound(key);
      if (expected == model.end()) {
        ASSERT_FALSE(found) << "key " << key;
      } else {
        ASSERT_TRUE(found) << "key " << key;
        ASSERT_EQ(found.Value(), expected->second);
      }
    } else {
      // The same index is reached by stepping the map from First and by advancing the model
      // iterator, so the removed entry is the same one in both.
      const size_t index = below(model.size());
      auto at = map.First();
      for (size_t i = 0; i < index; ++i) at = map.Next(at);
      auto m = std::next(model.begin(), static_cast<std::ptrdiff_t>(index));
      ASSERT_EQ(at.Value(), m->second);
      // Remove gives the position after the removed entry, or none at the end. This must agree
      // with erase's result.
      const auto after = map.Remove(at);
      m = model.erase(m);
      if (m == model.end()) {
        ASSERT_FALSE(after);
      } else {
        ASSERT_TRUE(after);
        ASSERT_EQ(after.Value(), m->second);
      }
    }
    // The whole map is compared after every step, so a failure names the first step that broke it.
    ASSERT_TRUE(SameAs(map, model)) << "step " << step;
  }
  // Draining from the front empties every node, and the map must report Empty afterwards.
  while (!model.empty()) {
    map.Remove(map.First());
    model.erase(model.begin());
  }
  ASSERT_TRUE(map.Empty());
}

TEST(OrderedMap, RandomOperationsMatchAMultimap) {
  // The same seed value drives both capacities, offset by one for the second run.
  const testing_support::TestSeed seed(1107);
  RandomOperations<4>(seed);
  RandomOperations<200>(seed + 1);
}

// FailNthAllocation(n) arms a failure for the nth allocation, and 0 disarms it. SameAs after each
// refused insert shows that the map holds exactly what it held before.
TEST(OrderedMap, FailedAllocationLeavesTheMapUnchanged) {
  const testing_support::TestSeed seed(1107);
  std::mt19937_64 random(seed);
  Map<4> map(kUnsignedKeys);
  Model model;
  int refused = 0;
  for (uintptr_t value = 1; value <= 3000; ++value) {
    const uintptr_t key = random() % 1000;
    // Every other insert has its first, second or third allocation fail;
    // one that needs fewer allocations goes through.
    if (value % 2) FailNthAllocation(static_cast<uint32_t>(random() % 3 + 1));
    if (map.Insert(key, value, 1))
      model.insert({key, value});
    else
      ++refused;
    FailNthAllocation(0);
    ASSERT_TRUE(SameAs(map, model)) << "value " << value;
  }
  // With 1500 inserts armed, more than 100 must be refused, and more than 1000 must still go
  // through.
  EXPECT_GT(refused, 100);
  EXPECT_GT(model.size(), 1000u);
}

TEST(OrderedMap, FullLeafSplitsInHalvesUnderANewRoot) {
  Map<200> map(kSignedKeys);
  // With 201 ascending keys, the capacity of 200 is passed by one.
  for (uintptr_t k = 0; k < 201; ++k) ASSERT_TRUE(map.Insert(k, k, 1));
  ASSERT_TRUE(map.CheckInvariants());
  const auto* root = map.Root();
  ASSERT_FALSE(root->isLeaf);
  ASSERT_EQ(root->count, 2);
  // An inner entry's value holds the child node's address, and its key is the smallest key below
  // it. The split gives 100 entries on the left and 101 on the right, so the separator is 100.
  const auto* left = reinterpret_cast<const Map<200>::Node*>(root->entries[0].value);
  const auto* right = reinterpret_cast<const Map<200>::Node*>(root->entries[1].value);
  EXPECT_EQ(left->count, 100);
  EXPECT_EQ(right->count, 101);
  EXPECT_EQ(root->entries[1].key, 100u);
}

TEST(OrderedMap, NewSmallestKeyUpdatesEverySeparator) {
  Map<4> map(kSignedKeys);
  // With a capacity of 4, 300 keys give a tree at least three levels deep above the leaves.
  for (intptr_t k = 100; k < 400; ++k) ASSERT_TRUE(map.Insert(static_cast<uintptr_t>(k), 0, 1));
  // As a signed key, -7 sorts before 100, so it becomes the new smallest key.
  ASSERT_TRUE(map.Insert(static_cast<uintptr_t>(intptr_t{-7}), 0, 1));
  ASSERT_TRUE(map.CheckInvariants());
  int depth = 0;
  // The walk follows the leftmost child down to the leaf. Each inner node's first separator must
  // now be -7.
  for (const auto* node = map.Root(); !node->isLeaf;
       node = reinterpret_cast<const Map<4>::Node*>(node->entries[0].value), ++depth)
    EXPECT_EQ(static_cast<intptr_t>(node->entries[0].key), -7);
  EXPECT_GE(depth, 3);
}

TEST(OrderedMap, RemovingFromTheFrontVisitsInOrderAndFreesEveryNode) {
  Map<200> map(kUnsignedKeys);
  // 7919 is odd and not a multiple of 5, so k * 7919 % 1000 visits each of 0 to 999 once, in
  // scrambled order.
  for (uintptr_t k = 0; k < 1000; ++k) ASSERT_TRUE(map.Insert(k * 7919 % 1000, 0, 1));
  uintptr_t expected = 0;
  // Remove on the first position returns the new first position, so the loop sees the keys in
  // ascending order.
  for (auto at = map.First(); at; at = map.Remove(at), ++expected) ASSERT_EQ(at.Key(), expected);
  EXPECT_EQ(expected, 1000u);
  EXPECT_TRUE(map.Empty());
  EXPECT_EQ(map.Root(), nullptr);
}

TEST(OrderedMap, RemoveOfNoPositionDoesNothing) {
  Map<4> map(kUnsignedKeys);
  // A default position, and positions 1 and -1 in a node holding one entry, are all refused. The
  // single entry is left as it was.
  EXPECT_FALSE(map.Remove({}));
  ASSERT_TRUE(map.Insert(5, 1, 1));
  const auto at = map.First();
  EXPECT_FALSE(map.Remove({at.node, 1}));
  EXPECT_FALSE(map.Remove({at.node, -1}));
  EXPECT_TRUE(map.CheckInvariants());
  EXPECT_EQ(map.First().Key(), 5u);
}

TEST(OrderedMap, FindStepsBackAndAcrossLeaves) {
  Map<4> map(kUnsignedKeys);
  // The 20 even keys from 0 to 38 fill several leaves of capacity 4, so the steps in Find cross
  // leaf ends.
  for (uintptr_t k = 0; k < 40; k += 2) ASSERT_TRUE(map.Insert(k, k, 1));
  EXPECT_EQ(map.Find(9, 0).Key(), 10u);  // the first key above
  EXPECT_EQ(map.Find(9, 1).Key(), 8u);   // the one before
  EXPECT_FALSE(map.Find(9, -2));         // not present
  EXPECT_EQ(map.Find(10, -2).Key(), 10u);
  EXPECT_FALSE(map.Find(100, 0));  // past the end
  EXPECT_FALSE(map.Find(0, -1));   // before the start, stepping back
}

// A lookup's place serves the insert that follows it: found keys are found
// across leaf ends, and a key put at the place of a failed lookup lands in
// order.
TEST(OrderedMap, ThePlaceOfALookupTakesTheInsert) {
  Map<4> map(kUnsignedKeys);
  Model model;
  // The map starts with the 20 multiples of 3 from 0 to 57.
  for (uintptr_t k = 0; k < 60; k += 3) {
    ASSERT_TRUE(map.Insert(k, k, 1));
    model.emplace(k, k);
  }
  // Keys 0 to 61 are tried. Multiples of 3 below 60 are found, and every other key is put in at
  // its place, including 60 and 61, which go past the end.
  for (uintptr_t k = 0; k < 62; ++k) {
    // Locate gives a place without saying whether the key is there. EntryEqualTo then answers that
    // from the place alone.
    const auto place = map.Locate(k, -1);
    const auto found = map.EntryEqualTo(place, k);
    ASSERT_EQ(static_cast<bool>(found), model.count(k) > 0) << k;
    if (found) {
      EXPECT_EQ(found.Key(), k);
      continue;
    }
    // InsertAt uses the place from the lookup without searching again. Each insert moves entries,
    // so the next lookup must come after it.
    ASSERT_TRUE(map.InsertAt(place, k, k + 1000));
    model.emplace(k, k + 1000);
    ASSERT_TRUE(SameAs(map, model)) << k;
  }
}

TEST(OrderedMap, KeyKindsOrder) {
  // String keys are pointers to terminated strings, so each case passes addresses.
  auto p = [](const auto* s) { return reinterpret_cast<uintptr_t>(s); };
  const char16_t empty[] = u"", a[] = u"a", ab[] = u"ab";
  const char16_t low[] = {0x7FFF, 0}, high[] = {0x8000, 0};
  const unsigned char b7f[] = {0x7F, 0}, b80[] = {0x80, 0};
  const struct {
    uint32_t kind;
    uintptr_t before, after;
  } cases[] = {
      {kUnitStringKeys, p(empty), p(a)},
      {kUnitStringKeys, p(a), p(ab)},
      {kUnitStringKeys, p(low), p(high)},
      {kByteStringKeys, p(b7f), p(b80)},
      {kSignedKeys, static_cast<uintptr_t>(intptr_t{-1}), 0},
      {kUnsignedKeys, 0xFFFFFFFFu, uintptr_t{0xFFFFFFFFu} + 1},
      {7, 1, uintptr_t{0xFFFFFFFFu} + 2},
  };
  for (const auto& c : cases) {
    Map<4> map(c.kind);
    // Compare gives exactly -1, 0 or 1. The 0x7FFF/0x8000 and 0x7F/0x80 pairs show that units and
    // bytes compare as unsigned. The 0xFFFFFFFF pair shows that unsigned keys compare at full
    // width.
    EXPECT_EQ(map.Compare(c.before, c.after), -1) << "kind " << c.kind;
    EXPECT_EQ(map.Compare(c.after, c.before), 1) << "kind " << c.kind;
    EXPECT_EQ(map.Compare(c.after, c.after), 0) << "kind " << c.kind;
  }
  const char16_t a2[] = u"a";
  // Two separate arrays with the same text compare equal, so string keys are compared by content,
  // not by address.
  EXPECT_EQ(Map<4>(kUnitStringKeys).Compare(p(a), p(a2)), 0);
}

}  // namespace
}  // namespace vx::sgml
