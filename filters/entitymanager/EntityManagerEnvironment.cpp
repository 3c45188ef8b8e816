#include "EntityManagerEnvironment.h"

namespace vx {

namespace {
constinit MessageObject* storedEnvironment = nullptr;
}  // namespace

void SetEntityManagerEnvironment(MessageObject* environment) {
  // Raised before the old one is released, so that storing the same object
  // again never lets its count reach 0.
  if (environment != nullptr) environment->AddRef();
  MessageObject* previous = storedEnvironment;
  storedEnvironment = environment;
  if (previous != nullptr) previous->Release();
}

MessageObject* GetEntityManagerEnvironment() {
  if (storedEnvironment != nullptr) storedEnvironment->AddRef();
  return storedEnvironment;
}

}  // namespace vx
