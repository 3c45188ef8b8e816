/*
 * Produces and checks the fuzz inputs. FuzzSeeds collects the handwritten seeds below plus
 * overlapping windows of any installed DTDs. MutateDtd takes one seed and applies one to four
 * random edits, using kSpecials and stretches of other seeds. RunFuzzInput feeds one text through
 * a FakeHost that serves entities from memory, driving a single parser instance kept for the whole
 * process. It returns the first broken property as text, or an empty string when every property
 * held.
 */
#include "ParserFuzz.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "FakeHost.h"
#include "SgmlParser.h"

namespace vx::sgml {
namespace {

// Each entry is both a possible base text for MutateDtd and a source of stretches spliced into
// other inputs.
const char* const kSmallSeeds[] = {
    "<!ELEMENT a - O (b|c)* -(d) +(e)>\n<!ELEMENT (b|c) - - (#PCDATA)>\n",
    "<!ATTLIST (a|b) x CDATA \"v\" n NUMBER \"1\" t (p|q) #FIXED q i ID #REQUIRED>\n",
    ("<!NOTATION n SYSTEM>\n<!ATTLIST #NOTATION n w CDATA #IMPLIED>\n"
     "<!ENTITY e SYSTEM \"f\" NDATA n [w=\"1\"]>\n"),
    "<!ENTITY % pe \"<!ELEMENT q - O EMPTY>\">\n%pe;\n<!ENTITY c \"&#65;&#TAB;\">\n",
    "<!ENTITY % x SYSTEM \"ext.ent\">\n%x;\n<![ %x; IGNORE [ <!ELEMENT z - - ANY> ]]>\n",
    "<!SHORTREF m \"&#RS;\" e1 \"-\" e2>\n<!USEMAP m (a|b)>\n<!-- c -- -- d -->\n<?pi>\n",
    "<!DOCTYPE d PUBLIC \"-//D//EN\" \"ext.ent\" [ <!ENTITY x \"y\"> %x; ]>\n",
};

// Edit kind 0 inserts these characters; sizeof minus one keeps the terminating NUL out of the
// choice.
const char kSpecials[] = "<!>%;&#()|,-[]\"'?+*O \n";

// A path that cannot be opened reads as an empty string, so a missing DTD adds no windows in
// FuzzSeeds.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
  std::vector<std::string> seeds(std::begin(kSmallSeeds), std::end(kSmallSeeds));
  const char* real[] = {"/usr/share/sgml/html/dtd/4.01/strict.dtd", "/usr/share/sgml/docbook/dtd/4.5/dbpoolx.mod",
                        "/usr/share/sgml/dtd/linuxdoc.dtd"};
  for (const char* path : real) {
    const std::string text = ReadFile(path);
    // Windows are 3000 characters long and start every 1500, so each overlaps the next by half.
    // For a 4000-character file they start at 0 and 1500, and the second holds only 2500
    // characters. A text of 1500 characters or fewer gives no window.
    for (size_t at = 0; at + 1500 < text.size(); at += 1500) seeds.push_back(text.substr(at, 3000));
  }
  return seeds;
}

std::string MutateDtd(const std::vector<std::string>& seeds, std::mt19937& random) {
  // Returning 0 for n == 0 avoids a modulo by zero when a text or seed is empty.
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : random() % n; };
  std::string text = seeds[pick(seeds.size())];
  const int edits = 1 + static_cast<int>(pick(4));
  for (int i = 0; i < edits; ++i) {
    // The position runs from 0 to size inclusive, so an insertion may append at the end and a
    // resize may leave the text whole.
    const size_t at = pick(text.size() + 1);
    switch (pick(5)) {
      case 0:  // a special character in
        text.insert(at, 1, kSpecials[pick(sizeof kSpecials - 1)]);
        break;
      case 1:  // a byte changed
        // When the position equals size, nothing is changed.
        if (at < text.size()) text[at] = static_cast<char>(random());
        break;
      case 2:  // a stretch out
        // erase clamps the count to what remains after at, so erasing near the end only shortens
        // the text.
        text.erase(at, pick(40));
        break;
      case 3: {  // a stretch of another seed in
        const std::string& other = seeds[pick(seeds.size())];
        const size_t from = pick(other.size());
        // substr also clamps its length, so a stretch starting near the end of the other seed is
        // shorter than asked.
        text.insert(at, other.substr(from, pick(200)));
        break;
      }
      default:  // the text cut short
        text.resize(at);
        break;
    }
  }
  return text;
}

// Each property is checked in order, and the first one broken decides the returned text.
std::string RunFuzzInput(const std::string& text) {
  FakeHost host;
  host.mainText = text;
  host.entities["ext.ent"] = "<!ELEMENT x - - EMPTY>\n<!ENTITY % y \"%x;\">\n";
  host.entities["f"] = "data";
  // The budget grows with the input: a 100-character text gets 64 * 100 + 10000 = 16400 steps.
  host.stepLimit = 64 * text.size() + 10000;
  // One instance for every input: each run starts with StartParse, which
  // resets whatever the run before left behind.
  static std::unique_ptr<SgmlParser> parser(FakeHost::Open());
  if (!parser) return "no parser instance";
  FakeSession session(host, *parser);
  // Step is repeated until it returns false; the budget set above bounds the run.
  while (session.Step()) {
  }
  const FakeRun& run = session.run;
  if (!run.done) return "no ParseDone within " + std::to_string(host.stepLimit) + " steps";
  for (const RecordedMessage& message : run.messages) {
    if (message.location.line < 1) return "a message without a line: " + message.text;
  }
  // A set drops duplicate handles, so a size smaller than the list means some handle was closed
  // twice. The set's size is then compared with the number of streams opened.
  const std::set<uintptr_t> closed(run.closedInputs.begin(), run.closedInputs.end());
  if (closed.size() != run.closedInputs.size()) return "a stream closed twice";
  if (closed.size() != run.openedInputs)
    return std::to_string(run.openedInputs) + " streams opened, " + std::to_string(closed.size()) + " closed";
  return "";
}

}  // namespace vx::sgml
