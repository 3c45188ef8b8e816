// Hand-written prologs: per document the status, PrologEnd, the parameter
// entities kept, and after a parsed prolog both stacks back at depth 1.
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "converter/prolog/parameter_entities.h"
#include "tests/converter/prolog/prolog_fixture.h"
#include "tests/support/unprivileged.h"

namespace sg2prs::testing {
namespace {

// An expected parameter entity; an absent optional means the report must show the entity without
// that part, which is not the same as an empty string.
struct Parameter {
  std::string Name;
  std::uint32_t Kind = kMemoryEntity;
  std::uint8_t TextKind = kPlainText;
  std::optional<std::string> Text, PublicId, SystemId;
};

// An entity with text and neither identifier.
Parameter Internal(std::string name, std::string text, std::uint8_t textKind = kPlainText) {
  return {std::move(name), kMemoryEntity, textKind, std::move(text), {}, {}};
}
// An entity with identifiers only; either may be absent.
Parameter External(std::string name, std::optional<std::string> publicId, std::optional<std::string> systemId) {
  return {std::move(name), kExternalEntity, kPlainText, {}, std::move(publicId), std::move(systemId)};
}

constexpr std::int64_t kWhole = -1;  // PrologEnd at the end of the document

// One document and what its pass must report.
struct Case {
  std::string Name;
  std::string Document;
  std::uint32_t Status;
  std::int64_t End;  // kWhole, or the offset
  std::vector<Parameter> Parameters = {};
  bool StatusOnly = false;  // the parameter entities are not compared
};

// Wraps declarations in an internal subset, so a whole-document PrologEnd is the offset after the
// closing ]>.
std::string Subset(const std::string& declarations) { return "<!DOCTYPE d [\n" + declarations + "\n]>"; }

class PrologTable : public PrologTest {
 protected:
  void Check(const Case& c) {
    SCOPED_TRACE(c.Name);
    const PrologPassReport report = Pass(c.Document);
    EXPECT_EQ(report.Status, c.Status);
    // kWhole is resolved to the document's size; any other value is the offset itself.
    EXPECT_EQ(report.PrologEnd, c.End == kWhole ? c.Document.size() : static_cast<std::uint64_t>(c.End));
    // Only a parsed prolog must leave the mode and entity stacks at depth 1.
    if (report.Status == 0) {
      EXPECT_EQ(report.ModeDepth, 1);
      EXPECT_EQ(report.EntityDepth, 1);
    }
    // Returns before the parameters and the heap are checked.
    if (c.StatusOnly) return;
    // Compared by position, so each expected list follows the report's order, which in these cases
    // is by name in byte order, with E before e.
    ASSERT_EQ(report.Parameters.size(), c.Parameters.size());
    for (std::size_t i = 0; i < c.Parameters.size(); ++i) {
      const PrologPassReport::Parameter& got = report.Parameters[i];
      const Parameter& want = c.Parameters[i];
      SCOPED_TRACE(want.Name);
      EXPECT_EQ(got.Name, want.Name);
      EXPECT_EQ(got.Kind, want.Kind);
      EXPECT_EQ(got.TextKind, want.TextKind);
      // Presence is checked apart from the value, so an empty text still differs from none at all.
      EXPECT_EQ(got.HasText, want.Text.has_value());
      if (want.Text) {
        EXPECT_EQ(got.Text, *want.Text);
      }
      EXPECT_EQ(got.HasPublicId, want.PublicId.has_value());
      if (want.PublicId) {
        EXPECT_EQ(got.PublicId, *want.PublicId);
      }
      EXPECT_EQ(got.HasSystemId, want.SystemId.has_value());
      if (want.SystemId) {
        EXPECT_EQ(got.SystemId, *want.SystemId);
      }
    }
    EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u);
  }
};

TEST_F(PrologTable, OneRowPerDeclarationKind) {
  // Rows without a list expect no parameter entities kept. In the entities row only the % entities
  // are kept; MD, MS, STARTTAG and ENDTAG text is stored with its delimiters (MS as
  // <![IGNORE[]]>), while PI and plain text are stored as written; p has both identifiers, q only
  // a public one, and s only a system one.
  const std::vector<Case> cases = {
      {"element declarations",
       Subset("<!ELEMENT (a|b) - O (#PCDATA|a)* >\n<!ELEMENT e o o (x,(y|z)+,w?)*>\n"
              "<!ELEMENT f - - ANY -(a) +(b)>\n<!ELEMENT g - - (#pcdata)>\n<!ELEMENT h EMPTY>\n"
              "<!ELEMENT i - - (j & k) +(l|m)>"),
       0, kWhole},
      {"attribute lists",
       Subset("<!ATTLIST (a|b) id ID #IMPLIED type (x|y|z) x n NOTATION (gif|png) #REQUIRED\n"
              "  v CDATA #FIXED \"1\" w NMTOKEN nm u NUMBER 12 s CDATA 'q'>\n"
              "<!ATTLIST #NOTATION gif a CDATA #IMPLIED>"),
       0, kWhole},
      {"entities",
       Subset("<!ENTITY % p PUBLIC \"-//X//EN\" \"p.ent\">\n<!ENTITY % s SYSTEM 's.ent'>\n"
              "<!ENTITY % q PUBLIC \"-//Q//EN\">\n<!ENTITY % l \"lit\">\n"
              "<!ENTITY g SYSTEM \"g.gif\" NDATA gif [a=1 b c = \"v\"]>\n<!ENTITY h SYSTEM \"h.sgm\" SUBDOC>\n"
              "<!ENTITY #DEFAULT \"x\">\n<!ENTITY c CDATA \"<c>\">\n<!ENTITY t STARTTAG \"b\">\n"
              "<!ENTITY % md MD \"ELEMENT a - - ANY\">\n<!ENTITY % st STARTTAG \"b\">\n"
              "<!ENTITY % et ENDTAG \"b\">\n<!ENTITY % ms MS \"IGNORE[\">\n<!ENTITY % pi PI \"x\">"),
       0,
       kWhole,
       {Internal("et", "</b>", kEndTagText), Internal("l", "lit"),
        Internal("md", "<!ELEMENT a - - ANY>", kMarkupDeclarationText),
        Internal("ms", "<![IGNORE[]]>", kMarkedSectionText), External("p", "-//X//EN", "p.ent"),
        Internal("pi", "x", kPiText), External("q", "-//Q//EN", {}), External("s", {}, "s.ent"),
        Internal("st", "<b>", kStartTagText)}},
      {"notations",
       Subset("<!NOTATION gif SYSTEM \"viewer\">\n<!NOTATION n PUBLIC \"-//N//EN\">\n<!NOTATION m SYSTEM>"), 0, kWhole},
      {"short references and maps",
       Subset("<!SHORTREF map \"&#RS;B\" rsb -- a comment -- '\"' quot\n  \"&#TAB;\" tab>\n"
              "<!USEMAP map (a|b)>\n<!USEMAP #EMPTY a>\n<!USEMAP map>"),
       0, kWhole},
  };
  for (const Case& c : cases) Check(c);
  // The MD entity's text is the declaration with its delimiters: 20 characters.
  const PrologPassReport report = Pass(Subset("<!ENTITY % md MD \"ELEMENT a - - ANY\">"));
  ASSERT_EQ(report.Parameters.size(), 1u);
  EXPECT_EQ(report.Parameters[0].Text.size(), 20u);
}

// In the literal row, &#RE;, &#rs;, &#SPACE;, &#TAB;, &#65; and &#37; give characters, with
// function names matched without regard to case; &#x2019; gives nothing, and &amp; stays as
// written; %a ends at ] as well as at ;, and the % from &#37; is not read as a reference.
TEST_F(PrologTable, ParameterEntitiesSectionsAndReferences) {
  // The INCLUDE section inside an ignored one is ignored too. In the marked sections row, IGNORE
  // from %r; drops no, INCLUDE and TEMP contents are read, the CDATA section ends at the first ]]>
  // despite the inner <![, and with INCLUDE IGNORE together no2 is not kept.
  const std::string ignored = "<![ IGNORE [ <![ INCLUDE [ ]]> <!ELEMENT x - - ANY> ]]>";
  // A reference to an entity inside its own literal finds it undeclared and fails with 1, while an
  // undeclared reference between declarations passes as a separator. A name alone puts PrologEnd
  // at 15, just after the > of <!DOCTYPE html>, leaving <html> to the instance.
  const std::vector<Case> cases = {
      {"the first definition binds", Subset("<!ENTITY % e 'x'> <!ENTITY % e 'y'>"), 0, kWhole, {Internal("e", "x")}},
      {"names differ in case",
       Subset("<!ENTITY % e 'x'> <!ENTITY % E 'y'>"),
       0,
       kWhole,
       {Internal("E", "y"), Internal("e", "x")}},
      {"marked sections",
       Subset("<!ENTITY % r \"IGNORE\">\n<![ %r; [ <!ELEMENT x - - ANY> <!ENTITY % no 'n'> ]]>\n"
              "<![ INCLUDE [ <!ENTITY % in \"in\"> <![ TEMP [ <!ELEMENT y - - ANY> ]]> ]]>\n"
              "<![ CDATA [ <!junk <![ ]]>\n<![ RCDATA [ x ]]>\n<![ INCLUDE IGNORE [ <!ENTITY % no2 'n'> ]]>"),
       0,
       kWhole,
       {Internal("in", "in"), Internal("r", "IGNORE")}},
      {"nested ignored sections", Subset(ignored), 0, kWhole},
      {"keywords from entities",
       Subset("<!ENTITY % cm \"ANY\"> <!ELEMENT a - - %cm;>\n<!ENTITY % dt \"CDATA\"> <!ATTLIST a b %dt; #IMPLIED>\n"
              "<!ENTITY % grp \"(x|y)\"> <!ELEMENT b - - %grp;>"),
       0,
       kWhole,
       {Internal("cm", "ANY"), Internal("dt", "CDATA"), Internal("grp", "(x|y)")}},
      {"references ended by a group close, a blank or a record end",
       Subset("<!ENTITY % n \"x\">\n<!ELEMENT a - - (%n)>\n<!ELEMENT b - - (%n )>\n<!ELEMENT c - - (%n\r)>"),
       0,
       kWhole,
       {Internal("n", "x")}},
      {"references in literals",
       Subset("<!ENTITY % a \"A\"> <!ENTITY % b \"[%a;|%a]\">\n"
              "<!ENTITY % c \"&#RE;&#rs;&#SPACE;&#TAB;&#x2019;&#65;&#37;&amp;\">"),
       0,
       kWhole,
       {Internal("a", "A"), Internal("b", "[A|A]"), Internal("c", "\r\n \tA%&amp;")}},
      {"a keyword at the end of two entities that end at once",
       Subset("<!ENTITY % cdata \"CDATA\"> <!ENTITY % kw \"&#37;cdata;\"> <!ENTITY foo %kw; \"text\">"),
       0,
       kWhole,
       {Internal("cdata", "CDATA"), Internal("kw", "%cdata;")}},
      {"characters without class are left out",
       Subset("<!ENTITY % e \"a&#1;b&#8217;c&#123456789012345678901234567890;d&#0;e&#127;f\">"),
       0,
       kWhole,
       {Internal("e", "abcdef")}},
      {"an entity refers to itself only once declared", Subset("<!ENTITY % a \"x%a;y\">"), 1, 0},
      {"an undeclared entity as a separator", Subset("%u; <!ENTITY % e 'x'> %u;"), 0, kWhole, {Internal("e", "x")}},
      {"an entity without text",
       Subset("<!ENTITY % e SYSTEM> %e; <!ENTITY % f \"[%e;]\">"),
       0,
       kWhole,
       {External("e", {}, {}), Internal("f", "[]")}},
      {"comment declarations before the document type", "<!>\n<!-- a -- -- b -->\n<!DOCTYPE d>", 0, kWhole},
      {"a processing instruction first", "<?xml version=\"1.0\"?>\n<!DOCTYPE d SYSTEM \"d.dtd\">", 0, kWhole},
      {"a name alone", "<!DOCTYPE html>\n<html>", 0, 15},
      {"an external identifier and a subset", "<!doctype d public \"-//D//EN\" [ ]>", 0, kWhole},
      {"an SGML declaration without its literal", "<!SGML x>\n<!DOCTYPE d>", 1, 0},
  };
  for (const Case& c : cases) Check(c);
  // "<!DOCTYPE d>" is 12 characters, so each prolog ends just before the x; the counts move the
  // declaration to and across offsets 2048 and 4096.
  for (std::size_t blanks : {0u, 246u, 247u, 2047u, 2048u, 2049u, 4096u})
    Check({std::to_string(blanks) + " blanks first", std::string(blanks, ' ') + "<!DOCTYPE d>x", 0,
           static_cast<std::int64_t>(blanks + 12)});
  // 2036 newlines and the 12-character declaration make 2048 bytes, so the closing > is byte 2047,
  // the last of the first 2048 bytes.
  Check({"the last byte of a block", std::string(2036, '\n') + "<!DOCTYPE d>", 0, kWhole});
}

TEST_F(PrologTable, BadInput) {
  std::string nested18;
  // e1 to e17 each refer to the next through &#37;, and e18 holds a blank, so %e1; nests 18
  // entities over the document; nested17 does the same with 17, which fits and passes.
  for (int i = 1; i <= 18; ++i)
    nested18 +=
        "<!ENTITY % e" + std::to_string(i) + " \"" + (i < 18 ? "&#37;e" + std::to_string(i + 1) + ";" : " ") + "\">\n";
  std::string nested17;
  for (int i = 1; i <= 17; ++i)
    nested17 +=
        "<!ENTITY % e" + std::to_string(i) + " \"" + (i < 17 ? "&#37;e" + std::to_string(i + 1) + ";" : " ") + "\">\n";
  // Statuses here: 1 with no document type, a byte-order mark before it, or an undeclared
  // reference in a literal; 2 for refused declarations and syntax, including 26 nested groups, 18
  // nested entities, a 247-character name and a lower-case #notation; 4 when the input ends early
  // or holds a NUL; 6 for a notation without identifier.
  const std::vector<Case> cases = {
      {"no document type", "<html>", 1, 0},
      {"a byte-order mark first", "\xEF\xBB\xBF<!DOCTYPE d>", 1, 0},
      {"an element declaration first", "<!ELEMENT a - - ANY>", 2, 0},
      {"LINKTYPE", Subset("<!LINKTYPE l d #IMPLIED>"), 2, 0},
      {"LINK", Subset("<!LINK s a b>"), 2, 0},
      {"USELINK", Subset("<!USELINK s l>"), 2, 0},
      {"an unknown keyword", Subset("<!FOO a>"), 2, 0},
      {"CDATA for a parameter entity", Subset("<!ENTITY % e CDATA 'x'>"), 2, 0},
      {"MSDC in the subset", Subset("]]>"), 2, 0},
      {"26 nested groups", Subset("<!ELEMENT a - - " + std::string(26, '(') + "a" + std::string(26, ')') + ">"), 2, 0},
      {"a 247-character name", Subset("<!ELEMENT " + std::string(247, 'n') + " - - ANY>"), 2, 0},
      {"a 246-character name", Subset("<!ELEMENT " + std::string(246, 'n') + " - - ANY>"), 0, kWhole},
      {"RNI NOTATION compared with case", Subset("<!ATTLIST #notation n a CDATA #IMPLIED>"), 2, 0},
      {"a name ended by a byte above 127", Subset("<!ELEMENT a\xE9 - - ANY>"), 2, 0},
      {"end of file in the document type", "<!DOCTYPE d [", 4, 0},
      {"end of file in a comment", "<!-- abc", 4, 0},
      {"end of file in a literal", "<!DOCTYPE d [ <!ENTITY % e \"abc", 4, 0},
      {"a NUL byte", std::string("<!DOCTYPE d [\0]>", 16), 4, 0},
      {"a notation without identifier", Subset("<!NOTATION n>"), 6, 0},
      {"an undeclared entity in a literal", Subset("<!ENTITY % e \"a%u;b\">"), 1, 0},
      {"18 nested entities", Subset(nested18 + "%e1;"), 2, 0, {}, true},
      {"17 nested entities", Subset(nested17 + "%e1;"), 0, kWhole, {}, true},
      {"an entity that refers to itself", Subset("<!ENTITY % p \"&#37;p;\"> %p;"), 2, 0, {Internal("p", "%p;")}},
      {"two long entities in one literal",
       Subset("<!ENTITY % a \"" + std::string(1500, 'a') + "\"> <!ENTITY % b \"" + std::string(1500, 'b') +
              "\"> <!ENTITY % c \"%a;%b;\">"),
       2,
       0,
       {},
       true},
  };
  // Failing rows compare parameters too: the self-referring p is reported with its text %p;
  // although the pass fails with 2.
  for (const Case& c : cases) Check(c);

  // A literal of 3000 characters keeps its first 2048.
  const PrologPassReport literal = Pass(Subset("<!ENTITY % e \"" + std::string(3000, 'x') + "\">"));
  // A single literal written out to 3000 characters is cut and passes, unlike two 1500-character
  // entities expanded into one literal, which fail with 2 above.
  EXPECT_EQ(literal.Status, 0u);
  ASSERT_EQ(literal.Parameters.size(), 1u);
  EXPECT_EQ(literal.Parameters[0].Text, std::string(2048, 'x'));
}

// A conversion's pass keeps its parameter entities for the marked sections
// of the instance, until the conversion is released: the fixture's release
// finds the heap empty after the last pass here, which nothing else frees.
TEST_F(PrologTable, AConversionKeepsTheParameterEntities) {
  // a is declared twice and keeps CDATA; e is external, n has empty text, and g is a general
  // entity.
  const std::string path = Write(
      "<!DOCTYPE d [<!ENTITY % a 'CDATA'><!ENTITY % a 'IGNORE'><!ENTITY % e SYSTEM 'e.ent'>"
      "<!ENTITY % n ''><!ENTITY g 'RCDATA'>]><d>");
  InstanceStartRecord start{};
  // A pass that succeeds frees its context, leaving Prolog null, but keeps the parameter entities
  // for lookup.
  ASSERT_EQ(RunPrologPass(path.c_str(), &start), 0u);
  EXPECT_EQ(Prolog, nullptr);
  std::string_view text;
  ASSERT_TRUE(FindParameterEntityText("a", text));
  EXPECT_EQ(text, "CDATA");
  ASSERT_TRUE(FindParameterEntityText("n", text));
  // An empty text is still found, unlike a name that is not kept.
  EXPECT_EQ(text, "");
  // A differs from a in case, e has no text, g is not a parameter entity, and zz was never
  // declared.
  for (const char* none : {"A", "e", "g", "zz"}) EXPECT_FALSE(FindParameterEntityText(none, text)) << none;
  // Releasing drops every kept entity and frees its memory, as the heap check below shows.
  ReleaseParameterEntities();
  EXPECT_FALSE(FindParameterEntityText("a", text));
  EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u);
  // A test's look at a pass keeps nothing.
  EXPECT_EQ(InspectPrologPass(path.c_str()).Parameters.size(), 3u);
  EXPECT_FALSE(FindParameterEntityText("a", text));
  ASSERT_EQ(RunPrologPass(path.c_str(), &start), 0u);
  EXPECT_TRUE(FindParameterEntityText("a", text));
}

