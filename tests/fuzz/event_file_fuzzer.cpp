// Binary event files through the host loop of evt2dtd: the environment, the
// entity manager's binary input stream and the DTD writer, as the command
// runs them, with the text written to a file of the scratch directory.
// Every run must reach ParseDone (a foreign or broken file is answered with
// the stream's error record, and the writer goes on to its end), and leave
// no file or descriptor open.
//
// The three libraries are held loaded for the whole fuzz run (libFuzzer
// keeps the coverage counters of every library it has seen, so none may be
// unloaded); the run's own loads only count them up and down again. The
// writer keeps its run state in process-wide storage, which each run's
// StartParse sets afresh.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FilterHost.h"
#include "FilterLibrary.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::FuzzFailure;
  static const vx::FilterHostSettings settings = [] {
    vx::FilterHostSettings made;
    made.environmentLibrary = VX_ENVIRONMENT_LIBRARY;
    made.entityManagerLibrary = VX_ENTITY_MANAGER_LIBRARY;
    made.parserLibrary = VX_WRITER_LIBRARY;
    made.inputPath = fuzzing::ScratchDirectory() + "/input.evt";
    made.inputOptions = "-B";
    made.outputPath = fuzzing::ScratchDirectory() + "/output.dtd";
    return made;
  }();
  static vx::FilterLibrary held[3];
  if (!held[0].IsOpen()) {
    const std::string paths[] = {settings.environmentLibrary, settings.entityManagerLibrary, settings.parserLibrary};
    for (int i = 0; i < 3; ++i)
      if (!held[i].Open(paths[i])) FuzzFailure(held[i].Error());
  }

  fuzzing::WriteScratch("input.evt", {reinterpret_cast<const char*>(data), size});
  const int descriptors = fuzzing::OpenDescriptors();
  vx::FilterHostSettings run = settings;
  // A record takes at least a few bytes and a handful of steps: a run that
  // needs more than this is going round in circles.
  run.stepLimit = 100'000 + 100 * size;
  const vx::FilterHostResult result = vx::RunFilterHost(run);
  if (!result.loaded) FuzzFailure("the libraries did not load");
  if (!result.completed) FuzzFailure("the writer did not finish within " + std::to_string(run.stepLimit) + " steps");
  fuzzing::CheckNothingLeft(descriptors, "the run", {"output.dtd"});
  ::unlink(settings.outputPath.c_str());
  return 0;
}
