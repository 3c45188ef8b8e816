#include "converter/driver/export.h"

#include "converter/driver/conversion.h"

int SGMLToPressling(const char* document, const char* lgc, const char* mapping, const char* output) {
  // Statuses are 32-bit all the way: all bits set comes out as -1.
  return static_cast<int>(sg2prs::RunConversion(document, lgc, mapping, output));
}