TEST_F(PrologTable, PassesThatCannotBeOpened) {
  // 77 marks an offset that the pass must not write.
  InstanceStartRecord start{77, {}};
  const std::string empty = Write("", "empty.sgm");
  // An empty file, a missing path and a directory each end the pass with 1.
  EXPECT_EQ(RunPrologPass(empty.c_str(), &start), 1u);
  EXPECT_EQ(RunPrologPass((dir_ / "missing.sgm").c_str(), &start), 1u);
  EXPECT_EQ(RunPrologPass(dir_.Path().c_str(), &start), 1u);
  EXPECT_EQ(start.Offset, 77u);  // never written
  // CheckDocumentFile tells them apart: 0 for the empty file, which opens, 1 for the missing path,
  // 2 for the directory.
  EXPECT_EQ(CheckDocumentFile(empty.c_str()), 0);
  EXPECT_EQ(CheckDocumentFile((dir_ / "missing.sgm").c_str()), 1);
  EXPECT_EQ(CheckDocumentFile(dir_.Path().c_str()), 2);
  const PrologPassReport report = InspectPrologPass(empty.c_str());
  EXPECT_EQ(report.Status, 1u);
  EXPECT_EQ(report.PrologEnd, 0u);
  // Depth 0: the document was never pushed.
  EXPECT_EQ(report.EntityDepth, 0);
  EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u);
}

