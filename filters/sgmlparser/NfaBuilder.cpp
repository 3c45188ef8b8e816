#include "NfaBuilder.h"

#include <algorithm>

#include "OrderedMap.h"
#include "RangeTable.h"

namespace vx::sgml {
namespace {

// The map of the subset construction owns its keys (the node-number lists of
// the states); they go when the construction ends, however it ends.
struct SetKeys {
  OrderedMap map{kUnitStringKeys};
  ~SetKeys() {
    for (auto at = map.First(); at; at = map.Next(at)) FreeBlock(reinterpret_cast<void*>(at.Key()));
  }
};

}  // namespace

uint32_t NfaBuilder::NewNode(char16_t c) {
  if (nodes_.size() >= kMaxNodes) broken_ = true;
  Node node;
  node.c = c;
  nodes_.push_back(node);
  return static_cast<uint32_t>(nodes_.size() - 1);
}

void NfaBuilder::Push(uint32_t start, uint32_t end) { fragments_.push_back({start, end}); }

void NfaBuilder::PushChar(char16_t c) {
  const uint32_t node = NewNode(c);
  Push(node, node);
}

void NfaBuilder::PushEmpty() { PushChar(0); }

void NfaBuilder::PushString(const char16_t* s) {
  if (!s || *s == 0) {
    PushEmpty();
    return;
  }
  const uint32_t first = NewNode(*s);
  uint32_t last = first;
  for (++s; *s != 0; ++s) {
    const uint32_t node = NewNode(*s);
    nodes_[last].out = node;
    last = node;
  }
  Push(first, last);
}

void NfaBuilder::Concat() {
  if (fragments_.size() < 2) {
    broken_ = true;
    return;
  }
  const Fragment b = fragments_.back();
  fragments_.pop_back();
  Fragment& a = fragments_.back();
  nodes_[a.end].out = b.start;
  a.end = b.end;
}

void NfaBuilder::Alternate() {
  if (fragments_.size() < 2) {
    broken_ = true;
    return;
  }
  const Fragment b = fragments_.back();
  fragments_.pop_back();
  const uint32_t branch = NewNode(0);
  const uint32_t join = NewNode(0);
  Fragment& a = fragments_.back();
  nodes_[branch].out = a.start;
  nodes_[branch].out2 = b.start;
  nodes_[a.end].out = join;
  nodes_[b.end].out = join;
  a = {branch, join};
}

void NfaBuilder::SetToken(uint16_t t) {
  if (fragments_.empty()) {
    broken_ = true;
    return;
  }
  const uint32_t node = NewNode(0);
  nodes_[node].token = t;
  nodes_[fragments_.back().end].out = node;
  fragments_.back().end = node;
}

void NfaBuilder::Clear() {
  Vector<Node>().swap(nodes_);
  Vector<Fragment>().swap(fragments_);
  Vector<uint32_t>().swap(byNumber_);
  Vector<uint32_t>().swap(stack_);
  closures_ = 0;
  broken_ = false;
}

void NfaBuilder::Closure(const Vector<uint32_t>& seeds, Vector<uint16_t>& set, uint16_t& token) {
  ++closures_;
  token = 0;
  set.clear();
  stack_.assign(seeds.begin(), seeds.end());
  while (!stack_.empty()) {
    const uint32_t index = stack_.back();
    stack_.pop_back();
    if (index == kNone || nodes_[index].mark == closures_) continue;
    Node& node = nodes_[index];
    node.mark = closures_;
    if (node.c != 0) {
      set.push_back(node.number);
      continue;
    }
    // Two tokens on one string: the lower code wins.
    if (node.token != 0 && (token == 0 || node.token < token)) token = node.token;
    stack_.push_back(node.out);
    stack_.push_back(node.out2);
  }
  std::sort(set.begin(), set.end());
}

bool NfaBuilder::MakeTable(ScanTable& table) {
  if (broken_ || fragments_.empty()) {
    Clear();
    return false;
  }

  // Numbered by unit, empty moves first: a sorted set then lists its
  // members grouped by unit, in ascending order of the unit.
  Vector<uint32_t> order(nodes_.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return nodes_[a].c < nodes_[b].c; });
  byNumber_.assign(order.size() + 1, kNone);
  for (uint32_t rank = 0; rank < order.size(); ++rank) {
    nodes_[order[rank]].number = static_cast<uint16_t>(rank + 1);
    byNumber_[rank + 1] = order[rank];
  }

