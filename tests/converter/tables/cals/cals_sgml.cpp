/*
 * Turns a CalsTgroup into SGML text for onsgmls, and reads onsgmls's ESIS back into events and
 * tgroups. SgmlWriter appends tags to one string and counts the elements that are open. That depth
 * decides where a random new line and indentation may go, and how deep the indentation is.
 * EventsFromEsis holds attribute lines until the next element start takes them. TgroupsFromEvents
 * walks those events with pointers to the open tgroup, section and entry, and fills the same
 * structures the writer started from.
 */
#include "cals_sgml.h"

#include <cctype>

namespace cals_test {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Each char goes through unsigned char because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

class SgmlWriter {
 public:
  explicit SgmlWriter(std::mt19937* random) : random_(random) {}

  void Start(const std::string& name, const Attributes& attributes) {
    // The table starts at depth 0, the title at 1 and the tgroup at 1, so only the tgroup's
    // children and the elements below them start at depth 2 or more and may get a new line.
    if (depth_ >= 2) Line();
    text_ += "<" + name;
    for (const auto& [key, value] : attributes) text_ += " " + key + "=\"" + value + "\"";
    text_ += ">";
    ++depth_;
  }
  // An end tag, left out now and then when it may be. Only an element of
  // element content may have white space before its end tag.
  void End(const std::string& name, bool omissible, bool mixed = false) {
    // Decremented before Line, so an end tag is indented like its own start tag.
    --depth_;
    // With a random source, an omissible end tag is dropped half the time; the depth has already
    // dropped, so the element still counts as closed.
    if (omissible && random_ && Chance(50)) return;
    // Mixed content such as entry and title gets no white space before its end tag, because
    // onsgmls would read it as data; the table's own end, at depth 0, never gets one either.
    if (!mixed && depth_ >= 1) Line();
    text_ += "</" + name + ">";
  }
  // Writes only the start tag and then undoes Start's depth step, so the element counts as already
  // closed.
  void Empty(const std::string& name, const Attributes& attributes) {
    Start(name, attributes);
    --depth_;
  }
  void Text(const std::string& text) { text_ += text; }

  void Section(const std::string& name, const CalsSection& section) {
    Start(name, {});
    for (const Attributes& colspec : section.colspecs) Empty("colspec", colspec);
    for (const CalsRow& row : section.rows) {
      Start("row", row.attributes);
      for (const CalsEntry& entry : row.entries) {
        Start("entry", entry.attributes);
        Text(entry.text);
        // mixed=true keeps white space out of the entry's data.
        End("entry", true, true);
      }
      End("row", true);
    }
    End(name, true);
  }

  // Moves the text out; the moved-from string is left valid but unspecified, so a second call is
  // not meaningful.
  std::string Take() { return std::move(text_); }

 private:
  // Draws 1 to 100 and compares: Chance(50) holds for 50 of the 100 values, and Chance(40) for 40.
  bool Chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(*random_) <= percent; }
  // Element content: a new line and indentation before a tag, at random;
  // only inside the tgroup, whose element-content white space the table
  // drops (outside it the rules write it).
  void Line() {
    // Two spaces per open element: an entry start at depth 4 is indented by eight.
    if (random_ && Chance(40)) text_ += "\n" + std::string(static_cast<std::size_t>(2 * depth_), ' ');
  }

  // May be null; every Chance call is behind a check of it, so a null source writes every end tag
  // and no line breaks.
  std::mt19937* random_;
  std::string text_;
  int depth_ = 0;
};

}  // namespace

std::string CalsTableSgml(const CalsTgroup& tgroup, std::mt19937* random) {
  SgmlWriter writer(random);
  writer.Start("table", {{"frame", "all"}});
  writer.Start("title", {});
  writer.Text("T");
  // The title's end tag is always written, with no white space before it.
  writer.End("title", false, true);
  writer.Start("tgroup", tgroup.attributes);
  for (const Attributes& colspec : tgroup.colspecs) writer.Empty("colspec", colspec);
  for (const Attributes& spanspec : tgroup.spanspecs) writer.Empty("spanspec", spanspec);
  // tfootAfter is never written: only thead and tfoot come before tbody here.
  if (tgroup.thead) writer.Section("thead", *tgroup.thead);
  if (tgroup.tfoot) writer.Section("tfoot", *tgroup.tfoot);
  writer.Section("tbody", tgroup.tbody);
  // The tgroup's end tag may be dropped; the table's end tag never is.
  writer.End("tgroup", true);
  writer.End("table", false);
  return writer.Take();
}

