// Helpers of the reader tests: build a description, write it to a scratch
// file, open and load it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "converter/mapping/mapping_file_reader.h"
#include "mapping_builder.h"
#include "tests/support/scratch_directory.h"

namespace reader_support {

using Bytes = std::vector<std::uint8_t>;

struct Loaded {
  std::unique_ptr<sg2prs::MappingFileReader> Reader;
  sg2prs::MappingStatus Status;  // of the construction, else of LoadTables
};

inline Loaded OpenAndLoad(const std::string& path) {
  Loaded loaded{std::make_unique<sg2prs::MappingFileReader>(path.c_str()), sg2prs::kMappingOk};
  loaded.Status = loaded.Reader->Status();
  if (loaded.Status == sg2prs::kMappingOk) loaded.Status = loaded.Reader->LoadTables();
  return loaded;
}

inline std::string WriteFile(const testing_support::ScratchDirectory& dir, const Bytes& bytes,
                             const std::string& name = "test.map") {
  return dir.Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A name list: count, then {id, name, NUL} per entry.
inline Bytes NameListBytes(const std::vector<std::pair<std::uint16_t, std::string>>& entries) {
  Bytes out = {static_cast<std::uint8_t>(entries.size()), static_cast<std::uint8_t>(entries.size() >> 8)};
  for (const auto& [id, name] : entries) {
    out.push_back(static_cast<std::uint8_t>(id));
    out.push_back(static_cast<std::uint8_t>(id >> 8));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
  }
  return out;
}

// The LGC element-name list has the same form and one NUL after it.
inline Bytes LgcNames(const std::vector<std::pair<std::uint16_t, std::string>>& entries) {
  Bytes out = NameListBytes(entries);
  out.push_back(0);
  return out;
}

}  // namespace reader_support
