// What every fuzz target shares: its own scratch directory (also the
// temporary directory of whatever it runs), the report of a broken property,
// and the checks that a run left no file and no descriptor behind.
//
// The runs close standard error (-close_fd_mask=2, set by scripts/fuzz), so
// that the converter's message boxes, written there, do not flood the log;
// libFuzzer and the sanitizers report through a copy of it, and so does
// FuzzFailure.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fuzzing {

// A fresh directory for the target's files, made once per process, removed
// at exit; TMPDIR points at its "tmp" folder, which runs must leave empty.
const std::string& ScratchDirectory();
const std::string& TemporaryDirectory();

// Writes `bytes` to `name` in the scratch directory; returns the full name.
std::string WriteScratch(std::string_view name, std::string_view bytes);

// The whole of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Prints what broke (to the standard error the process started with) and
// aborts, so that libFuzzer keeps the input.
[[noreturn]] void FuzzFailure(std::string_view what);

// Descriptors open in the process now.
int OpenDescriptors();

// Fails when the temporary directory holds anything, when the scratch
// directory holds a file that WriteScratch did not write and that is not
// one of `outputs`, or when more descriptors are open than `before`.
void CheckNothingLeft(int before, std::string_view run, std::initializer_list<std::string_view> outputs = {});

}  // namespace fuzzing
