// The frame attribute of a table or informaltable: which outer edges are
// ruled and whether the table gets a box, and its default separators.
#include "converter/tables/cals/cals_frame.h"

#include "converter/tables/cals/cals_attributes.h"
#include "converter/tables/cals/cals_group.h"
#include "converter/tables/cals/cals_model.h"
#include "converter/tables/table_services.h"

namespace sg2prs {

namespace {

// By frame keyword (the model's keyword values, in order): the edges ruled
// and whether the table is boxed.
struct FrameRule {
  std::uint8_t TopLeft;
  std::uint8_t BottomRight;
  bool Box;
};
constexpr FrameRule kFrameRules[] = {
    {9, 9, true},   // all
    {0, 1, false},  // bottom
    {0, 0, false},  // none
    {8, 8, true},   // sides
    {1, 0, false},  // top
    {1, 1, true},   // topbot
};
constexpr std::uint8_t kFrameAll = 0;
constexpr std::uint8_t kBoxDouble = kRuleDouble;

}  // namespace

void ResetCalsModel() {
  TableEngine.CalsFrameBytes = {};
  // The block went with the heap of the conversion that made it.
  TableEngine.ActiveCalsGroup = nullptr;
}

void HandleCalsFrame() {
  TableEngine.CalsFrameBytes = {9, 9, 9};
  Tables->BoxRuling = 0;
  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    switch (Tables->Attribute->Number) {
      case kCalsColsep:
        if (TableNumber(Tables->AttributeValue) == 0) TableEngine.CalsFrameBytes.Separators &= ~kColumnSeparator;
        break;
      case kCalsRowsep:
        if (TableNumber(Tables->AttributeValue) == 0) TableEngine.CalsFrameBytes.Separators &= ~kRowSeparator;
        break;
      case kCalsFrame: {
        // An unknown word counts as all.
        std::uint8_t word = kFrameAll;
        Tables->Cursor = Tables->AttributeValue;
        if (LookupTableKeyword(word) != kOk || word >= std::size(kFrameRules)) word = kFrameAll;
        const FrameRule& rule = kFrameRules[word];
        TableEngine.CalsFrameBytes.TopLeft = rule.TopLeft;
        TableEngine.CalsFrameBytes.BottomRight = rule.BottomRight;
        if (rule.Box) Tables->BoxRuling = kBoxDouble;
        break;
      }
      default: break;
    }
  }
}

}  // namespace sg2prs
