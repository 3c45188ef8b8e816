#include "converter/tables/table_state.h"

namespace sg2prs {

TableState* Tables = nullptr;

}  // namespace sg2prs
