#include "DefaultSyntax.h"

#include <gtest/gtest.h>

#include "FilterLibrary.h"
#include "MessageObject.h"
#include "ServiceIds.h"
#include "ServiceObject.h"

namespace vx::sgml {

MessageObject* DefaultContext() {
  static FilterLibrary library;
  static MessageObject* context = []() -> MessageObject* {
    if (!library.Open(VX_ENVIRONMENT_LIBRARY)) {
      ADD_FAILURE() << library.Error();
      return nullptr;
    }
    using GetGlobalContext = void*() noexcept;
    auto* getGlobal = library.Symbol<GetGlobalContext>("vxEnvGetGlobalContext");
    // The context has no owner and lives as long as the library; the
    // reference is simply kept.
    return getGlobal ? static_cast<MessageObject*>(getGlobal()) : nullptr;
  }();
  return context;
}

const ConcreteSyntax* DefaultSyntax() {
  static const ConcreteSyntax* syntax = []() -> const ConcreteSyntax* {
    MessageObject* context = DefaultContext();
    // The service has no owner either.
    MessageObject* service = QueryService(context, service_ids::kSyntaxPointerId);
    if (!service) {
      ADD_FAILURE() << "no ENVPTR service";
      return nullptr;
    }
    return *ServiceTable<const ConcreteSyntax*>(service);
  }();
  return syntax;
}

}  // namespace vx::sgml
