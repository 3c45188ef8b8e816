// The entity stack against a model: random documents read with random
// sequences of reads, step-backs over read characters, look-aheads and
// parameter entity pushes deliver the characters of a plain string.
#include <cerrno>
#include <random>
#include <vector>

#include "platform/test_hooks.h"
#include "tests/converter/prolog/prolog_fixture.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing {
namespace {

// What the characters read so far must be, and which step-backs a caller may
// ask for: over characters read since the last push, into an entity that has
// ended too, however far the document has read on since.
class Model {
 public:
  explicit Model(std::string document) : document_(std::move(document)) {}

  // A push is modelled only with no stepped-back characters waiting and no entity open, so the
  // model never has to place pushed text between characters already read, or nest entities.
  bool CanPush() const { return cursor_ == delivered_.size() && !inEntity_; }
  // Setting floor_ to the cursor bars step-backs over characters read before the push, while the
  // entity's own characters stay reachable even after it ends.
  void Push(const std::string& text) {
    entity_ = text;
    entityPos_ = 0;
    inEntity_ = true;
    floor_ = cursor_;
  }
  // Step-backs replay characters from delivered_, so any number up to cursor_ - floor_ is allowed;
  // the random test stops asking once this is false.
  bool CanUnget() const { return cursor_ > floor_; }
  void Unget() { --cursor_; }

  // The next character, or -1 at the end of the document.
  int Get() {
    // Characters stepped back over are given again from the log first; the cast keeps bytes 128 to
    // 255 positive and apart from -1.
    if (cursor_ < delivered_.size()) return static_cast<unsigned char>(delivered_[cursor_++]);
    if (inEntity_ && entityPos_ < entity_.size()) return Deliver(entity_[entityPos_++]);
    // Reached once the entity is used up, or when none is open: the flag drops so that CanPush can
    // allow another push, and reading goes on in the document.
    inEntity_ = false;
    // At the end nothing advances, so every later call gives -1 again.
    if (documentPos_ == document_.size()) return -1;
    return Deliver(document_[documentPos_++]);
  }

 private:
  // Every fresh character is logged with the cursor kept at the log's end, which is what lets
  // Unget followed by Get replay it.
  int Deliver(char ch) {
    delivered_.push_back(ch);
    ++cursor_;
    return static_cast<unsigned char>(ch);
  }

  std::string document_, entity_, delivered_;
  // documentPos_ and entityPos_ count the characters taken from each text; cursor_ is the position
  // in delivered_, and floor_ is the lowest position it may step back to.
  std::size_t documentPos_ = 0, entityPos_ = 0, cursor_ = 0, floor_ = 0;
  bool inEntity_ = false;
};

// Bytes 1 to 255 with equal chance, so no document or entity text holds a NUL byte.
std::string RandomBytes(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> byte(1, 255);
  std::string bytes(size, '\0');
  for (char& ch : bytes) ch = static_cast<char>(byte(random));
  return bytes;
}

class EntityStackTest : public PrologTest {
 protected:
  // An entity over a heap copy of `text`; Release frees it.
  PrologEntity* MemoryEntity(const std::string& text) {
    // Taken from the conversion heap, so an entity that is not released shows up in the fixture's
    // empty-heap check.
    auto* entity = ConversionHeap->New<PrologEntity>();
    entity->Kind = kMemoryEntity;
    entity->Text = CopyText(text.data(), text.size());
    entity->Length = static_cast<std::uint16_t>(text.size());
    return entity;
  }
  static void Release(PrologEntity* entity) {
    // The entity's own contents are released first, then the block that holds it is freed.
    ReleaseEntity(*entity);
    ConversionHeap->Free(entity);
  }

