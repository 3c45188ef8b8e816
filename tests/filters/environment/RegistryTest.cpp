// The registry through the loaded library: which identifiers each kind of
// context answers, with a probe call through every table that tells its
// procedure apart; identifiers that must give null; the caseless matcher
// factory; and the library boundary (one export, fresh statics on reopen).
// The identifiers are written out here, not taken from the shared header, so
// a typo there fails these tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConcreteSyntax.h"
#include "FilterLibrary.h"
#include "MessageObject.h"
#include "OwnedString.h"
#include "ServiceObject.h"
#include "ServiceTables.h"

namespace vx {
namespace {

using GetGlobalContext = void*() noexcept;

// Each test gets a freshly opened library; TearDown can run twice, once called by a test before
// reloading and again by the framework, so it empties held_ and nulls global_ after releasing
// them.
class EnvironmentLibrary : public ::testing::Test {
 protected:
  void SetUp() override { Load(); }
  void TearDown() override {
    // Held objects go first, then the global context, all while the library that handed them out
    // is still open.
    for (MessageObject* object : held_) object->Release();
    held_.clear();
    if (global_ != nullptr) global_->Release();
    global_ = nullptr;
    library_.Close();
  }

  void Load() {
    // A failed ASSERT in this helper returns from Load only; the failure is still recorded against
    // the test.
    ASSERT_TRUE(library_.Open(VX_ENVIRONMENT_LIBRARY)) << library_.Error();
    getGlobal_ = library_.Symbol<GetGlobalContext>("vxEnvGetGlobalContext");
    ASSERT_NE(getGlobal_, nullptr);
    // Each call to the exported function adds a reference to the one global context; this one is
    // given back in TearDown.
    global_ = static_cast<MessageObject*>(getGlobal_());
  }

  // A context of the given kind: 0 the global one, 1 and 2 from its
  // CONTEXT texts.
  MessageObject* ContextOfKind(int kind) {
    // The global context is returned without Hold, since global_ already owns a reference that
    // TearDown releases on its own.
    if (kind == 0) return global_;
    return Hold(QueryService(global_, kind == 1
                                          ? "+//ISBN 0-93827::HVN//CONTEXT General Personal and Cultural Settings//EN"
                                          : "+//ISBN 0-93827::HVN//CONTEXT SGML Declaration in Context//EN"));
  }

  // Keeps a reference until the test ends.
  MessageObject* Hold(MessageObject* object) {
    // Null answers are not stored, so TearDown never calls Release through a null pointer.
    if (object != nullptr) held_.push_back(object);
    return object;
  }

