// A conversion heap and a descriptor for one test, an LGC file written from a
// builder image into a scratch directory, and the messages shown meanwhile.
// At the end the descriptor is freed and no block of the heap may be left.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/lgc/lgc_loader.h"
#include "converter/session/conversion_heap.h"
#include "lgc_builder.h"
#include "platform/heap.h"
#include "platform/message_sink.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_lgc {

inline std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class LgcSandbox {
 public:
  LgcSandbox() : heap_(&state_.MakeHeap()) { state_.ExpectEmptyHeap("descriptor blocks left on the heap"); }
  ~LgcSandbox() {
    Unload();
    state_.Release();
  }
  LgcSandbox(const LgcSandbox&) = delete;
  LgcSandbox& operator=(const LgcSandbox&) = delete;

  // Writes a fresh file: replacing by truncation would make the file system
  // flush each rewrite, which slows the sweeps down tenfold.
  std::string Write(const std::vector<uint8_t>& bytes, const std::string& name = "file.lgc") {
    std::error_code ignored;
    std::filesystem::remove(dir_ / name, ignored);
    return dir_.Write(name, Text(bytes));
  }
  // Loads the file; on success the descriptor becomes the loaded one (Lgc).
  uint16_t Load(const std::string& path) {
    Unload();
    const uint16_t code = LoadLgcFile(path.c_str(), &descriptor_);
    if (code == 0) ConversionScope::InstallLgc(descriptor_);
    return code;
  }
  uint16_t Load(const lgcbuild::LgcImage& image) { return Load(Write(image.bytes)); }
  uint16_t Load(const std::vector<uint8_t>& bytes) { return Load(Write(bytes)); }

  void Unload() {
    FreeLgcDescriptor(&descriptor_);
    ResetLgcState();
  }

  LgcDescriptor& Descriptor() { return descriptor_; }
  platform::Heap& Heap() { return *heap_; }
  const std::vector<platform::Message>& Messages() const { return messages_.Messages(); }
  void ClearMessages() { messages_.Clear(); }
  const testing_support::ScratchDirectory& Dir() const { return dir_; }

 private:
  ConversionScope state_;
  platform::Heap* heap_;
  LgcDescriptor descriptor_{};
  testing_support::ScratchDirectory dir_;
  platform::MessageCapture messages_;
};

inline lgcbuild::LgcImage BuildText(const std::string& description) {
  return lgcbuild::Build(lgcbuild::ParseDescription(description));
}

// A golden description of the builder's own test.
inline std::string GoldenDescription(const std::string& name) {
  return testing_support::ReadWhole(std::string(LGC_GOLDEN_DIR) + "/" + name + ".desc");
}

inline constexpr const char* kMinimal = "version 7.0\nelement doc - O (#PCDATA)\n";

}  // namespace sg2prs::testing_lgc
