/*
 * Looks up a status keyword in a fixed table, comparing without ASCII case, and takes the first
 * entry that matches. INCLUDE and TEMP both give Include, and an unknown name leaves status
 * untouched.
 */
#include "converter/prolog/marked_sections.h"

#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

struct SectionKeyword {
  const char* Name;
  SectionStatus Status;
};
constexpr SectionKeyword kSectionKeywords[] = {
    {"IGNORE", SectionStatus::Ignore},   {"CDATA", SectionStatus::Cdata},  {"RCDATA", SectionStatus::Rcdata},
    {"INCLUDE", SectionStatus::Include}, {"TEMP", SectionStatus::Include},
};

}  // namespace

bool FindSectionKeyword(const char* name, SectionStatus& status) {
  for (const SectionKeyword& keyword : kSectionKeywords) {
    if (SameKeyword(name, keyword.Name)) {
      status = keyword.Status;
      return true;
    }
  }
  return false;
}

}  // namespace sg2prs
