/*
 * Owns the record of the tgroup being read: it makes and frees the block, and keeps its colspec
 * and spanspec lists sorted by name. Insertion refuses duplicate names, and lookups stop at the
 * first greater name. It also switches the current colspec list and Tables->Defaults between the
 * tgroup and a thead or tfoot. MakeHeadDefaults and ReleaseHeadList bracket a head's colspecs, and
 * ReleaseCalsGroup undoes MakeCalsGroup.
 */
#include "converter/tables/cals/cals_group.h"

#include <cstring>

#include "converter/session/conversion_heap.h"
#include "converter/tables/table_services.h"

namespace sg2prs {

bool MakeCalsGroup() {
  // A group still left from an earlier table is freed first rather than lost.
  ReleaseCalsGroup();
  TableEngine.ActiveCalsGroup = ConversionHeap->New<CalsGroup>();
  return TableEngine.ActiveCalsGroup != nullptr;
}

void FreeColspecList(CalsColspec*& list) {
  // The head is unlinked before it is freed, so the list stays valid and ends null.
  while (CalsColspec* node = list) {
    list = node->Next;
    ConversionHeap->Free(node->Name);
    ConversionHeap->Free(node);
  }
}

void FreeSpanspecList() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  // Needs an active group; ReleaseCalsLists checks for one before calling.
  while (CalsSpanspec* node = group->Spanspecs) {
    group->Spanspecs = node->Next;
    ConversionHeap->Free(node->Name);
    ConversionHeap->Free(node);
  }
}

void ReleaseCalsLists() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  if (!group) return;
  FreeColspecList(group->GroupColspecs);
  FreeColspecList(group->HeadColspecs);
  FreeSpanspecList();
  // Lookups start in the tgroup's list again, and no defaults remain, so Tables->Defaults stops
  // pointing into them.
  group->CurrentList = &group->GroupColspecs;
  group->GroupDefaults.Present = false;
  group->HeadDefaults.Present = false;
  group->RowDefaults.Present = false;
  Tables->Defaults = nullptr;
}

void ReleaseCalsGroup() {
  if (!TableEngine.ActiveCalsGroup) return;
  ReleaseCalsLists();
  ConversionHeap->Free(TableEngine.ActiveCalsGroup);
  TableEngine.ActiveCalsGroup = nullptr;
}

char* CopyCalsName(std::string_view name) {
  // One byte more holds the terminator; an empty value gives a one-byte empty string.
  char* copy = static_cast<char*>(ConversionHeap->Allocate(name.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, name.data(), name.size());
  copy[name.size()] = '\0';
  return copy;
}

namespace {

// Where a node of this name goes: before the first node whose name is
// greater or absent. Null when the name is already there. A node without a
// name is never found, so its place does not matter: it goes in front of the
// other unnamed ones.
template <class Node>
Node** InsertionPoint(Node** link, const char* name) {
  // Stops at the first unnamed node, so named nodes stay ahead of unnamed ones. Inserting "b" into
  // "a", "c": "a" sorts lower and the walk goes on, "c" sorts higher and the walk stops, so "b"
  // goes between them. Inserting "c" again finds an equal name and returns null.
  for (; *link && (*link)->Name; link = &(*link)->Next) {
    // An unnamed node skips the comparisons and goes in front of the first unnamed node.
    if (!name) continue;
    const int order = CompareTableNames((*link)->Name, name);
    if (order == 0) return nullptr;
    if (order > 0) break;
  }
  return link;
}

// The node of this name in a sorted list, or null.
template <class Node>
Node* FindByName(Node* node, std::string_view name) {
  // Relies on name order: past a greater name, or at the unnamed tail, the name cannot follow.
  for (; node && node->Name; node = node->Next) {
    const int order = CompareTableNames(node->Name, name);
    if (order == 0) return node;
    if (order > 0) break;
  }
  return nullptr;
}

}  // namespace

bool InsertColspec(CalsColspec*& list, CalsColspec* node) {
  CalsColspec** link = InsertionPoint(&list, node->Name);
  if (!link) return false;
  // The rest of the list is attached to the node before the node is linked in.
  node->Next = *link;
  *link = node;
  return true;
}

bool InsertSpanspec(CalsSpanspec* node) {
  CalsSpanspec** link = InsertionPoint(&TableEngine.ActiveCalsGroup->Spanspecs, node->Name);
  if (!link) return false;
  node->Next = *link;
  *link = node;
  return true;
}

Status FindColspecColumn(std::string_view name, std::uint8_t& column) {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  const CalsColspec* found = FindByName(*group->CurrentList, name);
  // The tgroup's list is searched only when the current list is a head's list, so it is never
  // searched twice.
  if (!found && group->CurrentList != &group->GroupColspecs) found = FindByName(group->GroupColspecs, name);
  if (!found) return kTableEventRefused;
  column = found->ColumnNumber;
  return kOk;
}

Status FindSpanspec(std::string_view name, const CalsSpanspec*& spanspec) {
  spanspec = FindByName(TableEngine.ActiveCalsGroup->Spanspecs, name);
  return spanspec ? kOk : kTableEventRefused;
}

void MakeHeadDefaults() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  // The head starts from a copy of the tgroup's defaults, so the head's colspecs change only the
  // copy.
  group->HeadDefaults = group->GroupDefaults;
  group->HeadDefaults.Present = true;
  Tables->Defaults = group->HeadDefaults.Cells;
  group->CurrentList = &group->HeadColspecs;
  // The cursor restarts, so the head's colspecs count columns from the first again.
  group->ColspecCursor = 0;
}

void ReleaseHeadList() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  FreeColspecList(group->HeadColspecs);
  // Defaults are switched back only when a head's were made; otherwise Tables->Defaults is left as
  // it is.
  if (group->HeadDefaults.Present) {
    group->HeadDefaults.Present = false;
    Tables->Defaults = group->GroupDefaults.Cells;
  }
  group->CurrentList = &group->GroupColspecs;
}

}  // namespace sg2prs
