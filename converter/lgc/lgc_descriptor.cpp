/*
 * Holds the LGC stage's two global pointers and resets both to null.
 */
#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs {

LgcDescriptor* Lgc = nullptr;
LgcSection* LgcSections = nullptr;

void ResetLgcState() {
  Lgc = nullptr;
  LgcSections = nullptr;
}

}  // namespace sg2prs
