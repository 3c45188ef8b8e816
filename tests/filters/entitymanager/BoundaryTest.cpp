// The exports at their edges: handles that are not live streams of the
// export's kind, double closes, rewinds and the environment's count.

#include <gtest/gtest.h>

#include <set>

#include "EntityManagerLibrary.h"
#include "EventCodes.h"
#include "MessageObject.h"
#include "tests/support/scratch_directory.h"

namespace vx::test {
namespace {

// Each export is called with three handles that are not live streams of its kind: null, a live
// stream of the other kind cast across, and a pointer into a zeroed local array. Each call must
// answer 0 and leave the record as it was. The two real streams must still work afterwards, which
// shows the bad closes reached neither of them.
TEST(EntityManagerBoundaryTest, HandlesThatAreNotLiveStreamsGetZero) {
  EntityManagerLibrary library;
  ASSERT_TRUE(library.Ok()) << library.Error();
  testing_support::ScratchDirectory dir;
  const std::string path = dir.Write("a.txt", "A\n");
  vxInputStream* input = library.createStdIn("", path.c_str());
  vxOutputStream* output = library.createStdOut("-b", (dir / "b.evt").c_str());
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  // A live input opened from a file already answers 0 to rewind here. So the zero that the bad
  // handles get from rewind below shows only that the call returns, not that it refused them.
  EXPECT_EQ(library.rewind(input), 0);

  EventRecord record{};
  // The record is marked with a code that the loop checks after every read. Any write into it by a
  // refused read would show as a changed code.
  record.Code = EventCode::ReadRecord;
  // These sixteen zeroed ints stand for memory that no create call handed out.
  int garbage[16] = {};
  auto* wrongInput = reinterpret_cast<vxInputStream*>(output);
  auto* wrongOutput = reinterpret_cast<vxOutputStream*>(input);
  auto* junkInput = reinterpret_cast<vxInputStream*>(garbage);
  auto* junkOutput = reinterpret_cast<vxOutputStream*>(garbage);
  StringBufferRecord buffer{};
  for (vxInputStream* bad : {static_cast<vxInputStream*>(nullptr), wrongInput, junkInput}) {
    EXPECT_EQ(library.read(bad, &record), 0);
    EXPECT_EQ(record.Code, EventCode::ReadRecord);  // nothing done
    EXPECT_EQ(library.rewind(bad), 0);
    EXPECT_EQ(library.getProgress(bad, 100), 0);
    EXPECT_EQ(library.inputDesc(bad, &buffer), 0);
    // The wrong-kind entry here is the live output. Closing it through closeInput must leave it
    // open for the write further down.
    library.closeInput(bad);
  }
  for (vxOutputStream* bad : {static_cast<vxOutputStream*>(nullptr), wrongOutput, junkOutput}) {
    EXPECT_EQ(library.write(bad, &record), 0);
    EXPECT_EQ(library.outputDesc(bad, &buffer), 0);
    library.closeOutput(bad);
  }
  // The wrong-kind closes did nothing: both streams still work.
  EXPECT_EQ(library.FirstLine(input), "A");
  // The record is cleared so the end-of-data write carries nothing left over from the refused
  // calls.
  record = {};
  record.Code = EventCode::EndOfData;
  // A write to a live output answers 1, against the 0 the bad handles got.
  EXPECT_EQ(library.write(output, &record), 1);

  library.closeInput(input);
  library.closeOutput(output);
  // After their closes, both handles are stale, and read and write must answer 0 to them just as
  // they did to the bad ones.
  EXPECT_EQ(library.read(input, &record), 0);
  EXPECT_EQ(library.write(output, &record), 0);
  library.closeInput(input);  // a second close is ignored
  library.closeOutput(output);

  // Creation with a directory, an empty path or a null path gives no stream. An output with an
  // empty path gives none either.
  EXPECT_EQ(library.createStdIn("", dir.Path().c_str()), nullptr);  // a directory
  EXPECT_EQ(library.createStdIn("", ""), nullptr);
  EXPECT_EQ(library.createStdIn("", nullptr), nullptr);
  EXPECT_EQ(library.createStdOut("", dir.Path().c_str()), nullptr);
  EXPECT_EQ(library.createStdOut("-b", ""), nullptr);
}

// A closed stream's handle never comes back: the next streams, whatever
// memory they get, have handles of their own, and the old one still gets 0
// and reads nothing of theirs.
TEST(EntityManagerBoundaryTest, AClosedHandleNamesNoNewerStream) {
  EntityManagerLibrary library;
  ASSERT_TRUE(library.Ok()) << library.Error();
  testing_support::ScratchDirectory dir;
  const std::string first = dir.Write("first.txt", "first\n");
  const std::string second = dir.Write("second.txt", "second\n");
  vxInputStream* closedInput = library.createStdIn("", first.c_str());
  vxOutputStream* closedOutput = library.createStdOut("", (dir / "first.out").c_str());
  ASSERT_NE(closedInput, nullptr);
  ASSERT_NE(closedOutput, nullptr);
  library.closeInput(closedInput);
  library.closeOutput(closedOutput);
  std::set<void*> given = {closedInput, closedOutput};
  // Sixty-four rounds give the allocator many chances to reuse a closed stream's memory. The set
  // of every handle ever returned, seeded with the first closed pair, catches any handle that
  // comes back.
  for (int round = 0; round < 64; ++round) {
    vxInputStream* input = library.createStdIn("", second.c_str());
    vxOutputStream* output = library.createStdOut("", (dir / "second.out").c_str());
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(given.insert(input).second) << "round " << round << ": an input's handle came back";
    EXPECT_TRUE(given.insert(output).second) << "round " << round << ": an output's handle came back";
    EventRecord record{};
    record.Code = EventCode::ReadRecord;
    // The handle closed in the last round must still be refused, and the record left untouched,
    // while a newer stream is live.
    EXPECT_EQ(library.read(closedInput, &record), 0);
    EXPECT_EQ(record.Code, EventCode::ReadRecord);
    EXPECT_EQ(library.write(closedOutput, &record), 0);
    // Closing a stale handle again must do nothing, even while the newer streams exist.
    library.closeInput(closedInput);
    library.closeOutput(closedOutput);
    // The newer input still reads its own file, so the stale closes did not reach it.
    EXPECT_EQ(library.FirstLine(input), "second");
    library.closeInput(input);
    library.closeOutput(output);
    // The pair just closed becomes the stale pair for the next round. Each round therefore tests
    // the handles closed one round earlier.
    closedInput = input;
    closedOutput = output;
  }
}

TEST(EntityManagerBoundaryTest, TheEnvironmentIsCountedWhileKept) {
  EntityManagerLibrary library(false);
  ASSERT_TRUE(library.Ok()) << library.Error();
  // The baseline count, taken before the library keeps any environment.
  const uint32_t count = library.ContextCount();
  library.setEnvironment(library.Context());
  EXPECT_EQ(library.ContextCount(), count + 1);
  library.setEnvironment(library.Context());  // the same again: still one reference
  EXPECT_EQ(library.ContextCount(), count + 1);
  // Replaced, the earlier one gets its reference back; null detaches.
  MessageObject other(nullptr);
  // Replacing the environment gives back the one reference held on the context, bringing it back
  // to the baseline. It also takes a reference on the new object, which starts at 1, so the count
  // becomes 2.
  library.setEnvironment(&other);
  EXPECT_EQ(library.ContextCount(), count);
  EXPECT_EQ(other.refCount, 2u);
  // Passing null releases the kept object, bringing it back to its own single reference.
  library.setEnvironment(nullptr);
  EXPECT_EQ(other.refCount, 1u);
}

}  // namespace
}  // namespace vx::test
