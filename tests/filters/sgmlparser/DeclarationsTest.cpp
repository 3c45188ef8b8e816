// The declaration table (keys by kind and folded name, first definition
// wins, ownership) and the declaration classes taking their strings over
// from value-list trees of the shapes the declaration actions build.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "Allocation.h"
#include "AttributeList.h"
#include "DeclTable.h"
#include "Declarations.h"
#include "DefaultSyntax.h"
#include "InputSource.h"
#include "ValueList.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

// Null when no default syntax exists, in which case the first test stops at its ASSERT.
const uint16_t* Fold() {
  const ConcreteSyntax* syntax = DefaultSyntax();
  return syntax ? syntax->CaseFold : nullptr;
}

// Turns a null string into a visible marker so that EXPECT_EQ can compare and print it.
std::u16string Str(const char16_t* text) { return text ? std::u16string(text) : u"(null)"; }

TEST(DeclTable, KeysByKindAndFoldedName) {
  ASSERT_NE(Fold(), nullptr);
  DeclTable table;
  // With the syntax's fold table, "Foo" and "FOO" are one key, and the declaration keeps the
  // spelling of its first reference.
  NamedDecl* foo = table.FindOrCreate(kParameterEntity, u"Foo", Fold());
  ASSERT_NE(foo, nullptr);
  EXPECT_EQ(table.FindOrCreate(kParameterEntity, u"FOO", Fold()), foo);
  EXPECT_EQ(Str(foo->name), u"Foo");
  EXPECT_EQ(foo->kind, kParameterEntity);
  // A declaration created by a reference is not defined yet.
  EXPECT_EQ(foo->defined, 0);
  // Without folding the two are different names.
  NamedDecl* upper = table.FindOrCreate(kParameterEntity, u"FOO", nullptr);
  // Without a fold table, each spelling is its own key.
  NamedDecl* mixed = table.FindOrCreate(kParameterEntity, u"Foo", nullptr);
  EXPECT_NE(upper, mixed);
  // A parameter and a general entity of one name are two.
  EXPECT_NE(table.FindOrCreate(kGeneralEntity, u"x", Fold()), table.FindOrCreate(kParameterEntity, u"x", Fold()));
  // The kind decides the class: a notation gets a NotationDecl and the external subset an
  // EntityDecl, which may have no name.
  EXPECT_NE(dynamic_cast<NotationDecl*>(table.FindOrCreate(kNotation, u"x", Fold())), nullptr);
  EXPECT_NE(dynamic_cast<EntityDecl*>(table.FindOrCreate(kExternalSubset, nullptr, nullptr)), nullptr);
  EXPECT_EQ(table.Find(kGeneralEntity, u"y", Fold()), nullptr);
  // The table accepts none of kinds 0 and 6, so all three calls return null.
  for (uint16_t kind : std::initializer_list<uint16_t>{0, 6}) {
    EXPECT_EQ(table.FindOrCreate(kind, u"x", Fold()), nullptr);
    EXPECT_EQ(table.Find(kind, u"x", Fold()), nullptr);
    EXPECT_EQ(table.Define(kind, u"x", Fold()), nullptr);
  }
}

TEST(DeclTable, LongNamesShareTheirFirst126Units) {
  DeclTable table;
  // Once folded, the two names agree in their first 126 units and differ only after them.
  const std::u16string first = std::u16string(126, u'n') + std::u16string(74, u'a');
  const std::u16string second = std::u16string(126, u'N') + std::u16string(74, u'b');
  NamedDecl* decl = table.FindOrCreate(kGeneralEntity, first.c_str(), Fold());
  ASSERT_NE(decl, nullptr);
  // Only the first 126 units form the key, so the second name finds the first declaration.
  EXPECT_EQ(table.FindOrCreate(kGeneralEntity, second.c_str(), Fold()), decl);
  EXPECT_EQ(Str(decl->name), first);  // with a fold table, the whole name as written
  EXPECT_EQ(table.Count(), 1u);
  // Without one the name is the key's: cut.
  NamedDecl* cut = table.FindOrCreate(kParameterEntity, first.c_str(), nullptr);
  // As a parameter entity this name is a key separate from the general entity above.
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(Str(cut->name), first.substr(0, 126));
}

