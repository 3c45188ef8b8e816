// Mapping sessions: handles, the temporary copy, the context stack and the
// class table, on files made by the test mapping-file builder.
#include "converter/mapping/mapping_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "converter/mapping/rule_matching.h"
#include "converter/session/conversion_heap.h"
#include "mapping_builder.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "platform/message_sink.h"
#include "platform/test_hooks.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {
namespace {

// Fixture that points TMPDIR at a fresh scratch folder, so every temporary copy a session makes
// lands where TemporaryFiles can count it. It also holds a heap and a message capture for each
// test.
class MappingSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heap is made before any session opens, and TearDown releases it only after checking that
    // no session table is left.
    state_.MakeHeap();
    temporary_ = dir_.Path() / "tmp";
    std::filesystem::create_directory(temporary_);
    // The old TMPDIR is saved together with whether it was set at all, so TearDown can unset it
    // instead of setting it to an empty string.
    const char* saved = std::getenv("TMPDIR");
    savedTmp_ = saved ? saved : "";
    hadTmp_ = saved != nullptr;
    ::setenv("TMPDIR", temporary_.c_str(), 1);
  }
  void TearDown() override {
    // Every test must close each session it opens; a leftover table fails here, before the heap
    // under it is released.
    EXPECT_EQ(Mapping.SessionTable, nullptr);
    state_.Release();
    if (hadTmp_)
      ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  // Builds a mapping file from the builder's text description, writes it as rules.map and returns
  // its path; each call overwrites the same file.
  std::string File(const std::string& description) {
    const mapping_builder::Bytes bytes = mapping_builder::Build(description).Data;
    return dir_.Write("rules.map", std::string(bytes.begin(), bytes.end()));
  }
  // Counts every entry in the temporary folder, whether or not it is a file; zero means no copy
  // left a name behind.
  int TemporaryFiles() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temporary_)) ++count;
    return count;
  }

  testing_support::ScratchDirectory dir_;
  platform::MessageCapture messages_;
  std::filesystem::path temporary_;
  std::string savedTmp_;
  bool hadTmp_ = false;
  ConversionScope state_;
};

TEST_F(MappingSessionTest, HandlesAreReusedAndTheTableGoesWithTheLastSession) {
  const std::string path = File("element doc\nrule doc\n start text \"x\"\n");
  // Handles are numbered from 1 and the lowest free number is reused. After closing 1 with 2 still
  // open, the next open gets 1 again; closing the last session frees the table, so a later open
  // starts over at 1.
  std::uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(OpenMappingSession(path.c_str(), &a), kMappingOk);
  ASSERT_EQ(OpenMappingSession(path.c_str(), &b), kMappingOk);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // The copy is open, but no name of it is left behind.
  EXPECT_EQ(TemporaryFiles(), 0);
  CloseMappingSession(a);
  ASSERT_EQ(OpenMappingSession(path.c_str(), &c), kMappingOk);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(Mapping.SessionCount, 2);
  CloseMappingSession(c);
  CloseMappingSession(b);
  EXPECT_EQ(Mapping.SessionTable, nullptr);
  EXPECT_EQ(Mapping.SessionCount, 0);
  ASSERT_EQ(OpenMappingSession(path.c_str(), &a), kMappingOk);
  EXPECT_EQ(a, 1);
  CloseMappingSession(a);
  // Closing 0, or 7, which was never issued, returns nothing to check; the test requires only that
  // the table is still empty for TearDown.
  CloseMappingSession(0);
  CloseMappingSession(7);
}