  struct State {
    const char16_t* key;  // its node numbers, zero-terminated
    uint32_t first;       // its transitions in `moves`
    uint32_t end;
  };
  struct Move {
    char16_t c;
    uint32_t next;  // a state index, kNone for none
    uint16_t token;
  };
  SetKeys sets;
  Vector<State> states;
  Vector<Move> moves;
  Vector<char16_t> probe;

  // The state of a node set, made when it is new; kNone without memory.
  auto stateOf = [&](const Vector<uint16_t>& set) -> uint32_t {
    probe.assign(set.begin(), set.end());
    probe.push_back(0);
    if (auto at = sets.map.Find(reinterpret_cast<uintptr_t>(probe.data()), -2))
      return static_cast<uint32_t>(at.Value());
    auto* key = static_cast<char16_t*>(AllocateBlock(probe.size() * sizeof(char16_t)));
    if (!key) return kNone;
    std::copy(probe.begin(), probe.end(), key);
    const auto index = static_cast<uint32_t>(states.size());
    if (!sets.map.Insert(reinterpret_cast<uintptr_t>(key), index, 1)) {
      FreeBlock(key);
      return kNone;
    }
    states.push_back({key, 0, 0});
    return index;
  };

  Vector<uint32_t> seeds{fragments_.back().start};
  Vector<uint16_t> set;
  uint16_t token = 0;
  Closure(seeds, set, token);
  if (stateOf(set) == kNone) {
    Clear();
    return false;
  }
  for (uint32_t s = 0; s < states.size(); ++s) {
    const char16_t* key = states[s].key;
    states[s].first = static_cast<uint32_t>(moves.size());
    for (uint32_t i = 0; key[i] != 0;) {
      const char16_t c = nodes_[byNumber_[key[i]]].c;
      seeds.clear();
      for (; key[i] != 0 && nodes_[byNumber_[key[i]]].c == c; ++i) seeds.push_back(nodes_[byNumber_[key[i]]].out);
      Closure(seeds, set, token);
      uint32_t next = kNone;
      if (!set.empty() && (next = stateOf(set)) == kNone) {
        Clear();
        return false;
      }
      moves.push_back({c, next, token});
    }
    states[s].end = static_cast<uint32_t>(moves.size());
  }

  // Offsets, in the order the states were made.
  Vector<uint32_t> offsets(states.size());
  uint32_t length = ScanTable::kStart;
  for (uint32_t s = 0; s < states.size(); ++s) {
    offsets[s] = length;
    length += 1 + 3 * (states[s].end - states[s].first);
    if (length > ScanTable::kMaxUnits) {
      Clear();
      return false;
    }
  }
  ScanTable::Units units(static_cast<uint16_t*>(AllocateBlock(length * sizeof(uint16_t))));
  if (!units) {
    Clear();
    return false;
  }
  units[0] = ScanTable::kStart;
  units[1] = static_cast<uint16_t>(length);
  Vector<uint16_t> chars, nexts, tokens;
  for (uint32_t s = 0; s < states.size(); ++s) {
    chars.clear();
    nexts.clear();
    tokens.clear();
    for (uint32_t m = states[s].first; m < states[s].end; ++m) {
      chars.push_back(moves[m].c);
      nexts.push_back(moves[m].next == kNone ? 0 : static_cast<uint16_t>(offsets[moves[m].next]));
      tokens.push_back(moves[m].token);
    }
    const auto n = static_cast<uint16_t>(chars.size());
    uint16_t* row = units.get() + offsets[s];
    // The next-state and token rows are laid out as the keys and values
    // of a table that starts at the last unit of the character row; the
    // character row, laid out second, then writes over that unit.
    StoreInTreeOrder(nexts.data(), tokens.data(), n, row + n);
    StoreInTreeOrder(chars.data(), nullptr, n, row);
  }
  table = ScanTable(std::move(units));
  Clear();
  return true;
}

}  // namespace vx::sgml
