#pragma once
// An element engine on a DTD given as element declarations, fed instance
// events, and the trace of what it did: the sequence of element starts and
// ends, "(a" and ")a", read from the journal records each event wrote.
// "*" marks a start or end that no instance tag names (an implied start, an
// inferred end, an EMPTY element's end); "#any" is the any element; pseudo
// elements and nested groups are not shown. Without marks the sequence is
// what an SGML parser reports for the same instance.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace sg2prs {

class EngineRun {
 public:
  // `declarations`: element declarations as in a DTD, without the keyword
  // ("x - - (a, b) +(n)", "(a|b) - - (#PCDATA)"). Every name they or an
  // instance use without declaring it is declared "- O (#PCDATA)". The
  // first declared element is the document element.
  explicit EngineRun(const std::vector<std::string>& declarations, const std::string& instance = "");
  ~EngineRun();
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  bool Opened() const { return opened_; }
  // The element id of `name`; 32760 for an undeclared one.
  std::uint16_t Id(const std::string& name) const;

  // One event each, traced.
  void Start(std::uint16_t id);
  void End(std::uint16_t id);
  void Data();
  // Instance text: "<a>" start, "</a>" end, "\"text\"" one data event.
  void Feed(const std::string& instance);

  // The trace so far, items separated by one blank.
  std::string Trace(bool marks = true) const;

 private:
  enum class Kind { Start, End, Data };
  void Event(Kind kind, std::uint16_t id);

  testing_support::ScratchDirectory dir_;
  std::vector<std::string> names_;  // by element id
  struct Item {
    bool start;
    std::uint16_t element;
    bool implied;
  };
  std::vector<Item> items_;
  bool opened_ = false;
};

// Declarations and an instance to the engine's sequence; an end event for
// the document level (id 0) follows the instance.
std::string TraceInstance(const std::vector<std::string>& declarations, const std::string& instance, bool marks = true);

// The undo side of the journal, oldest byte first, from `from` on.
std::vector<std::uint8_t> JournalBytesFrom(std::uint64_t from);

}  // namespace sg2prs
