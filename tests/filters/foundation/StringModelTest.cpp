// Random edits of strings and windows against a std::u16string model. Parents
// start small and carry a suffix, so windows grow their parent with the
// suffix parked. Set VX_TEST_SEED to replay a run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "OwnedString.h"
#include "StringTestSupport.h"
#include "WindowString.h"
#include "tests/support/test_seed.h"

namespace vx {
namespace {

using test::Content;
using test::Native;

// Holds one Mersenne Twister, so a single seed fixes every choice in a run: both the edits and the
// text they insert.
class Model {
 public:
  explicit Model(std::uint32_t seed) : random_(seed) {}

  std::uint32_t Below(std::size_t n) {
    // Returns a uniform value in 0..n-1. Every caller passes an n of at least 1; with 0, the bound
    // n-1 would wrap around.
    return std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(n - 1))(random_);
  }

  // Text of no zero unit, now and then beyond the Basic Latin range.
  std::u16string Text(std::uint32_t maxLength) {
    // The length is uniform in 0..maxLength. About one unit in eight is drawn from 1..0xFFFF and
    // the rest from 'a'..'z', so no unit is zero.
    std::u16string text(Below(maxLength + 1), u'a');
    for (char16_t& unit : text) {
      unit = static_cast<char16_t>(Below(8) == 0 ? 1 + Below(0xFFFF) : u'a' + Below(26));
    }
    return text;
  }

 private:
  std::mt19937 random_;
};

void ExpectSame(TextString& s, const std::u16string& model, const char* where) {
  // An ASSERT here returns only from this helper, which is why the test checks HasFatalFailure
  // after each call.
  ASSERT_EQ(Content(s), model) << where;
  ASSERT_EQ(s.Data()[s.Length()], 0) << where << ": terminator";
  // Recount ends at the first zero unit, so it can match the model only because inserted text
  // never holds a zero.
  ASSERT_EQ(s.Recount(), model.size()) << where << ": recount";
}

// One window opened on the parent, edited at random and closed.
void EditWindow(Model& random, OwnedString& parent, std::u16string& model) {
  // Start and count may run up to two units past the parent's end, to exercise the window's
  // clamping. prefix and taken repeat that clamp for the model.
  std::uint16_t start = static_cast<std::uint16_t>(random.Below(model.size() + 3));
  std::uint16_t count = static_cast<std::uint16_t>(random.Below(model.size() + 3));
  std::size_t prefix = std::min<std::size_t>(start, model.size());
  std::size_t taken = std::min<std::size_t>(count, model.size() - prefix);
  // The model keeps the parent in three pieces: the text before the window, the window's own text
  // and the parked suffix.
  std::u16string before = model.substr(0, prefix);
  std::u16string inside = model.substr(prefix, taken);
  std::u16string after = model.substr(prefix + taken);
  {
    WindowString w(parent, start, count);
    for (std::uint32_t edits = random.Below(6); edits > 0; --edits) {
      const std::uint32_t op = random.Below(7);
      const auto a = static_cast<std::uint16_t>(random.Below(12));
      const auto b = static_cast<std::uint16_t>(random.Below(12));
      // Advance takes units from the suffix first and takes more if the window is too short to
      // skip a. For example, window "b" with suffix "cdefg" and Advance(3, 0): skip is 3, take
      // rises from 0 to 2, inside becomes "bcd", and then all of it moves to before, leaving an
      // empty window at 4 with 3 remaining.
      if (op == 0) {  // Advance (skip a, take b)
        std::size_t skip = std::min<std::size_t>(a, inside.size() + after.size());
        std::size_t take = std::min<std::size_t>(b, after.size());
        if (take + inside.size() < skip) take = skip - inside.size();
        inside += after.substr(0, take);
        after.erase(0, take);
        before += inside.substr(0, skip);
        inside.erase(0, skip);
        w.Advance(a, b);
      } else if (op == 1) {  // Retreat (back a, give back b)
        std::size_t back = std::min<std::size_t>(a, before.size());
        inside.insert(0, before.substr(before.size() - back));
        before.erase(before.size() - back);
        std::size_t give = std::min<std::size_t>(b, inside.size());
        after.insert(0, inside.substr(inside.size() - give));
        inside.erase(inside.size() - give);
        w.Retreat(a, b);
      } else if (op == 2) {  // Resize
        // Growing stops where the suffix runs out. Shrinking returns the tail to the suffix rather
        // than deleting it.
        if (a > inside.size()) {
          const std::size_t take = std::min<std::size_t>(a - inside.size(), after.size());
          inside += after.substr(0, take);
          after.erase(0, take);
        } else {
          after.insert(0, inside.substr(a));
          inside.resize(a);
        }
        w.Resize(a);
      } else if (op == 3) {  // TakeRest
        inside += after;
        after.clear();
        w.TakeRest();
      } else if (op == 4) {  // assign into the window
        inside = random.Text(40);
        w.Assign(Native(inside));
      } else if (op == 5) {  // append into the window
        std::u16string more = random.Text(20);
        inside += more;
        w.Append(Native(more));
      } else {  // truncate
        inside.resize(std::min<std::size_t>(inside.size(), a));
        w.Truncate(a);
      }
      // After every edit the window's text must end in a terminator even though the suffix follows
      // it in the parent. Start and Remaining must also track the model's pieces.
      ASSERT_EQ(Content(w), inside) << "window op " << op;
      ASSERT_EQ(w.Data()[w.Length()], 0);
      ASSERT_EQ(w.Start(), before.size());
      ASSERT_EQ(w.Remaining(), inside.size() + after.size());
    }
  }
  // The window closed at the end of the block above, so the parent must now equal the three pieces
  // joined.
  model = before + inside + after;
}

TEST(StringModel, RandomEditsMatchTheModel) {
  const testing_support::TestSeed seed(20261215);
  Model random(seed);
  // There are 200 rounds of 60 steps. Ops 5 and 6 both open a window, so two steps in seven go
  // through EditWindow.
  for (int round = 0; round < 200; ++round) {
    OwnedString s;
    std::u16string model;
    for (int step = 0; step < 60; ++step) {
      const std::uint32_t op = random.Below(7);
      if (op == 0) {
        const std::u16string more = random.Text(30);
        s.Append(Native(more));
        model += more;
      } else if (op == 1) {
        const auto at = static_cast<std::uint16_t>(random.Below(model.size() + 3));
        const auto n = static_cast<std::uint16_t>(random.Below(12));
        s.Erase(at, n);
        // at may lie up to two units past the end. Erase ignores a start beyond the text, but
        // std::u16string::erase would throw there, hence the guard.
        if (at < model.size()) model.erase(at, n);
      } else if (op == 2) {
        const auto n = static_cast<std::uint16_t>(random.Below(model.size() + 3));
        s.Truncate(n);
        // Truncating to a length at or above the current one changes nothing.
        model.resize(std::min<std::size_t>(model.size(), n));
      } else if (op == 3) {
        model = random.Text(50);
        s.Assign(Native(model));
      } else if (op == 4) {
        // Compact only changes the capacity, so the model stays the same.
        s.Compact();
      } else {
        EditWindow(random, s, model);
        // A fatal failure inside EditWindow only returns from that helper, so the test stops here
        // and reports the step where the run diverged.
        if (::testing::Test::HasFatalFailure()) {
          FAIL() << "seed " << seed << " round " << round << " step " << step;
        }
      }
      ExpectSame(s, model, "after an edit");
      if (::testing::Test::HasFatalFailure()) {
        FAIL() << "seed " << seed << " round " << round << " step " << step << " op " << op;
      }
    }
  }
}

}  // namespace
}  // namespace vx
