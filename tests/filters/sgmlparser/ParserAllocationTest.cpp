// Memory that runs out at every allocation in turn: making the instance then
// gives null or an instance that works, and a run ends in ParseDone with every stream closed, whatever
// allocation failed. The leak checker of the sanitizer build watches both.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>

#include "FakeHost.h"
#include "SgmlParser.h"

namespace {

// Allocations left before a nothrow allocation fails; 0 when disarmed. The
// parser and the foundation allocate only through nothrow new.
long allocationsUntilFailure = 0;
bool failed = false;

void FailNth(long n) {
  allocationsUntilFailure = n;
  failed = false;
}

}  // namespace

namespace {

// The failing allocation, or the matching throwing form (so that scalar and
// array blocks stay what their deletes expect).
template <typename Allocate>
void* Take(Allocate allocate) noexcept {
  if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) {
    failed = true;
    return nullptr;
  }
  try {
    return allocate();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return Take([bytes] { return ::operator new(bytes); });
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return Take([bytes] { return ::operator new[](bytes); });
}

namespace vx::sgml {
namespace {

FakeHost TwentyLines() {
  FakeHost host;
  host.mainText =
      "<!ENTITY % inner \"<!ELEMENT (p|q) - O (#PCDATA|a)*>\">\n"
      "<!ENTITY % outer SYSTEM \"outer.ent\">\n"
      "<!NOTATION n SYSTEM \"n.exe\">\n"
      "<!ATTLIST #NOTATION n w CDATA #IMPLIED>\n"
      "<!ENTITY pic SYSTEM \"p.gif\" NDATA n [w=\"1\"]>\n"
      "%inner;\n"
      "%outer;\n"
      "<!ELEMENT a - - (b,c?)+ -(d) +(e)>\n"
      "<!ATTLIST a x CDATA \"v\" n NUMBER \"1\" t (r|s) s>\n"
      "<!ELEMENT (b|c|d|e) - - EMPTY>\n"
      "<!-- a comment -- -- and another -->\n"
      "<![ IGNORE [ <!ELEMENT z - - ANY> ]]>\n"
      "<![ INCLUDE [ <!ELEMENT y - - ANY> ]]>\n"
      "<!ENTITY st STARTTAG \"p\">\n"
      "<!ENTITY c \"&#65;&#TAB;\">\n"
      "<!SHORTREF m \"-\" st>\n"
      "<!USEMAP m a>\n"
      "<?pi x>\n"
      "<!ENTITY % late \"%inner;\">\n"
      "%late;\n";
  host.entities["outer.ent"] = "<!ELEMENT o - - ANY>\n<!ENTITY % in2 \"<!ELEMENT i - - ANY>\">%in2;\n";
  return host;
}

// An instance made despite a failed allocation (one that it could do
// without, such as a stack's first chunk) still runs to its end.
TEST(ParserAllocation, AFailedAllocationWhileOpeningGivesNullOrAWorkingInstance) {
  const FakeHost host = TwentyLines();
  for (long n = 1;; ++n) {
    FailNth(n);
    std::unique_ptr<SgmlParser> parser(FakeHost::Open());
    const bool hit = failed;
    FailNth(0);
    SCOPED_TRACE(n);
    if (parser) {
      FakeSession session(host, *parser);
      while (session.Step()) {
      }
      EXPECT_TRUE(session.run.done);
      EXPECT_EQ(session.run.closedInputs.size(), session.run.openedInputs);
    }
    if (!hit) {
      EXPECT_TRUE(parser);
      break;
    }
  }
}

TEST(ParserAllocation, EveryFailedAllocationDuringARunEndsInParseDone) {
  const FakeHost host = TwentyLines();
  std::unique_ptr<SgmlParser> parser(FakeHost::Open());
  ASSERT_TRUE(parser);
  {
    FakeSession clean(host, *parser);
    while (clean.Step()) {
    }
    ASSERT_TRUE(clean.run.done);
    ASSERT_TRUE(clean.run.messages.empty()) << clean.run.messages[0].text;
  }
  for (long n = 1;; ++n) {
    FailNth(n);
    FakeSession session(host, *parser);
    while (session.Step()) {
    }
    const bool hit = failed;
    FailNth(0);
    SCOPED_TRACE(n);
    EXPECT_TRUE(session.run.done);
    EXPECT_EQ(session.run.closedInputs.size(), session.run.openedInputs);
    if (!hit) {
      // The run has allocations to fail at all.
      EXPECT_GT(n, 20);
      break;
    }
  }
}

}  // namespace
}  // namespace vx::sgml
