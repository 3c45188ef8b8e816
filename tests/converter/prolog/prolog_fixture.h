// A conversion heap and an LGC descriptor holding the classes a conversion
// gives the prolog pass (the built-in classes with the driver's edits), and a
// scratch directory for the documents. Every test ends with the heap empty.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "converter/driver/session_lifecycle.h"
#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_pass.h"
#include "converter/prolog/symbol_table.h"
#include "converter/prolog/tokenizer.h"
#include "converter/session/conversion_heap.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing {

class PrologTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.MakeHeap();
    state_.ExpectEmptyHeap();
    ResetControlCharClasses();
    std::copy(std::begin(Lgc->CharClasses), std::end(Lgc->CharClasses), start_.begin());
  }
  // The prolog pass is closed with the rest.
  void TearDown() override { state_.Release(); }

  std::string Write(const std::string& bytes, const std::string& name = "doc.sgm") { return dir_.Write(name, bytes); }

  // The whole pass over a document of these bytes.
  PrologPassReport Pass(const std::string& bytes) { return InspectPrologPass(Write(bytes).c_str()); }
  // The same over these class words.
  PrologPassReport Pass(const std::string& bytes, const std::array<std::uint16_t, 256>& classes) {
    return InspectPrologPass(Write(bytes).c_str(), classes.data());
  }

  // The classes a conversion gives the pass: the built-in ones with the
  // driver's edits.
  const std::array<std::uint16_t, 256>& StartClasses() const { return start_; }

  // A context over the document without its SGML declaration read: the
  // document pushed, `mode` above content mode on the stack, and an empty
  // parameter entity table.
  void Open(const std::string& bytes, std::uint32_t mode = kContentMode) {
    const std::string path = Write(bytes);
    ASSERT_NE(Prolog = ConversionHeap->New<PrologContext>(), nullptr);
    Prolog->DocumentEntity.FileName = CopyText(path.c_str(), path.size());
    Prolog->DocumentEntity.Kind = kDocumentEntity;
    ASSERT_EQ(CreateEntityStack(), 0);
    ASSERT_EQ(PushEntity(&Prolog->DocumentEntity), 0);
    ASSERT_NE(Prolog->Literal = ConversionHeap->New<char>(kLiteralLimit + 1), nullptr);
    ASSERT_EQ(SymbolTableCreate(&Prolog->Parameters), 0);
    Prolog->Modes[1] = kContentMode;
    Prolog->ModeDepth = 1;
    if (mode != kContentMode) Prolog->Modes[++Prolog->ModeDepth] = mode;
    UpdateSeparatorClass();
  }

  // Every character left in the input.
  std::string Rest() {
    std::string rest;
    std::uint8_t ch;
    while (GetEntityChar(ch) == kPrologOk) rest.push_back(static_cast<char>(ch));
    return rest;
  }

  testing_support::ScratchDirectory dir_;
  ConversionScope state_;
  LgcDescriptor& descriptor_ = state_.MakeLgc();  // the built-in classes, the driver's edits made by SetUp
  std::array<std::uint16_t, 256> start_;
};

}  // namespace sg2prs::testing
