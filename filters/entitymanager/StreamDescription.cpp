/*
 * Keeps a stream's path as decoded through the environment's path-name format service, and copies
 * it out to caller strings. The target is emptied whenever nothing is copied.
 */
#include "StreamDescription.h"

#include "EntityManagerEnvironment.h"
#include "MessageObject.h"
#include "ServiceIds.h"
#include "ServiceObject.h"

namespace vx {

void StoreDescription(OwnedString& description, const char* path) {
  // Cleared first, so each early return leaves an empty description rather than an earlier path.
  description.Clear();
  description.Compact();
  MessageObject* environment = GetEntityManagerEnvironment();
  if (environment == nullptr) return;
  MessageObject* service = QueryService(environment, service_ids::kPathNameFormatId, nullptr);
  if (service != nullptr) {
    description.AssignEncoded(ServiceTable<Format>(service), path);
    service->Release();
  }
  environment->Release();
}

int32_t DescribeNothing(TextString* target) {
  if (target == nullptr) return 0;
  target->Clear();
  target->Compact();
  return 0;
}

int32_t DescribeInto(const OwnedString& description, TextString* target) {
  if (target == nullptr) return 0;
  const uint16_t length = description.Length();
  // Room first: a target that cannot hold the copy refuses it unchanged.
  if (length == 0 || target->GetBuffer(description.ByteSize()) == nullptr) {
    return DescribeNothing(target);
  }
  target->Assign(description);
  // A copy that came out with a different length from the source counts as failed, leaving no
  // partial text behind.
  if (target->Length() != length) return DescribeNothing(target);
  return 1;
}

}  // namespace vx
