// One reader per section number: each reads exactly its body into the
// section's prepared buffer (or into the descriptor's own fields) and
// decodes the records field by field.
#pragma once

#include <cstdint>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/lgc/lgc_file_reader.h"

namespace sg2prs::lgc {

// `rest` is the body's length less the leading bytes already read into
// `head` (sections 26 and 27). Result: 0, 302 (the file ended) or 303 (a
// read failed, or section 24 after values in section 15).
using SectionReader = std::uint16_t (*)(LgcFileReader& file, LgcDescriptor& descriptor, std::uint32_t rest);

extern const SectionReader kSectionReaders[28];

// Whether a section keeps a buffer of its own, and the bytes of one record
// (or 1 for a byte section) in memory.
bool SectionIsStored(int number);
std::size_t StoredRecordSize(int number);

}  // namespace sg2prs::lgc
