// The instance scanner's process-wide state in one record. Beside it stand
// the hook records through which the table engine plugs in (table_hooks.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/output/output_stack.h"

namespace sg2prs {

class InstanceSink;

// What a run of data does with a byte below 128: stores it as it is, one
// output byte (kAsIs); the same, when white space is data (kWhiteAsIs);
// anything more (kOther: no plain data byte, or ">", which is doubled).
// Bytes of 128 and more are escaped, so kOther too.
enum StoreKind : std::uint8_t { kAsIs, kWhiteAsIs, kOther };

// The element a tag's name named, remembered for the rest of the scan
// (tag_elements.h): one answer per slot.
inline constexpr std::size_t kTagAnswerSlots = 256;
inline constexpr std::size_t kLongestTagAnswer = 31;  // longer names are looked up each time
struct TagAnswer {
  bool Used;
  bool Found;
  std::uint16_t Hint;
  std::uint16_t Element;  // what the lookup left in its `element`
  std::uint8_t Length;
  char Name[kLongestTagAnswer];
};

// How the content of the innermost open marked section is read: as
// ordinary content (markup, also outside every section), or as the data of
// a CDATA or RCDATA section, in which only "]]>" (and in RCDATA a
// reference) is recognised.
enum class SectionText : std::uint8_t { Markup, Cdata, Rcdata };

// The marked sections open where the scan is. A CDATA or RCDATA section
// holds no other; included ones (INCLUDE, TEMP or no keyword) nest, each
// ended by its own "]]>". An ignored section is passed in one step.
struct OpenSections {
  std::uint32_t Included = 0;
  SectionText Text = SectionText::Markup;
};

// Every field has its start value as its initializer.
struct InstanceState {
  // Set by the output stage after every element event: the innermost output
  // entry's id when it is a pseudo element, else kNoTextContext (the text
  // contexts are the output stack's, output_stack.h).
  std::uint16_t TextContext = kNoTextContext;
  // From the start of the instance to the first tag or the first character
  // that is not white space: white space there is dropped.
  bool StartOfContent = true;
  // The start tag being read specified an attribute of default kind 1
  // (a CONREF attribute), so its element ends at once.
  bool ConrefSeen = false;
  // 1 when the document may use SHORTTAG forms (AllowShortTags).
  std::uint32_t ShortTag = 0;
  // The sink of the running scan; null outside one.
  InstanceSink* Sink = nullptr;
  // Set when the current step has sent an element event: such a step is
  // never taken back by the recovery.
  bool StepSentEvent = false;
  // Set when the current step is a content character: a table refusal of
  // its own text in the writing pass gives the table up.
  bool StepIsText = false;
  // The output's logical position when the current step began, where the
  // recovery of a failed step takes the output back to.
  std::int64_t OutputMark = 0;
  // The marked sections open, and those that were open where the table
  // being read began: both its passes, and its reading again as ordinary
  // content when it is given up, go on from there. PassSeen is the table
  // pass as the scanner last looked.
  OpenSections Sections;
  OpenSections SectionsAtTable;
  std::uint8_t PassSeen = 0;
  // The kind of every byte in a run of data, made from the class table at
  // the first run of a scan: outside marked sections, and inside one, where
  // "]" may begin the "]]>" that ends it. The class table is edited only
  // before a scan (by the LGC loader, the SGML declaration and the driver)
  // and only read while it runs.
  bool StoreKindsMade = false;
  StoreKind StoreKinds[2][256] = {};
  TagAnswer TagAnswers[kTagAnswerSlots] = {};
};

extern InstanceState Instance;

inline bool InMarkedSection() {
  return Instance.Sections.Included != 0 || Instance.Sections.Text != SectionText::Markup;
}

// The scanner's start state: the record and the table hooks cleared.
void ResetInstanceState();
// The driver's word, from the LGC file's features, before the scan.
void AllowShortTags(bool allowed);

}  // namespace sg2prs