TEST_F(MappingSessionTest, FailedOpensLeaveNoHandleAndNoCopy) {
  struct Case {
    const char* Name;
    std::string Path;
    MappingStatus Status;
  };
  const Case cases[] = {
      {"not a mapping file", dir_.Write("text.map", "plain text, long enough to be read as a prefix"),
       kMappingNotMappingFile},
      {"missing file: the copy fails", dir_ / "missing.map", kMappingBadFile},
      {"empty path", "", kMappingBadFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The handle starts at 9 so that a failed open is seen writing 0 to it, not leaving it alone.
    std::uint16_t handle = 9;
    EXPECT_EQ(OpenMappingSession(c.Path.c_str(), &handle), c.Status);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(TemporaryFiles(), 0);
    EXPECT_EQ(Mapping.SessionTable, nullptr);
    EXPECT_EQ(messages_.Messages().size(), 1u);  // each refusal is reported
    messages_.Clear();
  }
}

// A copy that cannot be made names the folder and the reason.
TEST_F(MappingSessionTest, AFailedCopyNamesTheTemporaryFolder) {
  const std::string path = File("element doc\nrule doc\n start text \"x\"\n");
  const std::string folder = temporary_.string();
  std::uint16_t handle = 0;
  platform::SetWriteBudget(10);  // the folder fills up during the copy
  EXPECT_EQ(OpenMappingSession(path.c_str(), &handle), kMappingBadFile);
  // With the budget cleared, the second open fails only because the folder does not exist.
  platform::SetWriteBudget(-1);
  ::setenv("TMPDIR", (folder + "/gone").c_str(), 1);
  EXPECT_EQ(OpenMappingSession(path.c_str(), &handle), kMappingBadFile);
  ::setenv("TMPDIR", folder.c_str(), 1);
  const auto message = [](const std::string& text) {
    return platform::Message{"Error Creating Temporary File", text, platform::MessageIcon::Exclamation};
  };
  // The two failures are told apart by their reasons, and each message names the folder the copy
  // was tried in.
  EXPECT_EQ(messages_.Messages(),
            std::vector<platform::Message>(
                {message("Cannot create a temporary file in " + folder + "\n\nThe disk drive is full"),
                 message("Cannot create a temporary file in " + folder + "/gone\n\nInvalid drive or path specified")}));
  EXPECT_EQ(TemporaryFiles(), 0);
  EXPECT_EQ(handle, 0);
}

// The copy holds what the format addresses and nothing after it: junk behind
// a valid file costs nothing and is never read.
TEST_F(MappingSessionTest, OnlyWhatTheFormatAddressesIsCopied) {
  const std::string path = File(
      "element doc para\nroot\n start text \"r\"\nrule doc\n start text \"x\"\n end text \"y\"\n"
      "rule para\n start paragraph \"P\"\n");
  const std::string bytes = testing_support::ReadWhole(path);
  // Runs once with nothing appended and once with 1 MiB of 0xAA bytes after the valid file; both
  // times the copy's size must match the original bytes.
  for (const std::string& junk : {std::string(), std::string(1 << 20, '\xAA')}) {
    SCOPED_TRACE(junk.size());
    // Rewrites rules.map, the same path File returned, so path now names the file with the junk
    // behind it.
    dir_.Write("rules.map", bytes + junk);
    std::uint16_t handle = 0;
    ASSERT_EQ(OpenMappingSession(path.c_str(), &handle), kMappingOk);
    const platform::FileHandle copy = FindSession(handle)->TempCopy.Handle();
    ASSERT_EQ(platform::FileSize(copy), static_cast<std::int64_t>(bytes.size()));
    std::string copied(bytes.size(), '\0');
    // Reads back through the session's own open handle from offset 0, since the copy may still be
    // positioned at its end.
    platform::SeekFile(copy, 0, platform::SeekFrom::Start);
    platform::ReadFile(copy, copied.data(), copied.size());
    EXPECT_EQ(copied, bytes);
    CloseMappingSession(handle);
  }
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(MappingSessionTest, ContextEntriesTranslateNames) {
  const std::string path = File("element para note\nrule para\n start text \"x\"\n");
  std::uint16_t handle = 0;
  ASSERT_EQ(OpenMappingSession(path.c_str(), &handle), kMappingOk);
  // LGC ids: 3 para, 4 other; "note" has no LGC element.
  const std::uint8_t names[] = {2, 0, 3, 0, 'P', 'A', 'R', 'A', 0, 4, 0, 'o', 't', 'h', 'e', 'r', 0, 0};
  // The list is a u16 count of 2, then entries of a u16 LGC id and a NUL-terminated name. Binding
  // ignores case, so PARA meets the mapping file's para.
  ASSERT_EQ(BindSessionNames(handle, names, sizeof names), kMappingOk);
  // Handle 5 was never opened, so binding to it is refused as a bad file.
  EXPECT_EQ(BindSessionNames(5, names, sizeof names), kMappingBadFile);
  MappingSession* session = FindSession(handle);
  ASSERT_NE(session, nullptr);
  // The stack starts one deep, with a root entry bound to no element.
  ASSERT_EQ(session->Context->Depth, 1);
  EXPECT_EQ(session->Context->Entries[0].Element, kUnmappedElement);
  // Each push translates the LGC id through the binding: 3 (PARA) becomes the mapping file's 2,
  // and 4 (other), absent from the mapping file, becomes kUnmappedElement. Instance numbers above
  // 65,535 are kept whole.
  ASSERT_EQ(PushElementContext(handle, 3, 70000), kMappingOk);
  ASSERT_EQ(PushElementContext(handle, 4, 70001), kMappingOk);
  EXPECT_EQ(session->Context->Entries[1].Element, 2);  // the mapping file's id of para
  EXPECT_EQ(session->Context->Entries[1].Instance, 70000u);
  EXPECT_EQ(session->Context->Entries[2].Element, kUnmappedElement);
  EXPECT_EQ(session->Context->Entries[2].EntryFlags, kNewEntryFlags);
  // Two pops take the stack back to its root entry.
  EXPECT_EQ(PopElementContext(handle), kMappingOk);
  EXPECT_EQ(PopElementContext(handle), kMappingOk);
  EXPECT_EQ(session->Context->Depth, 1);
  CloseMappingSession(handle);
}

TEST_F(MappingSessionTest, TheContextStackRefusesWhatDoesNotFit) {
  const std::string path = File("element doc\n");
  std::uint16_t handle = 0;
  ASSERT_EQ(OpenMappingSession(path.c_str(), &handle), kMappingOk);
  int pushed = 0;
  // Counts the successful pushes over kContextCapacity + 5 attempts. The root entry already holds
  // one slot, so kContextCapacity - 1 pushes fit and the other 6 are refused and counted.
  for (int i = 0; i < kContextCapacity + 5; ++i) pushed += PushElementContext(handle, 2, i) == kMappingOk;
  EXPECT_EQ(pushed, kContextCapacity - 1);
  EXPECT_EQ(FindSession(handle)->Context->RefusedPushes, 6u);
  CloseMappingSession(handle);
}

TEST_F(MappingSessionTest, ElementClassesAreKeyedByLgcIds) {
  const std::string path = File("element doc\nclass 3 W 1\nclass 5 Y\n");
  std::uint16_t handle = 0;
  ASSERT_EQ(OpenMappingSession(path.c_str(), &handle), kMappingOk);
  std::uint8_t letter = 0, flags = 0;
  // The line class 3 W 1 gives letter W and flags 1.
  EXPECT_EQ(GetElementClass(handle, 3, &letter, &flags), kMappingOk);
  EXPECT_EQ(letter, 'W');
  EXPECT_EQ(flags, 1);
  // An id with no class returns kMappingNotFound and sets the letter to 'd'.
  EXPECT_EQ(GetElementClass(handle, 4, &letter, &flags), kMappingNotFound);
  EXPECT_EQ(letter, 'd');
  // A handle with no session still returns kMappingOk, with the letter 'd'.
  EXPECT_EQ(GetElementClass(9, 3, &letter, &flags), kMappingOk);
  EXPECT_EQ(letter, 'd');
  CloseMappingSession(handle);
}

}  // namespace
}  // namespace sg2prs