  int Get() {
    std::uint8_t ch = 0;
    const PrologStatus status = GetEntityChar(ch);
    // Only a character or the end of the document is expected; any other status fails the test and
    // is then given as -1, like the end.
    EXPECT_TRUE(status == 0 || status == kEndOfDocument) << status;
    return status == 0 ? ch : -1;
  }
};

TEST_F(EntityStackTest, RandomOperationsFollowTheModel) {
  const testing_support::TestSeed seed(7);
  std::mt19937 random(seed);
  for (int run = 0; run < 60; ++run) {
    SCOPED_TRACE(run);
    // Run 0 uses an empty document, so the end of the document is met on the first read.
    const std::size_t size = run == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, 10000)(random);
    const std::string document = RandomBytes(random, size);
    Open(document);
    std::vector<PrologEntity*> entities;
    Model model(document);
    std::uniform_int_distribution<int> operation(0, 99), length(1, 60), steps(1, 300);
    // Stops at the first failure so that later operations do not pile further mismatches behind
    // it.
    for (int i = 0; i < 4000 && !HasFailure(); ++i) {
      const int op = operation(random);
      // Of the 100 draws, 0 to 54 read (55%), 55 to 84 step back (30%), 85 to 94 look ahead (10%),
      // and 95 to 99 try a push (5%).
      if (op < 55) {
        ASSERT_EQ(Get(), model.Get()) << "get " << i;
      } else if (op < 85) {
        // steps % 4 gives 0 to 3 step-backs for draws up to 79, and steps % 300 gives 0 to 299 for
        // draws 80 to 84; the loop also ends once the model forbids another step, so the stack is
        // only asked for step-backs the model allows.
        for (int n = steps(random) % (op < 80 ? 4 : 300); n > 0 && model.CanUnget(); --n) {
          ASSERT_EQ(UngetEntityChar(), 0) << "unget " << i;
          model.Unget();
        }
      } else if (op < 95) {
        std::uint8_t ch;
        // A look-ahead is modelled as a read followed by a step-back.
        const int expected = model.Get();
        const PrologStatus status = PeekEntityChar(ch);
        if (expected < 0) {
          ASSERT_EQ(status, kEndOfDocument);
        } else {
          ASSERT_EQ(status, 0);
          ASSERT_EQ(ch, expected);
          // Only after a character: at the end the model's Get did not advance, so there is
          // nothing to step back over.
          model.Unget();
        }
      } else if (model.CanPush() && Prolog->Entities->Depth == 1) {
        const std::string text = RandomBytes(random, static_cast<std::size_t>(length(random)));
        PrologEntity* entity = MemoryEntity(text);
        entities.push_back(entity);
        ASSERT_EQ(PushEntity(entity), 0);
        model.Push(text);
      }
    }
    // The stack and the pass are closed before the entities they held are released.
    CloseEntityFiles();
    ClosePrologPass();
    for (PrologEntity* entity : entities) Release(entity);
  }
}

TEST_F(EntityStackTest, BlockSizedDocumentsReadToTheEndAndBack) {
  for (std::size_t size : {0u, 1u, 2047u, 2048u, 2049u, 4096u}) {
    SCOPED_TRACE(size);
    // Seeded from the size, so each size always gets the same bytes.
    std::mt19937 random(static_cast<unsigned>(size));
    const std::string document = RandomBytes(random, size);
    Open(document);
    std::string read;
    for (int ch; (ch = Get()) >= 0;) read.push_back(static_cast<char>(ch));
    EXPECT_EQ(read, document);
    EXPECT_EQ(Get(), -1);  // and again at the end
    // Stepping back over every character read must cross the block boundaries back to the start,
    // after which Rest reads the whole document again.
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(UngetEntityChar(), 0) << i;
    EXPECT_EQ(Rest(), document);
    CloseEntityFiles();
    ClosePrologPass();
  }
}

TEST_F(EntityStackTest, NameAcrossABlockBoundaryIsPushedBackWhole) {
  // The 2030 blanks put the 40-character name at offsets 2030 to 2069, across offset 2048.
  const std::string name(40, 'n');
  Open(std::string(2030, ' ') + name + " tail");
  ASSERT_EQ(SkipSeparators(), 0);
  ASSERT_EQ(ReadToken(kNameToken), 0);
  EXPECT_EQ(Prolog->Token, name);
  // Unreading must give back all 40 characters from both sides of the boundary, so the second read
  // finds the same name and Rest finds only what follows it.
  ASSERT_EQ(UnreadToken(), 0);
  ASSERT_EQ(ReadToken(kNameToken), 0);
  EXPECT_EQ(Prolog->Token, name);
  EXPECT_EQ(Rest(), " tail");
}

TEST_F(EntityStackTest, SteppingBackAfterAnEntityEndReentersIt) {
  Open("ABC");
  EXPECT_EQ(Get(), 'A');
  PrologEntity* entity = MemoryEntity("xyz");
  ASSERT_EQ(PushEntity(entity), 0);
  EXPECT_EQ(Get(), 'x');
  EXPECT_EQ(Get(), 'y');
  EXPECT_EQ(Get(), 'z');
  EXPECT_EQ(Get(), 'B');  // the entity ended and was popped
  EXPECT_EQ(Prolog->Entities->Depth, 1);
  // Trace: the first step-back is over B; the second is over z, which lies in the popped entity,
  // so that entity is pushed again at depth 2, and z, B and C follow before the end.
  ASSERT_EQ(UngetEntityChar(), 0);
  ASSERT_EQ(UngetEntityChar(), 0);  // back into the entity
  EXPECT_EQ(Prolog->Entities->Depth, 2);
  EXPECT_EQ(Get(), 'z');
  EXPECT_EQ(Get(), 'B');
  EXPECT_EQ(Get(), 'C');
  EXPECT_EQ(Get(), -1);
  Release(entity);
}

