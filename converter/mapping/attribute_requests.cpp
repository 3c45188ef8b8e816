/*
 * Keeps growable lists of attribute requests on the conversion heap. GrowRequestList makes room,
 * creating the list when the pointer is null, and AppendRequest only fills room already made, so
 * callers grow before they append. Each request may own a heap copy of its answer, which
 * AnswerRequest replaces and FreeRequestList releases along with the list.
 */
#include "converter/mapping/attribute_requests.h"

#include <cstring>

#include "converter/mapping/mapping_status.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

MappingStatus GrowRequestList(RequestList*& list, std::size_t more) {
  RequestList* grown = list;
  if (!grown && !(grown = ConversionHeap->New<RequestList>())) return kMappingNoMemory;
  const std::size_t wanted = std::size_t{grown->Count} + more;
  // Keeps the byte size within 32 bits; a list created by this call is freed again on failure,
  // while an existing list is left as it was.
  if (wanted > UINT32_MAX / sizeof(AttributeRequest)) {
    if (!list) ConversionHeap->Free(grown);
    return kMappingNoMemory;
  }
  if (wanted > grown->Capacity) {
    void* items = ConversionHeap->Reallocate(grown->Items, wanted * sizeof(AttributeRequest));
    if (!items) {
      if (!list) ConversionHeap->Free(grown);
      return kMappingNoMemory;
    }
    grown->Items = static_cast<AttributeRequest*>(items);
    grown->Capacity = static_cast<std::uint32_t>(wanted);
  }
  list = grown;
  return kMappingOk;
}

void AppendRequest(RequestList& list, const AttributeRequest& request) {
  // Without room made beforehand the request is dropped.
  if (list.Count < list.Capacity) list.Items[list.Count++] = request;
}

MappingStatus CopyRequestList(const RequestList& list, RequestList*& copy) {
  copy = nullptr;
  if (GrowRequestList(copy, list.Count) != kMappingOk) return kMappingNoMemory;
  for (std::uint32_t i = 0; i < list.Count; ++i) {
    AttributeRequest request = list.Items[i];
    // The copy takes no answers, so each list frees only its own values.
    request.Value = nullptr;
    AppendRequest(*copy, request);
  }
  return kMappingOk;
}

bool AnswerRequest(AttributeRequest& request, std::string_view value) {
  // The old answer is freed first; if allocation fails, Value is null and the old answer is gone.
  ConversionHeap->Free(request.Value);
  request.Value = static_cast<char*>(ConversionHeap->Allocate(value.size() + 1));
  if (!request.Value) return false;
  std::memcpy(request.Value, value.data(), value.size());
  request.Value[value.size()] = '\0';
  return true;
}

void FreeRequestList(RequestList*& list) {
  if (!list) return;
  for (std::uint32_t i = 0; i < list->Count; ++i) ConversionHeap->Free(list->Items[i].Value);
  ConversionHeap->Free(list->Items);
  ConversionHeap->Free(list);
  list = nullptr;
}

}  // namespace sg2prs