TEST(DeclTable, TheFirstDefinitionWins) {
  DeclTable table;
  NamedDecl* referenced = table.FindOrCreate(kParameterEntity, u"a", Fold());
  // Defining a name that was only referenced returns the same object and marks it defined.
  NamedDecl* defined = table.Define(kParameterEntity, u"a", Fold());
  EXPECT_EQ(defined, referenced);
  ASSERT_NE(defined, nullptr);
  EXPECT_EQ(defined->defined, 1);
  auto* entity = static_cast<EntityDecl*>(defined);
  entity->textLength = 1;
  // A second definition, found through the fold, returns null and leaves the first entity's data
  // alone.
  EXPECT_EQ(table.Define(kParameterEntity, u"A", Fold()), nullptr);
  EXPECT_EQ(entity->textLength, 1);
  EXPECT_EQ(table.Find(kParameterEntity, u"a", Fold()), defined);
}

TEST(DeclTable, RandomNamesAgainstAModelThenClear) {
  const testing_support::TestSeed seed(21);
  std::mt19937 random(seed);
  DeclTable table;
  std::map<std::pair<int, std::u16string>, NamedDecl*> model;
  for (int i = 0; i < 3000; ++i) {
    // Names of one to four units drawn from three letters, spread over five kinds, so most of the
    // 3000 steps hit an existing key.
    std::u16string name(1 + random() % 4, u'a');
    for (char16_t& c : name) c = static_cast<char16_t>(u'a' + random() % 3);
    const uint16_t kind = static_cast<uint16_t>(1 + random() % 5);
    // Define returns null for a key that is already defined, so only non-null results are compared
    // with the model.
    NamedDecl* decl =
        random() % 2 ? table.Define(kind, name.c_str(), nullptr) : table.FindOrCreate(kind, name.c_str(), nullptr);
    auto [at, isNew] = model.try_emplace({kind, name}, nullptr);
    // The model records each key's declaration the first time the key appears, looking it up
    // through the table.
    if (at->second == nullptr) at->second = table.Find(kind, name.c_str(), nullptr);
    ASSERT_NE(at->second, nullptr);
    if (decl) {
      EXPECT_EQ(decl, at->second);
    }
    // The count grows only with new pairs of kind and name.
    EXPECT_EQ(table.Count(), model.size());
  }
  for (const auto& [key, decl] : model) {
    EXPECT_EQ(table.Find(static_cast<uint16_t>(key.first), key.second.c_str(), nullptr), decl);
    EXPECT_EQ(Str(decl->name), key.second);
  }
  // Clear empties the table, and the table stays usable afterward.
  table.Clear();
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_EQ(table.Find(kGeneralEntity, u"a", nullptr), nullptr);
  EXPECT_NE(table.FindOrCreate(kGeneralEntity, u"a", nullptr), nullptr);
}

TEST(DeclTable, WithoutMemoryNothingIsStored) {
  DeclTable table;
  FailNthAllocation(1);  // the map's first node
  // With that allocation failing, FindOrCreate returns null and stores nothing.
  EXPECT_EQ(table.FindOrCreate(kNotation, u"n", nullptr), nullptr);
  FailNthAllocation(0);
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_EQ(table.Find(kNotation, u"n", nullptr), nullptr);
  // The failure is not remembered: the next attempt, with memory, succeeds.
  EXPECT_NE(table.Define(kNotation, u"n", nullptr), nullptr);
}

TEST(AttributeList, SharedByTwoNotations) {
  auto* list = new AttributeList;
  auto* first = new NotationDecl;
  auto* second = new NotationDecl;
  // TakeAttributes takes the list only when the notation holds none, and adds one reference.
  EXPECT_TRUE(first->TakeAttributes(list));
  EXPECT_TRUE(second->TakeAttributes(list));
  EXPECT_FALSE(second->TakeAttributes(list));  // it keeps the one it has
  EXPECT_EQ(list->references, 2u);
  // Deleting a holder drops its reference; deleting the last holder frees the list.
  delete first;
  EXPECT_EQ(list->references, 1u);
  delete second;  // frees the list (the sanitizer build checks the leak)
}

// Trees as the declaration actions leave them.
ValueList* Add(ValueList& node, const char16_t* text, uint16_t type = 0) {
  // The length is taken from the text itself, or 0 for a null text.
  return node.AddChild(text, text ? static_cast<uint16_t>(std::u16string(text).size()) : 0, type);
}

