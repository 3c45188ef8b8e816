// installed_host DOC LGC MAP OUT DTD
// Converts DOC through the installed converter library, then takes the
// first steps of a DTD tool's host with the installed filter libraries: the
// entity manager opens DTD as a text stream under the environment's context
// and names it, and the DTD parser, loaded by its path, asks for its main
// input when a parse starts. Prints one line per step; exit 0 when each
// step did what it should.
//
// Every header the prefix holds is included, so that they compile together
// from the prefix alone (the install check compiles each alone as well).
#include <dlfcn.h>
#include <sg2prs7/export.h>
#include <vx/EventCodes.h>
#include <vx/EventRecord.h>
#include <vx/SgmlMessageCodes.h>
#include <vx/SgmlMessageLocation.h>
#include <vx/Slots.h>
#include <vx/vxeman.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The environment's one export; a host declares it itself.
extern "C" void* vxEnvGetGlobalContext() noexcept;

namespace {

struct Description {
  StringBufferRecord record{};
  std::vector<char16_t> units;

  static void Grow(StringBufferRecord* record, std::uint16_t n) {
    if (n == 0) return;
    auto* self = reinterpret_cast<Description*>(record);
    self->units.resize(n);
    record->data = self->units.data();
    record->capacity = n;
  }
  Description() { record.grow = &Grow; }
  std::string Narrow() const {
    std::string text;
    for (std::uint16_t i = 0; i < record.length; ++i) text.push_back(static_cast<char>(record.data[i]));
    return text;
  }
};

using OpenFunction = void*(void*);
using ParseFunction = std::uint16_t(void*);
using CloseFunction = void(void*);

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: installed_host DOC LGC MAP OUT DTD\n");
    return 2;
  }
  const int status = SGMLToPressling(argv[1], argv[2], argv[3], argv[4]);
  std::printf("converted: status %d\n", status);

  void* context = vxEnvGetGlobalContext();
  vxSetEManEnv(context);
  vxInputStream* input = vxCreateStdIn("", argv[5]);
  Description name;
  const bool named = input != nullptr && vxInputDesc(input, &name.record) == 1;
  std::printf("entity manager: %s\n", named ? name.Narrow().c_str() : "no stream");
  vxCloseInput(input);

  bool asked = false;
  if (void* parser = dlopen(PARSER_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
    auto* open = reinterpret_cast<OpenFunction*>(dlsym(parser, "vxOpen"));
    auto* parse = reinterpret_cast<ParseFunction*>(dlsym(parser, "vxParse"));
    auto* close = reinterpret_cast<CloseFunction*>(dlsym(parser, "vxClose"));
    if (void* instance = open && parse && close ? open(context) : nullptr) {
      auto* record = static_cast<vx::EventRecord*>(instance);
      record->Code = vx::EventCode::StartParse;
      record->Tag = 0;
      asked = parse(instance) == vx::EventCode::OpenMainInput;
      close(instance);
    }
    dlclose(parser);
  }
  std::printf("parser: %s\n", asked ? "asks for its main input" : "did not start");
  vxSetEManEnv(nullptr);
  return status == 0 && named && asked ? 0 : 1;
}
