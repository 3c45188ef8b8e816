// Facts about the process's surroundings that the converter asks for.
#pragma once

#include <string>

namespace platform {

// The current directory; empty when it cannot be named (removed, say). Its
// length has no limit.
std::string CurrentDirectory();

// The screen's horizontal pixels per inch: 96 unless a test set another.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int pixelsPerInch);

}  // namespace platform
