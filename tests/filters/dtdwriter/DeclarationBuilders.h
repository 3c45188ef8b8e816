/*
 * Turns short literal descriptions into the owned content nodes and declaration records that the
 * DTD writer reads, so each test builds its input in one expression. Text converts ASCII or UTF-16
 * views to OwnedString with a 16-bit length, and List wraps each item in its own unique_ptr. Model
 * is a plain value tree made by Name, Seq, Plus and the other helpers, and Build walks it
 * depth-first, making one ContentNode per model. Element, Attlist, Notation and CommentDecl each
 * fill one record. The Entity class fills an EntityRecord through chained setters until Build
 * moves it out.
 */
#pragma once
// Builders for content trees and declaration records, so that a test shows
// what it writes: Seq({Name("title"), Plus(Name("section"))}).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContentNode.h"
#include "DeclarationRecords.h"
#include "OwnedString.h"
#include "StringList.h"

namespace vx::dtd::test {

inline OwnedString Text(std::u16string_view units) {
  // The length is narrowed to 16 bits, so callers keep texts within 65,535 units; the first
  // argument is passed as null.
  return OwnedString(nullptr, units.data(), static_cast<std::uint16_t>(units.size()));
}
// Each char becomes one unit, so ASCII input maps unit for unit: "ab" gives u"ab".
inline OwnedString Text(std::string_view ascii) { return Text(std::u16string(ascii.begin(), ascii.end())); }

// Copies exactly Length() units from Data(), so no terminator is needed in the source.
inline std::u16string Content(const TextString& text) { return std::u16string(text.Data(), text.Length()); }
// The output as 8-bit text; every unit the writer writes is ASCII.
inline std::string Ascii(const TextString& text) {
  std::string out;
  for (std::uint16_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.Data()[i];
    out += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return out;
}

inline StringList List(std::initializer_list<std::string_view> items) {
  StringList list;
  // Each item becomes a separately owned string, appended in the order given; an empty list gives
  // an empty StringList.
  for (std::string_view item : items) list.push_back(std::make_unique<OwnedString>(Text(item)));
  return list;
}

inline DeclarationComments Comments(std::string_view title, std::initializer_list<std::string_view> lines = {}) {
  DeclarationComments comments;
  comments.title = Text(title);
  comments.lines = List(lines);
  return comments;
}

// A description of a tree; Build makes the nodes.
struct Model {
  // Groups and occurrence wrappers carry an empty name; leaves carry no children.
  ContentKind kind;
  std::string name;
  std::vector<Model> children;
};

inline Model Name(std::string name) { return {ContentKind::kName, std::move(name), {}}; }
inline Model PeRef(std::string name) { return {ContentKind::kParameterRef, std::move(name), {}}; }
inline Model Seq(std::vector<Model> c) { return {ContentKind::kSeqGroup, "", std::move(c)}; }
inline Model Or(std::vector<Model> c) { return {ContentKind::kOrGroup, "", std::move(c)}; }
inline Model And(std::vector<Model> c) { return {ContentKind::kAndGroup, "", std::move(c)}; }
inline Model Excl(std::vector<Model> c) { return {ContentKind::kExclusionGroup, "", std::move(c)}; }
inline Model Incl(std::vector<Model> c) { return {ContentKind::kInclusionGroup, "", std::move(c)}; }
// Plus, Star and Opt each wrap exactly one child model.
inline Model Plus(Model m) { return {ContentKind::kPlus, "", {std::move(m)}}; }
inline Model Star(Model m) { return {ContentKind::kStar, "", {std::move(m)}}; }
inline Model Opt(Model m) { return {ContentKind::kOpt, "", {std::move(m)}}; }
// A leaf of any kind with no name, for kinds that have no helper of their own.
inline Model Token(ContentKind kind) { return {kind, "", {}}; }

inline std::unique_ptr<ContentNode> Build(const Model& model) {
  auto node = std::make_unique<ContentNode>(model.kind);
  // Every node gets a name, which is empty text for groups and wrappers.
  node->name = Text(model.name);
  for (const Model& child : model.children) {
    // Children are built recursively and adopted in model order, so Seq({Name("a"), Name("b")})
    // gives a seq node whose children are a, then b.
    auto built = Build(child);
    node->Adopt(built);
  }
  return node;
}

// An element declaration (kind 9, or 20 for a name that begins with "%").
inline std::unique_ptr<ContentNode> Element(std::initializer_list<std::string_view> names,
                                            std::optional<std::uint8_t> minimization, std::vector<Model> children,
                                            DeclarationComments comments = {}) {
  // Only the first name decides the kind: {"%p", "x"} makes a parameter declaration, while {"x",
  // "%p"} and an empty list make an element declaration.
  const bool parameter = names.size() > 0 && names.begin()->starts_with('%');
  auto node = std::make_unique<ContentNode>(parameter ? ContentKind::kParameterDecl : ContentKind::kElementDecl);
  node->names = List(names);
  node->minimization = minimization;
  node->comments = std::move(comments);
  for (const Model& child : children) {
    auto built = Build(child);
    node->Adopt(built);
  }
  return node;
}

struct AttributeDef {
  std::string name;
  // Both codes are copied unchanged into the record, with no check of their range.
  std::uint16_t declaredValue;
  std::uint16_t defaultKind;
  std::initializer_list<std::string_view> groupTokens = {};
  std::initializer_list<std::string_view> defaultTokens = {};
};

inline std::unique_ptr<AttlistRecord> Attlist(std::initializer_list<std::string_view> names,
                                              std::initializer_list<AttributeDef> definitions,
                                              bool notationAssociation = false) {
  auto record = std::make_unique<AttlistRecord>();
  record->names = List(names);
  record->notationAssociation = notationAssociation;
  // Definitions are appended in the order given, each with its own token lists.
  for (const AttributeDef& def : definitions) {
    auto definition = std::make_unique<AttributeDefRecord>();
    definition->name = Text(def.name);
    definition->declaredValue = def.declaredValue;
    definition->defaultKind = def.defaultKind;
    definition->groupTokens = List(def.groupTokens);
    definition->defaultTokens = List(def.defaultTokens);
    record->definitions.push_back(std::move(definition));
  }
  return record;
}

// An entity record, filled step by step: Entity("logo").System("logo.gif")...
class Entity {
 public:
  // Each setter sets a field together with its has-flag where there is one, and returns the
  // builder so calls chain.
  explicit Entity(std::string_view name) : record_(std::make_unique<EntityRecord>()) { record_->name = Text(name); }
  Entity& Parameter() {
    record_->isParameter = true;
    return *this;
  }
  // Type defaults to kInternalText; whichever of Internal or Type is called last decides the
  // stored type.
  Entity& Internal(std::u16string_view text, std::uint16_t type = kInternalText) {
    record_->text = Text(text);
    record_->hasText = true;
    record_->type = type;
    return *this;
  }
  Entity& Public(std::string_view id) {
    record_->publicId = Text(id);
    record_->hasPublicId = true;
    return *this;
  }
  Entity& System(std::string_view id) {
    record_->systemId = Text(id);
    record_->hasSystemId = true;
    return *this;
  }
  Entity& Type(std::uint16_t type) {
    record_->type = type;
    return *this;
  }
  Entity& Notation(std::string_view name) {
    // A later call replaces any earlier notation record with a new one that holds only the name.
    record_->notation = std::make_unique<ExternalIdRecord>();
    record_->notation->name = Text(name);
    return *this;
  }
  Entity& Attribute(std::string_view name, std::initializer_list<std::string_view> values) {
    auto attribute = std::make_unique<DataAttributeRecord>();
    attribute->name = Text(name);
    attribute->values = List(values);
    // Data attributes accumulate in call order.
    record_->dataAttributes.push_back(std::move(attribute));
    return *this;
  }
  Entity& With(DeclarationComments comments) {
    record_->comments = std::move(comments);
    return *this;
  }
  // Moves the record out, so the builder is spent; a second call returns null.
  std::unique_ptr<EntityRecord> Build() { return std::move(record_); }

 private:
  std::unique_ptr<EntityRecord> record_;
};

inline std::unique_ptr<ExternalIdRecord> Notation(std::string_view name, std::optional<std::string_view> publicId,
                                                  std::optional<std::string_view> systemId) {
  auto record = std::make_unique<ExternalIdRecord>();
  record->name = Text(name);
  // An absent id leaves its flag unset, while a present empty view still sets it.
  if (publicId) {
    record->publicId = Text(*publicId);
    record->hasPublicId = true;
  }
  if (systemId) {
    record->systemId = Text(*systemId);
    record->hasSystemId = true;
  }
  return record;
}

inline std::unique_ptr<CommentDeclRecord> CommentDecl(DeclarationComments comments) {
  auto record = std::make_unique<CommentDeclRecord>();
  record->comments = std::move(comments);
  return record;
}

}  // namespace vx::dtd::test