std::string CalsDocument(const std::string& dtd, const std::string& body) {
  // The DTD is named by a system identifier holding the path as given, and the body goes directly
  // inside doc.
  return "<!DOCTYPE doc SYSTEM \"" + dtd + "\">\n<doc>" + body + "</doc>\n";
}

Events EventsFromEsis(std::string_view esis) {
  Events events;
  Attributes pending;
  while (!esis.empty()) {
    const std::size_t end = esis.find('\n');
    const std::string_view line = esis.substr(0, end);
    // A last line with no newline is taken whole, and the loop then ends.
    esis = end == std::string_view::npos ? std::string_view{} : esis.substr(end + 1);
    if (line.empty()) continue;
    const std::string_view rest = line.substr(1);
    switch (line[0]) {
      case 'A': {
        // "Aname TYPE value"; IMPLIED attributes have no value.
        const std::size_t blank = rest.find(' ');
        // The type runs from the first blank to the second: for "AFRAME TOKEN all" it is "TOKEN",
        // and the pair stored is ("frame", "all").
        const std::string_view type = rest.substr(blank + 1, rest.find(' ', blank + 1) - blank - 1);
        if (type == "IMPLIED") break;
        const std::size_t value = rest.find(' ', blank + 1);
        pending.emplace_back(Lower(rest.substr(0, blank)), std::string(rest.substr(value + 1)));
        break;
      }
      case '(':
        // The start takes every attribute line read since the last start; clear then puts the
        // moved-from vector back into a known empty state.
        events.push_back({Event::kStart, Lower(rest), std::move(pending)});
        pending.clear();
        break;
      case ')': events.push_back({Event::kEnd, Lower(rest), {}}); break;
      case '-': {
        std::string text;
        for (std::size_t i = 0; i < rest.size(); ++i) {
          // The ESIS escape \n becomes a single blank; any other backslash sequence is copied as
          // it is.
          if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            text += ' ';  // a record end inside data
            ++i;
          } else {
            text += rest[i];
          }
        }
        events.push_back({Event::kText, text, {}});
        break;
      }
      // Other ESIS line kinds are ignored.
      default: break;
    }
  }
  return events;
}

std::vector<CalsTgroup> TgroupsFromEvents(const Events& events) {
  std::vector<CalsTgroup> tgroups;
  // Text is added only while an entry is open, and a row only while a section is open.
  CalsTgroup* tgroup = nullptr;
  CalsSection* section = nullptr;
  CalsEntry* entry = nullptr;
  // Set at the tbody start, so a tfoot that follows it goes to tfootAfter rather than tfoot.
  bool bodySeen = false;
  for (const Event& event : events) {
    if (event.kind == Event::kText) {
      if (entry) entry->text += event.name;
      continue;
    }
    const bool start = event.kind == Event::kStart;
    const std::string& name = event.name;
    if (name == "tgroup") {
      if (start) {
        tgroups.emplace_back();
        tgroup = &tgroups.back();
        tgroup->attributes = event.attributes;
        bodySeen = false;
      } else {
        tgroup = nullptr;
      }
    } else if (!tgroup) {
      // Elements outside any tgroup are skipped.
      continue;
    } else if (name == "colspec" && start) {
      (section ? section->colspecs : tgroup->colspecs).push_back(event.attributes);
    } else if (name == "spanspec" && start) {
      tgroup->spanspecs.push_back(event.attributes);
    } else if (name == "thead" || name == "tfoot" || name == "tbody") {
      if (!start) {
        section = nullptr;
        continue;
      }
      if (name == "tbody") {
        section = &tgroup->tbody;
        bodySeen = true;
      } else {
        std::optional<CalsSection>& slot =
            name == "thead" ? tgroup->thead : (bodySeen ? tgroup->tfootAfter : tgroup->tfoot);
        // emplace replaces what the slot held, so a second thead in the same tgroup replaces the
        // first.
        slot.emplace();
        section = &*slot;
      }
    } else if (name == "row" && start && section) {
      section->rows.push_back({event.attributes, {}});
    } else if (name == "entry" && section && !section->rows.empty()) {
      if (start) {
        section->rows.back().entries.push_back({"", event.attributes});
        entry = &section->rows.back().entries.back();
      } else {
        entry = nullptr;
      }
    }
  }
  return tgroups;
}

}  // namespace cals_test
