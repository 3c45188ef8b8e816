// installed_host DOC LGC MAP OUT DTD
// Converts DOC through the installed converter library, then takes the
// first steps of a DTD tool's host with the installed filter libraries: the
// entity manager opens DTD as a text stream under the environment's context
// and names it, and the DTD parser, loaded by its path, asks for its main
// input when a parse starts. Prints one line per step; exit 0 when each
// step did what it should.
//
// Every header the prefix holds is included, so that they compile together
// as C++ from the prefix alone, and link (the install check compiles each
// alone as well, as C and as C++).
#include <dlfcn.h>
#include <sg2prs7/export.h>
#include <vx/EventCodes.h>
#include <vx/EventRecord.h>
#include <vx/SgmlMessageCodes.h>
#include <vx/SgmlMessageLocation.h>
#include <vx/vxeman.h>
#include <vx/vxparser.h>
#include <vx/vxtsenv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    auto open = reinterpret_cast<vxOpenFunction>(dlsym(parser, "vxOpen"));
    auto parse = reinterpret_cast<vxParseFunction>(dlsym(parser, "vxParse"));
    auto close = reinterpret_cast<vxCloseFunction>(dlsym(parser, "vxClose"));
    if (void* instance = open && parse && close ? open(context) : nullptr) {
      auto* record = static_cast<vxEventRecord*>(instance);
      record->Code = vxEventStartParse;
      record->Tag = 0;
      asked = parse(instance) == vxEventOpenMainInput;
      close(instance);
    }
    dlclose(parser);
  }
  std::printf("parser: %s\n", asked ? "asks for its main input" : "did not start");
  vxSetEManEnv(nullptr);
  return status == sg2prsOk && named && asked ? 0 : 1;
}