// A document that its reader may not read, read by a user without
// privileges (root would read it all the same).
TEST_F(PrologTable, ADocumentThatCannotBeRead) {
  // Mode 0 takes away all access to the file; the directory gets 0755 so that another user can
  // reach the file but not read it.
  const std::string locked = Write("<!DOCTYPE d>", "locked.sgm");
  ::chmod(locked.c_str(), 0);
  ::chmod(dir_.Path().c_str(), 0755);
  // The lambda's results come back as one string, compared with the expected text after the run.
  const testing_support::UnprivilegedRun run = testing_support::RunUnprivileged([&] {
    InstanceStartRecord start{77, {}};
    const int check = CheckDocumentFile(locked.c_str());
    const int pass = RunPrologPass(locked.c_str(), &start);
    return std::to_string(check) + " " + std::to_string(pass) + " " + std::to_string(start.Offset) + " " +
           std::to_string(ConversionHeap->LiveBlocks());
  });
  // Skipped when no unprivileged run is possible; run.Why gives the reason.
  if (!run.Result) GTEST_SKIP() << run.Why;
  // Unreadable, no prolog, the start never written, nothing left.
  EXPECT_EQ(*run.Result, "3 1 77 0");
}

TEST_F(PrologTable, NamingCharactersOfTheReferenceSyntax) {
  // A document without an SGML declaration and one whose declaration is refused must end with the
  // same classes.
  for (const std::string& document : {std::string("<!DOCTYPE d>"), std::string("<!SGML \"x\" y>")}) {
    // Reset before each pass, because a pass without explicit classes edits the descriptor's own
    // classes, and the second pass would otherwise start from the first one's edits.
    std::memcpy(descriptor_.CharClasses, BuiltinCharClasses.data(), sizeof descriptor_.CharClasses);
    Pass(document);
    for (int byte = 0; byte < 256; ++byte) {
      // Only - and . gain 0x1020; every other byte keeps its built-in word.
      const std::uint16_t added = byte == '-' || byte == '.' ? 0x1020 : 0;
      EXPECT_EQ(descriptor_.CharClasses[byte], BuiltinCharClasses[byte] | added) << byte;
    }
  }
}

}  // namespace
}  // namespace sg2prs::testing
