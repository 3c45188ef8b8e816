// Catalog files through the entity manager's exports: each input is the
// main catalog of a scratch directory that also holds a second catalog and
// the files the seeds name, and a few public and system identifiers are
// resolved through it with vxCreateInput. A stream opened on a file of the
// scratch directory is read to its end; one opened anywhere else (a catalog
// may name any path) is only closed, since a device could be read for ever.
// Nothing may stay open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EntityManagerLibrary.h"
#include "EventCodes.h"
#include "EventRecord.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Identifiers {
  const char* Public;  // null: none
  const char* System;
};

constexpr Identifiers kResolved[] = {
    {"-//Fuzz//DTD Sample//EN", "sample.dtd"},
    {"-//Fuzz//ENTITIES Other//EN", nullptr},
    {nullptr, "other.ent"},
    {"-//Fuzz//DTD Unknown//EN", "missing.dtd"},
};

// Reads the stream to its end mark, at most `limit` times.
void ReadToEnd(vx::test::EntityManagerLibrary& library, vxInputStream* stream, int limit) {
  char16_t units[512];
  for (int reads = 0; reads < limit; ++reads) {
    vx::EventRecord record{};
    record.Code = vx::EventCode::ReadText;
    record.Args[2] = reinterpret_cast<std::uintptr_t>(units);
    record.Args[3] = 512;
    if (library.read(stream, &record) != 1 || record.Code != vx::EventCode::TextData || record.Args[1] == 1) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::FuzzFailure;
  static vx::test::EntityManagerLibrary library;
  static const std::string directory = fuzzing::ScratchDirectory();
  static const std::string options = "-I " + directory + "/main.cat";
  static const bool written = [] {
    fuzzing::WriteScratch("sample.dtd", "<!ELEMENT sample - - (#PCDATA)>\n");
    fuzzing::WriteScratch("other.ent", "<!ENTITY other \"o\">\n");
    fuzzing::WriteScratch("sub.cat",
                          "PUBLIC \"-//Fuzz//ENTITIES Other//EN\" other.ent\n"
                          "SYSTEM \"sample.dtd\" \"sample.dtd\"\n");
    return true;
  }();
  (void)written;
  if (!library.Ok()) FuzzFailure(library.Error());

  fuzzing::WriteScratch("main.cat", {reinterpret_cast<const char*>(data), size});
  const int descriptors = fuzzing::OpenDescriptors();
  for (const Identifiers& ids : kResolved) {
    const std::u16string publicId = ids.Public ? vx::test::Wide(ids.Public) : u"";
    const std::u16string systemId = ids.System ? vx::test::Wide(ids.System) : u"";
    vxInputStream* stream = library.createInput(0, options.c_str(), ids.Public ? publicId.c_str() : nullptr,
                                                ids.System ? systemId.c_str() : nullptr);
    if (!stream) continue;
    const std::string path = library.Describe(stream);
    if (path.starts_with(directory + "/") && path.find("..") == std::string::npos) ReadToEnd(library, stream, 1000);
    library.closeInput(stream);
  }
  fuzzing::CheckNothingLeft(descriptors, "the resolution");
  return 0;
}
