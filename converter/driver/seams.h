// The calls by which the conversion run reaches the stages that come after
// it. Each goes through this table, so that a stage can be put in place when
// it exists and a test can put a stub in for the scope of a test. The
// defaults never let a conversion succeed: a real run stops at the mapping
// file until that stage fills its entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/session/session.h"

namespace sg2prs {

struct DriverSeams {
  // Prolog pass over the document: sets the instance offset when it could
  // open the document; its result is not looked at.
  std::uint32_t (*RunPrologPass)(const char* documentPath, InstanceStartRecord* start);

  // Mapping sessions. The name list is the driver's ElementNameList.
  std::uint32_t (*OpenMappingSession)(const char* path, std::uint16_t* handle);
  std::uint32_t (*BindSessionNames)(std::uint16_t handle, const std::uint8_t* names, std::size_t length);
  std::uint32_t (*GetElementClass)(std::uint16_t handle, std::uint16_t element, std::uint8_t* letter,
                                   std::uint8_t* flags);
  std::uint32_t (*CloseMappingSession)(std::uint16_t handle);

  // Instance scanner: clears the engine's DataSeen, sorts the character
  // entity table and runs the main loop; 42 at the end of the input.
  std::uint32_t (*ConvertInstance)();

  // Output element stack: closes what is still open at the end.
  std::uint32_t (*CloseAllOutputElements)();

  // Table engine: closes the row scratch file when one is open.
  void (*CloseTableScratchFile)();
};

extern DriverSeams Seams;

// The table as the library ships it.
DriverSeams DefaultSeams();

// Puts the shipped table back when it goes out of scope, whatever a test
// changed in between.
class SeamScope {
 public:
  SeamScope() : saved_(Seams) {}
  ~SeamScope() { Seams = saved_; }
  SeamScope(const SeamScope&) = delete;
  SeamScope& operator=(const SeamScope&) = delete;

 private:
  DriverSeams saved_;
};

}  // namespace sg2prs
