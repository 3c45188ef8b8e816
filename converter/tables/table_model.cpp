/*
 * Defines the no-op element handler, which returns success, and the empty hook.
 */
#include "converter/tables/table_model.h"

namespace sg2prs {

Status NoTableHandler() { return kOk; }
void NoTableHook() {}

}  // namespace sg2prs
