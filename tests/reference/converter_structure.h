// The element structure that the converter infers for a document, read back
// from its output.
#pragma once

#include <cstdint>
#include <string>

#include "tests/reference/structure.h"
#include "tests/support/scratch_directory.h"

namespace reference {

// A mapping file, written into `dir`, whose rules mark every element of the
// LGC description `description` (tests/builders/dtd/marks_mapping.py): its
// start writes "<(NAME>", its end "<)NAME>".
std::string WriteMarksMapping(const std::string& description, const testing_support::ScratchDirectory& dir);

// The marks of a converted output, in order. A "<" of the document's text
// is doubled in the output, so a single "<" before "(" or ")" is a mark.
Structure StructureOfOutput(const std::string& output);

struct Conversion {
  std::uint32_t Status = 0;
  Structure Elements;
  std::string Output;
};

// Converts `document` with the LGC file `lgc` and a marks mapping, the whole
// way through SGMLToPressling's conversion run, and reads the structure
// back from the output.
Conversion ConvertForStructure(const std::string& document, const std::string& lgc, const std::string& mapping,
                               const testing_support::ScratchDirectory& dir);

}  // namespace reference
