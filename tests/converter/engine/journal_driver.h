#pragma once
// Random journaled operations on the element engine, each written as the
// engine's stages write it: opens, pops with their level sync and pop record,
// no-op records, token bits, index changes, state changes and snapshots,
// group restarts, and the boundaries of tag and data events.

#include <cstdint>
#include <random>
#include <vector>

namespace sg2prs {

class JournalDriver {
 public:
  // `openable`: the ids the driver may open (real, internal, pseudo, any).
  JournalDriver(std::uint32_t seed, std::vector<std::uint16_t> openable, int maxDepth = 60);

  // One random operation.
  void Step();
  // The pop of Stack[Depth] as the end-tag logic writes it.
  static void Pop();

  std::mt19937& Random() { return random_; }

 private:
  bool Chance(int percent) { return int(random_() % 100) < percent; }

  std::mt19937 random_;
  std::vector<std::uint16_t> openable_;
  int maxDepth_;
  int growth_ = 50;  // percent of opens among opens and pops, drifts in phases
};

}  // namespace sg2prs