// An external identifier: public (or nothing), system (or nothing).
void AddExternalId(ValueList& root, const char16_t* publicId, const char16_t* systemId) {
  Add(root, publicId);
  Add(root, systemId);
  // Group(2, 0) gathers the two identifiers into the node that callers later pass to Fill as
  // root.Last().
  root.Group(2, 0);
}

TEST(EntityDecl, FillFromTheActionsTrees) {
  {
    ValueList root;
    // A single text node: its type becomes entityType and its text becomes the entity's text.
    Add(root, u"text", 2);
    EntityDecl entity;
    entity.Fill(*root.Last());
    EXPECT_EQ(entity.entityType, 2);
    EXPECT_EQ(entity.textLength, 4);
    EXPECT_EQ(Str(entity.text.get()), u"text");
    EXPECT_EQ(root.Last()->Text(), nullptr);  // taken over
  }
  {
    // PUBLIC "p" "s" NDATA n
    ValueList root;
    AddExternalId(root, u"p", u"s");
    // A node of type 7 follows the identifier node, with "n" and a null node attached by
    // AttachLast. Fill is expected to take the type from that node and the notation name from "n".
    Add(root, nullptr, 7);
    Add(root, u"n");
    root.AttachLast();
    Add(root, nullptr);
    root.AttachLast();
    root.Group(2, 0);
    EntityDecl entity;
    entity.Fill(*root.Last());
    EXPECT_EQ(Str(entity.publicId.get()), u"p");
    EXPECT_EQ(Str(entity.systemId.get()), u"s");
    EXPECT_EQ(entity.entityType, 7);
    EXPECT_EQ(Str(entity.notationName.get()), u"n");
    // An external entity has no replacement text.
    EXPECT_EQ(entity.text, nullptr);
  }
  {
    // SYSTEM "s", no data type
    ValueList root;
    AddExternalId(root, nullptr, u"s");
    // With no notation name, the type node 4 alone follows the identifier node.
    Add(root, nullptr, 4);
    root.Group(2, 0);
    EntityDecl entity;
    entity.Fill(*root.Last());
    EXPECT_EQ(entity.publicId, nullptr);
    EXPECT_EQ(Str(entity.systemId.get()), u"s");
    EXPECT_EQ(entity.entityType, 4);
    EXPECT_EQ(entity.notationName, nullptr);
  }
  {
    // Children missing: an empty node, and an identifier without a type.
    ValueList root;
    // Group(0, 0) makes an empty node, and Fill on it leaves the type at 0.
    root.Group(0, 0);
    EntityDecl entity;
    entity.Fill(*root.Last());
    EXPECT_EQ(entity.entityType, 0);
    AddExternalId(root, nullptr, nullptr);
    // Removing the system child leaves the identifier node with only a null public identifier, and
    // no type node follows it.
    root.Last()->RemoveLast();
    root.Group(1, 0);
    // Fill runs again on the same entity, and both identifiers come out null.
    entity.Fill(*root.Last());
    EXPECT_EQ(entity.publicId, nullptr);
    EXPECT_EQ(entity.systemId, nullptr);
    EXPECT_EQ(entity.entityType, 0);
  }
}

TEST(EntityDecl, OpenTextReadsTheTextInPlace) {
  DeclTable table;
  auto* entity = static_cast<EntityDecl*>(table.Define(kParameterEntity, u"Pe", Fold()));
  ASSERT_NE(entity, nullptr);
  // Before Fill the entity has no text, so OpenText returns null.
  EXPECT_EQ(entity->OpenText(), nullptr);  // no text
  ValueList root;
  Add(root, u"<!-- -->");
  entity->Fill(*root.Last());
  std::unique_ptr<InputSource> source = entity->OpenText();
  ASSERT_NE(source, nullptr);
  // The source reads the entity's text buffer in place: all 8 units are present, the end is
  // already seen and no stream backs it.
  EXPECT_EQ(source->buffer, entity->text.get());
  EXPECT_EQ(source->count, 8u);
  EXPECT_EQ(source->start, 0u);
  EXPECT_EQ(source->endSeen, 1u);
  EXPECT_EQ(source->streamBacked, 0);
  EXPECT_EQ(source->ignoreDepth, 0u);
  EXPECT_EQ(Str(source->name.get()), u"Pe");
  // The source's name is its own copy, not the declaration's pointer.
  EXPECT_NE(source->name.get(), entity->name);
}

