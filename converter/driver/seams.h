// The calls by which the conversion run reaches the stages that come after
// it and that do not exist yet. Each goes through this table, so that a
// stage can be put in place when it exists and a test can put a stub in for
// the scope of a test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/session/session.h"

namespace sg2prs {

struct DriverSeams {
  // Table engine: closes the row scratch file when one is open.
  void (*CloseTableScratchFile)();
};

extern DriverSeams Seams;

// The table as the library ships it.
DriverSeams DefaultSeams();

// Puts the shipped table back when it goes out of scope, whatever a test
// changed in between.
class SeamScope {
 public:
  SeamScope() : saved_(Seams) {}
  ~SeamScope() { Seams = saved_; }
  SeamScope(const SeamScope&) = delete;
  SeamScope& operator=(const SeamScope&) = delete;

 private:
  DriverSeams saved_;
};

}  // namespace sg2prs
