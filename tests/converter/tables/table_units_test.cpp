// Lengths, widths and numbers of the table engine, and the lookups of names,
// attributes, keywords and the state machine.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_writer.h"
#include "tests/converter/tables/model_table_checks.h"
#include "tests/converter/tables/tables_fixture.h"

namespace sg2prs::testing_tables {
namespace {

// Lengths come out in units of 1200 per inch: "1200w" reads as 1200 and "12pt" as 12 / 72 × 1200 =
// 200. Fractions are cut, not rounded, so 2.5cm is 2.5 / 2.54 × 1200 = 1181.1 and gives 1181, and
// "2.54cm" gives 1199. A bare number or an unknown suffix reads as inches ("54.6" is 65520 and
// "3x" is 3600). Any value past 65535 returns false, for example 54.62 in, which is 65544.
TEST(ParseLength, ReadsNumbersWithUnits) {
  const struct {
    const char* Text;
    bool Fits;
    std::uint16_t Length;  // 9999: left alone
  } cases[] = {
      {"1in", true, 1200},
      {"2.5cm", true, 1181},
      {"2.54cm", true, 1199},
      {"12pt", true, 200},
      {"1200w", true, 1200},
      {"3   in", true, 3600},
      {"3x", true, 3600},
      {".5in", true, 600},
      {"54.6", true, 65520},
      {"54.61", true, 65532},
      {"1.5\"", true, 1800},
      {"2P", true, 33},
      {"", true, 0},
      {"54.62", false, 9999},
      {"100", false, 9999},
      {"99999999999in", false, 9999},
      {"99999999999999999999999999999999w", false, 9999},
      {"0.1234567890123456789012345678901234567890in", true, 148},
  };
  for (const auto& c : cases) {
    // Starting at 9999 shows that a refused text leaves the output alone, while the empty text is
    // accepted and writes 0.
    std::uint16_t length = 9999;
    EXPECT_EQ(ParseLength(c.Text, length), c.Fits) << c.Text;
    EXPECT_EQ(length, c.Length) << c.Text;
  }
}

TEST(FormatWidth, WritesInchesWithTwoDecimalsAtMost) {
  const struct {
    std::uint16_t Width;
    const char* Text;
  } cases[] = {{7800, "6.50"}, {2600, "2.17"}, {1212, "1.01"}, {1200, "1"}, {1194, "1"},
               {300, "0.25"},  {6, "0.01"},    {5, "0"},       {0, "0"},    {65535, "54.61"}};
  for (const auto& c : cases) {
    // Eight bytes hold the longest text expected here, "54.61" for 65535, with its terminator.
    char text[8];
    FormatWidth(c.Width, text);
    EXPECT_STREQ(text, c.Text) << c.Width;
  }
}

// Leading blanks and tabs are skipped, one sign is read, and the digits stop at the first other
// character. A text without digits gives 0, and values past the int32 range are clamped to its
// ends.
TEST(TableNumber, ReadsAsTheModelsNeed) {
  const struct {
    const char* Text;
    std::int32_t Number;
  } cases[] = {{"12", 12},
               {"  \t-7x", -7},
               {"+3", 3},
               {"x", 0},
               {"", 0},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1},
               {"-2147483648", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(TableNumber(c.Text), c.Number) << c.Text;
}

class TableServicesTest : public TablesTest {
 protected:
  // An attribute list as the scanner leaves it.
  void SetAttributes(std::initializer_list<std::pair<const char*, const char*>> list) {
    buffer_.clear();
    for (const auto& [name, value] : list) {
      buffer_.append(name).push_back('\0');
      buffer_.append(value).push_back('\0');
    }
    buffer_.push_back('\0');
    CurrentScan.NextAttribute = reinterpret_cast<std::uint8_t*>(buffer_.data());
  }
  std::string buffer_;
};

// Columns without a width share what the given widths leave of the table width, with the table
// width capped at 7800. {1000, 0, 0} in 7800 gives (7800 − 1000) / 2 = 3400 each, and {0, 0} in
// 9000 gives 7800 / 2 = 3900. A share below 300 is raised to 300: {7600, 0, 0} leaves 100 each,
// and a sum already past the table width also yields 300.
TEST_F(TableServicesTest, DistributeColumnWidthsSharesTheRest) {
  const struct {
    std::vector<std::uint16_t> Widths;
    std::uint16_t TableWidth;
    std::vector<std::uint16_t> Result;
  } cases[] = {
      {{1000, 2000}, 7800, {1000, 2000}},          // no column without width
      {{1000, 0, 0}, 7800, {1000, 3400, 3400}},    // the rest shared
      {{0, 0}, 9000, {3900, 3900}},                // capped at the standard width
      {{7000, 2000, 0}, 7800, {7000, 2000, 300}},  // the sum is over the table width
      {{7000, 0, 0}, 7800, {7000, 400, 400}},
      {{7600, 0, 0}, 7800, {7600, 300, 300}},  // a share below 300
  };
  for (const auto& c : cases) {
    // Clearing every width first lets the check after the call catch a width written past the last
    // column.
    std::memset(Tables->Widths, 0, sizeof Tables->Widths);
    Tables->Widths[63] = 0;
    Tables->Columns = static_cast<std::uint8_t>(c.Widths.size());
    for (std::size_t i = 0; i < c.Widths.size(); ++i) Tables->Widths[i] = c.Widths[i];
    DistributeColumnWidths(c.TableWidth);
    for (std::size_t i = 0; i < c.Result.size(); ++i) EXPECT_EQ(Tables->Widths[i], c.Result[i]) << i;
    EXPECT_EQ(Tables->Widths[c.Widths.size()], 0) << "a column past the table";
  }
}

// Names match whatever their case. The event is the element's start event, plus one for an end: c
// gives 0/1, r gives 2/3 and t gives 4/5. An unknown name, a longer name or the empty name gives
// 0xFF and no element.
TEST_F(TableServicesTest, MatchFindsModelElementsWithoutRegardToCase) {
  const struct {
    const char* Name;
    bool End;
    std::uint8_t Event;
  } cases[] = {{"t", false, 4},    {"T", true, 5},      {"c", false, 0},  {"R", true, 3},
               {"b", false, 0xFF}, {"tt", false, 0xFF}, {"", false, 0xFF}};
  for (const auto& c : cases) {
    std::strcpy(Tables->ElementName, c.Name);
    MatchTableElement(c.End);
    EXPECT_EQ(Tables->Event, c.Event) << c.Name;
    EXPECT_EQ(Tables->Element != nullptr, c.Event != 0xFF) << c.Name;
  }
  // An abandoned table's start matches nothing once.
  std::strcpy(Tables->ElementName, "t");
  // Abandoned refuses one table start and is cleared by that refusal, so the next start of t
  // matches again.
  Tables->Abandoned = 1;
  MatchTableElement(false);
  EXPECT_EQ(Tables->Event, 0xFF);
  EXPECT_EQ(Tables->Abandoned, 0);
  MatchTableElement(false);
  EXPECT_EQ(Tables->Event, 4);
  // Without a model, no name matches.
  Tables->Model = nullptr;
  MatchTableElement(false);
  EXPECT_EQ(Tables->Event, 0xFF);
}

// The match kept for an element id is the match of its name: random ids,
// names and ends, an abandoned table now and then, and a forgotten set of
// matches (a new scan, where an id may carry another name) give what the
// name's own lookup gives, whether the match is kept or looked up.
TEST_F(TableServicesTest, AKeptMatchIsTheMatchOfTheName) {
  const char* const names[] = {"t", "T", "c", "R", "r", "b", "tt", "", "x"};
  // A fixed seed makes the 3000 steps the same on every run.
  std::mt19937 random(7);
  std::string byId[16];
  auto rename = [&] {
    for (std::string& name : byId) name = names[random() % std::size(names)];
  };
  rename();
  // A fresh engine state forgets the kept matches. Renaming the ids just before means a stale kept
  // match would show as a mismatch.
  TableEngine = TableEngineState{};
  int kept = 0;
  for (int i = 0; i < 3000; ++i) {
    if (random() % 500 == 0) {
      rename();
      TableEngine = TableEngineState{};
    }
    const std::uint16_t id = static_cast<std::uint16_t>(random() % std::size(byId));
    const bool end = random() % 2;
    const bool abandoned = random() % 20 == 0;
    // The reference result comes from a plain lookup of the name.
    std::strcpy(Tables->ElementName, byId[id].c_str());
    Tables->Abandoned = abandoned;
    MatchTableElement(end);
    const TableModelElement* element = Tables->Element;
    const std::uint8_t event = Tables->Event;
    // The lookup cleared Abandoned, so it is set again and the kept path sees the same input.
    Tables->Abandoned = abandoned;
    std::strcpy(Tables->ElementName, "");  // written only when it is looked up
    // When no match is kept for this id and end, the name is looked up and its result kept.
    // Otherwise the kept match must give the same element and event, and it must clear Abandoned
    // as well.
    if (!MatchKeptTableElement(id, end)) {
      std::strcpy(Tables->ElementName, byId[id].c_str());
      MatchTableElement(end);
      KeepTableMatch(id);
    } else {
      ++kept;
    }
    ASSERT_EQ(Tables->Element, element) << i;
    ASSERT_EQ(Tables->Event, event) << i;
    ASSERT_EQ(Tables->Abandoned, 0) << i;
  }
  // With 16 ids, two ends and a reset about every 500 steps, most steps should find a kept match.
  // More than 2000 of 3000 shows that the kept path is taken.
  EXPECT_GT(kept, 2000);
}

TEST_F(TableServicesTest, StateMachineTakesOnlyListedEvents) {
  // t start, r start, c start, c end, r end, t end; a cell outside a row is refused.
  const std::uint8_t events[] = {4, 2, 0, 1, 3, 5};
  for (std::uint8_t event : events) {
    Tables->Event = event;
    EXPECT_EQ(StepTableStateMachine(), kOk) << int(event);
  }
  // The full sequence brings the machine back to state 0, where it started.
  EXPECT_EQ(Tables->State, 0);
  // After a table start only a row start is listed. A cell start, a table end, a row end and the
  // no-match event 0xFF are each refused and leave the state at 1.
  Tables->Event = 4;
  ASSERT_EQ(StepTableStateMachine(), kOk);
  for (std::uint8_t event : std::initializer_list<std::uint8_t>{0, 5, 3, 0xFF}) {
    Tables->Event = event;
    EXPECT_EQ(StepTableStateMachine(), kTableEventRefused) << int(event);
    EXPECT_EQ(Tables->State, 1);
  }
  Tables->State = 200;  // outside the machine
  EXPECT_EQ(StepTableStateMachine(), kTableEventRefused);
}

TEST_F(TableServicesTest, AttributesAndKeywords) {
  SetAttributes({{"SPAN", "2"}, {"other", ""}, {"rule", "  Thick  single"}});
  // Attribute names match whatever their case, so "SPAN" finds the entry named "span".
  ASSERT_TRUE(NextTableAttribute());
  ASSERT_NE(Tables->Attribute, nullptr);
  EXPECT_STREQ(Tables->Attribute->Name, "span");
  EXPECT_STREQ(Tables->AttributeValue, "2");
  EXPECT_EQ(Tables->ValueLength, 1);
  // The unknown "other" still returns true, but with no entry, and its empty value has length 0.
  ASSERT_TRUE(NextTableAttribute());
  EXPECT_EQ(Tables->Attribute, nullptr);
  EXPECT_EQ(Tables->ValueLength, 0);
  ASSERT_TRUE(NextTableAttribute());
  // The value length counts the blanks too: "  Thick  single" is 15.
  EXPECT_EQ(Tables->ValueLength, 15);
  // Past the list's closing NUL, every call returns false.
  EXPECT_FALSE(NextTableAttribute());
  EXPECT_FALSE(NextTableAttribute()) << "the end stays the end";

  // Each lookup reads one word from Cursor and moves past it and its blanks. Case is ignored, so
  // "Thick" gives kRuleThick.
  Tables->Cursor = Tables->AttributeValue;
  std::uint8_t value = 0;
  EXPECT_EQ(LookupTableKeyword(value), kOk);
  EXPECT_EQ(value, kRuleThick);
  EXPECT_EQ(LookupTableKeyword(value), kOk);
  EXPECT_EQ(value, kRuleSingle);
  value = 77;
  EXPECT_EQ(LookupTableKeyword(value), kTableKeywordUnknown) << "the value is used up";
  // An unknown word returns kTableKeywordUnknown and leaves the value as it was.
  Tables->Cursor = "dotted";
  EXPECT_EQ(LookupTableKeyword(value), kTableKeywordUnknown);
  EXPECT_EQ(value, 77);
}

TEST(TestTableModelTables, AreSorted) {
  // Both test models share the same element, attribute and keyword arrays, and these must be in
  // sorted order.
  ExpectModelTablesSorted(TestTableModel);
  ExpectModelTablesSorted(TestHtmlRecordsModel);
}

}  // namespace
}  // namespace sg2prs::testing_tables

namespace sg2prs::testing_tables {
namespace {

class SelectTableModelTest : public TablesTest {
 protected:
  void Select(std::uint16_t flags) {
    // MakeLgc sets the flags before SelectTableModel reads them.
    state_.MakeLgc(flags);
    SelectTableModel();
  }
};

TEST_F(SelectTableModelTest, TheFirstFlagSetDecides) {
  // The built-in models leave their slots to the test's own until it ends.
  struct EmptySlots {
    std::array<const TableModel*, kTableModelSlotCount> builtIn;
    EmptySlots() {
      for (std::size_t i = 0; i < kTableModelSlotCount; ++i)
        builtIn[i] = std::exchange(TableModelSlots[i].Model, nullptr);
    }
    ~EmptySlots() {
      for (std::size_t i = 0; i < kTableModelSlotCount; ++i) TableModelSlots[i].Model = builtIn[i];
    }
  } emptySlots;
  TestModelScope grid(TestTableModel, 0x20);
  TestModelScope sw(SwTableModel, 0x08);
  // The slot of 0x20 is tried before that of 0x02. With 0x22 the test model wins, while 0x02 alone
  // finds an empty slot and selects no model.
  const struct {
    std::uint16_t Flags;
    const TableModel* Model;
  } cases[] = {
      {0x00, nullptr},         {0x20, &TestTableModel},
      {0x22, &TestTableModel}, {0x02, nullptr},  // an empty slot: tables convert as content
      {0x48, &SwTableModel},                     // sw is tried before HTML, whose slot is empty here
  };
  for (const auto& c : cases) {
    // Pass and Abandoned are set to other values each time, so every selection is seen to reset
    // them.
    TableReading.Pass = kWritingPass;
    Tables->Abandoned = 1;
    Select(c.Flags);
    EXPECT_EQ(Tables->Model, c.Model) << c.Flags;
    EXPECT_EQ(Tables->TableEvent, c.Model ? c.Model->TableEvent : kNoTableEvent) << c.Flags;
    EXPECT_EQ(TableReading.Pass, kNoTablePass);
    EXPECT_EQ(Tables->Abandoned, 0);
  }
}

}  // namespace
}  // namespace sg2prs::testing_tables
