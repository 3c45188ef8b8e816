// Checks that a table model's data tables are what the engine's lookups
// expect: elements, attributes and keywords in ascending order of name
// (with the converter's fold), and a state index that stays inside the
// transitions. Each model's tests run it on their model.
#pragma once

#include <gtest/gtest.h>

#include "converter/tables/table_model.h"
#include "converter/tables/table_services.h"

namespace sg2prs::testing_tables {

template <typename Entry, typename Name>
void ExpectSortedByName(std::span<const Entry> table, Name name, const char* what) {
  for (std::size_t i = 1; i < table.size(); ++i)
    EXPECT_LT(CompareTableNames(table[i - 1].*name, table[i].*name), 0)
        << what << ": \"" << table[i - 1].*name << "\" before \"" << table[i].*name << "\"";
}

inline void ExpectModelTablesSorted(const TableModel& model) {
  ExpectSortedByName(model.Elements, &TableModelElement::Name, "elements");
  ExpectSortedByName(model.Attributes, &TableAttribute::Name, "attributes");
  ExpectSortedByName(model.Keywords, &TableKeyword::Word, "keywords");
  for (const TableModelElement& element : model.Elements) {
    EXPECT_LE(std::string_view(element.Name).size(), 8u) << element.Name;
    EXPECT_LT(element.Level, 16) << element.Name;
    EXPECT_NE(element.Handler, nullptr) << element.Name;
  }
  ASSERT_GE(model.StateIndex.size(), 2u);
  for (std::size_t s = 1; s < model.StateIndex.size(); ++s) {
    EXPECT_LE(model.StateIndex[s - 1], model.StateIndex[s]) << "state " << s;
    EXPECT_LE(model.StateIndex[s], model.Transitions.size()) << "state " << s;
  }
  for (const TableTransition& pair : model.Transitions) EXPECT_LT(pair.Next + 1u, model.StateIndex.size());
  EXPECT_LT(model.RowElement, static_cast<std::int32_t>(model.Elements.size()));
  EXPECT_LT(model.CellElement, static_cast<std::int32_t>(model.Elements.size()));
  EXPECT_NE(model.TableEndHook, nullptr);
}

}  // namespace sg2prs::testing_tables