  FilterLibrary library_;
  GetGlobalContext* getGlobal_ = nullptr;
  MessageObject* global_ = nullptr;
  // Objects whose references this fixture owns; each is released once in TearDown.
  std::vector<MessageObject*> held_;
};

uint16_t Match(MessageObject* object, const std::u16string& text) {
  const auto* table = ServiceTable<Matcher>(object);
  // The table's own address goes in as the first argument, as every table procedure here is
  // called.
  return table->Match(table, text.data(), static_cast<uint16_t>(text.size()));
}

// What a matcher accepts of each of these texts tells the eight type
// matchers apart.
std::vector<int> MatcherProfile(MessageObject* object) {
  // Five fixed texts, then MinimumLength; the SGML name matcher, for one, gives 3 0 0 1 0 1.
  std::vector<int> profile;
  for (const char16_t* text : {u"a-b", u"1a", u"\r\n", u"C:\\x y", u" "}) {
    profile.push_back(Match(object, text));
  }
  profile.push_back(ServiceTable<Matcher>(object)->MinimumLength);
  return profile;
}

std::vector<int> ComparerProfile(MessageObject* object) {
  const auto* table = ServiceTable<Comparer>(object);
  std::vector<int> profile;
  for (auto [a, b] : {std::pair{u"\u00E9", u"E"}, std::pair{u"E", u"e"}, std::pair{u"a", u"B"}}) {
    // Both sides are passed a length of 1, so only the first unit of each is compared.
    profile.push_back(table->Compare(table, a, b, 1, 1));
  }
  return profile;
}

// A probe through the object's table; the same text for objects with the
// same procedures, a different one otherwise.
using Probe = std::string (*)(MessageObject*);

std::string ProbeMatcher(MessageObject* object) {
  std::string text;
  for (int n : MatcherProfile(object)) text += std::to_string(n) + " ";
  return text;
}

std::string ProbeComparer(MessageObject* object) {
  std::string text;
  for (int n : ComparerProfile(object)) text += std::to_string(n) + " ";
  return text;
}

std::string ProbeFormat(MessageObject* object) {
  const auto* table = ServiceTable<Format>(object);
  // Thirty-two bytes of room, more than the eight-byte encoding of x and U+263A needs.
  char16_t buffer[16] = u"x\u263A";
  uint16_t bytes = 0;
  // The size call runs before Encode rewrites the buffer in place, so it sees the original two
  // units.
  table->EncodedSize(table, &bytes, buffer, 2);
  const uint16_t length = table->Encode(table, buffer, 2, sizeof buffer);
  // Identity keeps two units and reports 2 * 2 + 2 = 6 bytes; the reference formats give
  // "x&#9786;" of 8 bytes and 2 * 8 + 2 = 18.
  if (length == 2 && bytes == 6) return "identity";
  return std::string(reinterpret_cast<const char*>(buffer), length) + " " + std::to_string(bytes);
}

std::string ProbeMetric(MessageObject* object) {
  const auto* table = ServiceTable<Metric>(object);
  return std::to_string(table->AtomLength(table, u"abc", 3));
}

std::string ProbeMutator(MessageObject* object) {
  const auto* table = ServiceTable<Mutator>(object);
  char16_t text[] = u"a\u00DE\u00FE";
  uint16_t bytes = 0;
  // Size first, then the in-place map; the byte count is 2 * 3 + 2 = 8 for either case mapping.
  table->MappedSize(table, &bytes, text, 3);
  table->Map(table, text, 3);
  // Every unit is below 256, so narrowing to char keeps it, giving "a\xFE\xFE" for lower case.
  return std::string(text, text + 3) + " " + std::to_string(bytes);
}

std::string ProbeSeeker(MessageObject* object) {
  const auto* table = ServiceTable<Seeker>(object);
  return std::to_string(table->Seek(table, u"abc def", 7, 0));
}

std::string ProbeSyntax(MessageObject* object) {
  // The table is a single pointer to the syntax record; Delimiters[1] is COM "--" and
  // Quantities[10] is NAMELEN 8, giving "-8".
  const ConcreteSyntax* syntax = *ServiceTable<const ConcreteSyntax*>(object);
  return std::string(1, static_cast<char>(syntax->Delimiters[1][0])) + std::to_string(syntax->Quantities[10]);
}

std::string ProbeContext(MessageObject* object) {
  // Only a kind-2 context answers the SGML name type.
  MessageObject* name = QueryService(object, "+//ISBN 0-93827::HVN//XSTYPE SGML Name in Context//EN");
  if (name == nullptr) return "kind 0 or 1";
  // The probe gives back its own reference so the caller's count checks stay exact.
  name->Release();
  return "kind 2";
}

std::string ProbeFactory(MessageObject* object) {
  MessageObject* matcher = CreateInstance(object);
  if (matcher == nullptr) return "none";
  // The count is read before Release, which deletes a fresh instance whose count is 1.
  const std::string count = std::to_string(matcher->refCount);
  matcher->Release();
  return "matcher " + count;
}

struct RegistryRow {
  const char* identifier;
  // Identifiers that contexts of kind 0 and 1 must answer with null.
  bool sgmlOnly;
  Probe probe;
  const char* expected;
};

const RegistryRow kRows[] = {
    {"+//ISBN 0-93827::HVN//CONTEXT General Personal and Cultural Settings//EN", false, ProbeContext, "kind 0 or 1"},
    {"+//ISBN 0-93827::HVN//CONTEXT SGML Declaration in Context//EN", false, ProbeContext, "kind 2"},
    {"+//ISBN 0-93827::HVN//ENVCLASS Caseless Matching XSTypes in Context//EN", false, ProbeFactory, "matcher 1"},
    {"+//ISBN 0-93827::HVN//XSCMP Case Sensitive Match in Context//EN", false, ProbeComparer, "1 -1 1 "},
    {"+//ISBN 0-93827::HVN//XSCMP Caseless Match in Context//EN", false, ProbeComparer, "0 0 -1 "},
    {"+//ISBN 0-93827::HVN//XSCMP Tessel Title Match//EN", false, ProbeComparer, "0 0 -1 "},
    {"+//ISBN 0-93827::HVN//XSCMP Visual Sort Order in Context//EN", false, ProbeComparer, "1 -1 -1 "},
    {"+//ISBN 0-93827::HVN//XSFORMAT Standard Representation in Context//EN", false, ProbeFormat, "identity"},
    {"+//ISBN 0-93827::HVN//XSFORMAT ISO 8859 with Standard Numeric References//EN", false, ProbeFormat, "x&#9786; 18"},
    {"+//ISBN 0-93827::HVN//XSFORMAT System Specific Display Format//EN", false, ProbeFormat, "x&#9786; 18"},
    {"+//ISBN 0-93827::HVN//XSFORMAT System Specific Editing Format//EN", false, ProbeFormat, "x&#9786; 18"},
    {"+//ISBN 0-93827::HVN//XSFORMAT Operating System Path Name//EN", false, ProbeFormat, "x&#9786; 18"},
    {"+//ISBN 0-93827::HVN//XSMETRIC Atom Length in Context//EN", false, ProbeMetric, "1"},
    {"+//ISBN 0-93827::HVN//XSMETRIC Standard String Length in Context//EN", false, ProbeMetric, "3"},
    {"+//ISBN 0-93827::HVN//XSMUT Lower Case in Context//EN", false, ProbeMutator, "a\xFE\xFE 8"},
    {"+//ISBN 0-93827::HVN//XSMUT Upper Case in Context//EN", false, ProbeMutator, "A\xDE\xDE 8"},
    {"+//ISBN 0-93827::HVN//XSSEEKER Best Breaking Position in Context//EN", false, ProbeSeeker, "3"},
    // Texts "a-b", "1a", CR LF, "C:\x y", " ", then the minimum length.
    {"+//ISBN 0-93827::HVN//XSTYPE Line Termination String//EN", false, ProbeMatcher, "0 0 2 0 0 1 "},
    {"+//ISBN 0-93827::HVN//XSTYPE Tessel Title//EN", false, ProbeMatcher, "3 2 2 6 1 1 "},
    {"+//ISBN 0-93827::HVN//XSTYPE SGML Name in Context//EN", true, ProbeMatcher, "3 0 0 1 0 1 "},
    {"+//ISBN 0-93827::HVN//XSTYPE SGML Name Token in Context//EN", true, ProbeMatcher, "3 2 0 1 0 1 "},
    {"+//ISBN 0-93827::HVN//XSTYPE SGML Number in Context//EN", true, ProbeMatcher, "0 1 0 0 0 1 "},
    {"+//ISBN 0-93827::HVN//XSTYPE SGML Number Token in Context//EN", true, ProbeMatcher, "0 2 0 0 0 1 "},
    {"+//ISBN 0-93827::HVN//XSTYPE White Space Character in Context//EN", false, ProbeMatcher, "0 0 1 0 1 1 "},
    {"+//ISBN 0-93827::HVN//XSTYPE Operating System Path Name//EN", false, ProbeMatcher, "3 2 0 4 0 1 "},
    {"+//ISBN 0-93827::HVN//ENVPTR Default 1.0 Concrete Syntax in Context//EN", false, ProbeSyntax, "-8"},
};

TEST_F(EnvironmentLibrary, EveryContextAnswersItsIdentifiers) {
  // Guards the table itself, so a dropped row cannot pass unnoticed.
  EXPECT_EQ(std::size(kRows), 26u);
  for (int kind : {0, 1, 2}) {
    MessageObject* context = ContextOfKind(kind);
    ASSERT_NE(context, nullptr);
    for (const RegistryRow& row : kRows) {
      SCOPED_TRACE(std::string(row.identifier) + " of kind " + std::to_string(kind));
      MessageObject* first = QueryService(context, row.identifier);
      if (row.sgmlOnly && kind != 2) {
        EXPECT_EQ(first, nullptr);
        continue;
      }
      ASSERT_NE(first, nullptr);
      // The starting count is read, not assumed, because the fixture or earlier rows may already
      // hold references to static objects.
      const uint32_t count = first->refCount;
      // The same object again, one more reference; the extra argument
      // changes nothing.
      int marker = 0;
      MessageObject* second = QueryService(context, row.identifier, &marker);
      EXPECT_EQ(second, first);
      // A second query hands back the same object with one more reference, so services are shared
      // rather than made per query.
      EXPECT_EQ(first->refCount, count + 1);
      // Objects answered by a query have no owner, unlike the instances the factory makes.
      EXPECT_EQ(first->owner, nullptr);
      EXPECT_EQ(row.probe(first), row.expected);
      second->Release();
      first->Release();
      // Two releases for two queries end one below the count read after the first query, back
      // where it was before it.
      EXPECT_EQ(first->refCount, count - 1);
    }
  }
}

TEST_F(EnvironmentLibrary, SharedAndSeparateObjects) {
  auto object = [&](const char* id) { return Hold(QueryService(global_, id)); };
  // The four reference formats share one object, while the two caseless comparers, though their
  // probes agree, are separate objects.
  MessageObject* iso = object("+//ISBN 0-93827::HVN//XSFORMAT ISO 8859 with Standard Numeric References//EN");
  EXPECT_EQ(object("+//ISBN 0-93827::HVN//XSFORMAT System Specific Display Format//EN"), iso);
  EXPECT_EQ(object("+//ISBN 0-93827::HVN//XSFORMAT System Specific Editing Format//EN"), iso);
  EXPECT_EQ(object("+//ISBN 0-93827::HVN//XSFORMAT Operating System Path Name//EN"), iso);
  EXPECT_NE(object("+//ISBN 0-93827::HVN//XSCMP Caseless Match in Context//EN"),
            object("+//ISBN 0-93827::HVN//XSCMP Tessel Title Match//EN"));
  // Every context hands out the same two contexts.
  MessageObject* sgml = ContextOfKind(2);
  // A kind-2 context asked for its own identifier returns itself.
  EXPECT_EQ(Hold(QueryService(sgml, "+//ISBN 0-93827::HVN//CONTEXT SGML Declaration in Context//EN")), sgml);
  EXPECT_EQ(Hold(QueryService(sgml, "+//ISBN 0-93827::HVN//XSCMP Tessel Title Match//EN")),
            object("+//ISBN 0-93827::HVN//XSCMP Tessel Title Match//EN"));
}

TEST_F(EnvironmentLibrary, UnknownAndMalformedIdentifiersGiveNull) {
  const std::string cut = "+//ISBN 0-";
  const char* const identifiers[] = {
      "+//ISBN 0-93828::HVN//XSCMP Caseless Match in Context//EN",  // other owner
      "+//isbn 0-93827::HVN//XSCMP Caseless Match in Context//EN",
      "+//ISBN 0-93827::HVN//xscmp Caseless Match in Context//EN",
      "+//ISBN 0-93827::HVN//XSCMPCaseless Match in Context//EN",    // blank missing
      "+//ISBN 0-93827::HVN//XSCMP  Caseless Match in Context//EN",  // blank doubled
      "+//ISBN 0-93827::HVN//XSCMP CASELESS MATCH IN CONTEXT//EN",
      "+//ISBN 0-93827::HVN//XSCMP Caseless Match in Context//EN ",  // after //EN
      "+//ISBN 0-93827::HVN//XSCMP Caseless Match in Context//ENX",
      "+//ISBN 0-93827::HVN//XSCMP Caseless Match in Context//",
      "+//ISBN 0-93827::HVN//XSCMP XSCMP Caseless Match in Context//EN",
      "+//ISBN 0-93827::HVN//XSTYPE ENVPTR Default 1.0 Concrete Syntax in Context//EN",
      "+//ISBN 0-93827::HVN//XSTYPE Caseless Match in Context//EN",  // text of another keyword
      "+//ISBN 0-93827::HVN//XSBOGUS Caseless Match in Context//EN",
      "+//ISBN 0-93827::HVN//",
      "+//ISBN 0-93827::HVN/",
      "",
  };
  for (const char* id : identifiers) {
    // The slot starts non-null so the check proves Dispatch writes null rather than leaving it
    // alone.
    MessageObject* result = reinterpret_cast<MessageObject*>(0x1);
    // Message 1 takes the result slot, the identifier and a trailing null argument; each malformed
    // identifier still returns 0.
    EXPECT_EQ(Dispatch(global_, 1, &result, id, nullptr), 0) << id;
    EXPECT_EQ(result, nullptr) << id;
  }
  // The prefix cut at 10 bytes, alone in a block of its own size: under ASan
  // a read past its terminator is caught.
  auto block = std::make_unique<char[]>(cut.size() + 1);
  // Exactly the ten bytes and their terminator, so any read past the terminator leaves the
  // allocation.
  std::memcpy(block.get(), cut.c_str(), cut.size() + 1);
  EXPECT_EQ(QueryService(global_, block.get()), nullptr);
  // A null identifier also gives null.
  EXPECT_EQ(QueryService(global_, nullptr), nullptr);
  // Too few argument slots: no answer.
  MessageObject* result = nullptr;
  EXPECT_EQ(Dispatch(global_, 1, &result, "+//ISBN 0-93827::HVN//XSCMP Tessel Title Match//EN"), 0);
  EXPECT_EQ(result, nullptr);
  // Message numbers other than 1 get nothing.
  EXPECT_EQ(Dispatch(global_, 2, &result, "+//ISBN 0-93827::HVN//XSCMP Tessel Title Match//EN", nullptr), 0);
}

TEST_F(EnvironmentLibrary, TheFactoryMakesOwnedCaselessMatchers) {
  MessageObject* factory =
      Hold(QueryService(global_, "+//ISBN 0-93827::HVN//ENVCLASS Caseless Matching XSTypes in Context//EN"));
  ASSERT_NE(factory, nullptr);
  // A first instance stays alive for the whole test so the owner's count can be compared against
  // it.
  MessageObject* keep = CreateInstance(factory);
  ASSERT_NE(keep, nullptr);
  MessageObject* owner = keep->owner;
  ASSERT_NE(owner, nullptr);
  // Read while one instance exists, so the later counts are relative to it.
  const uint32_t ownerCount = owner->refCount;

  MessageObject* matcher = CreateInstance(factory);
  ASSERT_NE(matcher, nullptr);
  EXPECT_EQ(matcher->refCount, 1u);
  EXPECT_EQ(matcher->owner, owner);
  // Each new instance takes a reference on the shared owner.
  EXPECT_EQ(owner->refCount, ownerCount + 1);
  EXPECT_EQ(ServiceTable<Matcher>(matcher)->MinimumLength, 0);
  // With no pattern yet the minimum is 0 and nothing is accepted.
  EXPECT_EQ(Match(matcher, u"abc"), 0);

  struct Case {
    std::u16string pattern;
    int stored;
    uint16_t minimum;
    std::u16string text;
    uint16_t accepted;
  };
  const Case cases[] = {
      {u"--", 1, 1, u"--x", 2},
      {u"--", 1, 1, u"-x", 0},
      {u"e", 1, 1, u"\u00C9", 1},
      {u"", 1, 0, u"abc", 0},
  };
  for (const Case& c : cases) {
    OwnedString pattern(nullptr, c.pattern.data(), static_cast<uint16_t>(c.pattern.size()));
    // Setting a pattern returns 1 even for the empty one, which then gives minimum 0 and matches
    // nothing.
    EXPECT_EQ(SetMatcherPattern(matcher, pattern), c.stored);
    EXPECT_EQ(ServiceTable<Matcher>(matcher)->MinimumLength, c.minimum);
    EXPECT_EQ(Match(matcher, c.text), c.accepted);
  }

  // Null units, or more than a string holds: an empty pattern and 0.
  OwnedString dash(nullptr, u"-", 1);
  ASSERT_EQ(SetMatcherPattern(matcher, dash), 1);
  // The dash pattern is set first so the checks show the bad call cleared it rather than leaving
  // the old pattern.
  EXPECT_EQ(Dispatch(matcher, 1, static_cast<const char16_t*>(nullptr), 3), 0);
  EXPECT_EQ(ServiceTable<Matcher>(matcher)->MinimumLength, 0);
  EXPECT_EQ(Match(matcher, u"-"), 0);
  const std::u16string huge(40000, u'a');
  ASSERT_EQ(SetMatcherPattern(matcher, dash), 1);
  // The 40000 units fit a 16-bit length yet are refused, and the pattern is cleared as with null
  // units.
  EXPECT_EQ(Dispatch(matcher, 1, huge.data(), static_cast<uint16_t>(huge.size())), 0);
  EXPECT_EQ(ServiceTable<Matcher>(matcher)->MinimumLength, 0);
  EXPECT_EQ(Match(matcher, u"-"), 0);
  EXPECT_EQ(Dispatch(matcher, 1, dash.Data()), 0);  // too few slots

  matcher->Release();  // deleted through the library's owner
  // Deleting the instance gives back exactly the reference it took on the owner.
  EXPECT_EQ(owner->refCount, ownerCount);
  keep->Release();
  // Releasing the first instance drops the owner one below the count read while it was alive.
  EXPECT_EQ(owner->refCount, ownerCount - 1);
}

TEST_F(EnvironmentLibrary, StaticObjectsSurviveExtraReleases) {
  MessageObject* metric = QueryService(global_, "+//ISBN 0-93827::HVN//XSMETRIC Atom Length in Context//EN");
  ASSERT_NE(metric, nullptr);
  const uint32_t count = metric->refCount;
  // Three releases more than the count, yet the count stays at 0 instead of wrapping.
  for (uint32_t i = 0; i < count + 3; ++i) metric->Release();
  EXPECT_EQ(metric->refCount, 0u);
  // Querying again gives the same static object at count 1, and it still works.
  EXPECT_EQ(QueryService(global_, "+//ISBN 0-93827::HVN//XSMETRIC Atom Length in Context//EN"), metric);
  EXPECT_EQ(metric->refCount, 1u);
  EXPECT_EQ(ProbeMetric(metric), "1");
  metric->Release();
}

TEST_F(EnvironmentLibrary, AServiceWorksThroughTheTestsOwnStrings) {
  MessageObject* format = Hold(QueryService(global_, "+//ISBN 0-93827::HVN//XSFORMAT Operating System Path Name//EN"));
  ASSERT_NE(format, nullptr);
  // Twelve units: "dir/", U+263A, "&#1" and ".txt".
  OwnedString name(nullptr, u"dir/\u263A&#1.txt", 12);
  // With a format set, the string's units are replaced by that format's narrow text, read here up
  // to its terminator; the & becomes &#38;, so the literal "&#1" cannot be taken for a reference.
  name.SetFormat(ServiceTable<Format>(format));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.Data())), "dir/&#9786;&#38;#1.txt");
  name.SetFormat(nullptr);
  // Clearing the format converts back to the original 12 units.
  EXPECT_EQ(std::u16string(name.Data(), name.Length()), u"dir/\u263A&#1.txt");
}

