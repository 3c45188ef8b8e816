// The parameter entity table: lookups, definitions, and a refused insertion.
#include <vector>

#include "platform/test_hooks.h"
#include "tests/converter/prolog/prolog_fixture.h"

namespace sg2prs::testing {
namespace {

std::vector<std::string> Names(SymbolNode* table) {
  std::vector<std::string> names;
  for (SymbolNode* node = table->Forward[0]; node; node = node->Forward[0]) names.push_back(node->Name);
  return names;
}

TEST_F(PrologTest, SymbolTableFindsAndDefines) {
  SymbolNode* table = nullptr;
  ASSERT_EQ(SymbolTableCreate(&table), 0);
  SymbolNode* node = nullptr;
  EXPECT_EQ(SymbolTableFind(table, "a", &node, kFindOnly), kAbsent);
  EXPECT_TRUE(Names(table).empty());  // a lookup inserts nothing

  SymbolNode* first = nullptr;
  ASSERT_EQ(SymbolTableFind(table, "a", &first, kDefine), 0);
  first->Entity->Text = CopyText("x", 1);
  EXPECT_EQ(SymbolTableFind(table, "a", &node, kDefine), kAlreadyDefined);
  ASSERT_EQ(SymbolTableFind(table, "a", &node, kFindOnly), 0);
  EXPECT_EQ(node, first);
  EXPECT_STREQ(node->Entity->Text, "x");

  for (const char* name : {"A", "b", "ab", "B", "a.b", "aa"})
    ASSERT_EQ(SymbolTableFind(table, name, &node, kDefine), 0);
  EXPECT_EQ(Names(table), (std::vector<std::string>{"A", "B", "a", "a.b", "aa", "ab", "b"}));

  // Names are found on every level, however many the table grew.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(SymbolTableFind(table, ("n" + std::to_string(i)).c_str(), &node, kDefine), 0);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(SymbolTableFind(table, ("n" + std::to_string(i)).c_str(), &node, kFindOnly), 0) << i;
  EXPECT_GT(table->Levels, 1);

  // A refused insertion links nothing and keeps the rest.
  const std::size_t before = Names(table).size();
  for (std::uint64_t nth = 1; nth <= 4; ++nth) {
    platform::FailAllocations(nth);
    EXPECT_EQ(SymbolTableFind(table, "refused", &node, kDefine), kPrologFailed) << nth;
    platform::FailAllocations(0);
  }
  EXPECT_EQ(Names(table).size(), before);
  EXPECT_EQ(SymbolTableFind(table, "refused", &node, kFindOnly), kAbsent);

  SymbolTableDestroy(&table);
  EXPECT_EQ(table, nullptr);
  SymbolTableDestroy(&table);  // a table that is gone
}

}  // namespace
}  // namespace sg2prs::testing
