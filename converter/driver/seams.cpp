#include "converter/driver/seams.h"

#include "converter/session/status.h"

namespace sg2prs {

namespace {

std::uint32_t RunPrologPassDefault(const char*, InstanceStartRecord* start) {
  start->Offset = 0;
  return 1;
}

std::uint32_t OpenMappingSessionDefault(const char*, std::uint16_t* handle) {
  *handle = 0;
  return kFileNotOpened;
}
std::uint32_t BindSessionNamesDefault(std::uint16_t, const std::uint8_t*, std::size_t) { return kOk; }
std::uint32_t GetElementClassDefault(std::uint16_t, std::uint16_t, std::uint8_t* letter, std::uint8_t* flags) {
  *letter = kDefaultKindLetter;
  *flags = 0;
  return 10;
}
std::uint32_t CloseMappingSessionDefault(std::uint16_t) { return kOk; }

std::uint32_t ConvertInstanceDefault() { return kNotLoadable; }
std::uint32_t CloseAllOutputElementsDefault() { return kOk; }
void CloseTableScratchFileDefault() {}

constexpr DriverSeams kDefaultSeams = {
    RunPrologPassDefault,          OpenMappingSessionDefault, BindSessionNamesDefault,
    GetElementClassDefault,        CloseMappingSessionDefault, ConvertInstanceDefault,
    CloseAllOutputElementsDefault, CloseTableScratchFileDefault,
};

}  // namespace

DriverSeams DefaultSeams() { return kDefaultSeams; }

constinit DriverSeams Seams = kDefaultSeams;

}  // namespace sg2prs