TEST(NotationDecl, FillTakesBothIdentifiers) {
  ValueList root;
  AddExternalId(root, u"p", u"s");
  NotationDecl notation;
  notation.Fill(*root.Last());
  EXPECT_EQ(Str(notation.publicId.get()), u"p");
  EXPECT_EQ(Str(notation.systemId.get()), u"s");
  // A node with one child: the system identifier goes.
  ValueList shorter;
  Add(shorter, u"q");
  shorter.Group(1, 0);
  // Refilling with a one-child node sets the public identifier to "q" and clears the system
  // identifier left by the first Fill.
  notation.Fill(*shorter.Last());
  EXPECT_EQ(Str(notation.publicId.get()), u"q");
  EXPECT_EQ(notation.systemId, nullptr);
}

TEST(AttributeList, BuildAndFindFromTheActionsTrees) {
  // align (left|right) #FIXED left, then a bare CDATA definition, then one
  // with only its name.
  ValueList root;
  Add(root, u"align");
  Add(root, u"left");
  Add(root, u"right");
  // The token group; its type, 16, becomes the declared value.
  root.Group(2, 16);
  Add(root, u"left");
  // The default group; its type becomes defaultKind.
  root.Group(1, 1);
  // Name, token group and default group make up one definition.
  root.Group(3, 0);
  Add(root, u"width");
  // A definition may give its declared value and default kind as bare typed nodes instead of
  // groups.
  Add(root, nullptr, 1);
  Add(root, nullptr, 5);
  root.Group(3, 0);
  Add(root, u"bare");
  // A definition with only a name.
  root.Group(1, 0);
  Add(root, u"Ent");
  Add(root, u"Pic");
  // A token group of type 10, which FindByToken compares through the entity fold table.
  root.Group(1, 10);
  Add(root, nullptr, 5);
  root.Group(3, 0);
  // The four definitions, grouped into the list node that Build reads.
  root.Group(4, 0);

  AttributeList list;
  ASSERT_TRUE(list.Build(*root.Last()));
  ASSERT_EQ(list.count, 4u);
  const AttributeDef& align = list.defs[0];
  EXPECT_EQ(Str(align.name.get()), u"align");
  EXPECT_EQ(align.declaredValue, 16);
  ASSERT_EQ(align.tokenCount, 2u);
  EXPECT_EQ(Str(align.tokens[1].get()), u"right");
  EXPECT_EQ(align.defaultKind, 1);
  ASSERT_EQ(align.defaultCount, 1u);
  EXPECT_EQ(Str(align.defaults[0].get()), u"left");
  // defaultLength is the length of "left".
  EXPECT_EQ(align.defaultLength, 4);
  const AttributeDef& bare = list.defs[2];
  EXPECT_EQ(Str(bare.name.get()), u"bare");
  EXPECT_EQ(bare.declaredValue, 0);
  EXPECT_EQ(bare.tokenCount, 0u);
  EXPECT_EQ(bare.defaultCount, 0u);

  // FindByName returns the definition's index, folding names only when given a table, and returns
  // -1 for an absent or null name.
  EXPECT_EQ(list.FindByName(u"ALIGN", Fold()), 0);
  EXPECT_EQ(list.FindByName(u"ALIGN", nullptr), -1);
  EXPECT_EQ(list.FindByName(u"width", nullptr), 1);
  EXPECT_EQ(list.FindByName(nullptr, nullptr), -1);
  // The second fold argument applies to the ENTITY group and the third to the other groups;
  // "RIGHT" is found in the group of align.
  EXPECT_EQ(list.FindByToken(u"RIGHT", nullptr, Fold()), 0);
  // An ENTITY group compares through the entity fold.
  EXPECT_EQ(list.FindByToken(u"PIC", nullptr, Fold()), -1);
  EXPECT_EQ(list.FindByToken(u"PIC", Fold(), nullptr), 3);
  EXPECT_EQ(list.FindByToken(u"none", Fold(), Fold()), -1);
}

}  // namespace
}  // namespace vx::sgml
