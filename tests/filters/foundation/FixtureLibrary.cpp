// A filter library reduced to what the loader test needs: a maker of owned
// objects, the library's owner, and counters that start again at each load.

#include <new>

#include "DefaultOwner.h"
#include "Export.h"

namespace {

int made = 0;
int live = 0;

class FixtureObject : public vx::MessageObject {
 public:
  FixtureObject() : MessageObject(vx::LibraryOwner()) {
    ++made;
    ++live;
  }
  ~FixtureObject() override { --live; }
};

}  // namespace

VX_EXPORT vx::MessageObject* vxFixtureCreate() noexcept { return new (std::nothrow) FixtureObject(); }

VX_EXPORT vx::MessageObject* vxFixtureOwner() noexcept { return vx::LibraryOwner(); }

VX_EXPORT int vxFixtureMade() noexcept { return made; }

VX_EXPORT int vxFixtureLive() noexcept { return live; }
