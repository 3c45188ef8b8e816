#include "DefaultSyntax.h"

#include <gtest/gtest.h>

#include "FilterLibrary.h"
#include "MessageObject.h"
#include "ServiceIds.h"
#include "ServiceObject.h"

namespace vx::sgml {

const ConcreteSyntax* DefaultSyntax()
{
    static FilterLibrary library;
    static const ConcreteSyntax* syntax = [] () -> const ConcreteSyntax* {
        if (!library.Open(VX_ENVIRONMENT_LIBRARY)) {
            ADD_FAILURE() << library.Error();
            return nullptr;
        }
        using GetGlobalContext = MessageObject*() noexcept;
        auto* getGlobal = library.Symbol<GetGlobalContext>("vxEnvGetGlobalContext");
        MessageObject* context = getGlobal ? getGlobal() : nullptr;
        // The context and the service have no owner and live as long as the
        // library; the references are simply kept.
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