TEST_F(EntityStackTest, SteppingBackOverEntitiesThatEndedAtOnceReentersTheInnermost) {
  // The outer entity ends with the reference to the inner one: two steps
  // back from the document re-enter both, and give the inner entity's last
  // character again, as it was read last.
  Open("AB");
  EXPECT_EQ(Get(), 'A');
  PrologEntity* outer = MemoryEntity("%i;");
  PrologEntity* inner = MemoryEntity("pq");
  ASSERT_EQ(PushEntity(outer), 0);
  // These three reads take the whole outer text, so the outer entity has nothing left once the
  // inner one is pushed.
  for (int i = 0; i < 3; ++i) Get();
  ASSERT_EQ(PushEntity(inner), 0);
  EXPECT_EQ(Get(), 'p');
  EXPECT_EQ(Get(), 'q');
  EXPECT_EQ(Get(), 'B');
  EXPECT_EQ(Prolog->Entities->Depth, 1);
  // The steps go back over B, then q, which re-enters both entities, then p.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(UngetEntityChar(), 0) << i;
  EXPECT_EQ(Prolog->Entities->Depth, 3);
  EXPECT_EQ(Get(), 'p');
  EXPECT_EQ(Get(), 'q');
  EXPECT_EQ(Get(), 'B');
  EXPECT_EQ(Get(), -1);
  Release(outer);
  Release(inner);
}

TEST_F(EntityStackTest, SteppingBackInAnEntityPastTheEndOfOneInsideItReentersThatOne) {
  Open("AB");
  EXPECT_EQ(Get(), 'A');
  // Here the outer text has an x after the reference, so only the inner entity ends when q is
  // read.
  PrologEntity* outer = MemoryEntity("%i;x");
  PrologEntity* inner = MemoryEntity("pq");
  ASSERT_EQ(PushEntity(outer), 0);
  for (int i = 0; i < 3; ++i) Get();
  ASSERT_EQ(PushEntity(inner), 0);
  std::string read;
  for (int i = 0; i < 4; ++i) read.push_back(static_cast<char>(Get()));
  EXPECT_EQ(read, "pqxB");
  // The steps go back over B, x and q; q lies in the inner entity, so the outer and inner entities
  // are both on the stack again, and q, x and B are read once more.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(UngetEntityChar(), 0) << i;
  EXPECT_EQ(Prolog->Entities->Depth, 3);
  read.clear();
  for (int ch; (ch = Get()) >= 0;) read.push_back(static_cast<char>(ch));
  EXPECT_EQ(read, "qxB");
  Release(outer);
  Release(inner);
}

TEST_F(EntityStackTest, StackHoldsEighteenEntities) {
  Open("x");
  PrologEntity* entity = MemoryEntity("e");
  // Open has put the document at depth 1, so this pushes the same entity until the stack is full;
  // the next push fails and leaves the depth as it was.
  for (int depth = 2; depth <= kEntityCapacity; ++depth) ASSERT_EQ(PushEntity(entity), 0) << depth;
  EXPECT_EQ(PushEntity(entity), kPrologFailed);
  EXPECT_EQ(Prolog->Entities->Depth, kEntityCapacity);
  Release(entity);
}

TEST_F(EntityStackTest, ReadFailureIsAFailure) {
  // Written under the default name that Open also uses, so the fault set on this path applies to
  // the file Open reads.
  const std::string path = Write(std::string(5000, 'a'));
  platform::SetReadFault(path.c_str(), 2048, EIO);
  Open(std::string(5000, 'a'));
  std::uint8_t ch;
  PrologStatus status = 0;
  int read = 0;
  while ((status = GetEntityChar(ch)) == 0) ++read;
  // Cleared before the checks, so a failing expectation does not leave the fault set for later
  // tests.
  platform::SetReadFault(nullptr, 0, 0);
  EXPECT_EQ(status, kPrologFailed);
  // Exactly the first 2048 bytes arrive before the failing read is reported.
  EXPECT_EQ(read, 2048);
}

}  // namespace
}  // namespace sg2prs::testing
