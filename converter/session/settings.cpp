#include "converter/session/settings.h"

namespace sg2prs {

ConverterSettings Settings;

}  // namespace sg2prs