TEST_F(EnvironmentLibrary, OneGlobalContextAndFreshStaticsAfterReopening) {
  const uint32_t count = global_->refCount;
  MessageObject* again[3];
  // Each call adds one reference to the same object.
  for (MessageObject*& context : again) context = static_cast<MessageObject*>(getGlobal_());
  for (MessageObject* context : again) EXPECT_EQ(context, global_);
  EXPECT_EQ(global_->refCount, count + 3);
  for (MessageObject* context : again) context->Release();

  // Leave a count behind, then unload: a reopened library builds its statics
  // anew (count 1 for the library, 1 for the caller).
  Hold(QueryService(global_, "+//ISBN 0-93827::HVN//XSSEEKER Best Breaking Position in Context//EN"))->AddRef();
  // TearDown releases everything but the extra reference taken above, then closes the library.
  TearDown();
  Load();
  // Two, not the old count, shows the global context was rebuilt: 1 for the library and 1 held by
  // global_.
  EXPECT_EQ(global_->refCount, 2u);
  MessageObject* seeker =
      Hold(QueryService(global_, "+//ISBN 0-93827::HVN//XSSEEKER Best Breaking Position in Context//EN"));
  ASSERT_NE(seeker, nullptr);
  // The seeker likewise starts over at 2 instead of carrying the extra reference.
  EXPECT_EQ(seeker->refCount, 2u);
}

}  // namespace
}  // namespace vx
