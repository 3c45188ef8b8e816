/*
 * Builds the name list that a mapping session binds by from the loaded LGC element records, and
 * fills each real element's class letter from the mapping file. LoadElementInfo needs Props and
 * Session to exist already. It allocates KindLetters, opens the session, stores its handle so that
 * teardown can close it, binds the names, and then asks for each element's class.
 */
#include "converter/driver/element_info.h"

#include <cstring>

#include "converter/driver/real_elements.h"
#include "converter/engine/engine_state.h"
#include "converter/mapping/mapping_session.h"
#include "converter/mapping/rule_matching.h"
#include "converter/output/element_properties.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"

namespace sg2prs {

namespace {

// Little-endian, low byte first: 0x0102 is written as 02 01, and `at` ends two bytes further on.
void PutWord(std::uint8_t*& at, std::uint16_t value) {
  *at++ = static_cast<std::uint8_t>(value);
  *at++ = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

int BuildElementNameList(std::uint8_t*& list, std::size_t& length) {
  const std::uint32_t first = Lgc->FirstRealElement;
  const std::uint32_t count = RealElementCount();
  // The count word and the closing NUL. Each element adds its id word, its name and its NUL, so
  // the names "a" and "bc" give 3 + 4 + 5 = 12 bytes.
  length = 2 + 1;
  for (std::uint32_t element = first; element < first + count; ++element)
    length += 2 + ElementName(static_cast<std::uint16_t>(element)).size() + 1;
  list = static_cast<std::uint8_t*>(ConversionHeap->Allocate(length));
  if (!list) return -1;
  std::uint8_t* at = list;
  PutWord(at, static_cast<std::uint16_t>(count));
  for (std::uint32_t element = first; element < first + count; ++element) {
    const std::string_view name = ElementName(static_cast<std::uint16_t>(element));
    PutWord(at, static_cast<std::uint16_t>(element));
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    *at++ = '\0';
  }
  *at = '\0';
  return 0;
}

Status LoadElementInfo(const char* mappingPath) {
  const std::uint32_t count = RealElementCount();
  // One letter per real element, counted from FirstRealElement, so KindLetters[0] belongs to that
  // element.
  Props->KindLetters = static_cast<std::uint8_t*>(ConversionHeap->Allocate(count));
  if (!Props->KindLetters) return kOutOfMemory;
  std::memset(Props->KindLetters, kDefaultKindLetter, count);
  Session->MappingHandle = 0;

  std::uint16_t handle = 0;
  if (OpenMappingSession(mappingPath, &handle) != kMappingOk) return kNotLoadable;
  Session->MappingHandle = handle;
  std::uint8_t* list = nullptr;
  std::size_t length = 0;
  if (BuildElementNameList(list, length) != 0) return kNotLoadable;
  // A file without element names keeps its own ids; a refused allocation
  // fails the session, and so the conversion.
  IgnoreStatus(BindSessionNames(handle, list, length));
  ConversionHeap->Free(list);

  // Without a class entry for the first real element, every element keeps 'd'.
  std::uint8_t letter = kDefaultKindLetter, flags = 0;
  if (GetElementClass(handle, Lgc->FirstRealElement, &letter, &flags) != kMappingOk) return kOk;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Reset each time, so that a failed lookup cannot carry the previous element's letter over.
    letter = kDefaultKindLetter;
    // An element without an entry keeps 'd'.
    IgnoreStatus(GetElementClass(handle, static_cast<std::uint16_t>(Lgc->FirstRealElement + i), &letter, &flags));
    Props->KindLetters[i] = letter;
  }
  return kOk;
}

}  // namespace sg2prs
